/*
 * Turns changes of the edit's text into a colour, button states and a notice to the owner. Typed
 * text and SetPath both lead to PathChanged; Browse goes through SetPath, and Create calls
 * PathChanged itself. The checks build on each other: PathHasValidChars judges the text,
 * PathIsValid adds the folder's existence and PathIsValidMsg shows the result, with an empty
 * message meaning success. The constructor builds the child controls, and CreateWnd finishes the
 * edit's layout when the window is first made.
 */
#include "controls/ZelmoPathEdit.h"
#include <shobjidl.h>
#include "app/process/ShellExec.h"
#include "io/Drives.h"
#include "io/FileDialogs.h"
#include "io/Files.h"
#include "io/FolderListing.h"
#include "io/Folders.h"
#include "io/PathText.h"
#include "io/SpecialFolders.h"
#include "log/MessageBoxes.h"
#include "res/resource.h"
#include "ui/DirectoryListBox.h"
#include "ui/FileListBox.h"
#include "ui/ValueScope.h"

namespace {
// A folder or file name may be at most this long with its trailing backslash.
constexpr size_t kMaxFolderLength = 248;

const wchar_t kInvalidCharacters[] = L"The path has invalid characters!";

// The root of the folder's full path (C:\ or \\server\share\), empty when Windows cannot make one.
std::wstring FullPathRoot(const std::wstring& path)
{
    const std::wstring full = FullPath(path);
    return full.substr(0, PathRootLength(full));
}

}  // namespace

TZelmoPathEdit::TZelmoPathEdit(TComponent* AOwner) : TGroupBox(AOwner)
{
    SetBounds(0, 0, 350, 41);

    imgList = new TImageList(this);
    // The order of these two gives the image indexes used below: 0 at rest, 1 under the mouse.
    imgList->AddIconResource(ResFolderIcon);
    imgList->AddIconResource(ResFolderOpenIcon);

    edtPath = new TButtonedEdit(this);
    edtPath->SetName(L"PathEdit");
    edtPath->SetText(L"");
    edtPath->SetParent(this);
    edtPath->SetImages(imgList);
    edtPath->RightButton.ImageIndex = 0;
    edtPath->RightButton.HotImageIndex = 1;
    edtPath->SetRightButtonVisible(true);
    edtPath->OnRightButtonClick = [this](TObject*) { BrowseClick(); };
    edtPath->OnKeyPress = [this](TObject*, wchar_t& key) { EditKeyPress(key); };
    edtPath->OnClick = [this](TObject*) { UpdateColor(); };
    // Set after the empty text above, since PathChanged uses btnCreate and btnApply, which are
    // still null at this point.
    edtPath->OnChange = [this](TObject*) { PathChanged(); };

    // Docked at the right edge in this order: Apply outermost, then Explore, then Create.
    auto makeButton = [this](const wchar_t* name, int width, const wchar_t* caption, const wchar_t* hint) {
        auto* button = new TButton(this);
        button->SetName(name);
        button->SetParent(this);
        button->SetWidth(width);
        button->SetMargins({1, 1, 1, 1});
        button->SetAlignWithMargins(true);
        button->SetAlign(alRight);
        button->SetCaption(caption);
        button->SetHint(hint);
        return button;
    };
    btnApply = makeButton(L"ButtonApply", 48, L"Apply", L"Apply changes");
    btnApply->SetVisible(false);
    btnApply->SetEnabled(false);
    btnApply->OnClick = [this](TObject*) { ApplyClick(); };
    btnExplore = makeButton(L"ButtonExplore", 28, L"^", L"Locate this file/folder in Windows Explorer");
    btnExplore->OnClick = [this](TObject*) { ExploreClick(); };
    btnCreate = makeButton(L"ButtonCreate", 48, L"Create", L"Create folder");
    btnCreate->SetVisible(FShowCreate);
    btnCreate->SetEnabled(false);
    btnCreate->OnClick = [this](TObject*) { CreateClick(); };
}

void TZelmoPathEdit::CreateWnd()
{
    TGroupBox::CreateWnd();
    if (Initialized) return;
    // Once: a window made again later (a style change) keeps what is set here.
    Initialized = true;
    edtPath->SetParentFont(true);
    edtPath->SetMargins(TMargins{3, 2, 1, 1}, kDesignDpi);
    edtPath->SetAlignWithMargins(true);
    edtPath->SetAlign(alClient);
    RefreshLook();
}

