/*
 * Checks the functions that turn integers, floats, dates and colours into INI text and back. The
 * float and date conversions take their regional settings as an argument, so the two constants
 * below make the results independent of the machine's locale. Text that does not parse gives an
 * empty optional from the number and date readers, while the colour reader throws EConvertError.
 */
#include <gtest/gtest.h>
#include <cmath>
#include "settings/IniValues.h"
#include "ui/Exceptions.h"

namespace {

const TFormatSettings FullStop{L'.', L"M/d/yyyy"};
const TFormatSettings Comma{L',', L"dd.MM.yyyy"};

TEST(IniValuesTest, IntegerForms)
{
    struct Case {
        const wchar_t* Text;
        std::optional<int> Value;
    };
    // A hexadecimal value may use all 32 bits, so $FFFFFFFF becomes -1, while a ninth digit is
    // refused. Decimals must fit an int. The lowest int is spelled as a subtraction because
    // 2147483648 alone does not fit the type.
    const Case cases[] = {
        {L"10", 10},
        {L"-16777208", -16777208},
        {L"+7", 7},
        {L"0x1F", 31},
        {L"0X1f", 31},
        {L"0x", std::nullopt},  // two characters: not hexadecimal, and no decimal number either
        {L"$1F", 31},
        {L"-$10", -16},
        {L"$FFFFFFFF", -1},
        {L"$100000000", std::nullopt},
        {L"2147483647", 2147483647},
        {L"-2147483648", -2147483647 - 1},
        {L"2147483648", std::nullopt},
        {L"  12", 12},
        {L"12 ", std::nullopt},
        {L"", std::nullopt},
        {L"-", std::nullopt},
        {L"abc", std::nullopt},
        {L"1.5", std::nullopt},
        {L"0xZZ", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(ParseIniInteger(c.Text), c.Value) << "text '" << testing::PrintToString(std::wstring(c.Text)) << "'";
    EXPECT_EQ(IntegerToIniText(-16777208), L"-16777208");
}

TEST(IniValuesTest, FloatsWrittenInTheGeneralFormWithTheRegionalSeparator)
{
    struct Case {
        double Value;
        const wchar_t* FullStopText;
        const wchar_t* CommaText;
    };
    // Fifteen significant digits are kept: 123456789012345 has exactly fifteen and stays plain,
    // one digit more rounds to 1.23456789012346E15. At the small end 0.00001 is still plain and
    // 1.5e-6 takes an exponent.
    const Case cases[] = {
        {2.5, L"2.5", L"2,5"},
        {0, L"0", L"0"},
        {-1.25, L"-1.25", L"-1,25"},
        {1.0 / 3, L"0.333333333333333", L"0,333333333333333"},
        {1e20, L"1E20", L"1E20"},
        {1.5e-6, L"1.5E-6", L"1,5E-6"},
        {0.00001, L"0.00001", L"0,00001"},
        {123456789012345.0, L"123456789012345", L"123456789012345"},
        {1234567890123456.0, L"1.23456789012346E15", L"1,23456789012346E15"},
        {45640.5, L"45640.5", L"45640,5"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FloatToIniText(c.Value, FullStop), c.FullStopText);
        EXPECT_EQ(FloatToIniText(c.Value, Comma), c.CommaText);
        const double back = ParseIniFloat(c.FullStopText, FullStop).value();
        // The text for 1/3 ends after fifteen digits and reads back about 3.3E-16 too low, within
        // the allowed 3.3E-15. For 0 the tolerance is 0, so it must come back exactly.
        EXPECT_NEAR(back, c.Value, std::fabs(c.Value) * 1e-14) << testing::PrintToString(std::wstring(c.FullStopText));
    }
}

TEST(IniValuesTest, FloatsReadWithTheRegionalSeparatorOnly)
{
    EXPECT_EQ(ParseIniFloat(L"2,5", Comma), 2.5);
    EXPECT_FALSE(ParseIniFloat(L"2,5", FullStop)) << "a comma-locale value under a full-stop locale";
    EXPECT_FALSE(ParseIniFloat(L"2.5", Comma));
    for (const wchar_t* bad : {L"", L" ", L"abc", L"1E", L"1E400", L"inf", L"nan", L"1.5x", L".", L"--1"})
        EXPECT_FALSE(ParseIniFloat(bad, FullStop)) << testing::PrintToString(std::wstring(bad));
    EXPECT_EQ(ParseIniFloat(L" -1e3 ", FullStop), -1000.0);
    EXPECT_EQ(ParseIniFloat(L".5", FullStop), 0.5);
}

TEST(IniValuesTest, DatesFollowTheShortDateFormat)
{
    // The time of day is dropped in the text, so reading that text back gives midnight.
    const TDateTime day = EncodeDateTime(2024, 12, 14, 15, 30, 0, 0);
    const TDateTime midnight = EncodeDateTime(2024, 12, 14, 0, 0, 0, 0);
    EXPECT_EQ(DateToIniText(day, Comma), L"14.12.2024");
    EXPECT_EQ(DateToIniText(day, FullStop), L"12/14/2024");
    EXPECT_EQ(DateToIniText(EncodeDateTime(2024, 3, 5, 0, 0, 0, 0), {L'.', L"yyyy-MM-dd"}), L"2024-03-05");
    EXPECT_EQ(DateToIniText(EncodeDateTime(2024, 3, 5, 0, 0, 0, 0), {L'.', L"d. M. yy"}), L"5. 3. 24");

    EXPECT_EQ(ParseIniDate(L"14.12.2024", Comma), midnight);
    EXPECT_EQ(ParseIniDate(L"12/14/2024", FullStop), midnight);
    EXPECT_EQ(ParseIniDate(L"5. 3. 24", {L'.', L"d. M. yy"}), EncodeDateTime(2024, 3, 5, 0, 0, 0, 0));
    // The two-digit year 99 lands in 1999, while 24 in the line above lands in 2024.
    EXPECT_EQ(ParseIniDate(L"1/2/99", FullStop), EncodeDateTime(1999, 1, 2, 0, 0, 0, 0));
    for (const wchar_t* bad : {L"", L"14.12", L"31.02.2024", L"14.12.2024 15:30", L"a.b.c", L"14/12/2024"})
        EXPECT_FALSE(ParseIniDate(bad, Comma)) << testing::PrintToString(std::wstring(bad));
}

TEST(IniValuesTest, ColoursByNameOrHex)
{
    EXPECT_EQ(ColorToIniText(clRed), L"clRed");
    EXPECT_EQ(ColorToIniText(0x00030201), L"$00030201");
    EXPECT_EQ(ColorToIniText(clWindowText), L"clWindowText");
    EXPECT_EQ(ColorToIniText(clNone), L"clNone");
    // A system colour is FF in the top byte with its index below, and 25 is 0x19.
    EXPECT_EQ(ColorToIniText(SystemColor(25)), L"$FF000019") << "index 25 has no name";
    // Red sits in the lowest byte, so 255 and $000000FF mean the same colour as the name.
    for (const wchar_t* red : {L"clRed", L"CLRED", L"clred", L"$000000FF", L"255", L"0xFF"})
        EXPECT_EQ(IniTextToColor(red), clRed) << testing::PrintToString(std::wstring(red));
    EXPECT_EQ(IniTextToColor(L"cl3DDkShadow"), SystemColor(21));
    EXPECT_THROW(IniTextToColor(L""), EConvertError);
    EXPECT_THROW(IniTextToColor(L"reddish"), EConvertError);
}

TEST(IniValuesTest, NamesCompareWithoutCase)
{
    EXPECT_TRUE(SameIniName(L"FormMain", L"FORMMAIN"));
    EXPECT_FALSE(SameIniName(L"FormMain", L"FormMai"));
}

}  // namespace
