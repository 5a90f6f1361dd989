/*
 * Shows one folder as an indented tree path and lets the user walk through it. After construction
 * the folder changes in SetDirectory, which resolves the path, rebuilds the rows, hands the folder
 * to the linked file list and then reports the change; a double-click feeds a row's path back into
 * it. The link to the file list is known on both sides, so either control may be destroyed first.
 */
#include "ui/DirectoryListBox.h"
#include <algorithm>
#include "io/FolderListing.h"
#include "io/PathText.h"

TDirectoryListBox::TDirectoryListBox(TComponent* AOwner) : TCustomListBox(AOwner)
{
    SetBounds(0, 0, 145, 97);
    directory_ = FullFolderPath(L"");
    ReadDirectory();
}

TDirectoryListBox::~TDirectoryListBox()
{
    if (fileList_) fileList_->RemoveLink(this);
}

void TDirectoryListBox::ReadDirectory()
{
    items_.clear();
    chainPaths_.clear();
    // The root as a whole ("C:\", "\\server\share\"), then one row per folder below it.
    const size_t rootLength = PathRootLength(directory_);
    std::wstring path = directory_.substr(0, rootLength);
    items_.push_back(path);
    chainPaths_.push_back(path);
    size_t start = rootLength;
    while (start < directory_.size()) {
        const size_t end = directory_.find(L'\\', start);
        if (end == std::wstring::npos) break;  // a folder path ends with its backslash
        const std::wstring name = directory_.substr(start, end - start);
        path += name + L"\\";
        items_.push_back(name);
        chainPaths_.push_back(path);
        start = end + 1;
    }
    chainLength_ = static_cast<int>(items_.size());
    for (std::wstring& sub : FolderEntryNames(directory_, {L"*"}, TFolderEntryKind::Folders))
        items_.push_back(std::move(sub));
    // Each row indented by its depth, the sub-folders one step below the current folder.
    std::vector<std::wstring> rows;
    for (size_t i = 0; i < items_.size(); ++i) {
        const size_t depth = std::min(i, static_cast<size_t>(chainLength_));
        rows.push_back(std::wstring(depth * 2, L' ') + items_[i]);
    }
    ShowRows(std::move(rows), chainLength_ - 1);
}

std::wstring TDirectoryListBox::ItemPath(int index) const
{
    if (index < 0 || index >= static_cast<int>(items_.size())) return {};
    // chainPaths_ covers just the chain rows; the rows after them are direct children of
    // directory_.
    if (index < chainLength_) return chainPaths_[static_cast<size_t>(index)];
    return directory_ + items_[static_cast<size_t>(index)] + L"\\";
}

void TDirectoryListBox::SetDirectory(const std::wstring& path)
{
    const std::wstring full = FullFolderPath(path);
    if (full.empty() || SameFileName(full, directory_)) return;
    directory_ = full;
    ReadDirectory();
    // The file list is given the folder before Change, so an OnChange handler runs after both
    // lists have been updated.
    if (fileList_) fileList_->SetDirectory(directory_);
    Change();
}

void TDirectoryListBox::CNCommand(WORD code)
{
    // ItemPath returns its own string, which stays valid while SetDirectory clears chainPaths_ and
    // fills it again.
    if (code == LBN_DBLCLK && ItemIndex() >= 0) SetDirectory(ItemPath(ItemIndex()));
}

void TDirectoryListBox::SetFileList(TFileListBox* list)
{
    if (list == fileList_) return;
    // The old list must forget this control first, or its destructor would later call back through
    // a link no longer wanted.
    if (fileList_) fileList_->RemoveLink(this);
    fileList_ = list;
    if (!fileList_) return;
    fileList_->AddLink(this);
    fileList_->SetDirectory(directory_);
}

void TDirectoryListBox::FileListDestroyed(TFileListBox* list)
{
    if (list == fileList_) fileList_ = nullptr;
}

void TDirectoryListBox::Change()
{
    if (OnChange) OnChange(this);
}
