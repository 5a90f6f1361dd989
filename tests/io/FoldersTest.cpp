/*
 * Checks finding and creating folders, on real folders in a scratch folder and on a drive letter
 * that is not in use. ForceDirectories returns 0 for a folder that was already there, 1 for one it
 * created and -1 when creation failed, but throws for a path that cannot name a folder. The
 * variants ending in Msg return a bool and explain a failure in an error box, which a
 * TModalRecorder catches so that no window blocks the run.
 */
#include <windows.h>
#include <gtest/gtest.h>
#include "support/TestFiles.h"
#include "io/Folders.h"
#include "io/PathText.h"
#include "support/ModalRecorder.h"
#include "ui/Application.h"
#include "ui/Exceptions.h"

namespace {

// An unused drive letter, so paths on it name a drive that does not exist.
std::wstring UnusedDriveRoot()
{
    // Tries Y down to E. The result is empty when all of them are in use, which the caller has to
    // check.
    for (wchar_t letter = L'Y'; letter > L'D'; --letter) {
        const wchar_t root[] = {letter, L':', L'\\', L'\0'};
        if (::GetDriveTypeW(root) == DRIVE_NO_ROOT_DIR) return root;
    }
    return L"";
}

class FoldersTest : public ::testing::Test {
protected:
    void SetUp() override { Application->SetTitle(L"Folder Tester"); }
    TScratchFolder temp{L"vivorin-io"};
};

TEST_F(FoldersTest, FolderExists)
{
    const std::wstring dir = temp / L"dir";
    ::CreateDirectoryW(dir.c_str(), nullptr);
    WriteBytes(temp / L"file.txt", "x");

    EXPECT_TRUE(FolderExists(dir));
    // A closing backslash makes no difference, unlike the blank below.
    EXPECT_TRUE(FolderExists(dir + L"\\"));
    // Windows would find it, but a trailing blank makes it "missing" here.
    EXPECT_FALSE(FolderExists(dir + L" "));
    EXPECT_FALSE(FolderExists(temp / L"file.txt"));
    EXPECT_FALSE(FolderExists(temp / L"missing"));
    EXPECT_FALSE(FolderExists(L""));
}

TEST_F(FoldersTest, FolderExistsFollowsLinks)
{
    const std::wstring target = temp / L"target";
    const std::wstring link = temp / L"link";
    ::CreateDirectoryW(target.c_str(), nullptr);
    // Creating links can need a privilege or a system setting, so a refusal skips the test instead
    // of failing it.
    if (!::CreateSymbolicLinkW(link.c_str(), target.c_str(),
                               SYMBOLIC_LINK_FLAG_DIRECTORY | SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE))
        GTEST_SKIP() << "no directory symbolic links here (error " << ::GetLastError() << ")";
    // Wine 8 reports success but creates nothing; Windows creates the link.
    if (::GetFileAttributesW(link.c_str()) == INVALID_FILE_ATTRIBUTES) GTEST_SKIP() << "the link was not created";
    // The second argument says whether the link is followed to its target. Both ways find the
    // folder while the target exists; once it is gone, following the link must report no folder.
    EXPECT_TRUE(FolderExists(link, true));
    EXPECT_TRUE(FolderExists(link, false));
    ::RemoveDirectoryW(target.c_str());
    EXPECT_FALSE(FolderExists(link, true)) << "a dangling link is no folder";
    ::RemoveDirectoryW(link.c_str());
}

TEST_F(FoldersTest, DirectoryExistMsgTellsWhy)
{
    struct TCase {
        std::wstring Path;
        std::wstring Text;
    };
    const std::wstring missing = temp / L"missing";
    const TCase cases[] = {
        {L"", L"DirectoryExistMsg: No folder specified!"},
        {missing, L"Folder does not exist:\r\n" + missing},
        {L"relative\\dir", L"A relative path was provided instead of a full path!\r\nrelative\\dir"},
        // A UNC path holds no colon, so it reads as relative.
        {L"\\\\server\\share\\missing", L"A relative path was provided instead of a full path!\r\n\\\\server\\share\\missing"},
    };
    // Each row gets its own recorder, so exactly one box per call can be demanded.
    for (const TCase& c : cases) {
        TModalRecorder recorder;
        EXPECT_FALSE(DirectoryExistMsg(c.Path));
        ASSERT_EQ(recorder.Boxes.size(), 1u) << c.Path;
        EXPECT_EQ(recorder.Boxes[0].Text, c.Text);
        EXPECT_EQ(recorder.Boxes[0].Caption, L"Folder Tester - Error");
        EXPECT_EQ(recorder.Boxes[0].Flags, static_cast<UINT>(MB_ICONERROR));
    }
    // The success case stays silent.
    TModalRecorder recorder;
    EXPECT_TRUE(DirectoryExistMsg(temp.Path()));
    EXPECT_TRUE(recorder.Boxes.empty());
}

TEST_F(FoldersTest, ForceDirectoriesCodes)
{
    EXPECT_EQ(ForceDirectories(temp.Path()), 0);
    // None of the three levels exists yet; one call creates them all and returns 1, not the number
    // of levels.
    const std::wstring nested = temp / L"a\\b\\c";
    EXPECT_EQ(ForceDirectories(nested), 1);
    EXPECT_TRUE(IsFolder(temp / L"a") && IsFolder(temp / L"a\\b") && IsFolder(nested));
    EXPECT_EQ(ForceDirectories(nested + L"\\"), 0);
    EXPECT_EQ(ForceDirectories(temp / L"x\\y\\"), 1);
    EXPECT_TRUE(IsFolder(temp / L"x\\y"));
    // The long path prefix is accepted, and the folder is then found under its plain name.
    EXPECT_TRUE(CreateFolder(LongPathPrefix + (temp / L"long\\er")));
    EXPECT_TRUE(IsFolder(temp / L"long\\er"));

    // A file where a level should be: nothing can be created.
    WriteBytes(temp / L"blocker", "x");
    EXPECT_EQ(ForceDirectories(temp / L"blocker"), -1);
    EXPECT_EQ(ForceDirectories(temp / L"blocker\\sub"), -1);
    // The file in the way must survive both attempts.
    EXPECT_TRUE(IsFile(temp / L"blocker"));
}

TEST_F(FoldersTest, ForceDirectoriesRefusesAnEmptyPath)
{
    // Caught by hand because the wording of the assertion is checked, not just its type.
    try {
        ForceDirectories(L"");
        FAIL() << "no assertion";
    } catch (const EAssertionFailed& e) {
        EXPECT_EQ(e.Text(), L"ForceDirectories - Parameter is empty!");
    }
    EXPECT_THROW(ForceDirectoriesMsg(L""), EAssertionFailed);
}

TEST_F(FoldersTest, CreateFolderRefusesPathsThatNameNoFolder)
{
    const std::wstring base = temp.Path();
    // The padding makes up the difference to 248, so base has to be shorter than that. With a base
    // of 40 characters, 208 letters are added.
    const std::wstring deep = base + std::wstring(248 - base.size(), L'd');  // exactly 248 characters
    // Blanks only, characters Windows forbids in names, a control character, a colon past the
    // drive, and a path that is too long. The literal after \x01 is split because "b" would count
    // as a further hex digit.
    const std::wstring paths[] = {L"   ",          base + L"a\"b",      base + L"a<b", base + L"a>b",
                                  base + L"a|b",  base + L"a\x01" L"b", base + L"a:b", deep};
    for (const std::wstring& path : paths) {
        EXPECT_THROW(ForceDirectories(path), Exception) << path.size();
    }
    EXPECT_FALSE(IsFolder(deep));
    // One character less is accepted, so the limit lies exactly between 247 and 248.
    EXPECT_EQ(ForceDirectories(deep.substr(0, 247)), 1);

    const std::wstring unused = UnusedDriveRoot();
    ASSERT_FALSE(unused.empty());
    // A drive that does not exist raises an exception instead of giving -1.
    EXPECT_THROW(ForceDirectories(unused + L"dir"), EInOutError);
}

TEST_F(FoldersTest, ForceDirectoriesMsgReportsFailureOnly)
{
    TModalRecorder recorder;
    // An existing folder and a newly created one, codes 0 and 1, both count as success and show
    // nothing.
    EXPECT_TRUE(ForceDirectoriesMsg(temp.Path()));
    EXPECT_TRUE(ForceDirectoriesMsg(temp / L"new\\level"));
    EXPECT_TRUE(recorder.Boxes.empty());

    WriteBytes(temp / L"blocker", "x");
    // The parent is a file, so ForceDirectories gives -1, which becomes false and one box naming
    // the path.
    const std::wstring bad = temp / L"blocker\\sub";
    EXPECT_FALSE(ForceDirectoriesMsg(bad));
    ASSERT_EQ(recorder.Boxes.size(), 1u);
    EXPECT_EQ(recorder.Boxes[0].Text,
              L"Cannot create folder: " + bad +
                  L"\r\nProbably you are trying to write to a folder to which you don't have write permissions, "
                  L"or, the folder you want to create is invalid.");
    EXPECT_EQ(recorder.Boxes[0].Caption, L"Folder Tester - Error");
}

}  // namespace
