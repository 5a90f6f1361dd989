#include "support/TestFiles.h"
#include <windows.h>
#include <fstream>
#include <iterator>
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
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

std::wstring TScratchFolder::CopyTarget(const std::wstring& fileName) const
{
    const std::wstring path = path_ + fileName;
    ::CopyFileW(TargetExe().c_str(), path.c_str(), FALSE);
    return path;
}

bool IsFolder(const std::wstring& path)
{
    const DWORD a = ::GetFileAttributesW(path.c_str());
    return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

bool IsFile(const std::wstring& path)
{
    const DWORD a = ::GetFileAttributesW(path.c_str());
    return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY);
}

void WriteBytes(const std::filesystem::path& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

std::string ReadBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}
