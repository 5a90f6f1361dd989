// A captured program on real processes: the console fixture started with its options, its output
// written by the relay (build/bin/Vivorin.exe in its relay mode) into a scratch folder.
#include <gtest/gtest.h>
#include <windows.h>
#include <string>
#include <utility>
#include <vector>
#include "app/process/ProgramLaunch.h"
#include "app/watch/Watch.h"
#include "io/SystemError.h"
#include "support/Processes.h"
#include "support/Pump.h"
#include "support/TestFiles.h"

namespace {
// One line of an output file: its stream mark and text; the stamp is checked for its form.
struct TOutputRecord {
    std::string Mark;
    std::string Text;
    bool operator==(const TOutputRecord&) const = default;
};

std::vector<TOutputRecord> OutputRecords(const std::wstring& path)
{
    std::vector<TOutputRecord> records;
    const std::string bytes = ReadBytes(path);
    size_t at = 0;
    while (at < bytes.size()) {
        size_t end = bytes.find("\r\n", at);
        if (end == std::string::npos) end = bytes.size();
        const std::string line = bytes.substr(at, end - at);
        at = end + 2;
        // "YYYY-MM-DD HH:MM:SS.mmm<TAB>mark<TAB>text"
        EXPECT_TRUE(line.size() >= 29 && line[4] == '-' && line[10] == ' ' && line[19] == '.' && line[23] == '\t' &&
                    line[27] == '\t')
            << line.substr(0, 60);
        if (line.size() < 28) continue;
        records.push_back({line.substr(24, 3), line.substr(28)});
    }
    return records;
}

std::vector<std::string> TextsOf(const std::vector<TOutputRecord>& records, const char* mark)
{
    std::vector<std::string> texts;
    for (const TOutputRecord& record : records)
        if (record.Mark == mark) texts.push_back(record.Text);
    return texts;
}

// The numbers of the "line N" texts, in file order.
std::vector<long> LineNumbers(const std::vector<TOutputRecord>& records)
{
    std::vector<long> numbers;
    for (const TOutputRecord& record : records)
        if (record.Text.rfind("line ", 0) == 0) numbers.push_back(std::stol(record.Text.substr(5)));
    return numbers;
}

class CaptureTest : public ::testing::Test {
protected:
    TLaunchOptions Options(const std::wstring& arguments)
    {
        TLaunchOptions options;
        options.Path = ConsoleExe();
        options.Arguments = arguments;
        options.Window = TLaunchWindow::Hidden;
        options.Capture = true;
        options.RelayPath = BinFolder() + L"Vivorin.exe";
        options.Output.Path = scratch_ / L"out\\console.exe.log";
        options.Output.PartialMs = 200;
        return options;
    }
    // Starts it, then waits for the relay to write its last line and end.
    TProgramStart Run(const TLaunchOptions& options, DWORD relayExitCode = 0)
    {
        TProgramStart start = LaunchProgramInJob(options, job_);
        EXPECT_TRUE(start.Program.Started()) << start.Program.Error;
        EXPECT_TRUE(start.Relay);
        if (!start.Relay) return start;
        EXPECT_EQ(::WaitForSingleObject(start.Relay.get(), 20000), WAIT_OBJECT_0) << "the relay did not end";
        DWORD code = 0;
        ::GetExitCodeProcess(start.Relay.get(), &code);
        EXPECT_EQ(code, relayExitCode);
        return start;
    }
    std::wstring File(const wchar_t* name) const { return scratch_ / (std::wstring(L"out\\") + name); }

