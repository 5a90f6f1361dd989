/*
 * Pins down the exact results of the text helpers of the log and of the conversions between
 * calendar dates and TDateTime. Cases that differ only in their data run through parameterised
 * suites, where a struct holds the input and the expected result and one test body does the check;
 * the rest are plain tests. Edge values have the most room here: empty text, ranges outside the
 * text, times just below a full second, numbers that are no date. The tests share no state and can
 * run in any order.
 */
#include <windows.h>
#include <cmath>
#include <limits>
#include <gtest/gtest.h>
#include "log/TextHelpers.h"
#include "ui/LocalTime.h"
#include "ui/Exceptions.h"

namespace {

struct TTextCase {
    std::wstring Input;
    std::wstring Expected;
};

class ConvertCRLFMarkersTest : public ::testing::TestWithParam<TTextCase> {};

TEST_P(ConvertCRLFMarkersTest, TurnsMarkerIntoLineBreak)
{
    EXPECT_EQ(ConvertCRLFMarkers(GetParam().Input), GetParam().Expected);
}

// The marker is case-sensitive and needs no blanks around it. In "CRLF CRLF " the first marker
// takes the blank between the two, the second takes the one at the end, and just two line breaks
// remain.
INSTANTIATE_TEST_SUITE_P(Cases, ConvertCRLFMarkersTest,
                         ::testing::Values(TTextCase{L"First line CRLF second line", L"First line\r\nsecond line"},
                                           TTextCase{L"a CRLF b", L"a\r\nb"},
                                           TTextCase{L"aCRLFb", L"a\r\nb"},
                                           // one blank on each side is swallowed, no more
                                           TTextCase{L"a  CRLF  b", L"a \r\n b"},
                                           TTextCase{L"crlf", L"crlf"},
                                           TTextCase{L"xCRLFy CRLF", L"x\r\ny\r\n"},
                                           TTextCase{L"CRLF CRLF ", L"\r\n\r\n"},
                                           TTextCase{L"", L""}));

TEST(TextHelpers, ReplaceCharCopiesAndInPlaceChanges)
{
    const std::wstring text = L"a;b;;c";
    EXPECT_EQ(ReplaceChar(text, L';', L','), L"a,b,,c");
    EXPECT_EQ(text, L"a;b;;c");
    std::wstring changed = text;
    ReplaceCharInPlace(changed, L';', L'|');
    EXPECT_EQ(changed, L"a|b||c");
}

TEST(TextHelpers, ReplaceEntersReplacesEachBreakCharacter)
{
    // CR and LF are replaced one by one, so a Windows line break gives two blanks.
    EXPECT_EQ(ReplaceEnters(L"a\r\nb", L" "), L"a  b");
    EXPECT_EQ(ReplaceEnters(L"\na\rb\n", L"<br>"), L"<br>a<br>b<br>");
    // A replacement holding a CR is not replaced a second time.
    EXPECT_EQ(ReplaceEnters(L"a\nb", L"\r\n"), L"a\r\nb");
    EXPECT_EQ(ReplaceEnters(L"a\r\nb", L""), L"ab");
}

TEST(TextHelpers, ReplaceUnicodeCharsKeepsLatin1)
{
    // U+00FF is the last character kept and U+0100 the first replaced; the euro sign, U+20AC, lies
    // above that border although code page 1252 has it.
    EXPECT_EQ(ReplaceUnicodeChars(L"caf\u00E9 \u20AC5 \u00FF\u0100", L'_'), L"caf\u00E9 _5 \u00FF_");
    // A character outside the BMP is two code units, each replaced.
    EXPECT_EQ(ReplaceUnicodeChars(L"x\U0001F600y", L'?'), L"x??y");
}

// From and To count from 1 and both ends belong to the result: 2 to 4 of "abcdef" is "bcd".
struct TCopyCase {
    int From;
    int To;
    std::wstring Expected;
};

class CopyToTest : public ::testing::TestWithParam<TCopyCase> {};

TEST_P(CopyToTest, TakesInclusiveRange)
{
    EXPECT_EQ(CopyTo(L"abcdef", GetParam().From, GetParam().To), GetParam().Expected);
}

// A range is clipped to the text: 5 to 99 gives "ef", -2 to 2 gives "ab", and a range that ends
// before it starts gives nothing. The last two cases guard the arithmetic: To - From + 1 for the
// smallest int and -1 is 2147483648, one more than an int holds.
INSTANTIATE_TEST_SUITE_P(Cases, CopyToTest,
                         ::testing::Values(TCopyCase{2, 4, L"bcd"}, TCopyCase{1, 6, L"abcdef"}, TCopyCase{3, 3, L"c"},
                                           TCopyCase{4, 3, L""}, TCopyCase{5, 99, L"ef"}, TCopyCase{7, 9, L""},
                                           TCopyCase{-2, 2, L"ab"}, TCopyCase{0, 0, L""},
                                           TCopyCase{1, std::numeric_limits<int>::max(), L"abcdef"},
                                           TCopyCase{std::numeric_limits<int>::min(), -1, L""}));

TEST(TextHelpers, LastCharAndLastPos)
{
    EXPECT_EQ(LastChar(L""), L"");
    EXPECT_EQ(LastChar(L"abc"), L"c");
    // Positions count from 1, which leaves 0 free for "not found". The second dot of "name.tar.gz"
    // is the ninth character.
    EXPECT_EQ(LastPos(L'.', L"name.tar.gz"), 9);
    EXPECT_EQ(LastPos(L'.', L".x"), 1);
    EXPECT_EQ(LastPos(L'.', L"name"), 0);
    EXPECT_EQ(LastPos(L'.', L""), 0);
}

TEST(TextHelpers, VerbosityNames)
{
    const wchar_t* names[] = {L"Verbose", L"Hints", L"Info", L"Important", L"Warnings", L"Errors"};
    for (int level = 0; level < 6; ++level)
        EXPECT_EQ(VerbosityToString(static_cast<TLogVerb>(level)), names[level]);
    // With one byte for the level, 255 is the highest value a cast can give; 6 is the first one
    // past the last name.
    static_assert(sizeof(TLogVerb) == 1);
    for (int level : {6, 255}) {
        try {
            VerbosityToString(static_cast<TLogVerb>(level));
            // Reached only when nothing was thrown. ADD_FAILURE lets the loop go on, so the other
            // level is still checked.
            ADD_FAILURE() << "no exception for " << level;
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), L"Invalid verbosity");
        }
    }
}

