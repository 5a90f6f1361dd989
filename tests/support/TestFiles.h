#pragma once
// Scratch folders and file helpers for the tests, built on std::filesystem and Windows, not on
// the functions under test.
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

// A new empty folder under the temporary folder for one test, removed with everything in it
// at the end.
class TScratchFolder {
public:
    explicit TScratchFolder(const std::wstring& prefix = L"vivorin");
    ~TScratchFolder();
    TScratchFolder(const TScratchFolder&) = delete;
    TScratchFolder& operator=(const TScratchFolder&) = delete;

    // The folder with a trailing backslash.
    const std::wstring& Path() const { return path_; }
    std::wstring operator/(const std::wstring& name) const { return path_ + name; }
    // Copies the fixture program into this folder under `fileName`; returns its full path.
    std::wstring CopyTarget(const std::wstring& fileName) const;
    // Copies the program `source` into this folder under `fileName`; returns its full path.
    std::wstring CopyProgram(const std::wstring& source, const std::wstring& fileName) const;

private:
    std::wstring path_;
};

bool IsFolder(const std::wstring& path);
bool IsFile(const std::wstring& path);
void WriteBytes(const std::filesystem::path& path, const std::string& bytes);
// The whole file; empty when it cannot be read.
std::string ReadBytes(const std::filesystem::path& path);
// The key names of one section of an INI file with ASCII keys, in file order, read from its
// bytes (not through the INI code under test).
std::vector<std::wstring> IniSectionKeys(const std::filesystem::path& ini, const std::wstring& section);
// The records of a start history file, each its event and its details (the time stamp and the
// program left out), read from its bytes.
std::vector<std::pair<std::wstring, std::wstring>> HistoryRecords(const std::filesystem::path& history);
// The program field of each record, in the same order.
std::vector<std::wstring> HistoryPrograms(const std::filesystem::path& history);
