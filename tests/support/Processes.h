#pragma once
// Real processes and scratch folders for the tests: the fixture program, copied under the
// name a test needs, found and ended by file name.
#include <string>
#include <vector>

// The folder of the running test program, with a trailing backslash (build/bin).
std::wstring BinFolder();
// The fixture program that stays running quietly for a while.
std::wstring TargetExe();

// The ids of the processes with this executable file name (ASCII case ignored), found
// independently of the code under test.
std::vector<unsigned long> ProcessIdsNamed(const std::wstring& fileName);
// How many processes run with this executable file name.
int CountProcessesNamed(const std::wstring& fileName);
// Ends one process and waits until it is gone.
void KillProcess(unsigned long processId);
// Ends every process with this executable file name and waits until they are gone.
void KillAllNamed(const std::wstring& fileName);

// A new empty folder under the temporary folder, removed with everything in it at the end.
class TScratchFolder {
public:
    explicit TScratchFolder(const std::wstring& prefix);
    ~TScratchFolder();
    TScratchFolder(const TScratchFolder&) = delete;
    TScratchFolder& operator=(const TScratchFolder&) = delete;

    const std::wstring& Path() const { return path_; }  // ends with a backslash
    // Copies the fixture program into this folder under `fileName`; returns its full path.
    std::wstring CopyTarget(const std::wstring& fileName) const;

private:
    std::wstring path_;
};
