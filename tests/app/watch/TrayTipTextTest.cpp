// The tray icon's tip: the state always whole, a long file name shortened between whole
// characters.
#include <gtest/gtest.h>
#include <algorithm>
#include <string>
#include "app/watch/TrayTipText.h"

namespace {
// No half of a surrogate pair anywhere in the text.
bool WholeCharacters(const std::wstring& text)
{
    for (size_t i = 0; i < text.size(); ++i) {
        const bool high = text[i] >= 0xD800 && text[i] <= 0xDBFF;
        const bool low = text[i] >= 0xDC00 && text[i] <= 0xDFFF;
        if (low) return false;
        if (high && (i + 1 == text.size() || text[i + 1] < 0xDC00 || text[i + 1] > 0xDFFF)) return false;
        if (high) ++i;
    }
    return true;
}

const std::wstring kState = L"running since 14:03, 3 restarts";

TEST(TrayTipText, NamesTheProgramAndItsState)
{
    EXPECT_EQ(TrayTipText(L"notepad.exe", kState), L"Vivorin - notepad.exe: running since 14:03, 3 restarts");
    // A name that just fits stays whole; one unit more and it is shortened to the same length.
    const std::wstring prefix = L"Vivorin - ", tail = L": " + kState;
    const std::wstring fits(kTrayTipChars - prefix.size() - tail.size(), L'n');
    EXPECT_EQ(TrayTipText(fits, kState), prefix + fits + tail);
    const std::wstring longer = TrayTipText(fits + L"n", kState);
    EXPECT_EQ(longer.size(), kTrayTipChars);
    EXPECT_NE(longer.find(L'\u2026'), std::wstring::npos);
}

TEST(TrayTipText, ALongFileNameLosesItsMiddleAndTheStateStays)
{
    const std::wstring name = L"start" + std::wstring(187, L'm') + L"end.exe";  // 200 units
    const std::wstring tip = TrayTipText(name, kState);
    EXPECT_EQ(tip.size(), kTrayTipChars);
    EXPECT_EQ(tip.rfind(L"Vivorin - start", 0), 0u);
    EXPECT_TRUE(tip.ends_with(L"mmend.exe: " + kState)) << tip;
    EXPECT_EQ(std::count(tip.begin(), tip.end(), L'\u2026'), 1);
}

TEST(TrayTipText, CutsOnlyBetweenWholeCharacters)
{
    const std::wstring pair = L"\U0001F600";  // two units
    // A pair at every place of a 200-unit name, so that one lands on each cut.
    for (size_t at = 0; at + 2 <= 200; ++at) {
        std::wstring name(200, L'a');
        name.replace(at, 2, pair);
        const std::wstring tip = TrayTipText(name, kState);
        EXPECT_LE(tip.size(), kTrayTipChars) << at;
        EXPECT_TRUE(WholeCharacters(tip)) << at;
        EXPECT_TRUE(tip.ends_with(L": " + kState)) << at;
    }
    // A name of pairs alone, cut at an odd count of units either side.
    std::wstring pairs;
    for (int i = 0; i < 100; ++i) pairs += pair;
    for (const std::wstring& state : {kState, kState + L"!"}) {
        const std::wstring tip = TrayTipText(pairs, state);
        EXPECT_TRUE(WholeCharacters(tip)) << state;
        EXPECT_GE(tip.size(), kTrayTipChars - 2);
        EXPECT_LE(tip.size(), kTrayTipChars);
    }
}

TEST(TrayTipText, AStateLongerThanTheTipIsCutAtItsEnd)
{
    const std::wstring state = std::wstring(120, L's') + L"\U0001F600" + std::wstring(20, L's');
    const std::wstring tip = TrayTipText(L"app.exe", state);
    EXPECT_LE(tip.size(), kTrayTipChars);
    EXPECT_EQ(tip.rfind(L"Vivorin - \u2026: sss", 0), 0u);
    EXPECT_TRUE(tip.ends_with(L"s\u2026"));
    // The pair where the state is cut.
    const std::wstring pairAtCut = std::wstring(112, L's') + L"\U0001F600" + std::wstring(10, L's');
    EXPECT_TRUE(WholeCharacters(TrayTipText(L"app.exe", pairAtCut)));
}
// Several programs: only the counts that are not zero are named, with nothing dangling.
TEST(TrayTipText, SeveralProgramsNameTheirCountsThatAreNotZero)
{
    struct TCase {
        std::size_t Programs, Running;
        const wchar_t* Tip;
    };
    const TCase cases[] = {
        {2, 0, L"Vivorin - 2 programs: 2 not running"},
        {2, 2, L"Vivorin - 2 programs: 2 running"},
        {3, 1, L"Vivorin - 3 programs: 1 running, 2 not running"},
        {10, 9, L"Vivorin - 10 programs: 9 running, 1 not running"},
    };
    for (const TCase& c : cases) EXPECT_EQ(TrayTipForPrograms(c.Programs, c.Running), c.Tip) << c.Programs << "/" << c.Running;
}
}  // namespace
