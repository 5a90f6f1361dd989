#pragma once
// Finding out whether a program runs, and starting one plainly.
#include <string>
#include <vector>
#include "app/process/ProcessJob.h"
#include "io/Executables.h"

// Whether any process, in any folder and of any user, runs an executable with the file name
// of `exePath` (ASCII letters compared without case). Takes a fresh snapshot on every call.
bool IsProcessRunning(const std::wstring& exePath);

// The ids of the processes that IsProcessRunning would count, from one snapshot.
std::vector<unsigned long> ProcessIdsOf(const std::wstring& exePath);

// Starts `path` as a new process shown with `showCmd` and lets it go; true when it was created.
// A path holding a double quote is refused (false): see StartExecutable.
// Throws ERangeError for a show command wider than 16 bits, before anything starts.
bool StartProcess(const std::wstring& path, unsigned showCmd);

// Starts `path` as StartProcess does, with `arguments` and in `folder` (see LaunchExecutable),
// and keeps the process handle, or Windows' error code when the start failed.
TExecutableStart LaunchProcess(const std::wstring& path, const std::wstring& arguments, const std::wstring& folder,
                               unsigned showCmd);

// Starts `path` as LaunchProcess does, inside `job`: created suspended, put into the job, then
// resumed, so not even its first child can start outside it. When the job cannot take it the
// program runs all the same, outside the job (job.Contains tells); the thread is not kept.
TExecutableStart LaunchProcessInJob(const std::wstring& path, const std::wstring& arguments, const std::wstring& folder,
                                    unsigned showCmd, TProcessJob& job);
