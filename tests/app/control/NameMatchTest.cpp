// Which program a name on the command line means.
#include <gtest/gtest.h>
#include "app/control/NameMatch.h"

// Checks how MatchProgram finds the one program that a typed name means in a list of paths. It
// gives a zero-based index, or no index and an error text for the user. Digits are read as a row
// number, and other names are compared with file names or full paths without regard to case.
TEST(NameMatchTest, ANameIsAFileNameAFullPathOrARowNumber)
{
    // The second and third paths share a file name apart from its case, so "notepad" fits both and
    // is refused with rows 2 and 3, while a full path still picks one.
    const std::vector<std::wstring> paths = {L"C:\\Apps\\Server.exe", L"C:\\Tools\\notepad.exe",
                                             L"D:\\Other\\NOTEPAD.EXE", L"C:\\Apps\\worker.exe"};
    const struct {
        const wchar_t* Name;
        // One less than the row number: "2" gives 1 and "4" gives 3; "0" and "5" lie outside the
        // four rows.
        std::optional<size_t> Index;
        const wchar_t* Error;
    } cases[] = {
        {L"server.exe", 0, L""},
        {L"SERVER.EXE", 0, L""},
        {L"server", 0, L""},                      // ".exe" may be left out
        {L"c:\\apps\\server.exe", 0, L""},        // a full path, any case
        {L"C:/Apps/Server.exe", 0, L""},          // slashes as backslashes
        {L"d:\\other\\notepad.exe", 2, L""},
        {L"2", 1, L""},
        {L"4", 3, L""},
        {L"worker", 3, L""},
        {L"5", std::nullopt, L"No program number 5; there are 4."},
        {L"0", std::nullopt, L"No program number 0; there are 4."},
        {L"99999999999", std::nullopt, L"No program number 99999999999; there are 4."},
        {L"calc.exe", std::nullopt, L"No program named \"calc.exe\"."},
        {L"C:\\Apps\\calc.exe", std::nullopt, L"No program named \"C:\\Apps\\calc.exe\"."},
        {L"Apps\\Server.exe", std::nullopt, L"No program named \"Apps\\Server.exe\"."},  // not a full path
        {L"notepad.exe", std::nullopt,
         L"\"notepad.exe\" is ambiguous:\n  2  C:\\Tools\\notepad.exe\n  3  D:\\Other\\NOTEPAD.EXE\n"
         L"Name it by its full path or row number."},
        {L"notepad", std::nullopt,
         L"\"notepad\" is ambiguous:\n  2  C:\\Tools\\notepad.exe\n  3  D:\\Other\\NOTEPAD.EXE\n"
         L"Name it by its full path or row number."},
    };
    for (const auto& c : cases) {
        const TNameMatch match = MatchProgram(c.Name, paths);
        EXPECT_EQ(match.Index, c.Index) << ::testing::PrintToString(std::wstring(c.Name));
        EXPECT_EQ(match.Error, c.Error) << ::testing::PrintToString(std::wstring(c.Name));
    }
}
