#pragma once
// A list box of folders: the chain from the root down to the current folder, then the
// current folder's sub-folders, sorted. Double-clicking a row moves to that folder.
#include <string>
#include <vector>
#include "ui/CustomListBox.h"
#include "ui/FileListBox.h"

class TDirectoryListBox : public TCustomListBox, private TFileListLink {
public:
    explicit TDirectoryListBox(TComponent* AOwner);
    ~TDirectoryListBox() override;

    // The current folder, with a trailing backslash; the process's current folder at first.
    const std::wstring& Directory() const { return directory_; }
    // Lists the folder; a change fires OnChange. A path Windows cannot resolve changes nothing.
    void SetDirectory(const std::wstring& path);

    // The rows: the root ("C:\"), the name of each folder down to the current one, then the
    // names of the current folder's sub-folders.
    const std::vector<std::wstring>& Items() const { return items_; }
    // The full path of a row's folder, with a trailing backslash.
    std::wstring ItemPath(int index) const;
    // How many rows the chain down to the current folder takes; the current folder is the
    // last of them, and is selected.
    int ChainLength() const { return chainLength_; }

    // Not owned; it is given the directory whenever this list moves.
    TFileListBox* FileList() const { return fileList_; }
    void SetFileList(TFileListBox* list);

    TNotifyEvent OnChange;
    virtual void Change();

protected:
    void CNCommand(WORD code) override;

private:
    void ReadDirectory();
    void FileListDestroyed(TFileListBox* list) override;

    std::wstring directory_;
    std::vector<std::wstring> items_;
    std::vector<std::wstring> chainPaths_;  // the full path of each row of the chain
    int chainLength_ = 0;
    TFileListBox* fileList_ = nullptr;
};
