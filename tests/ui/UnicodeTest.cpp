// The one set of converters between UTF-16 and the byte encodings.
#include <windows.h>
#include <gtest/gtest.h>
#include <string>
#include "ui/Exceptions.h"
#include "ui/Unicode.h"

namespace {

// Runs pairs of UTF-16 text and UTF-8 bytes through the converters in both directions, then checks
// malformed input and other code pages. Each row holds one pair and the label that names its test.
struct TUtf8Case {
    const char* Label;
    std::wstring Text;
    std::string Bytes;
};

// The row with a null gives its length of 3 explicitly; a plain literal would end at the null.
const TUtf8Case Utf8Cases[] = {
    {"Empty", L"", ""},
    {"Ascii", L"Vivorin 1.0", "Vivorin 1.0"},
    {"TwoBytes", L"\u00E4\u00DF", "\xC3\xA4\xC3\x9F"},
    {"ThreeBytes", L"\u20AC", "\xE2\x82\xAC"},
    {"SurrogatePair", L"\xD83D\xDE00", "\xF0\x9F\x98\x80"},
    {"EmbeddedNul", std::wstring(L"a\0b", 3), std::string("a\0b", 3)},
};

class UnicodeUtf8 : public ::testing::TestWithParam<TUtf8Case> {};

TEST_P(UnicodeUtf8, BothDirections)
{
    const TUtf8Case& c = GetParam();
    EXPECT_EQ(Utf8FromUtf16(c.Text), c.Bytes);
    EXPECT_EQ(Utf16FromUtf8(c.Bytes), c.Text);
    EXPECT_EQ(Utf16FromCodePage(CP_UTF8, c.Bytes), c.Text);
}

// The label becomes part of the test name, so it must be unique and hold no spaces.
INSTANTIATE_TEST_SUITE_P(Cases, UnicodeUtf8, ::testing::ValuesIn(Utf8Cases),
                         [](const ::testing::TestParamInfo<TUtf8Case>& info) { return info.param.Label; });

TEST(Unicode, WhatUtf8CannotHoldBecomesTheReplacementCharacter)
{
    // The literals are split so that the b is not read as another hex digit.
    EXPECT_EQ(Utf8FromUtf16(L"a\xD800" L"b"), "a\xEF\xBF\xBD" "b") << "a lone surrogate";
    EXPECT_EQ(Utf16FromUtf8("a\xFF" "b"), L"a\xFFFD" L"b") << "a byte that starts no sequence";
}

TEST(Unicode, CodePages)
{
    EXPECT_EQ(Utf16FromCodePage(1252, "\x80\xE4"), L"\u20AC\u00E4");
    EXPECT_EQ(Utf16FromCodePage(437, "\x84"), L"\u00E4");
    EXPECT_EQ(Utf16FromCodePage(CP_ACP, ""), L"");
    EXPECT_THROW(Utf16FromCodePage(54321, "abc"), EConvertError) << "no such code page";
}

}  // namespace