// ---------------------------------------------------------------- path and look

std::wstring TZelmoPathEdit::Path() const
{
    const std::wstring text = edtPath->Text();
    // A folder typed as C:\Data with blanks around it comes back as C:\Data\, while the edit keeps
    // what was typed.
    if (FInputType == itFolder && !text.empty()) return AppendPathDelimiter(TrimBlanks(text));
    return text;
}

void TZelmoPathEdit::SetPath(const std::wstring& Value)
{
    // While loading, the input type may still be on its way.
    std::wstring text = Value;
    if (!IsLoading() && FInputType == itFolder) text = AppendPathDelimiter(Value);
    if (text == edtPath->Text()) return;
    edtPath->SetText(text);
    // A window tells of its new text itself; before there is one, the change is processed here.
    if (!edtPath->HandleAllocated()) PathChanged();
}

void TZelmoPathEdit::SetInputType(TInputType Value)
{
    FInputType = Value;
    RefreshLook();
}

void TZelmoPathEdit::SetShowCreateBtn(bool Value)
{
    FShowCreate = Value;
    btnCreate->SetVisible(Value);
}

void TZelmoPathEdit::SetShowOpenSrc(bool Value)
{
    FOpenSrc = Value;
    btnExplore->SetVisible(Value);
}

void TZelmoPathEdit::RefreshLook()
{
    UpdateColor();
    const bool folder = FInputType == itFolder;
    edtPath->SetRightButtonHint(folder ? L"Browse for a folder" : L"Browse for a file");
    btnExplore->SetHint(folder ? L"Locate this folder in Windows Explorer" : L"Locate this file in Windows Explorer");
    // Only the two default captions follow the type; a caption of the form's own stays.
    if (Caption() == L"Folder" || Caption() == L"File") SetCaption(folder ? L"Folder" : L"File");
}

void TZelmoPathEdit::SetEmptyAllowed(bool Value)
{
    FEmptyAllowed = Value;
    UpdateColor();
}

// Asks the disk again rather than keeping the last answer, so a click on the edit or the box picks
// up a path made or removed elsewhere.
void TZelmoPathEdit::UpdateColor()
{
    if (IsLoading()) return;
    if (FEmptyAllowed && Path().empty()) {
        edtPath->SetColor(clWindow);
        return;
    }
    const bool exists = FInputType == itFile ? FileExists(Path(), true) : FolderExists(Path());
    edtPath->SetColor(exists ? kPathExistsColor : kPathMissingColor);
}

void TZelmoPathEdit::PathChanged()
{
    UpdateColor();
    // Create needs only text that can be a path, Apply also a folder that exists: for a missing
    // but well-formed folder Create is on and Apply is off. For a file the two checks agree.
    btnCreate->SetEnabled(PathHasValidChars().empty());
    btnApply->SetEnabled(PathIsValid().empty());
    btnApply->SetVisible(FShowApply);
    if (OnPathChanged) {
        if (FDirListBox && FolderExists(Path())) {
            // Detached for the moment, so the list does not echo the change back.
            TValueScope<TNotifyEvent> quiet(FDirListBox->OnChange, nullptr);
            FDirListBox->SetDirectory(Path());
        }
        OnPathChanged(this);
    }
    // An empty, malformed or missing folder sends the file list to the documents folder instead.
    if (FFileList && FInputType == itFolder)
        FFileList->SetDirectory(PathIsValid().empty() ? Path() : GetMyDocumentsFolder());
}

// ---------------------------------------------------------------- validation

