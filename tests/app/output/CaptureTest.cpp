// A captured program on real processes: the console fixture started with its options, its output
// written by the relay (build/bin/Vivorin.exe in its relay mode) into a scratch folder.
#include <gtest/gtest.h>
#include <windows.h>
#include <string>
#include <utility>
#include <vector>
#include "app/HelperMode.h"
#include "app/process/ProgramLaunch.h"
#include "app/watch/ProgramWatch.h"
#include "app/watch/Watch.h"
#include "frame/AppState.h"
#include "app/output/OutputQueue.h"
#include "io/SystemError.h"
#include "ui/Unicode.h"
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
// file in order once the file is free, after a line saying how long the whole stretch lasted
// (several tries a second apart: counted from its start, not from the latest try).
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
    // The relay has met the lock by now (it tried its first line before the program ran); the
    // stretch lasts at least three more of its tries.
    const ULONGLONG endedAt = ::GetTickCount64();
    PumpFor(3200);
    const double heldSeconds = static_cast<double>(::GetTickCount64() - endedAt) / 1000;
    lock.reset();
    ASSERT_EQ(::WaitForSingleObject(start.Relay.get(), 20000), WAIT_OBJECT_0);
    DWORD code = 0;
    ::GetExitCodeProcess(start.Relay.get(), &code);
    EXPECT_EQ(code, static_cast<DWORD>(ERROR_SHARING_VIOLATION)) << "the relay's exit code tells Vivorin of the failure";
    const std::vector<TOutputRecord> records = OutputRecords(options.Output.Path);
    ASSERT_GE(records.size(), 3u);
    EXPECT_EQ(records[0].Mark, "---");
    const std::string gap = "could not write the file for ";
    ASSERT_EQ(records[0].Text.rfind(gap, 0), 0u) << records[0].Text;
    const long seconds = std::stol(records[0].Text.substr(gap.size()));
    EXPECT_GE(seconds, static_cast<long>(heldSeconds) - 1) << records[0].Text;
    EXPECT_NE(records[0].Text.find(" s (" + Utf8FromUtf16(SystemErrorMessage(ERROR_SHARING_VIOLATION)) + ")"),
              std::string::npos)
        << records[0].Text;
    EXPECT_EQ(records[1].Text.rfind("started, process ", 0), 0u);
    const std::vector<long> numbers = LineNumbers(records);
    ASSERT_EQ(numbers.size(), 12000u);
    for (size_t i = 0; i < numbers.size(); ++i) ASSERT_EQ(numbers[i], static_cast<long>(i) + 1);
    EXPECT_EQ(records.back().Text, "ended, exit code 3");
}

// A write that does not return (a stalled disk or share, through the writer's seam) never stops
// the reading: the program writes far more than the queue holds and ends; the oldest lines
// waiting give way (those the writer holds are written), and a line says how many.
TEST_F(CaptureTest, AStalledFileNeverStopsTheReadingAndALineCountsWhatWasLost)
{
    const unsigned long seam = ::GetCurrentProcessId();
    const UniqueHandle stall(::CreateEventW(nullptr, TRUE, FALSE, OutputStallEventName(seam).c_str()));
    ASSERT_TRUE(stall);
    TLaunchOptions options = Options(L"--blocks 20000000");
    options.Output.StallSeam = seam;
    TProgramStart start = LaunchProgramInJob(options, job_);
    ASSERT_TRUE(start.Program.Started());
    EXPECT_EQ(::WaitForSingleObject(start.Program.Process.get(), 30000), WAIT_OBJECT_0) << "the program was blocked";
    EXPECT_EQ(ReadBytes(options.Output.Path), "") << "the writer was not held by the seam";
    ::SetEvent(stall.get());
    ASSERT_EQ(::WaitForSingleObject(start.Relay.get(), 30000), WAIT_OBJECT_0);
    const std::vector<TOutputRecord> records = OutputRecords(options.Output.Path);
    ASSERT_GE(records.size(), 3u);
    size_t lines = 0, gaps = 0, started = 0;
    unsigned long long lost = 0;
    for (size_t i = 0; i < records.size(); ++i) {
        if (records[i].Mark == "out") ++lines;
        if (records[i].Text.rfind("started, ", 0) == 0) ++started;
        const size_t at = records[i].Text.find(" lines lost: the file could not keep up");
        if (records[i].Mark == "---" && at != std::string::npos) {
            ++gaps;
            lost += std::stoull(records[i].Text.substr(0, at));
        }
    }
    EXPECT_EQ(gaps, 1u);
    EXPECT_GT(lost, 0u);
    // Every line of the program is either in the file or counted, the started line too.
    EXPECT_EQ(lines + started + lost, 200000u + 1);
    // What was kept is at most the bound (of stamped lines of 128 bytes), and goes to the end.
    EXPECT_LE(lines * 128, kOutputQueueBytes + kOutputBlockBytes);
    EXPECT_EQ(records.back(), (TOutputRecord{"---", "ended, exit code 3"}));
}

