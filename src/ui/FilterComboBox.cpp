/*
 * Splits a filter text into descriptions, which become the items, and masks_, which runs parallel
 * to them by index. The selected item's mask is pushed to the linked file list when the list is
 * attached, when the filter is replaced and when the selection changes.
 */
#include "ui/FilterComboBox.h"

TFilterComboBox::TFilterComboBox(TComponent* AOwner) : TCustomComboBox(AOwner)
{
    SetFilter(L"All files (*.*)|*.*");
}

TFilterComboBox::~TFilterComboBox()
{
    if (fileList_) fileList_->RemoveLink(this);
}

void TFilterComboBox::SetFilter(const std::wstring& filter)
{
    filter_ = filter;
    std::vector<std::wstring> parts;
    size_t start = 0;
    while (start <= filter.size()) {
        size_t end = filter.find(L'|', start);
        if (end == std::wstring::npos) end = filter.size();
        parts.push_back(filter.substr(start, end - start));
        start = end + 1;
    }
    // Description and mask come in pairs; a description without a mask stands for all files.
    std::vector<std::wstring> descriptions;
    masks_.clear();
    // "Text|*.txt|All" has three parts and gives the items "Text" and "All" with the masks "*.txt"
    // and "*.*".
    for (size_t i = 0; i < parts.size(); i += 2) {
        // An empty filter also ends here, as its single part is empty, and leaves no items.
        if (parts[i].empty() && i + 1 >= parts.size()) break;  // nothing after a trailing '|'
        descriptions.push_back(parts[i]);
        masks_.push_back(i + 1 < parts.size() && !parts[i + 1].empty() ? parts[i + 1] : L"*.*");
    }
    SetItems(descriptions);
    if (ItemIndex() != 0) {
        SetItemIndex(0);
    } else if (fileList_) {
        // Still the first item, but perhaps with another mask behind it.
        fileList_->SetMask(Mask());
    }
}

std::wstring TFilterComboBox::Mask() const
{
    const int index = ItemIndex();
    return index >= 0 && index < static_cast<int>(masks_.size()) ? masks_[static_cast<size_t>(index)] : L"*.*";
}

void TFilterComboBox::SetFileList(TFileListBox* list)
{
    if (list == fileList_) return;
    if (fileList_) fileList_->RemoveLink(this);
    fileList_ = list;
    if (!fileList_) return;
    fileList_->AddLink(this);
    fileList_->SetMask(Mask());
}

void TFilterComboBox::FileListDestroyed(TFileListBox* list)
{
    // Called from the list's destructor, so the pointer is just dropped; the list must not be used
    // any more.
    if (list == fileList_) fileList_ = nullptr;
}

void TFilterComboBox::Change()
{
    // The list takes the mask before the base class handles the change, so whatever that triggers
    // comes after the files were read again.
    if (fileList_) fileList_->SetMask(Mask());
    TCustomComboBox::Change();
}
