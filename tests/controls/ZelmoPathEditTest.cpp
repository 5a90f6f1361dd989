/*
 * Drives a path editor on a shown form through window messages and property calls, and checks the
 * text, colours, buttons and events that follow. The input type, folder or file, runs through most
 * of it: it decides how a path is read, what counts as valid, which caption appears and which
 * dialog opens. Message boxes, dialogs and shell calls end up in a recorder, which also supplies
 * the answers a case has set beforehand. Real files and folders are made below a scratch folder.
 * The application name and the last used folder are shared beyond a single case, so the fixture
 * resets them afterwards.
 */
#include <windows.h>
#include <shobjidl.h>
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "controls/ZelmoPathEdit.h"
#include "frame/AppState.h"
#include "io/SpecialFolders.h"
#include "support/ModalRecorder.h"
#include "support/Pump.h"
#include "support/TestFiles.h"
#include "ui/DirectoryListBox.h"
#include "ui/FileListBox.h"
#include "ui/UiFixture.h"

namespace {

// What the user does in the edit: each character as the keyboard sends it.
void Type(HWND edit, const std::wstring& text)
{
    // The lParam of 1 is a repeat count of one. Characters go in at the caret, so a case that
    // wants just the typed text empties the edit first. L"\r" acts as the Enter key.
    for (wchar_t c : text) ::SendMessageW(edit, WM_CHAR, c, 1);
}

void ClickButton(TButton* button)
{
    ::SendMessageW(button->Handle(), BM_CLICK, 0, 0);
}

class PathEditTest : public ShownForm {
protected:
    void SetUp() override
    {
        ShownForm::SetUp();
        savedName_ = AppName;
        AppName = L"Vivorin Path Edit Test";
        editor = new TZelmoPathEdit(form.get());
        editor->SetBounds(10, 10, 380, 48);
        editor->SetParent(form.get());
        // Lets messages posted while the editor was built be handled before a case looks at it.
        PumpFor(10);
    }
    void TearDown() override
    {
        // The browse case leaves a last used folder behind; emptied here, it cannot reach the next
        // case.
        SetLastUsedFolder(L"");
        AppName = savedName_;
    }

    HWND Edit() { return editor->edtPath->Handle(); }

