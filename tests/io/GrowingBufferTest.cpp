// The one loop around Windows calls that fill a caller's buffer: a real call whose text needs
// a larger buffer, and scripted calls for the two ways Windows says "too small".
#include <windows.h>
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "io/GrowingBuffer.h"

namespace {

TEST(GrowingBuffer, ReadsARealTextLongerThanTheFirstBuffer)
{
    // GetEnvironmentVariable answers as GetFullPathName and GetShortPathName do: the size it
    // needs, terminator counted, when the buffer is too small.
    const std::wstring value(1000, L'v');
    ASSERT_TRUE(::SetEnvironmentVariableW(L"VIVORIN_GROWING_BUFFER", value.c_str()));
    const auto read = [](wchar_t* buffer, DWORD size) {
        return ::GetEnvironmentVariableW(L"VIVORIN_GROWING_BUFFER", buffer, size);
    };
    EXPECT_EQ(ReadGrowingBuffer(read, MAX_PATH), value);
    ::SetEnvironmentVariableW(L"VIVORIN_GROWING_BUFFER", nullptr);
    EXPECT_EQ(ReadGrowingBuffer(read, MAX_PATH), L"") << "the call fails for a missing variable";
}

// How a scripted call says that the buffer is too small.
enum class TTooSmall { SaysSizeNeeded, CutsShort };

struct TGrowCase {
    const char* Label;
    size_t TextLength;
    TTooSmall Style;
    std::vector<unsigned long> SizesAsked;
};

const TGrowCase GrowCases[] = {
    {"FitsAtOnce", 259, TTooSmall::SaysSizeNeeded, {260}},
    {"NoRoomForTheTerminator", 260, TTooSmall::SaysSizeNeeded, {260, 261}},
    {"GrowsToTheSizeNeeded", 1000, TTooSmall::SaysSizeNeeded, {260, 1001}},
    {"CutShortFillsTheBuffer", 260, TTooSmall::CutsShort, {260, 520}},
    {"CutShortDoubles", 1000, TTooSmall::CutsShort, {260, 520, 1040}},
    // The longest path Windows hands out still fits once the doubling reaches the limit.
    {"LongestPath", MaxWidePath - 1, TTooSmall::CutsShort,
     {260, 520, 1040, 2080, 4160, 8320, 16640, MaxWidePath}},
};

class GrowingBufferCases : public ::testing::TestWithParam<TGrowCase> {};

TEST_P(GrowingBufferCases, GrowsUntilTheTextFits)
{
    const TGrowCase& c = GetParam();
    std::wstring text(c.TextLength, L'x');
    for (size_t i = 0; i < text.size(); i += 7) text[i] = L'a' + static_cast<wchar_t>(i % 26);
    std::vector<unsigned long> asked;
    const auto fill = [&](wchar_t* buffer, unsigned long size) -> unsigned long {
        asked.push_back(size);
        if (text.size() < size) {
            text.copy(buffer, text.size());
            buffer[text.size()] = L'\0';
            return static_cast<unsigned long>(text.size());
        }
        if (c.Style == TTooSmall::SaysSizeNeeded) return static_cast<unsigned long>(text.size() + 1);
        text.copy(buffer, size);  // what GetModuleFileName does: as much as fits
        return size;
    };
    EXPECT_EQ(ReadGrowingBuffer(fill, 260), text);
    EXPECT_EQ(asked, c.SizesAsked);
}

INSTANTIATE_TEST_SUITE_P(Cases, GrowingBufferCases, ::testing::ValuesIn(GrowCases),
                         [](const ::testing::TestParamInfo<TGrowCase>& info) { return info.param.Label; });

TEST(GrowingBuffer, GivesUpInsteadOfGrowingWithoutEnd)
{
    std::vector<unsigned long> asked;
    // A text that grows between the calls, or a call that cuts short at every size.
    const auto growing = [&](wchar_t*, unsigned long size) -> unsigned long {
        asked.push_back(size);
        return size + 1;
    };
    EXPECT_EQ(ReadGrowingBuffer(growing, 260), L"");
    ASSERT_FALSE(asked.empty());
    EXPECT_LE(asked.back(), MaxWidePath);

    const auto cutShort = [](wchar_t* buffer, unsigned long size) -> unsigned long {
        std::fill_n(buffer, size, L'x');
        return size;
    };
    EXPECT_EQ(ReadGrowingBuffer(cutShort, 260), L"");

    // More than a path can ever need is refused without trying.
    int calls = 0;
    const auto huge = [&](wchar_t*, unsigned long) -> unsigned long {
        ++calls;
        return MaxWidePath + 1;
    };
    EXPECT_EQ(ReadGrowingBuffer(huge, 260), L"");
    EXPECT_EQ(calls, 1);
}

}  // namespace
