#pragma once
// Real processes for the tests: the fixture program, found and ended by file name.
#include <windows.h>
#include <string>
#include <vector>

// The folder of the running test program, with a trailing backslash (build/bin).
std::wstring BinFolder();
// The fixture program that stays running quietly for a while.
std::wstring TargetExe();
// The fixture program that ends, records its command line or hangs as its arguments ask.
std::wstring ProbeExe();
// The console fixture program, which ends on its console's events and notes which came.
std::wstring ConsoleExe();

// The ids of the processes with this executable file name (ASCII case ignored), found
// independently of the code under test.
std::vector<unsigned long> ProcessIdsNamed(const std::wstring& fileName);
// How many processes run with this executable file name.
int CountProcessesNamed(const std::wstring& fileName);
// Ends one process and waits until it is gone.
void KillProcess(unsigned long processId);
// Ends every process with this executable file name and waits until they are gone.
void KillAllNamed(const std::wstring& fileName);

// A top-level window of process `processId` with this class, and this caption when one is
// given, shown or not; null when it has none.
HWND TopWindowOf(unsigned long processId, const std::wstring& className, const wchar_t* caption = nullptr);

// Runs `exe` with `arguments` (in `job` when one is given), its standard output and error to one
// pipe, and waits for its end: its exit code (999: no pipe, 998: not started, 997: not ended
// within 15 s), and what it wrote in `output`.
unsigned long RunAndRead(const std::wstring& exe, const std::wstring& arguments, std::string& output,
                         HANDLE job = nullptr);

// True under Wine, where some Windows behaviour differs (noted where a test depends on it).
bool RunningUnderWine();
