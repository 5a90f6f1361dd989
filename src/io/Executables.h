#pragma once
// The running executable's path, and starting an executable as a new process.
#include <string>
#include <vector>
#include "ui/Handles.h"

// The running executable's full path as Windows reports it; empty if Windows cannot tell.
std::wstring ExecutablePath();

// Starts `path` as a new process whose whole command line is the quoted path, shown with
// `showCmd` (SW_...) and created with `creationFlags` (a priority class and CREATE_... flags),
// and lets it go: nobody waits for it. False when Windows refuses, and for a path holding a
// double quote, which no file name holds and which would close the quoted name early and hand
// the rest of the text to the program as arguments.
bool StartExecutable(const std::wstring& path, unsigned short showCmd, unsigned long creationFlags);

// A start whose process is kept: its handle and id, or Windows' error code when it failed.
struct TExecutableStart {
    UniqueHandle Process;     // empty when the start failed
    UniqueHandle Thread;      // kept only for a start with CREATE_SUSPENDED, which must resume it
    unsigned long Id = 0;
    unsigned long Error = 0;  // Windows' error code when the start failed
    // A start may succeed without a handle: the shell need not hand one over.
    bool Started() const { return Error == 0; }
};

// Starts `path` as StartExecutable does, with `arguments` after the quoted path and a blank
// (passed on exactly as they are: they are the caller's own command line) and `folder` as the
// new process's current folder (empty: the caller's), and keeps the process handle.
TExecutableStart LaunchExecutable(const std::wstring& path, const std::wstring& arguments, const std::wstring& folder,
                                  unsigned short showCmd, unsigned long creationFlags);

// What a start may add: its own environment, its standard handles, and the handles it inherits.
struct TLaunchExtras {
    // A block as CreateProcess takes it (see EnvironmentBlock); null: the caller's environment.
    const wchar_t* Environment = nullptr;
    // Its standard handles, all three or none (null).
    HANDLE StdInput = nullptr;
    HANDLE StdOutput = nullptr;
    HANDLE StdError = nullptr;
    // The only handles it inherits, each inheritable; none when empty.
    std::vector<HANDLE> Inherit;
};

// LaunchExecutable with `extras`: the environment (CREATE_UNICODE_ENVIRONMENT is added), the
// standard handles, and exactly the listed handles inherited, nothing else of the caller's.
TExecutableStart LaunchExecutable(const std::wstring& path, const std::wstring& arguments, const std::wstring& folder,
                                  unsigned short showCmd, unsigned long creationFlags, const TLaunchExtras& extras);
