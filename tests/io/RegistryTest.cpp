// String values in the real registry of the test prefix, under a test-only key.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "io/Registry.h"
#include "ui/Exceptions.h"

namespace {

// Two levels below Software, so that a write has to create more than one missing key.
const std::wstring TestKey = L"Software\\VivorinTest\\Registry";

class RegistryTest : public ::testing::Test {
protected:
    // Clearing beforehand as well removes what an interrupted run left. The result is ignored,
    // since the key is usually missing.
    void SetUp() override { ::RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\VivorinTest"); }
    void TearDown() override { ::RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\VivorinTest"); }

    // Stores raw bytes, as another program might, to see how the reader copes.
    static void PutRaw(const std::wstring& name, DWORD type, const void* data, DWORD bytes)
    {
        HKEY key = nullptr;
        // A failed ASSERT leaves only this helper; the calling test goes on.
        ASSERT_EQ(::RegCreateKeyExW(HKEY_CURRENT_USER, TestKey.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &key,
                                    nullptr),
                  ERROR_SUCCESS);
        // Windows stores exactly the bytes given and adds no terminator, which lets the tests
        // plant malformed strings. EXPECT rather than ASSERT, so that the key is closed after a
        // failure too.
        EXPECT_EQ(::RegSetValueExW(key, name.c_str(), 0, type, static_cast<const BYTE*>(data), bytes), ERROR_SUCCESS);
        ::RegCloseKey(key);
    }
};

TEST_F(RegistryTest, WritesRegSzThatOtherReadersSeeAndReadsItBack)
{
    const std::wstring texts[] = {L"", L"C:\\Users\\ann\\AppData\\Roaming\\Zelmo Vivorin_\\",
                                  L"Zähler \u0416 \u2713", std::wstring(10000, L'x')};
    bool lazy = false;
    for (const std::wstring& text : texts) {
        // Flipped before use, so the texts are written with true, false, true, false; the write
        // that has to create the key uses true.
        lazy = !lazy;
        // The key path is nested and missing at first: it is created.
        ASSERT_TRUE(RegWriteString(HKEY_CURRENT_USER, TestKey, L"Value", text, lazy));
        EXPECT_EQ(RegReadString(HKEY_CURRENT_USER, TestKey, L"Value", L"default"), text);

        DWORD type = 0;
        DWORD bytes = 0;
        // Without a data buffer the call reports only the type and the size.
        ASSERT_EQ(::RegGetValueW(HKEY_CURRENT_USER, TestKey.c_str(), L"Value", RRF_RT_ANY, &type, nullptr, &bytes),
                  ERROR_SUCCESS);
        EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
        // The empty text takes 2 bytes, the 10000 letters 20002.
        EXPECT_EQ(bytes, (text.size() + 1) * sizeof(wchar_t));  // with its terminator
    }
}

TEST_F(RegistryTest, MissingKeyOrValueGivesTheDefaultAndCreatesNothing)
{
    EXPECT_EQ(RegReadString(HKEY_CURRENT_USER, TestKey, L"Value", L"fallback"), L"fallback");
    HKEY key = nullptr;
    // Reading must not leave an empty key behind.
    EXPECT_EQ(::RegOpenKeyExW(HKEY_CURRENT_USER, TestKey.c_str(), 0, KEY_READ, &key), ERROR_FILE_NOT_FOUND);

    // Now the key exists and only the value is missing, which is the other way to the default.
    ASSERT_TRUE(RegWriteString(HKEY_CURRENT_USER, TestKey, L"Other", L"x", true));
    EXPECT_EQ(RegReadString(HKEY_CURRENT_USER, TestKey, L"Value", L"fallback"), L"fallback");
}

TEST_F(RegistryTest, ReadsDataWithoutTerminatorOrWithHalfACharacterExactly)
{
    // Four characters and no terminator, 8 bytes in all; a reader that trusted the data to end in
    // a null would run past it.
    const wchar_t text[] = {L'a', L'b', L'c', L'd'};
    PutRaw(L"NoNul", REG_SZ, text, sizeof(text));
    PutRaw(L"OddBytes", REG_SZ, text, 5);  // "ab" and half of 'c'
    const wchar_t embedded[] = L"ab\0cd";
    // sizeof covers both nulls, 12 bytes, so "cd" really is stored; the reader stops at the first
    // null.
    PutRaw(L"Embedded", REG_SZ, embedded, sizeof(embedded));
    // No data at all, yet the value exists: the reader must answer with an empty text and not with
    // the default.
    PutRaw(L"Empty", REG_SZ, nullptr, 0);
    const wchar_t expand[] = L"%TEMP%\\x";
    PutRaw(L"Expand", REG_EXPAND_SZ, expand, sizeof(expand));

    // The default "-" differs from every expected text, so a fallback cannot pass for a successful
    // read.
    EXPECT_EQ(RegReadString(HKEY_CURRENT_USER, TestKey, L"NoNul", L"-"), L"abcd");
    EXPECT_EQ(RegReadString(HKEY_CURRENT_USER, TestKey, L"OddBytes", L"-"), L"ab");
    EXPECT_EQ(RegReadString(HKEY_CURRENT_USER, TestKey, L"Embedded", L"-"), L"ab");
    EXPECT_EQ(RegReadString(HKEY_CURRENT_USER, TestKey, L"Empty", L"-"), L"");
    EXPECT_EQ(RegReadString(HKEY_CURRENT_USER, TestKey, L"Expand", L"-"), L"%TEMP%\\x");  // as stored
}

TEST_F(RegistryTest, AValueThatHoldsNoStringIsAnError)
{
    const DWORD number = 42;
    PutRaw(L"Number", REG_DWORD, &number, sizeof(number));
    try {
        // A value of the wrong type throws; the default stands in only for something missing.
        RegReadString(HKEY_CURRENT_USER, TestKey, L"Number", L"-");
        FAIL() << "no exception";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), L"Invalid data type for 'Number'");
    }
}

TEST_F(RegistryTest, AKeyThatCannotBeCreatedGivesFalseAndWritesNothing)
{
    // Windows refuses a lasting key below a volatile one. (A parent opened read-only would
    // refuse too on Windows, but Wine does not check that access right.)
    HKEY volatileKey = nullptr;
    ASSERT_EQ(::RegCreateKeyExW(HKEY_CURRENT_USER, TestKey.c_str(), 0, nullptr, REG_OPTION_VOLATILE, KEY_WRITE,
                                nullptr, &volatileKey, nullptr),
              ERROR_SUCCESS);
    ::RegCloseKey(volatileKey);

    // A key that cannot be created is reported by the return value, whereas a failed write of the
    // value throws, as the next test shows.
    EXPECT_FALSE(RegWriteString(HKEY_CURRENT_USER, TestKey + L"\\Sub", L"Value", L"x", false));
    HKEY sub = nullptr;
    EXPECT_EQ(::RegOpenKeyExW(HKEY_CURRENT_USER, (TestKey + L"\\Sub").c_str(), 0, KEY_READ, &sub),
              ERROR_FILE_NOT_FOUND);
}

TEST_F(RegistryTest, AValueThatCannotBeWrittenIsAnError)
{
    // Windows limits value names to 16383 characters.
    const std::wstring tooLong(20000, L'n');
    // The key itself can be created here, so the failure comes from storing the value.
    EXPECT_THROW(RegWriteString(HKEY_CURRENT_USER, TestKey, tooLong, L"x", true), Exception);
}

}  // namespace
