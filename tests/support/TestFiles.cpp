/*
 * Gives tests a folder of their own, whole-file reads and writes, and readers that pick single
 * parts out of ini and history files. The readers load the file in one go through ReadBytes and
 * then split it into lines, so each call sees the file as it is at that moment. A scratch folder
 * lasts as long as its object.
 */
#include "support/TestFiles.h"
#include "ui/Unicode.h"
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
    // An ended process's id can come round again, so a folder left under this name is cleared
    // first.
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
    return CopyProgram(TargetExe(), fileName);
}

std::wstring TScratchFolder::CopyProgram(const std::wstring& source, const std::wstring& fileName) const
{
    const std::wstring path = path_ + fileName;
    ::CopyFileW(source.c_str(), path.c_str(), FALSE);
    return path;
}

bool IsFolder(const std::wstring& path)
{
    const DWORD a = ::GetFileAttributesW(path.c_str());
    // INVALID_FILE_ATTRIBUTES has all bits set, so without the first test a missing path would
    // pass for a folder.
    return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

bool IsFile(const std::wstring& path)
{
    const DWORD a = ::GetFileAttributesW(path.c_str());
    return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY);
}

void WriteBytes(const std::filesystem::path& path, const std::string& bytes)
{
    // Binary mode keeps line ends as given. The unnamed stream closes, and so flushes, at the end
    // of this statement.
    std::ofstream(path, std::ios::binary) << bytes;
}

std::string ReadBytes(const std::filesystem::path& path)
{
    // A file that can't be opened reads as an empty string.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::vector<std::wstring> IniSectionKeys(const std::filesystem::path& ini, const std::wstring& section)
{
    std::vector<std::wstring> keys;
    bool inside = false;
    std::wstring line;
    // The added line end makes sure that a last line without one is handled too.
    for (const char c : ReadBytes(ini) + "\n") {
        if (c == '\r') continue;
        if (c != '\n') {
            // Going through unsigned char maps byte 0xE9 to U+00E9; a signed char would be
            // extended to 0xFFE9.
            line += static_cast<wchar_t>(static_cast<unsigned char>(c));
            continue;
        }
        // Any line that starts with a bracket opens or closes the wanted section, compared exactly
        // and with case. Inside it "a=1=2" gives the key "a"; nothing is trimmed.
        if (line.starts_with(L"["))
            inside = line == L"[" + section + L"]";
        else if (inside && line.find(L'=') != std::wstring::npos)
            keys.push_back(line.substr(0, line.find(L'=')));
        line.clear();
    }
    return keys;
}

std::vector<std::pair<std::wstring, std::wstring>> HistoryRecords(const std::filesystem::path& history)
{
    std::vector<std::pair<std::wstring, std::wstring>> records;
    const std::wstring text = Utf16FromUtf8(ReadBytes(history));
    size_t start = 0;
    // Only lines closed by CR LF count; a rest without them is ignored.
    for (size_t end; (end = text.find(L"\r\n", start)) != std::wstring::npos; start = end + 2) {
        const std::wstring line = text.substr(start, end - start);
        // Time, event, program, details.
        const size_t first = line.find(L'\t');
        const size_t second = line.find(L'\t', first + 1);
        // npos + 1 wraps to 0, so without this test a line with a single tab would find that tab
        // again and pass as complete.
        const size_t third = second == std::wstring::npos ? second : line.find(L'\t', second + 1);
        if (third == std::wstring::npos) continue;
        // With tabs at 5, 11 and 15 the event is the 5 characters from 6 and the details start at
        // 16. Further tabs stay in the details.
        records.emplace_back(line.substr(first + 1, second - first - 1), line.substr(third + 1));
    }
    return records;
}

std::vector<std::wstring> HistoryPrograms(const std::filesystem::path& history)
{
    std::vector<std::wstring> programs;
    const std::wstring text = Utf16FromUtf8(ReadBytes(history));
    size_t start = 0;
    for (size_t end; (end = text.find(L"\r\n", start)) != std::wstring::npos; start = end + 2) {
        const std::wstring line = text.substr(start, end - start);
        const size_t second = line.find(L'\t', line.find(L'\t') + 1);
        const size_t third = second == std::wstring::npos ? second : line.find(L'\t', second + 1);
        // The program lies between the second and third tab: with these at 11 and 15 it is the 3
        // characters from 12.
        if (third != std::wstring::npos) programs.push_back(line.substr(second + 1, third - second - 1));
    }
    return programs;
}
