#pragma once
// A drop-down list of file types, each a description and its mask:
// "Text files (*.txt)|*.txt|All files (*.*)|*.*". Linked to a file list box, it sets the
// list's mask whenever the selection changes.
#include <string>
#include <vector>
#include "ui/CustomComboBox.h"
#include "ui/FileListBox.h"

class TFilterComboBox : public TCustomComboBox, private TFileListLink {
public:
    explicit TFilterComboBox(TComponent* AOwner);
    ~TFilterComboBox() override;

    const std::wstring& Filter() const { return filter_; }
    // The items become the descriptions, and the first is selected.
    void SetFilter(const std::wstring& filter);
    // The mask of the selected item; "*.*" when none is selected.
    std::wstring Mask() const;

    TFileListBox* FileList() const { return fileList_; }
    // Not owned; the list takes the current mask at once.
    void SetFileList(TFileListBox* list);

    void Change() override;

private:
    void FileListDestroyed(TFileListBox* list) override;

    std::wstring filter_;
    std::vector<std::wstring> masks_;
    TFileListBox* fileList_ = nullptr;
};
