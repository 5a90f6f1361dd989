/*
 * Keeps the names of one folder's matching files in step with the rows on screen. A new folder or
 * mask leads to ReadFileNames, which replaces the names and the rows together. Selection changes
 * from the program and from the user both end in Change, which remembers the focused row in
 * lastSel_ before it fires OnChange. Linked controls are told when the list is destroyed.
 */
#include "ui/FileListBox.h"
#include <algorithm>
#include "io/FolderListing.h"
#include "io/PathText.h"

namespace {
// "*.txt; *.log" -> {"*.txt", "*.log"}; blanks around each mask do not count.
std::vector<std::wstring> SplitMasks(const std::wstring& mask)
{
    std::vector<std::wstring> masks;
    size_t start = 0;
    // A trailing ';' leaves start equal to the size, which yields one empty mask that is dropped.
    // The last piece sets start to size + 1 and so ends the loop.
    while (start <= mask.size()) {
        size_t end = mask.find(L';', start);
        if (end == std::wstring::npos) end = mask.size();
        std::wstring one = TrimBlanks(mask.substr(start, end - start));
        if (!one.empty()) masks.push_back(std::move(one));
        start = end + 1;
    }
    return masks;
}
}  // namespace

TFileListBox::TFileListBox(TComponent* AOwner) : TCustomListBox(AOwner)
{
    SetBounds(0, 0, 145, 97);
    directory_ = FullFolderPath(L"");
    // During construction this virtual call runs this class's own version, even when a derived
    // class overrides it.
    ReadFileNames();
}

TFileListBox::~TFileListBox()
{
    // The loop runs over a copy, so a link that calls RemoveLink from its callback does not
    // disturb it.
    for (TFileListLink* link : std::vector<TFileListLink*>(links_)) link->FileListDestroyed(this);
}

void TFileListBox::AddLink(TFileListLink* link)
{
    if (std::find(links_.begin(), links_.end(), link) == links_.end()) links_.push_back(link);
}

void TFileListBox::RemoveLink(TFileListLink* link)
{
    links_.erase(std::remove(links_.begin(), links_.end(), link), links_.end());
}

void TFileListBox::SetDirectory(const std::wstring& path)
{
    const std::wstring full = FullFolderPath(path);
    if (full.empty() || full == directory_) return;
    directory_ = full;
    ReadFileNames();
}

void TFileListBox::SetMask(const std::wstring& mask)
{
    const std::wstring wanted = mask.empty() ? L"*.*" : mask;
    if (wanted == mask_) return;
    mask_ = wanted;
    ReadFileNames();
}

void TFileListBox::ReadFileNames()
{
    items_ = FolderEntryNames(directory_, SplitMasks(mask_), TFolderEntryKind::Files);
    // Read before ShowRows replaces the rows; Change then runs only if there was a selection to
    // lose.
    const bool hadSelection = ItemIndex() != -1;
    ShowRows(items_, -1);
    if (hadSelection) Change();
}

void TFileListBox::SetItemIndex(int index)
{
    if (index < 0 || index >= Count()) index = -1;
    if (index == ItemIndex()) return;
    ShowSelection(index);
    Change();
}

std::wstring TFileListBox::FileName() const
{
    const int index = ItemIndex();
    return index >= 0 && Selected(index) ? directory_ + items_[static_cast<size_t>(index)] : std::wstring();
}

void TFileListBox::DeleteSelected()
{
    std::vector<int> selected;
    for (int i = 0; i < Count(); ++i)
        if (Selected(i)) selected.push_back(i);
    RemoveItems(std::move(selected));
}

void TFileListBox::RemoveItems(std::vector<int> indexes)
{
    std::sort(indexes.begin(), indexes.end());
    indexes.erase(std::unique(indexes.begin(), indexes.end()), indexes.end());
    // Erasing from the back keeps the lower indexes valid: for 1 and 3, row 3 goes first and row 1
    // has not moved. A duplicate left in would erase a neighbour as well.
    for (auto at = indexes.rbegin(); at != indexes.rend(); ++at)
        if (*at >= 0 && *at < Count()) items_.erase(items_.begin() + *at);
    RemoveRows(std::move(indexes));
}

void TFileListBox::SetFileName(const std::wstring& path)
{
    const size_t slash = path.find_last_of(L"\\/");
    // The folder comes first because reading it replaces items_, which is searched below.
    // "C:\A\b.txt" splits into "C:\A\" and "b.txt"; a bare name is looked up in the present
    // folder.
    if (slash != std::wstring::npos) SetDirectory(path.substr(0, slash + 1));
    const std::wstring name = slash == std::wstring::npos ? path : path.substr(slash + 1);
    const auto found = std::find_if(items_.begin(), items_.end(),
                                    [&name](const std::wstring& item) { return SameFileName(item, name); });
    SetItemIndex(found == items_.end() ? -1 : static_cast<int>(found - items_.begin()));
}

void TFileListBox::CNCommand(WORD code)
{
    if (code != LBN_SELCHANGE) return;
    TakeSelection();
    Click();
}

void TFileListBox::Click()
{
    TCustomListBox::Click();
    // If the click handler moved the selection through SetItemIndex, Change has already updated
    // lastSel_, and the move is not reported twice.
    if (ItemIndex() != lastSel_) Change();
}

void TFileListBox::Change()
{
    lastSel_ = ItemIndex();
    if (OnChange) OnChange(this);
}