// The lines a program's children print after it has ended, and its last part of a line without
// its end, are in the file before the end line: the relay reads until every holder has let go.
TEST_F(CaptureTest, ChildrensLaterLinesAndALastPartialLineComeBeforeTheEndLine)
{
    TLaunchOptions options = Options(L"--out parent --spawn \"--sleep 600 --err late --partial tail\"");
    // Only the end of the pipes can write the part: its span never comes.
    options.Output.PartialMs = 600000;
    Run(options);
    const std::vector<TOutputRecord> records = OutputRecords(options.Output.Path);
    ASSERT_EQ(records.size(), 5u);
    EXPECT_EQ(records[1], (TOutputRecord{"out", "parent"}));
    EXPECT_EQ(records[2], (TOutputRecord{"err", "late"}));
    EXPECT_EQ(records[3], (TOutputRecord{"out", "tail"}));
    EXPECT_EQ(records[4], (TOutputRecord{"---", "ended, exit code 3"}));
}

// A viewer holds the live file without delete sharing: the roll cannot move it, so nothing else
// moves or goes; the file takes the lines on and says so once; once it is free, the next roll
// completes.
TEST_F(CaptureTest, ARollThatCannotMoveTheLiveFileKeepsEveryKeptFileAndCompletesLater)
{
    TLaunchOptions options = Options(L"--out first --lines 60 --sleep 2500 --out second --lines 20");
    options.Output.RollBytes = 2048;
    options.Output.Keep = 2;
    const std::wstring& live = options.Output.Path;
    ::CreateDirectoryW((scratch_ / L"out").c_str(), nullptr);
    WriteBytes(live, std::string(1500, '.'));
    WriteBytes(RolledOutputPath(live, 1), "kept 1");
    WriteBytes(RolledOutputPath(live, 2), "kept 2");
    UniqueFileHandle viewer(::CreateFileW(live.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                          OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(viewer);
    TProgramStart start = LaunchProgramInJob(options, job_);
    ASSERT_TRUE(start.Program.Started());
    const std::string noRoll = "\t---\tcould not roll: ";
    ASSERT_TRUE(PumpUntil([&] { return ReadBytes(live).find(noRoll) != std::string::npos; }, 10000));
    EXPECT_EQ(ReadBytes(RolledOutputPath(live, 1)), "kept 1");
    EXPECT_EQ(ReadBytes(RolledOutputPath(live, 2)), "kept 2");
    viewer.reset();
    ASSERT_EQ(::WaitForSingleObject(start.Relay.get(), 20000), WAIT_OBJECT_0);
    // Rolled as usual: the oldest went, the next moved up, the held file became the first kept.
    const std::string first = ReadBytes(RolledOutputPath(live, 1));
    EXPECT_EQ(first.find(std::string(1500, '.')), 0u);
    EXPECT_NE(first.find(noRoll), std::string::npos);
    EXPECT_EQ(first.find(noRoll), first.rfind(noRoll)) << "one line, not one a write";
    EXPECT_NE(first.find("\tout\tfirst\r\n"), std::string::npos);
    EXPECT_EQ(ReadBytes(RolledOutputPath(live, 2)), "kept 1");
    EXPECT_FALSE(IsFile(RolledOutputPath(live, 0)));
    const std::vector<TOutputRecord> records = OutputRecords(live);
    ASSERT_FALSE(records.empty());
    EXPECT_EQ(records.back(), (TOutputRecord{"---", "ended, exit code 3"}));
    EXPECT_LE(ReadBytes(live).size(), 2048u);
}

// A new run's relay whose file the earlier run's relay still writes (its child holds the old
// pipe) waits for it: each run's lines whole, one run after the other.
TEST_F(CaptureTest, TwoRelaysOfOneFileWriteOneAfterTheOther)
{
    TLaunchOptions earlier = Options(L"--out A1 --spawn \"--sleep 1200 --lines 300 --out A2\"");
    TProgramStart first = LaunchProgramInJob(earlier, job_);
    ASSERT_TRUE(first.Program.Started());
    ASSERT_TRUE(PumpUntil([&] { return ReadBytes(earlier.Output.Path).find("\tout\tA1\r\n") != std::string::npos; }, 10000));
    TLaunchOptions later = Options(L"--out B1 --lines 300 --out B2");
    // The same file, named otherwise.
    later.Output.Path = scratch_ / L"OUT/Console.exe.log";
    TProgramStart second = LaunchProgramInJob(later, job_);
    ASSERT_TRUE(second.Program.Started());
    ASSERT_EQ(::WaitForSingleObject(second.Program.Process.get(), 10000), WAIT_OBJECT_0);
    ASSERT_EQ(::WaitForSingleObject(first.Relay.get(), 20000), WAIT_OBJECT_0);
    ASSERT_EQ(::WaitForSingleObject(second.Relay.get(), 20000), WAIT_OBJECT_0);
    std::vector<std::string> texts;
    for (const TOutputRecord& record : OutputRecords(earlier.Output.Path))
        if (record.Text.rfind("line ", 0) != 0) texts.push_back(record.Text);
    const std::vector<std::string> expected = {"started, process " + std::to_string(first.Program.Id), "A1", "A2",
                                               "ended, exit code 3",
                                               "started, process " + std::to_string(second.Program.Id), "B1", "B2",
                                               "ended, exit code 3"};
    EXPECT_EQ(texts, expected);
    std::vector<long> numbers = LineNumbers(OutputRecords(earlier.Output.Path));
    ASSERT_EQ(numbers.size(), 600u);
    for (size_t i = 0; i < numbers.size(); ++i) ASSERT_EQ(numbers[i], static_cast<long>(i % 300) + 1);
}

// The Output file as typed anywhere (the dialog, the INI, the command line): written to the file it
// names, a relative one within the data folder, or a failed start that says why; never a relay
// that cannot run.
TEST_F(CaptureTest, AnOutputFileTextWritesItsFileOrFailsTheStartWithItsReason)
{
    const std::wstring appName = AppName;
    if (AppName.empty()) AppName = L"Vivorin Capture Test";
    const std::wstring relative = L"vivorin_capture_relative\\x.log";
    const std::wstring dataFile = AppDataFolder() + relative;
    ::CreateDirectoryW((scratch_ / L"out").c_str(), nullptr);
    struct TCase {
        std::wstring Typed;
        std::wstring File;    // written, when the start goes
        std::wstring Reason;  // in the failed start's record otherwise
    };
    const std::vector<TCase> cases = {
        {L" \"" + File(L"quoted.log") + L"\" ", File(L"quoted.log"), L""},
        {relative, dataFile, L""},
        {L"CON", L"", L"\"CON\" is a device's name, not a file's"},
        {File(L"nul.log"), L"", L"\"nul.log\" is a device's name, not a file's"},
        {scratch_ / L"out", L"", L"a folder, not a file"},
        {File(L"a|b.log"), L"", L"holds \"|\", which a file path cannot hold"},
        {File(L"a\"b.log"), L"", L"holds \"\"\", which a file path cannot hold"},
    };
    const std::wstring history = scratch_ / L"Watch.log";
    TWatch watch(history);
    watch.RelayPath = BinFolder() + L"Vivorin.exe";
    int ended = 0;
    watch.OnProcessEnded = [&](const TProcessEnd&) { ++ended; };
    int started = 0;
    for (const TCase& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.Typed));
        TProgramSettings settings;
        settings.Path = ConsoleExe();
        settings.OutputPath = c.Typed;
        TStartRequest request;
        request.Path = ConsoleExe();
        request.Arguments = L"--out hello";
        request.Window = TLaunchWindow::Hidden;
        request.Capture = true;
        request.Output.Path = OutputFileOf(settings);
        const TStartOutcome outcome = watch.Start(request);
        if (!c.File.empty()) {
            ASSERT_EQ(outcome, TStartOutcome::Started);
            ++started;
            EXPECT_TRUE(PumpUntil([&] { return ReadBytes(c.File).find("\tended, exit code 3\r\n") != std::string::npos; },
                                  10000));
            EXPECT_EQ(TextsOf(OutputRecords(c.File), "out"), std::vector<std::string>{"hello"});
        } else {
            EXPECT_EQ(outcome, TStartOutcome::Failed);
            const auto records = HistoryRecords(history);
            ASSERT_FALSE(records.empty());
            EXPECT_EQ(records.back().first, L"Start failed");
            EXPECT_NE(records.back().second.find(L"output file \"" + request.Output.Path + L"\": " + c.Reason),
                      std::wstring::npos)
                << testing::PrintToString(records.back().second);
        }
    }
    EXPECT_TRUE(PumpUntil([&] { return ended == started; }, 10000));
    ::DeleteFileW(dataFile.c_str());
    ::RemoveDirectoryW((AppDataFolder() + L"vivorin_capture_relative").c_str());
    AppName = appName;
}

