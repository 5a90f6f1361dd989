#pragma once
// Runs a case of this test program in a fresh process: the application object can be built
// only once per process, so cases about its construction each need a process of their own.
// The parent starts the program again with one test AppDataChild.<Case> selected; that test
// knows it is the child by an environment variable and writes what it saw to a result file.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>

using TChildValues = std::map<std::wstring, std::wstring>;

struct TChildRun {
    bool Finished = false;     // ended before the deadline
    unsigned long ExitCode = 0;
    bool Reported = false;     // the result file was written
    TChildValues Values;
    std::wstring Log;          // the child's console output, for failure messages

    // Whether the child ended in time with exit code 0 and wrote its result; its output if not.
    ::testing::AssertionResult Completed() const;
    // The value the child recorded under `key`, or a "<missing key>" text.
    std::wstring Value(const std::wstring& key) const;
};

// In the parent: runs AppDataChild.<testCase> in a new process of this program, handing it `arg`.
// With `exePath`, the process runs from that copy of this program instead: what the child does
// to its own executable (restart, deletion) then touches only the copy.
TChildRun RunAppDataChild(const std::wstring& testCase, const std::wstring& arg, const std::wstring& exePath = L"");

// This test program's full path.
std::wstring AppDataChildProgram();

// In the child: whether this process was started by RunAppDataChild, and the argument it got.
bool InAppDataChild();
std::wstring AppDataChildArg();
// Skips a case that runs only in a child process started by a test of `suite` (a string).
#define SKIP_UNLESS_CHILD(suite) \
    if (!InAppDataChild()) GTEST_SKIP() << "runs only in a process started by an " suite " test"
// The parent's process id, in the parent and in its children: names made with it keep test
// runs at the same time apart.
std::wstring AppDataRunTag();

// In the child: collects values; at its end writes them to the result file and ends the
// process at once (declare it first, so everything else has been released by then). With
// `endProcess` false the process ends as any program does, so its exit code shows whether
// that end went cleanly.
class TChildReport {
public:
    explicit TChildReport(bool endProcess = true) : endProcess_(endProcess) {}
    ~TChildReport();
    TChildReport(const TChildReport&) = delete;
    TChildReport& operator=(const TChildReport&) = delete;

    void Set(const std::wstring& key, const std::wstring& value) { values_[key] = value; }
    void Set(const std::wstring& key, bool value) { values_[key] = value ? L"1" : L"0"; }
    void Set(const std::wstring& key, const wchar_t* value) { values_[key] = value; }

private:
    TChildValues values_;
    bool endProcess_;
};

// Runs `action` and records under key.kind how it ended ("none", "assertion", "EFCreateError",
// "error" for any other library error, "other"), and under key.text the exception's text.
void Observe(TChildReport& report, const std::wstring& key, const std::function<void()>& action);

// The roaming data folder of the application `appName`, found without the code under test;
// empty when Windows cannot name the roaming folder.
std::filesystem::path ChildDataFolder(const std::wstring& appName);

// Removes that folder with all it holds before and after a case, so each starts from nothing.
class TChildFolderCleanup {
public:
    explicit TChildFolderCleanup(std::wstring appName) : appName_(std::move(appName)) { Remove(); }
    ~TChildFolderCleanup() { Remove(); }
    TChildFolderCleanup(const TChildFolderCleanup&) = delete;
    TChildFolderCleanup& operator=(const TChildFolderCleanup&) = delete;

private:
    void Remove() const;

    std::wstring appName_;
};
