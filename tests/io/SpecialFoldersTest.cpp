/*
 * Compares the folder lookups with what Windows reports through a separate call, and checks that
 * results end in a backslash. Two tests change shared state and put it back: one lets the CD
 * burning folder be created and removes it, the other points TMP at a short name for a while.
 */
#include <windows.h>
#include <shlobj.h>
#include <gtest/gtest.h>
#include "support/TestFiles.h"
#include "io/SpecialFolders.h"

namespace {

// Gives the expected value in the form of the functions under test, with a trailing backslash, or
// empty on failure. The buffer is freed on both paths, as Windows asks; freeing null does nothing.
std::wstring KnownFolder(REFKNOWNFOLDERID id)
{
    wchar_t* path = nullptr;
    std::wstring result;
    if (SUCCEEDED(::SHGetKnownFolderPath(id, 0, nullptr, &path))) result = std::wstring(path) + L"\\";
    ::CoTaskMemFree(path);
    return result;
}

// Sets an environment variable for its lifetime.
class TEnvironmentScope {
public:
    TEnvironmentScope(const wchar_t* name, const std::wstring& value) : name_(name)
    {
        wchar_t buffer[32768];
        const DWORD length = ::GetEnvironmentVariableW(name, buffer, 32768);
        // A result of 32768 or more would be a size needed and not a length, with no usable text
        // in the buffer.
        had_ = length > 0 && length < 32768;
        if (had_) previous_.assign(buffer, length);
        ::SetEnvironmentVariableW(name, value.c_str());
    }
    // Passing null removes the variable, so one that was not there before is gone again.
    ~TEnvironmentScope() { ::SetEnvironmentVariableW(name_, had_ ? previous_.c_str() : nullptr); }

private:
    // Only the pointer is kept, so the name must outlive the scope; a literal does.
    const wchar_t* name_;
    std::wstring previous_;
    bool had_ = false;
};

TEST(SpecialFolders, DocumentsAndAppData)
{
    const std::wstring documents = GetMyDocumentsFolder();
    EXPECT_EQ(documents, KnownFolder(FOLDERID_Documents));
    EXPECT_TRUE(IsFolder(documents));
    EXPECT_EQ(GetSpecialFolder(CSIDL_APPDATA, false), KnownFolder(FOLDERID_RoamingAppData));
    EXPECT_EQ(GetSpecialFolder(0x7F, false), L"") << "no such CSIDL";
}

TEST(SpecialFolders, CreateMakesAMissingFolder)
{
    // The CD burning area does not exist in a fresh Wine prefix.
    wchar_t buffer[MAX_PATH] = {};
    ::SHGetFolderPathW(nullptr, CSIDL_CDBURN_AREA, nullptr, SHGFP_TYPE_CURRENT, buffer);
    const std::wstring expected = std::wstring(buffer) + L"\\";
    if (buffer[0] == 0 || IsFolder(buffer)) GTEST_SKIP() << "the burn area exists already";
    // The search starts before the trailing backslash: for "C:\a\b\" it finds the one after "a"
    // and gives "C:\a".
    const std::wstring parent = expected.substr(0, expected.find_last_of(L'\\', expected.size() - 2));
    // Asked before the creating call, which may make the parent too; the cleanup removes the
    // parent only if it was missing here.
    const bool parentExisted = IsFolder(parent);

    // Windows fills the buffer even when it fails; that path must not be taken for a result.
    EXPECT_EQ(GetSpecialFolder(CSIDL_CDBURN_AREA, false), L"");
    EXPECT_EQ(GetSpecialFolder(CSIDL_CDBURN_AREA, true), expected);
    EXPECT_TRUE(IsFolder(expected));

    ::RemoveDirectoryW(expected.c_str());
    if (!parentExisted) ::RemoveDirectoryW(parent.c_str());
}

TEST(SpecialFolders, TempFolderInLongForm)
{
    const std::wstring temp = GetTempFolder();
    ASSERT_FALSE(temp.empty());
    EXPECT_EQ(temp.back(), L'\\');
    EXPECT_TRUE(IsFolder(temp));

    TScratchFolder folder{L"vivorin-io"};
    const std::wstring longName = folder / L"A Long Folder Name";
    ::CreateDirectoryW(longName.c_str(), nullptr);
    wchar_t shortName[MAX_PATH] = {};
    const DWORD length = ::GetShortPathNameW(longName.c_str(), shortName, MAX_PATH);
    if (length == 0 || length >= MAX_PATH || longName == shortName) GTEST_SKIP() << "no 8.3 names here (Wine)";
    // Declared after the scratch folder, so TMP is restored before that folder's scope ends.
    const TEnvironmentScope tmp(L"TMP", shortName);
    EXPECT_EQ(GetTempFolder(), longName + L"\\");
}

}  // namespace