    TScratchFolder scratch_{L"vivorin_capture"};
    TProcessJob job_;
};

TEST_F(CaptureTest, StampsEachLineMarksItsStreamAndGivesTheProgramItsOptions)
{
    TLaunchOptions options = Options(L"--out hello --err oops --var FOO --var BAR --var TEMP --priority --window "
                                      L"--err again");
    options.Priority = TLaunchPriority::BelowNormal;
    // Each line sees the ones before it; a later one wins; the rest is Vivorin's own.
    options.Environment = L"FOO=1\tBAR=%foo%2\tFOO=%BAR%3";
    const TProgramStart start = Run(options);
    const std::vector<TOutputRecord> records = OutputRecords(options.Output.Path);
    ASSERT_GE(records.size(), 2u);
    EXPECT_EQ(records.front(), (TOutputRecord{"---", "started, process " + std::to_string(start.Program.Id)}));
    EXPECT_EQ(records.back(), (TOutputRecord{"---", "ended, exit code 3"}));
    wchar_t temp[MAX_PATH] = {};
    ::GetEnvironmentVariableW(L"TEMP", temp, MAX_PATH);
    const std::string ownTemp(temp, temp + ::wcslen(temp));
    // Hidden: a console of its own whose window is never shown.
    EXPECT_EQ(TextsOf(records, "out"), (std::vector<std::string>{"hello", "FOO=123", "BAR=12", "TEMP=" + ownTemp,
                                                                 "priority 0x4000", "console window hidden"}));
    EXPECT_EQ(TextsOf(records, "err"), (std::vector<std::string>{"oops", "again"}));
}

TEST_F(CaptureTest, RollsAtItsSizeKeepingKeepFilesAndNoMore)
{
    for (const int keep : {2, 0}) {
        SCOPED_TRACE(keep);
        TLaunchOptions options = Options(L"--lines 400");
        options.Output.Path = File(keep ? L"kept.log" : L"none.log");
        options.Output.RollBytes = 2048;
        options.Output.Keep = keep;
        Run(options);
        std::vector<std::wstring> files = {options.Output.Path};
        if (keep) files = {RolledOutputPath(options.Output.Path, 2), RolledOutputPath(options.Output.Path, 1), options.Output.Path};
        EXPECT_FALSE(IsFile(RolledOutputPath(options.Output.Path, keep + 1)));
        std::vector<TOutputRecord> all;
        for (const std::wstring& file : files) {
            const std::string bytes = ReadBytes(file);
            EXPECT_LE(bytes.size(), 2048u);
            EXPECT_GT(bytes.size(), 1000u);
            for (const TOutputRecord& record : OutputRecords(file)) all.push_back(record);
        }
        // The newest lines, without a gap, up to the last.
        const std::vector<long> numbers = LineNumbers(all);
        ASSERT_FALSE(numbers.empty());
        EXPECT_EQ(numbers.back(), 400);
        for (size_t i = 1; i < numbers.size(); ++i) ASSERT_EQ(numbers[i], numbers[i - 1] + 1);
        EXPECT_EQ(all.back(), (TOutputRecord{"---", "ended, exit code 3"}));
    }
}

TEST_F(CaptureTest, ALongLineIsCutAt64KiBAndAPartialLineIsWrittenAfterItsSpan)
{
    TLaunchOptions options = Options(L"--long 70000 --partial Password: --sleep 2500 --out done");
    TProgramStart start = LaunchProgramInJob(options, job_);
    ASSERT_TRUE(start.Program.Started());
    // The prompt shows while the program still waits behind it.
    EXPECT_TRUE(PumpUntil([&] { return ReadBytes(options.Output.Path).find("\tout\tPassword:\r\n") != std::string::npos; },
                          2000));
    EXPECT_EQ(::WaitForSingleObject(start.Program.Process.get(), 0), static_cast<DWORD>(WAIT_TIMEOUT));
    ASSERT_EQ(::WaitForSingleObject(start.Relay.get(), 20000), WAIT_OBJECT_0);
    EXPECT_EQ(TextsOf(OutputRecords(options.Output.Path), "out"),
              (std::vector<std::string>{std::string(65536, 'a'), std::string(70000 - 65536, 'a'), "Password:", "done"}));
}

TEST_F(CaptureTest, WithoutStampsTheBytesGoAsTheyCame)
{
    TLaunchOptions options = Options(L"--out one --partial two --sleep 300");
    options.Output.Stamp = false;
    Run(options);
    const std::string bytes = ReadBytes(options.Output.Path);
    // Vivorin's own lines keep their stamps, each on a line of its own.
    const size_t started = bytes.find("\t---\tstarted, process ");
    const size_t own = bytes.find("one\r\ntwo\r\n");
    const size_t ended = bytes.find("\t---\tended, exit code 3\r\n");
    EXPECT_NE(started, std::string::npos);
    EXPECT_LT(started, own);
    EXPECT_NE(own, std::string::npos);
    EXPECT_LT(own, ended);
    EXPECT_NE(ended, std::string::npos);
}

// While the file is held without sharing, the program runs on and ends; what it wrote reaches the
// file in order once the file is free, after a line saying what happened.
TEST_F(CaptureTest, ALockedFileNeitherBlocksTheProgramNorLosesTheOrder)
{
    TLaunchOptions options = Options(L"--lines 12000");
    ::CreateDirectoryW((scratch_ / L"out").c_str(), nullptr);
    WriteBytes(options.Output.Path, "");
    UniqueFileHandle lock(::CreateFileW(options.Output.Path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(lock);
    TProgramStart start = LaunchProgramInJob(options, job_);
    ASSERT_TRUE(start.Program.Started());
    // More than a pipe holds: it ends only because the relay keeps reading.
    EXPECT_EQ(::WaitForSingleObject(start.Program.Process.get(), 20000), WAIT_OBJECT_0) << "the program was blocked";
    EXPECT_EQ(::WaitForSingleObject(start.Relay.get(), 0), static_cast<DWORD>(WAIT_TIMEOUT));
    lock.reset();
    ASSERT_EQ(::WaitForSingleObject(start.Relay.get(), 20000), WAIT_OBJECT_0);
    DWORD code = 0;
    ::GetExitCodeProcess(start.Relay.get(), &code);
    EXPECT_EQ(code, static_cast<DWORD>(ERROR_SHARING_VIOLATION)) << "the relay's exit code tells Vivorin of the failure";
    const std::vector<TOutputRecord> records = OutputRecords(options.Output.Path);
    ASSERT_GE(records.size(), 3u);
    EXPECT_EQ(records[0].Mark, "---");
    EXPECT_EQ(records[0].Text.rfind("could not write the file for ", 0), 0u) << records[0].Text;
    EXPECT_EQ(records[1].Text.rfind("started, process ", 0), 0u);
    const std::vector<long> numbers = LineNumbers(records);
    ASSERT_EQ(numbers.size(), 12000u);
    for (size_t i = 0; i < numbers.size(); ++i) ASSERT_EQ(numbers[i], static_cast<long>(i) + 1);
    EXPECT_EQ(records.back().Text, "ended, exit code 3");
}

TEST_F(CaptureTest, ABadEnvironmentOrARelayThatCannotStartFailsTheStartAndLeavesNothingRunning)
{
    const std::wstring program = scratch_.CopyProgram(ConsoleExe(), L"vivorin_capture_console.exe");
    TLaunchOptions options = Options(L"--sleep 5000");
    options.Path = program;
    options.Environment = L"GOOD=1\tno equals sign";
    TProgramStart start = LaunchProgramInJob(options, job_);
    EXPECT_EQ(start.Program.Error, static_cast<unsigned long>(ERROR_BAD_ENVIRONMENT));
    options.Environment.clear();
    options.RelayPath = scratch_ / L"missing.exe";
    start = LaunchProgramInJob(options, job_);
    EXPECT_EQ(start.Program.Error, static_cast<unsigned long>(ERROR_FILE_NOT_FOUND));
    EXPECT_FALSE(start.Program.Process);
    EXPECT_TRUE(PumpUntil([] { return CountProcessesNamed(L"vivorin_capture_console.exe") == 0; }, 3000));
}
// Through the watch: the start's record names the file, and a relay that could not always write
// is recorded once, when it ends.
TEST_F(CaptureTest, TheWatchRecordsTheFileAndARelayThatCouldNotWriteOnce)
{
    const std::wstring history = scratch_ / L"Watch.log";
    TWatch watch(history);
    watch.RelayPath = BinFolder() + L"Vivorin.exe";
    TStartRequest request;
    request.Path = ConsoleExe();
    // Long enough for its relay to have started and met the locked file.
    request.Arguments = L"--out one --sleep 2000";
    request.Window = TLaunchWindow::Hidden;
    request.Capture = true;
    request.Output.Path = File(L"watched.log");
    ::CreateDirectoryW((scratch_ / L"out").c_str(), nullptr);
    WriteBytes(request.Output.Path, "");
    UniqueFileHandle lock(::CreateFileW(request.Output.Path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(lock);
    bool ended = false;
    watch.OnProcessEnded = [&](const TProcessEnd&) { ended = true; };
    ASSERT_EQ(watch.Start(request), TStartOutcome::Started);
    ASSERT_TRUE(PumpUntil([&] { return ended; }, 10000));
    lock.reset();
    auto details = [&](const wchar_t* event) {
        std::vector<std::wstring> found;
        for (const auto& [kind, text] : HistoryRecords(history))
            if (kind == event) found.push_back(text);
        return found;
    };
    ASSERT_TRUE(PumpUntil([&] { return !details(L"Output").empty(); }, 10000))
        << "the relay's failure went unsaid";
    PumpFor(100);
    EXPECT_EQ(details(L"Output"), std::vector<std::wstring>{L"could not always write " + request.Output.Path + L": " +
                                                            SystemErrorMessage(ERROR_SHARING_VIOLATION) + L" (error 32)"});
    ASSERT_EQ(details(L"Started").size(), 1u);
    EXPECT_NE(details(L"Started")[0].find(L", output to " + request.Output.Path), std::wstring::npos);
    EXPECT_EQ(TextsOf(OutputRecords(request.Output.Path), "out"), std::vector<std::string>{"one"});
}
}  // namespace
