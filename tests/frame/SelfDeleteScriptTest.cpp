// The self-deletion script as text: its name, its exact lines, and the paths it refuses.
#include <gtest/gtest.h>

#include <string>

#include "frame/SelfDeleteScript.h"
#include "ui/Exceptions.h"

namespace {

struct NameCase {
    const wchar_t* shortName;
    const wchar_t* script;
};

class SelfDeleteScriptNameTest : public ::testing::TestWithParam<NameCase> {};

TEST_P(SelfDeleteScriptNameTest, ReplacesTheLastExtension)
{
    EXPECT_EQ(SelfDeleteScriptName(GetParam().shortName), GetParam().script);
}

INSTANTIATE_TEST_SUITE_P(Names, SelfDeleteScriptNameTest,
                         ::testing::Values(NameCase{L"Vivorin", L"Vivorin.BAT"},  // no full stop: appended
                                           NameCase{L"my.app", L"my.BAT"},        // from my.app.exe
                                           NameCase{L"a.b.c", L"a.b.BAT"},
                                           NameCase{L"name.", L"name.BAT"},
                                           NameCase{L"Zähler", L"Zähler.BAT"}));

TEST(SelfDeleteScriptText, PlainPathsGiveTheFourLines)
{
    EXPECT_EQ(SelfDeleteScriptText(L"C:\\Tools\\Vivorin.exe", L"C:\\Temp\\Vivorin.BAT"),
              L":delete_exe\r\n"
              L"del \"C:\\Tools\\Vivorin.exe\"\r\n"
              L"if exist \"C:\\Tools\\Vivorin.exe\" goto delete_exe\r\n"
              L"del \"C:\\Temp\\Vivorin.BAT\"\r\n");
}

// Between double quotes & | < > ^ ( ) are literal for cmd, but % is still expanded: a path
// with %PATH% in it would name another file unless every % is doubled.
TEST(SelfDeleteScriptText, PercentIsDoubledAndOtherSpecialCharactersStayLiteral)
{
    EXPECT_EQ(SelfDeleteScriptText(L"C:\\a&b %PATH% (x)^|\\100%.exe", L"C:\\T%\\x&y.BAT"),
              L":delete_exe\r\n"
              L"del \"C:\\a&b %%PATH%% (x)^|\\100%%.exe\"\r\n"
              L"if exist \"C:\\a&b %%PATH%% (x)^|\\100%%.exe\" goto delete_exe\r\n"
              L"del \"C:\\T%%\\x&y.BAT\"\r\n");
}

struct SafetyCase {
    std::wstring path;
    bool safe;
};

class BatchSafePathTest : public ::testing::TestWithParam<SafetyCase> {};

TEST_P(BatchSafePathTest, OnlyPathsCmdReadsBackExactlyAreSafe)
{
    const SafetyCase& c = GetParam();
    EXPECT_EQ(IsBatchSafePath(c.path), c.safe);
    if (c.safe) {
        EXPECT_NO_THROW(SelfDeleteScriptText(c.path, L"C:\\x.BAT"));
    } else {
        // Either path position refuses: a path is data there, never a command.
        EXPECT_THROW(SelfDeleteScriptText(c.path, L"C:\\x.BAT"), Exception);
        EXPECT_THROW(SelfDeleteScriptText(L"C:\\x.exe", c.path), Exception);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Paths, BatchSafePathTest,
    ::testing::Values(
        SafetyCase{L"C:\\Program Files (x86)\\A&B\\v~1 ^x {y} $z #.exe", true},
        SafetyCase{L"\\\\server\\share\\x.exe", true},
        SafetyCase{L"C:\\100%\\x.exe", true},
        SafetyCase{std::wstring(259, L'a'), true},
        SafetyCase{std::wstring(260, L'a'), false},  // cmd cuts long lines; a cut path could name a folder
        SafetyCase{L"", false},
        SafetyCase{L"C:\\Zähler\\x.exe", false},     // ANSI ä is another character in the OEM code page
        SafetyCase{L"C:\\\u0416\\x.exe", false},     // not in the ANSI code page at all: would become '?'
        SafetyCase{L"C:\\a?b\\x.exe", false},        // wildcard for del
        SafetyCase{L"C:\\a*\\x.exe", false},
        SafetyCase{L"\\\\?\\C:\\x.exe", false},       // the long-path prefix holds a '?'
        SafetyCase{L"C:\\a\"b\\x.exe", false},
        SafetyCase{L"C:\\a!b!\\x.exe", false},       // delayed expansion would drop !b!
        SafetyCase{L"C:\\a\tb\\x.exe", false},
        SafetyCase{L"C:\\a\x7F\\x.exe", false}));

}  // namespace