std::wstring TZelmoPathEdit::PathHasValidChars() const
{
    const std::wstring text = edtPath->Text();
    if (text.empty()) return L"The path is empty!";
    // Counted with the backslash: 247 characters without one make 248 and pass, 248 make 249 and
    // fail. File paths are held to the same limit.
    if (AppendPathDelimiter(text).size() > kMaxFolderLength) return L"Path is too long: \r\n" + text;
    if (FInputType == itFolder) {
        if (!HasValidColon(text)) return kInvalidCharacters;
    } else {
        // For a file, only the characters after the last backslash or colon are checked:
        // C:\Data\a.txt gives a.txt.
        const size_t separator = text.find_last_of(L"\\:");
        const std::wstring name = separator == std::wstring::npos ? text : text.substr(separator + 1);
        for (wchar_t c : name) {
            if (!IsFileNameChar(c)) return kInvalidCharacters;
        }
        return L"";
    }
    // Blanks only or a control character: no folder can be named so, and Windows would make a
    // different path of it.
    bool onlyBlanks = true, control = false;
    for (wchar_t c : text) {
        onlyBlanks = onlyBlanks && c == L' ';
        control = control || c < L' ';
    }
    if (!IsValidPathChars(text) || onlyBlanks || control) return L"Invalid characters in path!";
    // Comes last because it asks the drive itself. A relative path is judged by the root of its
    // full path, and an empty root ends the test before DriveIsReady is called.
    const std::wstring root = FullPathRoot(text);
    if (root.empty() || !DriveIsReady(root)) return L"Lock on folder failed. Disk not in drive!";
    return L"";
}

std::wstring TZelmoPathEdit::PathIsValid() const
{
    std::wstring message = PathHasValidChars();
    // Only a folder must exist; a missing file is no failure, so the path of a file still to be
    // made passes.
    if (message.empty() && FInputType == itFolder && !FolderExists(edtPath->Text()))
        message = L"Folder does not exist: " + edtPath->Text();
    return message;
}

bool TZelmoPathEdit::PathIsValidMsg() const
{
    const std::wstring message = PathIsValid();
    if (message.empty()) return true;
    ShowError(message);
    return false;
}

// ---------------------------------------------------------------- actions

void TZelmoPathEdit::BrowseClick()
{
    // The dialog writes its choice into this copy, so the edit changes only through SetPath, and
    // only when something was chosen.
    std::wstring path = Path();
    const bool chosen =
        FInputType == itFile
            ? SelectFileToOpen(path, FFileFilter, FOpenDlgTitle)
            : SelectFolderDialog(path, FOpenDlgTitle,
                                 FOS_PICKFOLDERS | FOS_FORCEFILESYSTEM | FOS_PATHMUSTEXIST | FOS_DEFAULTNOMINIMODE);
    if (chosen) SetPath(path);
}

void TZelmoPathEdit::EditKeyPress(wchar_t& Key)
{
    if (Key != L'\r') return;
    // Creation comes before OnPressEnter, which fires whether or not there was something to
    // create.
    if (btnCreate->Visible() && btnCreate->Enabled()) CreateClick();
    if (OnPressEnter) OnPressEnter(this);
}

void TZelmoPathEdit::CreateClick()
{
    // Checked again here because SetEnabled can switch the button on without looking at the text.
    const std::wstring message = PathHasValidChars();
    if (!message.empty()) {
        ShowError(message);
        return;
    }
    if (FInputType == itFolder)
        ForceDirectoriesMsg(Path());
    else
        StringToFile(Path(), L"", false, false);  // an existing file stays as it is
    // The text is the same, so the edit reports no change; this call updates the colour and lets
    // Apply accept the new folder. OnPathChanged fires with it.
    PathChanged();
    if (OnCreateFolder) OnCreateFolder(this);
}

void TZelmoPathEdit::ExploreClick()
{
    const std::wstring path = Path();
    if (path.empty())
        ShowError(L"No file/folder selected!");
    else if (FInputType == itFile)
        SelectInExplorer(path);
    else
        ExploreFolder(path);
}

void TZelmoPathEdit::ApplyClick()
{
    // Switched off before the handler runs: if the handler changes the path, the state PathChanged
    // then gives the button is kept.
    btnApply->SetEnabled(false);
    if (OnApplyButton) OnApplyButton(btnApply);
}

// ---------------------------------------------------------------- the box itself

void TZelmoPathEdit::SetEnabled(bool Value)
{
    TGroupBox::SetEnabled(Value);
    edtPath->SetEnabled(Value);
    btnCreate->SetEnabled(Value);
}

void TZelmoPathEdit::Click()
{
    TGroupBox::Click();
    UpdateColor();
}

void TZelmoPathEdit::WndProc(TMessage& msg)
{
    TGroupBox::WndProc(msg);
    // Makes a release of the left button over the box a click, which checks the colour again.
    if (msg.Msg == WM_LBUTTONUP) Click();
}
