#pragma once
// Finding out whether a program runs, and starting one plainly.
#include <string>

// Whether any process, in any folder and of any user, runs an executable with the file name
// of `exePath` (ASCII letters compared without case). Takes a fresh snapshot on every call.
bool IsProcessRunning(const std::wstring& exePath);

// Starts `path` as a new process shown with `showCmd` and lets it go; true when it was created.
// A path holding a double quote is refused (false): see StartExecutable.
// Throws ERangeError for a show command wider than 16 bits, before anything starts.
bool StartProcess(const std::wstring& path, unsigned showCmd);
