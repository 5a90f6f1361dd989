// Version figures of real modules: this test program carries the same version resource as
// Vivorin.exe; the fixture program carries none.
#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "frame/VersionInfo.h"
#include "io/Executables.h"

namespace {

std::wstring BesideUs(const std::wstring& name)
{
    const std::wstring self = ExecutablePath();
    return self.substr(0, self.rfind(L'\\') + 1) + name;
}

TEST(VersionInfo, OwnExecutableIs1000)
{
    const std::wstring self = ExecutablePath();
    VS_FIXEDFILEINFO info{};
    ASSERT_TRUE(ReadFixedFileInfo(self, info));
    // The fixed signature of this record in the Windows headers, which shows that a real version
    // record was read and not leftover memory.
    EXPECT_EQ(info.dwSignature, 0xFEEF04BDu);
    EXPECT_EQ(VersionText(self, true), L"1.0.0.0");
    EXPECT_EQ(VersionText(self, false), L"1.0.0");
    EXPECT_EQ(VersionMajor(self), 1);
    EXPECT_EQ(VersionMinor(self), 0);
    EXPECT_EQ(FileVersionString(self), L"1.0.0.0");
}

TEST(VersionInfo, FiguresComeFromTheRightFields)
{
    // A system DLL with a four-part version; compare against the raw record.
    wchar_t system[MAX_PATH] = {};
    ASSERT_NE(::GetSystemDirectoryW(system, MAX_PATH), 0u);
    const std::wstring dll = std::wstring(system) + L"\\kernel32.dll";
    VS_FIXEDFILEINFO info{};
    ASSERT_TRUE(ReadFixedFileInfo(dll, info));
    EXPECT_EQ(VersionMajor(dll), HIWORD(info.dwFileVersionMS));
    EXPECT_EQ(VersionMinor(dll), LOWORD(info.dwFileVersionMS));
    const std::wstring three = std::to_wstring(HIWORD(info.dwFileVersionMS)) + L"." +
                               std::to_wstring(LOWORD(info.dwFileVersionMS)) + L"." +
                               std::to_wstring(HIWORD(info.dwFileVersionLS));
    EXPECT_EQ(VersionText(dll, false), three);
    EXPECT_EQ(VersionText(dll, true), three + L"." + std::to_wstring(LOWORD(info.dwFileVersionLS)));
}

TEST(VersionInfo, ModulesWithoutVersionGiveZeroAndEmptyText)
{
    wchar_t temp[MAX_PATH] = {};
    ::GetTempPathW(MAX_PATH, temp);
    const std::wstring textFile = std::wstring(temp) + L"VivorinTest_version.txt";
    std::ofstream(std::filesystem::path(textFile)) << "not a module";

    // Four ways to have no version: a program without the resource, a file that is no module, a
    // missing file and an empty path. The same defaults are expected for them, with no exception.
    const std::wstring paths[] = {BesideUs(L"vivorin_target.exe"),  // a program without a version resource
                                  textFile, BesideUs(L"missing.exe"), L""};
    for (const std::wstring& path : paths) {
        SCOPED_TRACE(std::string(path.begin(), path.end()));
        VS_FIXEDFILEINFO info{};
        EXPECT_FALSE(ReadFixedFileInfo(path, info));
        EXPECT_EQ(VersionText(path, true), L"0");
        EXPECT_EQ(VersionText(path, false), L"0");
        EXPECT_EQ(VersionMajor(path), 0);
        EXPECT_EQ(VersionMinor(path), 0);
        EXPECT_EQ(FileVersionString(path), L"");
    }
    ::DeleteFileW(textFile.c_str());
}

}  // namespace
