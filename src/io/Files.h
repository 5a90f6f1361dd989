#pragma once
// Reading, writing, checking and deleting files.
#include <string>
#include <vector>

enum class TTextEncoding { Detect, Ansi, Utf8, Utf16LE, Utf16BE };

// Whether `fileName` names an existing file (not a folder). With `followLink` a symbolic link
// counts only when its target exists.
bool FileExists(const std::wstring& fileName, bool followLink = true);

// FileExists; when false shows "No file specified!" or "File does not exist!" and the name.
bool FileExistsMsg(const std::wstring& fileName);

// Writes `text` as UTF-8, creating the file's folder first. Without `overwrite` an existing
// file is appended to; the byte-order mark is written only into a file created by this call.
// A name without a folder part fails the assertion of ForceDirectories. Throws EFCreateError
// when the file cannot be created or opened and EInOutError when writing fails.
void StringToFile(const std::wstring& fileName, const std::wstring& text, bool overwrite, bool writeBom);

// The whole file as text. With Detect a byte-order mark (UTF-8, UTF-16 LE or BE) decides and is
// skipped, and a file without one is read in the system's ANSI code page; a given encoding is
// used as it is, its own mark skipped. Throws EInOutError when the file cannot be opened or read.
std::wstring StringFromFile(const std::wstring& fileName, TTextEncoding encoding = TTextEncoding::Detect);
// The text of a file's bytes, by the rules of StringFromFile.
std::wstring TextFromBytes(const std::string& bytes, TTextEncoding encoding = TTextEncoding::Detect);

// The file's bytes as they are. Throws EInOutError when it cannot be opened or read.
std::string ReadFileBytes(const std::wstring& fileName);

// Gives `fileName` the content `bytes` in one step: the bytes go to a temporary file in the same
// folder, are flushed to the disk and replace the file with one call that keeps its attributes.
// A read-only file is refused. Throws EInOutError when the file cannot be replaced; the old
// file then stays as it was and no temporary file is left.
void ReplaceFileAtomically(const std::wstring& fileName, const std::string& bytes);

// StringFromFile split into lines at CR LF, CR and LF; a line break at the very end opens no
// further line, so an empty file gives no lines.
std::vector<std::wstring> StringFromFileList(const std::wstring& fileName,
                                             TTextEncoding encoding = TTextEncoding::Detect);

// Deletes one file or folder through the Windows shell, owned by the main form when there is one.
// `toRecycleBin` moves it to the recycle bin; `silent` shows no progress, confirmation or error
// window; otherwise `confirm` decides whether the shell asks first. True when the shell reports
// success and the user aborted nothing. A path that is empty, holds a NUL or a wildcard (* ?)
// is refused (false): the shell would read it as several items or as a pattern.
bool ShellDelete(const std::wstring& path, bool toRecycleBin, bool confirm, bool silent);

// How a ShellDelete ended: a deletion the user aborted (declined the confirmation) told apart
// from one the shell could not do.
enum class TShellDeleteOutcome { Deleted, Aborted, Failed };
TShellDeleteOutcome ShellDeleteOutcome(const std::wstring& path, bool toRecycleBin, bool confirm, bool silent);