    TZelmoPathEdit* editor = nullptr;
    // gtest builds a new fixture object for each test, so the recorder starts empty and the sizes
    // checked below count from zero.
    TModalRecorder recorder;
    TScratchFolder scratch;

private:
    std::wstring savedName_;
};

TEST_F(PathEditTest, BuiltWithItsButtonsAtTheRightEdge)
{
    EXPECT_EQ(editor->edtPath->Name(), L"PathEdit");
    EXPECT_EQ(editor->btnApply->Name(), L"ButtonApply");
    EXPECT_EQ(editor->btnExplore->Name(), L"ButtonExplore");
    EXPECT_EQ(editor->btnCreate->Name(), L"ButtonCreate");
    EXPECT_EQ(WindowText(editor->btnExplore->Handle()), L"^");
    EXPECT_EQ(WindowText(editor->btnCreate->Handle()), L"Create");
    EXPECT_FALSE(editor->btnApply->Visible());
    EXPECT_FALSE(editor->btnCreate->Enabled());
    EXPECT_EQ(editor->imgList->Count(), 2);
    EXPECT_EQ(editor->InputType(), itFolder);
    EXPECT_EQ(editor->edtPath->RightButtonHint(), L"Browse for a folder");
    EXPECT_EQ(editor->btnExplore->Hint(), L"Locate this folder in Windows Explorer");

    // Create (created last) sits left of Explore; the edit fills what is left of the box.
    const RECT explore = WindowRectInParent(editor->btnExplore->Handle());
    const RECT create = WindowRectInParent(editor->btnCreate->Handle());
    const RECT edit = WindowRectInParent(Edit());
    // Counted from the right: the box's frame of 2, then Explore's margin of 1. With a client
    // width of 380, Explore would span 349 to 377 and Create would end at 347.
    EXPECT_EQ(explore.right, editor->ClientWidth() - 2 - 1);
    EXPECT_EQ(explore.right - explore.left, 28);
    EXPECT_EQ(create.right + 2, explore.left);
    EXPECT_EQ(edit.right + 1 + 1, create.left);
    EXPECT_GT(edit.top, 10) << "below the caption";
}

TEST_F(PathEditTest, PathReadsAndWritesByInputType)
{
    struct TCase {
        TInputType Type;
        std::wstring Typed;
        std::wstring Read;
    };
    // A folder is read trimmed and with a closing backslash, but an empty text stays empty and
    // does not become a lone backslash. A file path comes back untouched, spaces included.
    const TCase cases[] = {
        {itFolder, L"C:\\Windows", L"C:\\Windows\\"},
        {itFolder, L"  C:\\Windows  ", L"C:\\Windows\\"},
        {itFolder, L"", L""},
        {itFile, L" C:\\dir\\a.txt ", L" C:\\dir\\a.txt "},
    };
    for (const TCase& c : cases) {
        editor->SetInputType(c.Type);
        ::SetWindowTextW(Edit(), c.Typed.c_str());
        EXPECT_EQ(editor->Path(), c.Read) << ::testing::PrintToString(c.Typed);
    }
    editor->SetInputType(itFolder);
    // SetPath writes the backslash into the edit itself, whereas the rows above changed just what
    // Path() returned.
    editor->SetPath(L"C:\\Temp");
    EXPECT_EQ(WindowText(Edit()), L"C:\\Temp\\");
    editor->SetInputType(itFile);
    editor->SetPath(L"C:\\Temp");
    EXPECT_EQ(WindowText(Edit()), L"C:\\Temp");

    // The same text again is no change.
    int changes = 0;
    editor->OnPathChanged = [&](TObject*) { ++changes; };
    editor->SetPath(L"C:\\Temp");
    EXPECT_EQ(changes, 0);
    editor->SetPath(L"C:\\Other");
    EXPECT_EQ(changes, 1);
}

TEST_F(PathEditTest, ValidationMessages)
{
    const std::wstring missing = scratch.Path() + L"missing";
    // The two lengths sit on either side of the limit for folders: 3 + 244 = 247 characters pass,
    // 3 + 245 = 248 are too long.
    const std::wstring long247 = L"C:\\" + std::wstring(244, L'a');
    const std::wstring long248 = L"C:\\" + std::wstring(245, L'a');
    struct TCase {
        TInputType Type;
        std::wstring Text;
        std::wstring Chars;  // PathHasValidChars
        std::wstring Valid;  // PathIsValid
    };
    // An empty message means no objection. What PathHasValidChars objects to, PathIsValid repeats
    // word for word; on top of that it asks whether a folder exists. So the missing folder passes
    // the first and fails the second, while a missing file passes both.
    const TCase cases[] = {
        {itFolder, L"", L"The path is empty!", L"The path is empty!"},
        {itFolder, long247, L"", L"Folder does not exist: " + long247},
        {itFolder, long248, L"Path is too long: \r\n" + long248, L"Path is too long: \r\n" + long248},
        {itFolder, L"D:\\data:x", L"The path has invalid characters!", L"The path has invalid characters!"},
        {itFolder, L"C:\\a|b", L"Invalid characters in path!", L"Invalid characters in path!"},
        {itFolder, L"   ", L"Invalid characters in path!", L"Invalid characters in path!"},
        {itFolder, L"C:\\a\tb", L"Invalid characters in path!", L"Invalid characters in path!"},
        // A drive letter nothing is mounted on (under Wine: no root directory).
        {itFolder, L"Q:\\data", L"Lock on folder failed. Disk not in drive!",
         L"Lock on folder failed. Disk not in drive!"},
        {itFolder, missing, L"", L"Folder does not exist: " + missing},
        {itFolder, scratch.Path(), L"", L""},
        {itFile, L"C:\\dir\\fi?le.txt", L"The path has invalid characters!", L"The path has invalid characters!"},
        {itFile, L"C:\\d?r\\file.txt", L"", L""},  // the folder part is not examined
        {itFile, missing + L"\\x.exe", L"", L""},  // a missing file is still a valid path
    };
    for (const TCase& c : cases) {
        editor->SetInputType(c.Type);
        ::SetWindowTextW(Edit(), c.Text.c_str());
        EXPECT_EQ(editor->PathHasValidChars(), c.Chars) << ::testing::PrintToString(c.Text);
        EXPECT_EQ(editor->PathIsValid(), c.Valid) << ::testing::PrintToString(c.Text);
        // Create follows the characters, Apply the whole validity.
        EXPECT_EQ(editor->btnCreate->Enabled(), c.Chars.empty());
        // The missing folder tells the two buttons apart: Create is enabled, since there is
        // something to create, and Apply is not.
        EXPECT_EQ(editor->btnApply->Enabled(), c.Valid.empty());
    }
    EXPECT_TRUE(recorder.Boxes.empty());
    // The last row left a missing file under itFile, which is valid, so this call shows no box.
    // The single box counted below belongs to the second call.
    EXPECT_TRUE(editor->PathIsValidMsg());
    editor->SetInputType(itFolder);
    ::SetWindowTextW(Edit(), missing.c_str());
    EXPECT_FALSE(editor->PathIsValidMsg());
    ASSERT_EQ(recorder.Boxes.size(), 1u);
    EXPECT_EQ(recorder.Boxes[0].Text, L"Folder does not exist: " + missing);
}

// Built as part of a form, the path is taken as it comes (the input type may follow later) and
// the colour waits until the form is complete.
TEST_F(PathEditTest, WhileLoadingThePathIsTakenAsItIs)
{
    TLoadingScope loading(form.get());
    auto* loaded = new TZelmoPathEdit(form.get());
    // The editor starts as itFolder, which would normally add a backslash. Were it added here, the
    // switch to itFile that follows would leave a file path ending in one.
    loaded->SetPath(L"C:\\Temp");
    EXPECT_EQ(loaded->edtPath->Text(), L"C:\\Temp");
    EXPECT_EQ(loaded->edtPath->Color(), clDefault);
    loaded->SetInputType(itFile);
    loading.End();
    loaded->SetParent(form.get());
    EXPECT_EQ(loaded->Path(), L"C:\\Temp");
    EXPECT_EQ(loaded->edtPath->Color(), kPathMissingColor);
}

TEST_F(PathEditTest, CaptionFollowsTheInputTypeOnlyWhenItNamesIt)
{
    editor->SetCaption(L"File");
    // The type is itFolder already, yet the caption still has to change from "File" to "Folder".
    // Returning early from SetInputType when the type is the same would break this.
    editor->SetInputType(itFolder);
    EXPECT_EQ(WindowText(editor->Handle()), L"Folder");
    editor->SetInputType(itFile);
    EXPECT_EQ(WindowText(editor->Handle()), L"File");
    editor->SetCaption(L"Program path");
    editor->SetInputType(itFolder);
    EXPECT_EQ(WindowText(editor->Handle()), L"Program path");
}

TEST_F(PathEditTest, EnterCreatesOnlyWhileCreateIsShown)
{
    int enters = 0, creates = 0;
    editor->OnPressEnter = [&](TObject* sender) {
        EXPECT_EQ(sender, editor);
        ++enters;
    };
    editor->OnCreateFolder = [&](TObject*) { ++creates; };
    // Enter reaches the edit, not the form's default button.
    MSG enter{Edit(), WM_KEYDOWN, VK_RETURN, 0};
    // This is how the dialog code asks a control about a key, with the message in lParam. Without
    // DLGC_WANTALLKEYS it would keep Enter for itself.
    EXPECT_TRUE(::SendMessageW(Edit(), WM_GETDLGCODE, VK_RETURN, reinterpret_cast<LPARAM>(&enter)) & DLGC_WANTALLKEYS);

    // Neither of the two levels exists, so creating the folder has to make its parent as well.
    const std::wstring folder = scratch.Path() + L"new\\deeper";
    editor->SetShowCreateBtn(false);
    editor->SetPath(folder);
    Type(Edit(), L"\r");
    EXPECT_EQ(enters, 1);
    EXPECT_EQ(creates, 0);
    EXPECT_FALSE(IsFolder(folder));

    editor->SetShowCreateBtn(true);
    Type(Edit(), L"\r");
    EXPECT_EQ(enters, 2);
    EXPECT_EQ(creates, 1);
    EXPECT_TRUE(IsFolder(folder));
    // The text has not changed since the folder was missing, so the creation itself has to refresh
    // the colour.
    EXPECT_EQ(editor->edtPath->Color(), kPathExistsColor);
}

TEST_F(PathEditTest, CreateMakesAMissingFileEmptyAndTurnsGreen)
{
    editor->SetInputType(itFile);
    // The folder "sub" is missing too and has to be made before the file.
    const std::wstring file = scratch.Path() + L"sub\\new.txt";
    editor->SetPath(file);
    EXPECT_EQ(editor->edtPath->Color(), kPathMissingColor);
    ClickButton(editor->btnCreate);
    EXPECT_TRUE(IsFile(file));
    EXPECT_EQ(ReadBytes(file), "");
    EXPECT_EQ(editor->edtPath->Color(), kPathExistsColor);

    // An existing file is left as it is; a bad name is refused with its message.
    WriteBytes(file, "keep");
    ClickButton(editor->btnCreate);
    EXPECT_EQ(ReadBytes(file), "keep");
    ::SetWindowTextW(Edit(), L"C:\\bad<name.txt");
    // The "<" has disabled Create. It is enabled by hand so that the click gets as far as the
    // check made on creation, which shows the message.
    editor->btnCreate->SetEnabled(true);
    ClickButton(editor->btnCreate);
    ASSERT_EQ(recorder.Boxes.size(), 1u);
    EXPECT_EQ(recorder.Boxes[0].Text, L"The path has invalid characters!");
}

TEST_F(PathEditTest, ApplyIsDisabledWhenPressedAndBackAfterTyping)
{
    editor->SetInputType(itFile);
    editor->SetShowApplyBtn(true);
    EXPECT_FALSE(editor->btnApply->Visible()) << "until the text changes";
    TObject* applied = nullptr;
    editor->OnApplyButton = [&](TObject* sender) { applied = sender; };
    ::SetWindowTextW(Edit(), L"");
    Type(Edit(), L"C:\\x.exe");
    EXPECT_TRUE(editor->btnApply->Visible());
    ASSERT_TRUE(editor->btnApply->Enabled());
    ClickButton(editor->btnApply);
    // The sender here is the button, whereas OnPressEnter passes the editor.
    EXPECT_EQ(applied, editor->btnApply);
    EXPECT_FALSE(editor->btnApply->Enabled());
    Type(Edit(), L"x");
    EXPECT_TRUE(editor->btnApply->Enabled());
}

TEST_F(PathEditTest, BrowseOpensTheDialogOfTheInputType)
{
    editor->SetInputType(itFile);
    editor->SetPath(L"C:\\Tools\\app.exe");
    recorder.FileAnswer = scratch.Path() + L"chosen.exe";
    // The handler is called directly; a real click on the button is the subject of the next case.
    editor->edtPath->OnRightButtonClick(editor->edtPath);
    ASSERT_EQ(recorder.FileDialogs.size(), 1u);
    // The dialog starts in the folder part of the current path, and after the choice the folder
    // part of the chosen file becomes the last used folder.
    EXPECT_EQ(recorder.FileDialogs[0].InitialDir, L"C:\\Tools\\");
    EXPECT_EQ(editor->Path(), scratch.Path() + L"chosen.exe");
    EXPECT_EQ(LastUsedFolder(), scratch.Path());

    editor->SetInputType(itFolder);
    editor->SetOpenDlgTitle(L"Where?");
    recorder.ItemDialogAnswer = L"C:\\Temp";
    editor->edtPath->OnRightButtonClick(editor->edtPath);
    ASSERT_EQ(recorder.ItemDialogs.size(), 1u);
    // Compared as a whole, so an added or a dropped option fails. FOS_PICKFOLDERS makes it a
    // choice of folders, and FOS_NOCHANGEDIR keeps the process's current directory as it was.
    EXPECT_EQ(recorder.ItemDialogs[0].Options,
              static_cast<DWORD>(FOS_PICKFOLDERS | FOS_FORCEFILESYSTEM | FOS_PATHMUSTEXIST | FOS_DEFAULTNOMINIMODE | FOS_NOCHANGEDIR));
    EXPECT_EQ(recorder.ItemDialogs[0].Title, L"Where?");
    EXPECT_EQ(editor->Path(), L"C:\\Temp\\");

    recorder.ItemDialogAnswer.reset();
    editor->edtPath->OnRightButtonClick(editor->edtPath);
    EXPECT_EQ(editor->Path(), L"C:\\Temp\\") << "Cancel changes nothing";
}

// The browse button is a window of its own inside the edit's right end: a click on it browses,
// and it shows the open folder while the mouse is over it.
TEST_F(PathEditTest, BrowseButtonInsideTheEdit)
{
    TWinControl* button = editor->edtPath->RightButtonControl();
    ASSERT_TRUE(button->HandleAllocated());
    EXPECT_EQ(::GetParent(button->Handle()), Edit());
    const RECT at = WindowRectInParent(button->Handle());
    RECT client{};
    ::GetClientRect(Edit(), &client);
    EXPECT_EQ(at.right, client.right);
    const DWORD margins = static_cast<DWORD>(::SendMessageW(Edit(), EM_GETMARGINS, 0, 0));
    // The high word of EM_GETMARGINS is the right margin.
    EXPECT_GE(HIWORD(margins), at.right - at.left) << "the text stays clear of the button";

    auto capture = [&] {
        RECT r{};
        ::GetClientRect(button->Handle(), &r);
        HDC screen = ::GetDC(nullptr);
        HDC memory = ::CreateCompatibleDC(screen);
        // Made compatible with the screen, not with the memory DC: a new memory DC holds a
        // monochrome bitmap, and one modelled on it would lose the colours to compare.
        HBITMAP bitmap = ::CreateCompatibleBitmap(screen, r.right, r.bottom);
        // Kept to be selected back, since a bitmap still selected into a DC cannot be deleted.
        HGDIOBJ old = ::SelectObject(memory, bitmap);
        ::SendMessageW(button->Handle(), WM_PRINTCLIENT, reinterpret_cast<WPARAM>(memory), PRF_CLIENT);
        std::vector<COLORREF> pixels;
        for (int y = 0; y < r.bottom; ++y)
            for (int x = 0; x < r.right; ++x) pixels.push_back(::GetPixel(memory, x, y));
        ::SelectObject(memory, old);
        ::DeleteObject(bitmap);
        ::DeleteDC(memory);
        ::ReleaseDC(nullptr, screen);
        return pixels;
    };
    const std::vector<COLORREF> normal = capture();
    ::SendMessageW(button->Handle(), WM_MOUSEMOVE, 0, MAKELPARAM(3, 3));
    const std::vector<COLORREF> hot = capture();
    EXPECT_NE(normal, hot);
    ::SendMessageW(button->Handle(), WM_MOUSELEAVE, 0, 0);
    EXPECT_EQ(capture(), normal);

    // As a file editor, so that the click shows up in FileDialogs.
    editor->SetInputType(itFile);
    editor->SetPath(L"C:\\Tools\\app.exe");
    ::SendMessageW(button->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(3, 3));
    ::SendMessageW(button->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(3, 3));
    EXPECT_EQ(recorder.FileDialogs.size(), 1u);
}

TEST_F(PathEditTest, LinkedListsFollowTheFolder)
{
    const std::wstring folder = scratch.Path() + L"listed";
    ::CreateDirectoryW(folder.c_str(), nullptr);
    auto* folders = new TDirectoryListBox(form.get());
    folders->SetParent(form.get());
    auto* files = new TFileListBox(form.get());
    files->SetParent(form.get());
    int folderListChanges = 0;
    // Attached before the list is linked. The editor has to silence this handler while it sets the
    // directory and put it back afterwards, or the list's change would come back to it.
    folders->OnChange = [&](TObject*) { ++folderListChanges; };
    editor->SetDirectory(folders);
    editor->SetFileListBox(files);
    editor->OnPathChanged = [](TObject*) {};

    editor->SetPath(folder);
    EXPECT_EQ(folders->Directory(), folder + L"\\");
    EXPECT_EQ(folderListChanges, 0) << "no echo back to the editor";
    EXPECT_EQ(files->Directory(), folder + L"\\");

    // The two lists differ when the folder is missing: the directory list stays where it was, and
    // the file list falls back to the documents folder.
    editor->SetPath(scratch.Path() + L"missing");
    EXPECT_EQ(folders->Directory(), folder + L"\\");
    EXPECT_EQ(files->Directory(), GetMyDocumentsFolder());
    EXPECT_NE(folders->OnChange, nullptr) << "attached again";
    editor->SetDirectory(nullptr);
    editor->SetFileListBox(nullptr);
}

TEST_F(PathEditTest, ExploreAndEnabled)
{
    ::SetWindowTextW(Edit(), L"");
    ClickButton(editor->btnExplore);
    ASSERT_EQ(recorder.Boxes.size(), 1u);
    EXPECT_EQ(recorder.Boxes[0].Text, L"No file/folder selected!");
    // A folder opens through the shell's "explore" verb.
    editor->SetPath(scratch.Path());
    ClickButton(editor->btnExplore);
    // One call after two clicks: the click with an empty path stopped at its message.
    ASSERT_EQ(recorder.ShellCalls.size(), 1u);
    EXPECT_EQ(recorder.ShellCalls[0].Verb, L"explore");

    // The scratch folder is a valid path, which by itself would keep Create enabled, so its
    // disabled state below comes from this call.
    editor->SetEnabled(false);
    EXPECT_FALSE(::IsWindowEnabled(Edit()));
    EXPECT_FALSE(editor->btnCreate->Enabled());
    EXPECT_TRUE(editor->btnExplore->Enabled()) << "keeps its own state";
}

}  // namespace
