// Vivorin.exe's helper modes: which command lines ask for one, and the line a refused one gives.
#include <gtest/gtest.h>
#include "app/HelperMode.h"

namespace {
// Runs whole command lines through both query functions, which must agree on the argument after
// the program name, then checks the two wordings of a refusal.
TEST(HelperMode, AFirstArgumentStartingWithTwoDashesAsksForAHelperMode)
{
    struct TCase {
        const wchar_t* Line;
        const wchar_t* Switch;
        bool Helper;
    };
    // Only the first argument counts, and the quoted program path is skipped whole: dashes in a
    // folder name or a switch after /minimized ask for nothing. An unclosed quote yields an empty
    // switch.
    const TCase cases[] = {
        {L"\"C:\\Program Files\\Vivorin\\Vivorin.exe\" --output-relay out=1", L"--output-relay", true},
        {L"Vivorin.exe   --console-signal 12", L"--console-signal", true},
        {L"\"C:\\V\\Vivorin.exe\" --", L"--", true},
        {L"\"C:\\V\\Vivorin.exe\"", L"", false},
        {L"Vivorin.exe", L"", false},
        {L"\"C:\\V\\Vivorin.exe\" /minimized --output-relay", L"/minimized", false},
        {L"\"C:\\V --x\\Vivorin.exe\"", L"", false},
        {L"\"C:\\V\\Vivorin.exe", L"", false},
    };
    for (const TCase& c : cases) {
        EXPECT_EQ(HelperModeSwitch(c.Line), c.Switch) << testing::PrintToString(std::wstring(c.Line));
        EXPECT_EQ(AsksForHelperMode(c.Line), c.Helper) << testing::PrintToString(std::wstring(c.Line));
    }
    EXPECT_EQ(HelperModeRefusalText(L"V.exe --output-relay \"x\"", true),
              "Vivorin: --output-relay: its command line cannot be read\r\n");
    // With false the switch itself is blamed, and its é comes out as a question mark.
    EXPECT_EQ(HelperModeRefusalText(L"V.exe --n\u00e9w", false), "Vivorin: --n?w: no such helper mode\r\n");
}
}  // namespace