// Vivorin.exe asked for a helper mode it cannot run ends at once with its own exit code and a
// line on standard error: no window, no INI, no second Vivorin.
TEST_F(CaptureTest, AHelperModeThatCannotRunEndsAtOnceWithItsCodeAndALine)
{
    const std::wstring cases[] = {
        L"--output-relay out=1 err=2 process=3 id=4 stamp=1 roll=5 keep=5 partial=1 stall=0 \"\"C:\\logs\\srv.log\"\"",
        L"--output-relay \"C:\\logs\\srv.log\"",
        L"--no-such-mode 12",
    };
    for (const std::wstring& arguments : cases) {
        SCOPED_TRACE(testing::PrintToString(arguments));
        const std::wstring errors = scratch_ / L"stderr.txt";
        SECURITY_ATTRIBUTES inheritable{sizeof(inheritable), nullptr, TRUE};
        UniqueFileHandle error(::CreateFileW(errors.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inheritable, CREATE_ALWAYS,
                                             0, nullptr));
        UniqueFileHandle input(::CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inheritable,
                                             OPEN_EXISTING, 0, nullptr));
        ASSERT_TRUE(error && input);
        TLaunchExtras extras;
        extras.StdInput = input.get();
        extras.StdOutput = error.get();
        extras.StdError = error.get();
        extras.Inherit = {input.get(), error.get()};
        TExecutableStart helper =
            LaunchExecutable(BinFolder() + L"Vivorin.exe", arguments, L"", SW_HIDE, CREATE_NO_WINDOW, extras);
        ASSERT_TRUE(helper.Process);
        job_.Assign(helper.Process.get());
        error.reset();
        ASSERT_EQ(::WaitForSingleObject(helper.Process.get(), 10000), WAIT_OBJECT_0) << "it went on as a whole Vivorin";
        DWORD code = 0;
        ::GetExitCodeProcess(helper.Process.get(), &code);
        EXPECT_EQ(code, static_cast<DWORD>(kHelperModeRefused));
        const std::string line = ReadBytes(errors);
        EXPECT_EQ(line.rfind("Vivorin: --", 0), 0u) << line;
        EXPECT_NE(line.find(arguments.starts_with(L"--output-relay") ? ": its command line cannot be read\r\n"
                                                                      : ": no such helper mode\r\n"),
                  std::string::npos)
            << line;
    }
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
