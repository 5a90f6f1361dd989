/*
 * Checks the path helpers on text alone: no file or folder is touched, so the paths need not
 * exist. Short rules are checked with direct calls, while the colon rule, folder extraction and
 * name extraction run over tables of a path and its expected answer. Refusals of the folder
 * extraction stand apart from its table, because some depend on the emptyOnError flag and others
 * throw whatever it says.
 */
#include <gtest/gtest.h>
#include "io/PathText.h"
#include "ui/Exceptions.h"

namespace {

// A row for both the folder table and the name table.
struct TPathCase {
    std::wstring Path;
    std::wstring Expected;
};

TEST(PathText, AppendPathDelimiter)
{
    // An empty path stays empty: a lone backslash would turn "no path" into the root of the
    // current drive.
    EXPECT_EQ(AppendPathDelimiter(L""), L"");
    EXPECT_EQ(AppendPathDelimiter(L"C:\\dir"), L"C:\\dir\\");
    EXPECT_EQ(AppendPathDelimiter(L"C:\\dir\\"), L"C:\\dir\\");
    // Only a backslash counts as the delimiter, so a path ending in a slash still gets one.
    EXPECT_EQ(AppendPathDelimiter(L"C:\\dir/"), L"C:\\dir/\\");
}

TEST(PathText, IsValidPathChars)
{
    EXPECT_FALSE(IsValidPathChars(L""));
    for (const wchar_t* bad : {L"C:\\a/b", L"C:\\a\"b", L"C:\\a*", L"C:\\a<b", L"C:\\a>b", L"C:\\a?", L"C:\\a|b"})
        EXPECT_FALSE(IsValidPathChars(bad)) << bad;
    // The second colon and the tab pass here, because this rule looks at single characters only.
    // HasValidColon judges where a colon stands, and ExtractFolderPath refuses the tab.
    for (const wchar_t* good : {L"C:\\a\\b:c", L"C:\\\u00E4\u20AC", L"\\\\server\\share", L"x", L"a\tb"})
        EXPECT_TRUE(IsValidPathChars(good)) << good;
}

TEST(PathText, PosAfterLongPathPrefix)
{
    // Positions count from 1: the UNC prefix has 8 characters, so the rest starts at 9. A path
    // without a prefix gives 1, and so does a plain server path.
    EXPECT_EQ(PosAfterLongPathPrefix(L"\\\\?\\UNC\\server\\share"), 9);
    EXPECT_EQ(PosAfterLongPathPrefix(L"\\\\?\\C:\\"), 5);
    EXPECT_EQ(PosAfterLongPathPrefix(L"C:\\"), 1);
    EXPECT_EQ(PosAfterLongPathPrefix(L"\\\\server\\share"), 1);
    EXPECT_EQ(PosAfterLongPathPrefix(L""), 1);
    // The sizeof arithmetic holds only while the prefixes are arrays, not pointers; the 1 taken
    // off is the terminator.
    EXPECT_EQ(sizeof(LongPathPrefix) / sizeof(wchar_t) - 1, 4u);
    EXPECT_EQ(sizeof(LongUncPathPrefix) / sizeof(wchar_t) - 1, 8u);
}

struct TColonCase {
    std::wstring Path;
    bool Valid;
};

class HasValidColonTest : public ::testing::TestWithParam<TColonCase> {};

TEST_P(HasValidColonTest, OnlyTheDriveMayHaveAColon)
{
    EXPECT_EQ(HasValidColon(GetParam().Path), GetParam().Valid);
}

// A colon is accepted only right after a drive letter, counted from behind a long-path prefix. A
// digit is no drive letter, a second colon is refused even directly after the first, and text
// without a colon passes, blank or empty included.
INSTANTIATE_TEST_SUITE_P(Cases, HasValidColonTest,
                         ::testing::Values(TColonCase{L"C:\\dir", true}, TColonCase{L"c:\\dir", true},
                                           TColonCase{L"C:\\dir:x", false}, TColonCase{L"dir:x", false},
                                           TColonCase{L"\\\\?\\C:\\dir", true}, TColonCase{L"\\\\?\\C:\\d:", false},
                                           TColonCase{L"\\\\?\\UNC\\srv\\share", true}, TColonCase{L"   ", true},
                                           TColonCase{L"", true}, TColonCase{L"C:", true},
                                           TColonCase{L"1:\\dir", false}, TColonCase{L"C::", false},
                                           TColonCase{L"\\\\server\\share\\a:b", false}));

class ExtractFolderPathTest : public ::testing::TestWithParam<TPathCase> {};

TEST_P(ExtractFolderPathTest, GivesFolderWithTrailingBackslash)
{
    // With false a refused path throws, so the empty results in the table are real answers and not
    // swallowed errors.
    EXPECT_EQ(ExtractFolderPath(GetParam().Path, false), GetParam().Expected);
}

// The cut falls after the last backslash, so a path that already ends in one comes back whole. A
// bare drive or share root has no folder above it and gives an empty text. Blanks around the path
// are dropped first.
INSTANTIATE_TEST_SUITE_P(
    Cases, ExtractFolderPathTest,
    ::testing::Values(TPathCase{L"C:\\dir\\file.txt", L"C:\\dir\\"}, TPathCase{L"C:\\file.txt", L"C:\\"},
                      TPathCase{L"C:\\dir\\", L"C:\\dir\\"}, TPathCase{L"C:\\", L""}, TPathCase{L"C:", L""},
                      TPathCase{L"file.txt", L""}, TPathCase{L"  C:\\dir\\file.txt  ", L"C:\\dir\\"},
                      TPathCase{L"C:\\a\\b\\c", L"C:\\a\\b\\"}, TPathCase{L"\\\\server\\share\\f.txt", L"\\\\server\\share\\"},
                      TPathCase{L"\\\\server\\share\\d\\f.txt", L"\\\\server\\share\\d\\"},
                      TPathCase{L"\\\\server\\share", L""}, TPathCase{L"\\\\server\\share\\", L""},
                      TPathCase{L"\\dir\\file", L"\\dir\\"}, TPathCase{L"\\file", L"\\"},
                      TPathCase{L"dir\\file", L"dir\\"}));

TEST(PathText, ExtractFolderPathErrors)
{
    // Invalid characters: empty with emptyOnError, an error naming the path without.
    // The long-path prefix holds '?', so the character rule refuses it too.
    for (const std::wstring path : {L"", L"C:\\a?b\\c", L"C:\\a/b", L"\\\\?\\C:\\dir\\f"}) {
        EXPECT_EQ(ExtractFolderPath(path, true), L"") << path;
        try {
            ExtractFolderPath(path, false);
            // ADD_FAILURE does not leave the test, so the remaining paths are still tried.
            ADD_FAILURE() << "no exception";
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), L"The path is invalid!\r\n" + path);
        }
    }
    // These are refused whatever emptyOnError says.
    const std::wstring folder = L"C:\\" + std::wstring(255, L'a') + L"\\";
    // 3 characters for the drive, 255 letters and a backslash make 259; the "f" is the one too
    // many.
    const std::wstring tooLong = folder + L"f";  // 260 characters
    ASSERT_EQ(tooLong.size(), 260u);
    for (const std::wstring& path : {std::wstring(L"   "), std::wstring(L"C:\\a\tb\\c"), tooLong})
        for (bool emptyOnError : {true, false})
            EXPECT_THROW(ExtractFolderPath(path, emptyOnError), Exception) << path.size();
    // The longest path accepted: 257 characters plus a backslash and "f". The answer loses only
    // the "f".
    EXPECT_EQ(ExtractFolderPath(folder.substr(0, 257) + L"\\f", true), folder.substr(0, 257) + L"\\");  // 259
}

class ExtractNameOnlyTest : public ::testing::TestWithParam<TPathCase> {};

TEST_P(ExtractNameOnlyTest, DropsFolderAndLastExtension)
{
    EXPECT_EQ(ExtractNameOnly(GetParam().Path), GetParam().Expected);
}

// Only the last dot behind the folder part counts: "archive.tar.gz" loses just ".gz", and the dot
// in "dir.d" is left alone. A drive colon ends the folder part as a backslash does.
INSTANTIATE_TEST_SUITE_P(Cases, ExtractNameOnlyTest,
                         ::testing::Values(TPathCase{L"C:\\dir\\archive.tar.gz", L"archive.tar"},
                                           TPathCase{L"C:\\dir\\readme", L"readme"}, TPathCase{L"C:app.exe", L"app"},
                                           TPathCase{L"app.exe", L"app"}, TPathCase{L"C:\\dir.d\\readme", L"readme"},
                                           TPathCase{L"C:\\dir\\", L""}, TPathCase{L"", L""}));

}  // namespace
