/*
 * Makes an empty folder under the temp directory and deletes it with its object. Process id and
 * counter keep the names apart between processes and within one.
 */
#include "support/ScratchFolder.h"
#include <windows.h>
#include <filesystem>
#include "support/Processes.h"

namespace {
int counter = 0;
}

TScratchFolder::TScratchFolder(const std::wstring& prefix)
{
    const auto base = std::filesystem::temp_directory_path() /
                      (prefix + L"_" + std::to_wstring(::GetCurrentProcessId()) + L"_" + std::to_wstring(++counter));
    std::filesystem::remove_all(base);
    std::filesystem::create_directories(base);
    path_ = base.wstring() + L"\\";
}

TScratchFolder::~TScratchFolder()
{
    // With an error code remove_all doesn't throw, which a destructor must not do.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

std::wstring TScratchFolder::CopyTarget(const std::wstring& fileName) const
{
    const std::wstring path = path_ + fileName;
    ::CopyFileW(TargetExe().c_str(), path.c_str(), FALSE);
    return path;
}
