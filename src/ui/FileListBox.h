#pragma once
// A list box of the files of one folder that match a mask, one name per row, sorted without
// regard to case; folders are not listed.
#include <string>
#include <vector>
#include "ui/CustomListBox.h"

class TFileListBox;

// A control that points at a file list box without owning it (a filter combo box, a directory
// list box): the list tells it when it goes, so it never holds a dead pointer.
class TFileListLink {
public:
    virtual void FileListDestroyed(TFileListBox* list) = 0;

protected:
    ~TFileListLink() = default;
};

class TFileListBox : public TCustomListBox {
public:
    explicit TFileListBox(TComponent* AOwner);
    ~TFileListBox() override;

    // The folder listed, with a trailing backslash; the current folder at first.
    const std::wstring& Directory() const { return directory_; }
    void SetDirectory(const std::wstring& path);
    // One or more wildcard masks separated by ';' ("*.txt;*.log"); "*.*" at first.
    const std::wstring& Mask() const { return mask_; }
    void SetMask(const std::wstring& mask);
    // Reads the folder again.
    void Update() { ReadFileNames(); }

    const std::vector<std::wstring>& Items() const { return items_; }
    int Count() const { return static_cast<int>(items_.size()); }
    // An index outside the rows selects none. A change fires OnChange.
    void SetItemIndex(int index);

    // The full path of the focused row's file when that row is selected; else empty.
    std::wstring FileName() const;
    // Lists the file's folder and selects the file; nothing is selected when it is not there.
    void SetFileName(const std::wstring& path);

    // Removes every selected row from the list; no file is touched.
    void DeleteSelected();

    // Fired when the selected row changes, by the user or by the program.
    TNotifyEvent OnChange;
    // The user's click: OnClick, then Change when the focused row is another than at the last
    // Change.
    void Click() override;

    void AddLink(TFileListLink* link);
    void RemoveLink(TFileListLink* link);

protected:
    void CNCommand(WORD code) override;
    // Fills the rows from the folder; the selection is dropped.
    virtual void ReadFileNames();
    // Records the focused row (LastSel) and fires OnChange; the selection has changed already.
    virtual void Change();
    // The focused row when Change last ran.
    int LastSel() const { return lastSel_; }
    // Removes the rows at `indexes` from the list; no file is touched.
    void RemoveItems(std::vector<int> indexes);

private:
    std::wstring directory_;
    std::wstring mask_ = L"*.*";
    std::vector<std::wstring> items_;
    std::vector<TFileListLink*> links_;
    int lastSel_ = -1;
};
