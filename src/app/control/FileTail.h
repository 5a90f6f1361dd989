#pragma once
// Reading the end of a file that another process may be writing: the start history, a captured
// output. Used by Vivorin and by vivorinctl, which follows a file with -f.
#include <cstdint>
#include <string>

// The last `maxBytes` of the file, shared with every writer; false when it cannot be read.
// `cut`: the file is longer than what was read. `size`: the file's size.
bool ReadFileTail(const std::wstring& path, std::uint64_t maxBytes, std::string& bytes, bool& cut, std::uint64_t& size);
// The bytes from `offset` to the file's end, at most `maxBytes`; false when it cannot be read.
bool ReadFileFrom(const std::wstring& path, std::uint64_t offset, std::uint64_t maxBytes, std::string& bytes);

// Whether `path` names a file on this computer, so that opening it sends no credentials to
// another: not \\server\share, \\?\UNC\..., a device (\\.\...), nor a file on a drive whose
// type is remote. A relative path is taken from the current folder.
bool IsLocalFilePath(const std::wstring& path);
