#pragma once
// The box in which the user enters the path of one file or folder: an edit with a browse
// button inside its right end, and the Create, Explore ("^") and Apply buttons docked at the
// box's right side. The edit turns light green while the path exists and light red while it
// does not; the text is validated with the program's messages; a missing folder (or an empty
// file) can be created on the spot; the owner hears of changes, of Enter and of Apply.
#include <string>
#include "ui/Button.h"
#include "ui/ButtonedEdit.h"
#include "ui/GroupBox.h"
#include "ui/ImageList.h"

class TDirectoryListBox;
class TFileListBox;

enum TInputType { itFile, itFolder };

// The edit's background while the path exists, and while it does not.
constexpr TColor kPathExistsColor = 0xCCFFCC;   // 204, 255, 204
constexpr TColor kPathMissingColor = 0xD0D0FF;  // 255, 208, 208

class TZelmoPathEdit : public TGroupBox {
public:
    explicit TZelmoPathEdit(TComponent* AOwner);

    // The edit's text; for a folder, trimmed and with a trailing backslash (unless empty).
    std::wstring Path() const;
    // The text for the edit (a folder gets its trailing backslash); a change runs the change
    // processing, the same text changes nothing. While loading the value is taken as it is.
    void SetPath(const std::wstring& Value);

    const std::wstring& FileFilter() const { return FFileFilter; }
    void SetFileFilter(const std::wstring& Value) { FFileFilter = Value; }
    const std::wstring& OpenDlgTitle() const { return FOpenDlgTitle; }
    void SetOpenDlgTitle(const std::wstring& Value) { FOpenDlgTitle = Value; }
    bool IsReadOnly() const { return edtPath->ReadOnly(); }
    void SetIsReadOnly(bool Value) { edtPath->SetReadOnly(Value); }
    TInputType InputType() const { return FInputType; }
    void SetInputType(TInputType Value);
    bool ShowCreateBtn() const { return FShowCreate; }
    void SetShowCreateBtn(bool Value);
    bool ShowOpenSrc() const { return FOpenSrc; }
    void SetShowOpenSrc(bool Value);
    // Taken by the Apply button at the next change of the text.
    bool ShowApplyBtn() const { return FShowApply; }
    void SetShowApplyBtn(bool Value) { FShowApply = Value; }
    // An empty path is a valid choice ("none"): the edit keeps the window colour for it
    // instead of the missing path's red.
    bool EmptyAllowed() const { return FEmptyAllowed; }
    void SetEmptyAllowed(bool Value);

    // Lists kept in step with the path; not owned, so their form unlinks them before freeing them.
    TFileListBox* FileListBox() const { return FFileList; }
    void SetFileListBox(TFileListBox* Value) { FFileList = Value; }
    TDirectoryListBox* Directory() const { return FDirListBox; }
    void SetDirectory(TDirectoryListBox* Value) { FDirListBox = Value; }

    // Empty when the text can be a path of the input type, else the first failure's message.
    std::wstring PathHasValidChars() const;
    // PathHasValidChars, and for a folder also its existence.
    std::wstring PathIsValid() const;
    // PathIsValid; a message is shown as an error and gives false.
    bool PathIsValidMsg() const;

    TNotifyEvent OnPressEnter;
    TNotifyEvent OnPathChanged;
    TNotifyEvent OnCreateFolder;
    TNotifyEvent OnApplyButton;  // sent by the Apply button

    void SetEnabled(bool Value) override;
    void Click() override;
    void WndProc(TMessage& msg) override;

    TButtonedEdit* edtPath = nullptr;
    TButton* btnApply = nullptr;
    TButton* btnExplore = nullptr;
    TButton* btnCreate = nullptr;
    TImageList* imgList = nullptr;

protected:
    void CreateWnd() override;

private:
    void RefreshLook();
    void UpdateColor();
    void PathChanged();
    void BrowseClick();
    void EditKeyPress(wchar_t& Key);
    void CreateClick();
    void ExploreClick();
    void ApplyClick();

    bool Initialized = false;
    TDirectoryListBox* FDirListBox = nullptr;
    TFileListBox* FFileList = nullptr;
    TInputType FInputType = itFolder;
    std::wstring FFileFilter;
    std::wstring FOpenDlgTitle;
    bool FOpenSrc = true;
    bool FShowApply = false;
    bool FEmptyAllowed = false;
    bool FShowCreate = true;
};
