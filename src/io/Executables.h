#pragma once
// The running executable's path, and starting an executable as a new process.
#include <string>

// The running executable's full path as Windows reports it; empty if Windows cannot tell.
std::wstring ExecutablePath();

// Starts `path` as a new process whose whole command line is the quoted path, shown with
// `showCmd` (SW_...) and created with `creationFlags` (a priority class and CREATE_... flags),
// and lets it go: nobody waits for it. False when Windows refuses, and for a path holding a
// double quote, which no file name holds and which would close the quoted name early and hand
// the rest of the text to the program as arguments.
bool StartExecutable(const std::wstring& path, unsigned short showCmd, unsigned long creationFlags);