struct TTimeCase {
    TDateTime Time;
    std::wstring Short;
    std::wstring Long;
};

class TimeToStringTest : public ::testing::TestWithParam<TTimeCase> {};

TEST_P(TimeToStringTest, WritesTwoDigitFields)
{
    EXPECT_EQ(TimeToString(false, GetParam().Time), GetParam().Short);
    EXPECT_EQ(TimeToString(true, GetParam().Time), GetParam().Long);
}

// Taking 1e-11 of a day off 07:05:00 is about a microsecond; plain truncation would show 07:04:59.
// For -1.25 the whole part is the day and the fraction, without its sign, the time: a quarter of a
// day is 06:00.
INSTANTIATE_TEST_SUITE_P(
    Cases, TimeToStringTest,
    ::testing::Values(TTimeCase{EncodeDateTime(2024, 3, 15, 7, 4, 59, 0), L"07:04", L"07:04:59"},
                      TTimeCase{EncodeDateTime(2024, 3, 15, 21, 5, 3, 0), L"21:05", L"21:05:03"},
                      TTimeCase{EncodeDateTime(2024, 3, 15, 0, 0, 0, 0), L"00:00", L"00:00:00"},
                      TTimeCase{0.0, L"00:00", L"00:00:00"},
                      // milliseconds are dropped, not rounded
                      TTimeCase{EncodeDateTime(2024, 3, 15, 23, 59, 59, 999), L"23:59", L"23:59:59"},
                      // just below 07:05:00 by floating-point error: still 07:05:00
                      TTimeCase{45640.0 + (7 * 3600 + 5 * 60) / 86400.0 - 1e-11, L"07:05", L"07:05:00"},
                      // before 1899-12-30 the fraction still counts from midnight
                      TTimeCase{-1.25, L"06:00", L"06:00:00"},
                      TTimeCase{EncodeDateTime(1600, 2, 29, 13, 30, 15, 500), L"13:30", L"13:30:15"},
                      TTimeCase{EncodeDateTime(9999, 12, 31, 23, 59, 59, 0), L"23:59", L"23:59:59"}));

TEST(DateTime, EncodesDaysSince1899_12_30)
{
    EXPECT_EQ(EncodeDateTime(1899, 12, 30, 0, 0, 0, 0), 0.0);
    EXPECT_EQ(EncodeDateTime(1900, 1, 1, 0, 0, 0, 0), 2.0);
    EXPECT_EQ(EncodeDateTime(2000, 1, 1, 0, 0, 0, 0), 36526.0);
    EXPECT_EQ(EncodeDateTime(2024, 12, 14, 12, 0, 0, 0), 45640.5);
    // Before day 0 the time is taken away from the negative day number: 6 hours on day -1 is -1 -
    // 0.25, not -1 + 0.25.
    EXPECT_EQ(EncodeDateTime(1899, 12, 29, 6, 0, 0, 0), -1.25);
    EXPECT_EQ(EncodeDateTime(1, 1, 1, 0, 0, 0, 0), -693593.0);
    // 2023 is no leap year, so February 29 is refused and does not roll over to March 1.
    EXPECT_THROW(EncodeDateTime(2023, 2, 29, 0, 0, 0, 0), EConvertError);
    EXPECT_THROW(EncodeDateTime(2024, 13, 1, 0, 0, 0, 0), EConvertError);
    EXPECT_THROW(EncodeTime(24, 0, 0, 0), EConvertError);
}

TEST(DateTime, TimeToStringRefusesValuesThatAreNoDate)
{
    // NaN compares false with everything, so a check that only asks for "too small" or "too large"
    // would let it pass. 2958466 is the day after 9999-12-31, the first one out of range.
    for (double bad : {std::nan(""), std::numeric_limits<double>::infinity(), 1e300, -1e300, 2958466.0})
        EXPECT_THROW(TimeToString(true, bad), EConvertError) << bad;
}

TEST(DateTime, NowIsTheLocalTime)
{
    const auto local = [] {
        SYSTEMTIME st;
        ::GetLocalTime(&st);
        return EncodeDateTime(st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute, st.wSecond, st.wMilliseconds);
    };
    // Now is read between two readings of the local clock and needs no tolerance. A clock set back
    // in between, as at the end of summer time, would fail the test.
    const TDateTime before = local();
    const TDateTime now = Now();
    const TDateTime after = local();
    EXPECT_LE(before, now);
    EXPECT_LE(now, after);
    EXPECT_GT(now, 45000.0);  // after 2023
}

}  // namespace
