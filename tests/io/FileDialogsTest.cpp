/*
 * Runs the file and folder dialogs without a user: a TModalRecorder notes what each dialog was
 * asked for and supplies the answer. While no answer is set the dialog counts as cancelled, so a
 * test sets FileAnswer or ItemDialogAnswer before the call that should succeed. The tests then
 * compare the recorded request, the caller's path variable and the last used folder. That folder
 * and AppName outlive a single test, so the fixture resets both around each one.
 */
#include <windows.h>
#include <shobjidl.h>
#include <gtest/gtest.h>
#include <string>
#include "frame/AppState.h"
#include "io/FileDialogs.h"
#include "io/SpecialFolders.h"
#include "support/ModalRecorder.h"
#include "support/TestFiles.h"

namespace {

// The dialogs ask the application for its data and last used folders.
class FileDialogsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        savedName_ = AppName;
        AppName = L"Vivorin Dialogs Test";
        SetLastUsedFolder(L"");
    }
    void TearDown() override
    {
        // Cleared while the test's AppName is still in place, as in SetUp; the saved name returns
        // afterwards.
        SetLastUsedFolder(L"");
        AppName = savedName_;
    }

    TModalRecorder recorder;
    TScratchFolder scratch;

private:
    std::wstring savedName_;
};

TEST_F(FileDialogsTest, OpenDialogStartsInTheFolderOfTheFile)
{
    const std::wstring existingFolder = scratch.Path() + L"folder";
    ::CreateDirectoryW(existingFolder.c_str(), nullptr);
    struct TCase {
        std::wstring FileName;
        std::wstring InitialDir;
    };
    // The starting folder comes from the file name: a path gives its folder part with the
    // backslash, an existing folder is taken as it stands.
    const TCase cases[] = {
        {L"", AppDataFolder(false)},                   // nothing yet: the application's data folder
        {L"C:\\Tools\\app.exe", L"C:\\Tools\\"},
        {existingFolder, existingFolder},               // a folder is its own starting place
        {L"app.exe", AppDataFolder(false)},             // no folder part
    };
    for (const TCase& c : cases) {
        // The dialog writes its choice into this variable, so each row works on a copy and the
        // original stays available to show that cancelling changed nothing.
        std::wstring fileName = c.FileName;
        EXPECT_FALSE(SelectFileToOpen(fileName, L"", L"Pick"));  // cancelled
        EXPECT_EQ(fileName, c.FileName);
        ASSERT_FALSE(recorder.FileDialogs.empty());
        EXPECT_EQ(recorder.FileDialogs.back().InitialDir, c.InitialDir) << ::testing::PrintToString(c.FileName);
        // Checked in every row: a later row without a folder part would hide a folder recorded here.
        EXPECT_EQ(LastUsedFolder(), GetMyDocumentsFolder()) << "untouched by a cancelled dialog";
    }
    const TRecordedFileDialog& shown = recorder.FileDialogs.back();
    EXPECT_FALSE(shown.Save);
    EXPECT_EQ(shown.Title, L"Pick");
    // The length is given because the filter holds NULs: 15 characters, a NUL, 3 characters and
    // two closing NULs make 21. Without it the string would end after the first 15.
    EXPECT_EQ(shown.Filter, std::wstring(L"All files (*.*)\0*.*\0\0", 21));
    // OFN_NOCHANGEDIR: the process's current folder stays where it was.
    const DWORD expected = OFN_HIDEREADONLY | OFN_ENABLESIZING | OFN_FORCESHOWHIDDEN | OFN_FILEMUSTEXIST | OFN_NOCHANGEDIR;
    // Masked, so further flags may be set without failing the test.
    EXPECT_EQ(shown.Flags & expected, expected);
    EXPECT_EQ(shown.Flags & OFN_OVERWRITEPROMPT, 0u);
}

TEST_F(FileDialogsTest, AConfirmedFileBecomesTheLastUsedFolder)
{
    // From here on the recorder confirms file dialogs with this path.
    recorder.FileAnswer = L"D:\\Data\\x.txt";
    std::wstring fileName = L"C:\\old.txt";
    EXPECT_TRUE(ShowFileDialog(fileName, true, L"Text (*.txt)|*.txt", L"", L"Save as", L"txt"));
    EXPECT_EQ(fileName, L"D:\\Data\\x.txt");
    EXPECT_EQ(LastUsedFolder(), L"D:\\Data\\");
    const TRecordedFileDialog& shown = recorder.FileDialogs.back();
    EXPECT_TRUE(shown.Save);
    // The request was recorded before the answer came in, so it holds the old name although
    // fileName has already changed.
    EXPECT_EQ(shown.FileName, L"C:\\old.txt");
    EXPECT_EQ(shown.DefaultExt, L"txt");
    // The folder of C:\old.txt plays no part here; the dialog opens in the application's data
    // folder.
    EXPECT_EQ(shown.InitialDir, AppDataFolder(false));
    EXPECT_TRUE(shown.Flags & OFN_OVERWRITEPROMPT);
    EXPECT_TRUE(shown.Flags & OFN_NOCHANGEDIR);
    EXPECT_FALSE(shown.Flags & OFN_FILEMUSTEXIST);
}

TEST_F(FileDialogsTest, FolderPickerGivesTheFolderWithItsBackslash)
{
    const DWORD options = FOS_PICKFOLDERS | FOS_FORCEFILESYSTEM | FOS_PATHMUSTEXIST | FOS_DEFAULTNOMINIMODE;
    std::wstring folder = L"C:\\windows";
    // No answer is set yet, so this call is cancelled and must leave folder alone. It is still
    // recorded, which is why two requests are counted below.
    EXPECT_FALSE(SelectFolderDialog(folder, L"", options));
    EXPECT_EQ(folder, L"C:\\windows");

    recorder.ItemDialogAnswer = L"C:\\Temp";
    EXPECT_TRUE(SelectFolderDialog(folder, L"Choose", options));
    EXPECT_EQ(folder, L"C:\\Temp\\");
    ASSERT_EQ(recorder.ItemDialogs.size(), 2u);
    const TFileOpenDialogRequest& asked = recorder.ItemDialogs.back();
    // FOS_NOCHANGEDIR added: the process's current folder stays where it was.
    EXPECT_EQ(asked.Options, options | FOS_NOCHANGEDIR);
    // Both come from the incoming value of folder, not from the answer that has replaced it since.
    EXPECT_EQ(asked.DefaultFolder, L"C:\\windows");
    EXPECT_EQ(asked.FileName, L"C:\\windows");
    EXPECT_EQ(asked.Title, L"Choose");
    EXPECT_EQ(LastUsedFolder(), GetMyDocumentsFolder()) << "only file choices are remembered";
}

}  // namespace
