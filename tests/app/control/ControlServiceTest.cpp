// The control pipe served for real: requests sent by clients on other threads, as vivorinctl
// sends them, answered by the service on this thread against watches of real processes.
#include <gtest/gtest.h>
#include <windows.h>
#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <vector>
#include "app/control/ControlClient.h"
#include "app/control/ControlService.h"
#include "app/control/MetricsFile.h"
#include "app/control/MetricsText.h"
#include "frame/AppState.h"
#include "io/SystemError.h"
#include "ui/LocalTime.h"
#include "ui/ValueScope.h"
#include "support/ModalRecorder.h"
#include "support/Processes.h"
#include "support/Pump.h"
#include "support/TestFiles.h"
#include "ui/Handles.h"
#include "ui/ModalHooks.h"

namespace {
const wchar_t kCtlName[] = L"vivorin_ctl.exe";
const wchar_t kCtlOther[] = L"vivorin_ctl_other.exe";

std::wstring UniquePipeName()
{
    static std::atomic<int> counter{0};
    return L"\\\\.\\pipe\\VivorinTest-" + std::to_wstring(::GetCurrentProcessId()) + L"-" + std::to_wstring(++counter);
}

class ControlServiceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        KillAllNamed(kCtlName);
        KillAllNamed(kCtlOther);
        path_ = scratch_.CopyProgram(ProbeExe(), kCtlName);
        // A list of its own, never loaded, so nothing of it is saved.
        supervisor_ = std::make_unique<TSupervisor>(scratch_ / L"settings.ini", L"frmTester", scratch_ / L"history.log");
        supervisor_->OnError = [this](const std::wstring& message) { errors_.push_back(message); };
        supervisor_->Program(0).SetSettings(WatchSettings(path_));
        pipeName_ = UniquePipeName();
        service_ = std::make_unique<TControlService>(*supervisor_, pipeName_);
        ASSERT_TRUE(service_->Pipe()->Serving());
    }
    void TearDown() override
    {
        service_.reset();
        supervisor_.reset();
        KillAllNamed(kCtlName);
        KillAllNamed(kCtlOther);
    }

    static TProgramSettings WatchSettings(const std::wstring& path)
    {
        TProgramSettings settings;
        settings.Path = path;
        // A window that closes when asked: a stop takes no Stop wait.
        settings.Arguments = L"window";
        settings.Delay = 600;
        settings.StopWait = 1;
        return settings;
    }
    TProgramWatch& Program(size_t index) const { return supervisor_->Program(index); }

    // Sends the request from another thread, as vivorinctl does, while this thread serves.
    std::future<TAnswer> Send(const std::string& line) const
    {
        return std::async(std::launch::async, [name = pipeName_, line] {
            std::string answer;
            std::wstring error;
            if (SendControlRequest(name, line, answer, error) != TSendOutcome::Answered) return TAnswer{-1, error, {}, {}};
            return ParseAnswer(answer).value_or(TAnswer{-2, L"unreadable: " + std::wstring(answer.begin(), answer.end()), {}, {}});
        });
    }
    static TAnswer Wait(std::future<TAnswer>& answer)
    {
        if (!PumpUntil([&] { return answer.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }, 10000))
            return {-3, L"no answer", {}, {}};
        return answer.get();
    }
    TAnswer Ask(TVerb verb, const std::wstring& name = {}, bool wait = true)
    {
        TRequest request;
        request.Verb = verb;
        request.Name = name;
        request.Wait = wait;
        auto answer = Send(RequestLine(request));
        return Wait(answer);
    }

    TScratchFolder scratch_{L"vivorin_control"};
    std::wstring path_;
    std::wstring pipeName_;
    std::vector<std::wstring> errors_;
    std::unique_ptr<TSupervisor> supervisor_;
    std::unique_ptr<TControlService> service_;
};

TEST_F(ControlServiceTest, ASecondServerOfTheSameNameServesNothing)
{
    TControlPipe second(pipeName_, [](const std::string&, const TControlPipe::TClientLevel&, TControlPipe::TReply) {
        ADD_FAILURE() << "the squatter's pipe served a request";
    });
    EXPECT_FALSE(second.Serving());
    // Windows says "access denied", Wine "pipe busy": both mean the name is taken.
    EXPECT_TRUE(second.OpenError() == ERROR_ACCESS_DENIED || second.OpenError() == ERROR_PIPE_BUSY)
        << second.OpenError();
    // The first goes on answering.
    EXPECT_EQ(Ask(TVerb::List).Exit, kExitDone);
}

TEST_F(ControlServiceTest, StartStopAndRestartActOnTheRealProgramAndStatusTellsByItsExitCode)
{
    TAnswer answer = Ask(TVerb::Status, L"vivorin_ctl");
    EXPECT_EQ(answer.Exit, kExitNotRunning);
    EXPECT_EQ(answer.Text, L"vivorin_ctl.exe: not running");

    answer = Ask(TVerb::Start, L"1");
    ASSERT_EQ(answer.Exit, kExitDone) << answer.Text;
    ASSERT_EQ(CountProcessesNamed(kCtlName), 1);
    const unsigned long pid = ProcessIdsNamed(kCtlName)[0];
    EXPECT_EQ(answer.Text, L"vivorin_ctl.exe runs, pid " + std::to_wstring(pid) + L".");
    answer = Ask(TVerb::Status, path_);
    EXPECT_EQ(answer.Exit, kExitDone);
    EXPECT_NE(answer.Text.find(L", pid " + std::to_wstring(pid)), std::wstring::npos) << answer.Text;
    EXPECT_EQ(Ask(TVerb::Start, L"1").Text, L"vivorin_ctl.exe is already running.");

    // The stop answers once the program is gone and held; a restart of a held program starts it.
    answer = Ask(TVerb::Stop, L"1");
    EXPECT_EQ(answer.Exit, kExitDone) << answer.Text;
    EXPECT_EQ(answer.Text, L"vivorin_ctl.exe stopped; it is held until it is started.");
    EXPECT_EQ(CountProcessesNamed(kCtlName), 0);
    EXPECT_TRUE(Program(0).Held());
    EXPECT_EQ(Ask(TVerb::Status, L"1").Exit, kExitNotRunning);
    answer = Ask(TVerb::Stop, L"1");
    EXPECT_EQ(answer.Exit, kExitDone);
    EXPECT_EQ(answer.Text, L"vivorin_ctl.exe is not running; it stays held.");
    answer = Ask(TVerb::Restart, L"1");
    ASSERT_EQ(answer.Exit, kExitDone) << answer.Text;
    ASSERT_EQ(CountProcessesNamed(kCtlName), 1);

    // A restart of a running program: stopped, then started, answered with the new process.
    const unsigned long before = ProcessIdsNamed(kCtlName)[0];
    answer = Ask(TVerb::Restart, L"1");
    ASSERT_EQ(answer.Exit, kExitDone) << answer.Text;
    ASSERT_EQ(CountProcessesNamed(kCtlName), 1);
    const unsigned long after = ProcessIdsNamed(kCtlName)[0];
    EXPECT_NE(after, before);
    EXPECT_EQ(answer.Text, L"vivorin_ctl.exe runs, pid " + std::to_wstring(after) + L".");
    EXPECT_EQ(Program(0).Restarts(), 1);

    // --no-wait: answered as soon as the stop has begun.
    answer = Ask(TVerb::Stop, L"1", false);
    EXPECT_EQ(answer.Text, L"Vivorin took the order: stop vivorin_ctl.exe.");
    // A window that closes when asked may be gone by the time the answer is read here.
    EXPECT_TRUE(Program(0).Stopping() || Program(0).Held());
    EXPECT_TRUE(PumpUntil([this] { return Program(0).Held(); }, 5000));
}

TEST_F(ControlServiceTest, AddWatchesWithRestartOnCrashAndRemoveLeavesTheProgramRunning)
{
    const std::wstring other = scratch_.CopyProgram(ProbeExe(), kCtlOther);
    TRequest add;
    add.Verb = TVerb::Add;
    add.Path = other;
    add.Arguments = L"window x";
    add.Delay = 7;
    auto sent = Send(RequestLine(add));
    TAnswer answer = Wait(sent);
    ASSERT_EQ(answer.Exit, kExitDone) << answer.Text;
    EXPECT_EQ(answer.Text, L"Added vivorin_ctl_other.exe as program 2, restarted on crash; checked every 7 s.");
    ASSERT_EQ(supervisor_->Count(), 2u);
    const TProgramSettings& settings = Program(1).Settings();
    EXPECT_EQ(settings.Path, other);
    EXPECT_EQ(settings.Arguments, L"window x");
    EXPECT_EQ(settings.Delay, 7);
    EXPECT_TRUE(settings.Restart);

    // A path watched already, in any case: refused, naming its row.
    add.Path = other;
    for (wchar_t& c : add.Path) c = static_cast<wchar_t>(::towupper(c));
    sent = Send(RequestLine(add));
    answer = Wait(sent);
    EXPECT_EQ(answer.Exit, kExitUsage);
    EXPECT_EQ(answer.Text, other + L" is watched already, row 2");
    EXPECT_EQ(supervisor_->Count(), 2u);

    add.Path = scratch_ / L"missing.exe";
    sent = Send(RequestLine(add));
    answer = Wait(sent);
    EXPECT_EQ(answer.Exit, kExitFailed);
    EXPECT_EQ(supervisor_->Count(), 2u);

    ASSERT_EQ(Ask(TVerb::Start, L"vivorin_ctl_other").Exit, kExitDone);
    answer = Ask(TVerb::Remove, L"vivorin_ctl_other.exe");
    EXPECT_EQ(answer.Exit, kExitDone) << answer.Text;
    EXPECT_EQ(supervisor_->Count(), 1u);
    PumpFor(200);
    EXPECT_EQ(CountProcessesNamed(kCtlOther), 1) << "the removed program was ended";
    answer = Ask(TVerb::Remove, L"1");
    EXPECT_EQ(answer.Exit, kExitFailed);
    EXPECT_EQ(answer.Text, L"vivorin_ctl.exe is the only program; Vivorin keeps one.");

    // Names: unknown, and shared by two programs.
    EXPECT_EQ(Ask(TVerb::Status, L"nothing.exe").Exit, kExitUsage);
    TProgramSettings twin = Program(0).Settings();
    twin.Path = L"C:\\elsewhere\\VIVORIN_CTL.EXE";
    supervisor_->Add(twin);
    answer = Ask(TVerb::Status, L"vivorin_ctl.exe");
    EXPECT_EQ(answer.Exit, kExitUsage);
    EXPECT_NE(answer.Text.find(L"is ambiguous"), std::wstring::npos) << answer.Text;
    EXPECT_NE(answer.Text.find(L"C:\\elsewhere\\VIVORIN_CTL.EXE"), std::wstring::npos) << answer.Text;
}

// A stop asked while the elevation prompt is up waits for the prompt's answer, then stops what
// the start brought: told at once when the client does not wait, answered at the end when it does.
TEST_F(ControlServiceTest, AStopDuringTheElevationPromptWaitsForItsAnswerThenStops)
{
    TModalRecorder recorder;
    recorder.ElevationAccepted = true;
    recorder.ElevationStartsProcess = true;
    const UniqueHandle answered(::CreateEventW(nullptr, TRUE, FALSE, nullptr));
    // The prompt stays up until the case answers it (the start asks it off this thread).
    ModalHooks().ShellExecuteEx = [&, recording = ModalHooks().ShellExecuteEx](SHELLEXECUTEINFOW& info) {
        ::WaitForSingleObject(answered.get(), 10000);
        return recording(info);
    };
    TProgramSettings admin = Program(0).Settings();
    admin.AsAdmin = true;
    Program(0).SetSettings(admin);
    ASSERT_EQ(Program(0).RunNow(), L"");
    ASSERT_EQ(Program(0).Life(), TLife::Starting);

    const TAnswer told = Ask(TVerb::Stop, L"1", false);
    EXPECT_EQ(told.Exit, kExitDone);
    EXPECT_EQ(told.Text, L"vivorin_ctl.exe is being started; Vivorin stops it once its elevation prompt is answered.");
    TRequest stop;
    stop.Verb = TVerb::Stop;
    stop.Name = L"vivorin_ctl";
    stop.Wait = true;
    auto waiting = Send(RequestLine(stop));
    PumpFor(300);
    EXPECT_NE(waiting.wait_for(std::chrono::seconds(0)), std::future_status::ready) << "answered before the prompt";
    EXPECT_EQ(Program(0).Life(), TLife::Starting);

    ::SetEvent(answered.get());
    const TAnswer answer = Wait(waiting);
    EXPECT_EQ(answer.Exit, kExitDone) << answer.Text;
    EXPECT_EQ(answer.Text, L"vivorin_ctl.exe stopped; it is held until it is started.");
    EXPECT_TRUE(PumpUntil([] { return CountProcessesNamed(kCtlName) == 0; }, 5000)) << "started and left running";
    EXPECT_TRUE(Program(0).Held());
}

TEST_F(ControlServiceTest, SeveralClientsAreEachAnsweredAndABadOrSilentOneIsDropped)
{
    service_->Pipe()->SilentMilliseconds = 300;
    std::vector<std::future<TAnswer>> answers;
    for (int i = 0; i < 6; ++i) answers.push_back(Send(RequestLine(TRequest{})));
    for (auto& answer : answers) {
        const TAnswer got = Wait(answer);
        EXPECT_EQ(got.Exit, kExitDone) << got.Text;
        ASSERT_TRUE(got.Programs);
        EXPECT_EQ(got.Programs->Items().size(), 1u);
    }
    auto malformed = Send("{\"verb\":\n");
    EXPECT_EQ(Wait(malformed).Text, L"The request is not a JSON object.");
    auto oversized = Send(std::string(kMaxRequestBytes + 10, 'x'));
    const TAnswer tooLong = Wait(oversized);
    EXPECT_EQ(tooLong.Exit, kExitUsage);
    EXPECT_EQ(tooLong.Text, L"The request is longer than 64 KiB.");

    // A client that says nothing: dropped after the span, its instance free again.
    auto silent = std::async(std::launch::async, [name = pipeName_] {
        const HANDLE pipe = ::CreateFileW(name.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        if (pipe == INVALID_HANDLE_VALUE) return DWORD{0};
        char byte = 0;
        DWORD read = 0;
        const BOOL ok = ::ReadFile(pipe, &byte, 1, &read, nullptr);
        const DWORD error = ok ? 0 : ::GetLastError();
        ::CloseHandle(pipe);
        return error;
    });
    ASSERT_TRUE(PumpUntil([&] { return silent.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }, 5000));
    const DWORD error = silent.get();
    EXPECT_TRUE(error == ERROR_BROKEN_PIPE || error == ERROR_PIPE_NOT_CONNECTED) << error;
    EXPECT_TRUE(PumpUntil([this] { return service_->Pipe()->Busy() == 0; }, 2000));
}

// Wine runs every process at one integrity level and cannot elevate: the client's level comes
// through the seam, as an unelevated script's would to an elevated Vivorin.
TEST_F(ControlServiceTest, AClientBelowVivorinsLevelMayReadButNotStart)
{
    service_->OwnLevel = 0x3000;
    service_->Pipe()->ClientIntegrity = [](HANDLE) { return std::optional<unsigned long>(0x2000); };
    const TAnswer refused = Ask(TVerb::Start, L"1");
    EXPECT_EQ(refused.Exit, kExitFailed);
    EXPECT_NE(refused.Text.find(L"Refused"), std::wstring::npos);
    EXPECT_EQ(CountProcessesNamed(kCtlName), 0);
    EXPECT_EQ(Ask(TVerb::List).Exit, kExitDone);
    EXPECT_EQ(Ask(TVerb::Status, L"1").Exit, kExitNotRunning);
    // The real reading of the client's level sees this very process's level.
    service_->Pipe()->ClientIntegrity = [](HANDLE pipe) { return TControlPipe::PipeClientIntegrityLevel(pipe); };
    service_->OwnLevel = TControlPipe::OwnIntegrityLevel().value_or(0);
    EXPECT_EQ(Ask(TVerb::Start, L"1").Exit, kExitDone);
}

TEST_F(ControlServiceTest, HistoryAndOutputShowTheirLastLines)
{
    ASSERT_EQ(Ask(TVerb::Start, L"1").Exit, kExitDone);
    ASSERT_EQ(Ask(TVerb::Stop, L"1").Exit, kExitDone);
    TRequest history;
    history.Verb = TVerb::History;
    history.Name = L"1";
    history.Lines = 2;
    auto sent = Send(RequestLine(history));
    const TAnswer last = Wait(sent);
    EXPECT_EQ(last.Exit, kExitDone);
    // The stop's two records, in the order they were written.
    EXPECT_EQ(std::count(last.Text.begin(), last.Text.end(), L'\n'), 1) << last.Text;
    EXPECT_NE(last.Text.find(L"\tEnded\t" + path_), std::wstring::npos) << last.Text;
    EXPECT_NE(last.Text.find(L"\tStopped\t" + path_), std::wstring::npos) << last.Text;

    TAnswer output = Ask(TVerb::Output, L"1");
    EXPECT_EQ(output.Exit, kExitFailed);
    EXPECT_EQ(output.Text, L"Output capture is off for vivorin_ctl.exe.");
    const std::wstring outputFile = scratch_ / L"out.log";
    WriteBytes(outputFile, "one\r\ntwo\nthree\n");
    TProgramSettings capturing = Program(0).Settings();
    capturing.Capture = true;
    capturing.OutputPath = outputFile;
    Program(0).SetSettings(capturing);
    TRequest tail;
    tail.Verb = TVerb::Output;
    tail.Name = L"1";
    tail.Lines = 2;
    sent = Send(RequestLine(tail));
    output = Wait(sent);
    EXPECT_EQ(output.Exit, kExitDone);
    EXPECT_EQ(output.Text, L"two\nthree");
    EXPECT_EQ(output.File, outputFile);
}

TEST_F(ControlServiceTest, TheMetricsFileIsReplacedWholeAtEachPeriod)
{
    service_->MetricsMilliseconds = 100;
    TScratchFolder folder(L"vivorin_metrics");
    TRequest metrics;
    metrics.Verb = TVerb::Metrics;
    metrics.Folder = folder.Path();
    auto sent = Send(RequestLine(metrics));
    ASSERT_EQ(Wait(sent).Exit, kExitDone);
    EXPECT_EQ(supervisor_->MetricsFolder(), folder.Path()) << "the folder is not kept with the programs";
    EXPECT_EQ(service_->MetricsFolder(), folder.Path());
    const std::wstring file = folder / kMetricsFileName;
    EXPECT_NE(ReadBytes(file).find("vivorin_program_up{program=\"vivorin_ctl.exe\",path=\""), std::string::npos);

    // A reader that holds the file keeps what it opened: the new content is a new file.
    auto identity = [&] {
        const UniqueHandle handle(::CreateFileW(file.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                                nullptr, OPEN_EXISTING, 0, nullptr));
        BY_HANDLE_FILE_INFORMATION info{};
        if (handle.get() == INVALID_HANDLE_VALUE || !::GetFileInformationByHandle(handle.get(), &info)) return 0ull;
        return (static_cast<unsigned long long>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
    };
    // Each write holds its time, so each period writes anew.
    const unsigned long long first = identity();
    ASSERT_TRUE(PumpUntil([&] { return identity() != first; }, 2000)) << "not written again at the next period";
    ASSERT_EQ(Ask(TVerb::Start, L"1").Exit, kExitDone);
    std::string text;
    ASSERT_TRUE(PumpUntil([&] {
        text = ReadBytes(file);
        return text.find("\"} 1\n") != std::string::npos;
    }, 2000)) << "the start not written";
    EXPECT_NE(text.find("vivorin_program_up{program=\"vivorin_ctl.exe\",path=\"" + EscapeLabelValue(path_) + "\"} 1\n"),
              std::string::npos) << text;
    // Nothing but the file itself is left in the folder, once no write is under way (the
    // period made long, so a busy machine's writes do not follow each other without a gap).
    service_->MetricsMilliseconds = 60000;
    service_->SetMetricsFolder(folder.Path());
    EXPECT_TRUE(PumpUntil([&] {
        int entries = 0;
        for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder.Path())) ++entries;
        return entries == 1;
    }, 2000));

    // A folder that cannot be written is logged once, however many periods it stays so. (A
    // replace that met the reader above, under Wine, may have been logged already.)
    errors_.clear();
    service_->MetricsMilliseconds = 100;
    service_->SetMetricsFolder(folder / L"gone");
    PumpFor(350);
    EXPECT_EQ(errors_.size(), 1u) << ::testing::PrintToString(errors_);
    sent = Send(RequestLine(TRequest{TVerb::Metrics}));
    EXPECT_EQ(Wait(sent).Text, L"Metrics are off.");
    EXPECT_EQ(service_->MetricsFolder(), L"");
}

// The file verbs read on the pool: while a read hangs (a share that does not answer) the pipe
// answers other requests; a second request for the same file waits for the next read, never a
// second read at once; a request whose file stays silent is answered at its deadline.
TEST_F(ControlServiceTest, AFileReadThatHangsLeavesThePipeAnswering)
{
    WriteBytes(scratch_ / L"history.log", "");
    struct TGate {
        UniqueHandle Release{::CreateEventW(nullptr, TRUE, FALSE, nullptr)};
        std::atomic<int> Reads{0};
    };
    // Shared with the pool's thread, which may outlive a failed assertion here.
    const auto gate = std::make_shared<TGate>();
    service_->ReadTail = [gate](const std::wstring&, std::uint64_t, std::string& bytes, bool& cut, std::uint64_t& size) {
        const int read = ++gate->Reads;
        ::WaitForSingleObject(gate->Release.get(), 20000);
        bytes = "read " + std::to_string(read) + "\n";
        cut = false;
        size = bytes.size();
        return true;
    };
    TRequest history;
    history.Verb = TVerb::History;
    history.Lines = 5;
    auto first = Send(RequestLine(history));
    ASSERT_TRUE(PumpUntil([&] { return gate->Reads == 1; }, 3000));
    const TAnswer list = Ask(TVerb::List);
    EXPECT_EQ(list.Exit, kExitDone) << list.Text;
    EXPECT_EQ(Ask(TVerb::Status, L"1").Exit, kExitNotRunning);
    auto second = Send(RequestLine(history));
    PumpFor(200);
    EXPECT_EQ(gate->Reads, 1) << "a second read of the file began while the first hung";
    EXPECT_EQ(first.wait_for(std::chrono::seconds(0)), std::future_status::timeout);

    ::SetEvent(gate->Release.get());
    EXPECT_EQ(Wait(first).Text, L"read 1");
    EXPECT_EQ(Wait(second).Text, L"read 2") << "the request that came meanwhile shares the next read";

    ::ResetEvent(gate->Release.get());
    service_->FileWaitMilliseconds = 300;
    auto late = Send(RequestLine(history));
    const TAnswer gaveUp = Wait(late);
    EXPECT_EQ(gaveUp.Exit, kExitFailed);
    EXPECT_EQ(gaveUp.Text, L"The history file " + (scratch_ / L"history.log") +
                               L" gave no answer within 1 s; Vivorin goes on waiting for it alone.");
    ::SetEvent(gate->Release.get());
    EXPECT_TRUE(PumpUntil([&] { return gate->Reads == 3; }, 3000));
    PumpFor(100);
}

// `metrics FOLDER` writes before it answers: a folder that cannot be written is refused with the
// system's reason and changes nothing; a written file says when it was written.
TEST_F(ControlServiceTest, AMetricsFolderIsTriedBeforeTheAnswer)
{
    TScratchFolder folder(L"vivorin_metrics_try");
    TRequest metrics;
    metrics.Verb = TVerb::Metrics;
    metrics.Folder = folder / L"missing";
    auto sent = Send(RequestLine(metrics));
    TAnswer answer = Wait(sent);
    EXPECT_EQ(answer.Exit, kExitFailed);
    EXPECT_EQ(answer.Text, L"No such folder: " + (folder / L"missing"));

    // A folder whose vivorin.prom is a folder: the replace is refused by the system.
    const std::wstring blocked = folder / L"blocked";
    ASSERT_TRUE(::CreateDirectoryW(blocked.c_str(), nullptr));
    ASSERT_TRUE(::CreateDirectoryW((blocked + L"\\" + kMetricsFileName).c_str(), nullptr));
    metrics.Folder = blocked;
    sent = Send(RequestLine(metrics));
    answer = Wait(sent);
    EXPECT_EQ(answer.Exit, kExitFailed);
    EXPECT_NE(answer.Text.find(blocked + L"\\" + kMetricsFileName), std::wstring::npos) << answer.Text;
    EXPECT_NE(answer.Text.find(SystemErrorMessage(ERROR_ACCESS_DENIED)), std::wstring::npos) << answer.Text;
    EXPECT_EQ(service_->MetricsFolder(), L"");
    EXPECT_EQ(supervisor_->MetricsFolder(), L"") << "a refused folder is kept";
    int entries = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(blocked)) ++entries;
    EXPECT_EQ(entries, 1) << "a temporary file was left";

    metrics.Folder = folder.Path();
    sent = Send(RequestLine(metrics));
    answer = Wait(sent);
    ASSERT_EQ(answer.Exit, kExitDone) << answer.Text;
    EXPECT_EQ(service_->MetricsFolder(), folder.Path());
    EXPECT_EQ(supervisor_->MetricsFolder(), folder.Path()) << "kept with the programs";
    const std::string text = ReadBytes(folder / kMetricsFileName);
    const size_t at = text.find("\nvivorin_metrics_written_seconds ");
    ASSERT_NE(at, std::string::npos) << text;
    const long long written = std::stoll(text.substr(at + std::string("\nvivorin_metrics_written_seconds ").size()));
    EXPECT_LE(std::llabs(written - UtcSecondsNow()), 5);
}

// The file lives as long as its folder and the service: a folder left loses it, and so does the
// folder at the service's end (Vivorin's normal end). A relative folder lies in the data folder.
TEST_F(ControlServiceTest, TheMetricsFileIsRemovedWithItsFolderAndAtTheEnd)
{
    TScratchFolder first(L"vivorin_metrics_first");
    service_->SetMetricsFolder(first.Path());
    ASSERT_TRUE(PumpUntil([&] { return IsFile(first / kMetricsFileName); }, 3000));

    const TValueScope<std::wstring> name(AppName, L"Vivorin Metrics Test");
    const std::wstring relative = L"vivorin_metrics_relative_" + std::to_wstring(::GetCurrentProcessId());
    const std::wstring inData = AppDataFolder(true) + relative;
    ASSERT_TRUE(::CreateDirectoryW(inData.c_str(), nullptr));
    service_->SetMetricsFolder(relative);
    EXPECT_TRUE(PumpUntil([&] { return IsFile(inData + L"\\" + kMetricsFileName); }, 3000)) << "not in the data folder";
    EXPECT_TRUE(PumpUntil([&] { return !IsFile(first / kMetricsFileName); }, 3000)) << "the folder left kept its file";
    EXPECT_EQ(service_->MetricsFolder(), relative) << "kept as typed, for the INI";

    service_.reset();
    EXPECT_FALSE(IsFile(inData + L"\\" + kMetricsFileName)) << "left behind at the end";
    ::RemoveDirectoryW(inData.c_str());
    ::RemoveDirectoryW(AppDataFolder(false).c_str());
}

// A metrics write that hangs (a share that does not answer) holds nothing: this thread goes on,
// the texts that come meanwhile never queue (the newest replaces the one that waits), and the
// newest is what is written once the disk answers.
TEST(MetricsFileTest, AWriteThatHangsKeepsOnlyTheNewestTextWaiting)
{
    struct TGate {
        UniqueHandle Release{::CreateEventW(nullptr, TRUE, FALSE, nullptr)};
        std::atomic<int> Writes{0};
        std::mutex Lock;
        std::vector<std::string> Texts;
    };
    // Shared with the pool's thread, which may outlive a failed assertion here.
    const auto gate = std::make_shared<TGate>();
    TScratchFolder folder(L"vivorin_metrics_hang");
    {
        TMetricsFile metrics;
        metrics.Writer = [gate](const std::wstring&, const std::string& text) {
            ++gate->Writes;
            ::WaitForSingleObject(gate->Release.get(), 20000);
            const std::lock_guard lock(gate->Lock);
            gate->Texts.push_back(text);
            return std::wstring();
        };
        metrics.SetFolder(folder.Path());
        metrics.Write("first");
        ASSERT_TRUE(PumpUntil([&] { return gate->Writes == 1; }, 3000));
        for (int i = 2; i <= 5; ++i) metrics.Write("text " + std::to_string(i));
        PumpFor(200);
        EXPECT_EQ(gate->Writes, 1) << "a second write began while the first hung";
        EXPECT_TRUE(metrics.Busy());
        ::SetEvent(gate->Release.get());
        ASSERT_TRUE(PumpUntil([&] { return !metrics.Busy(); }, 3000));
        const std::lock_guard lock(gate->Lock);
        EXPECT_EQ(gate->Texts, (std::vector<std::string>{"first", "text 5"}));
    }
    EXPECT_EQ(gate->Writes, 2);
}
}  // namespace

// export prints the list as a file; apply makes the list match a file: what a dry run says is what
// the apply then does, a second apply of the same file changes nothing, and a refused file changes
// nothing at all.
TEST_F(ControlServiceTest, ExportThenApplyMakesTheListMatchTheFile)
{
    TAnswer answer = Ask(TVerb::Export);
    ASSERT_EQ(answer.Exit, kExitDone) << answer.Text;
    const std::wstring exported = answer.Text;
    EXPECT_NE(exported.find(L"\"delay\": 600"), std::wstring::npos) << exported;

    TRequest apply;
    apply.Verb = TVerb::Apply;
    apply.FileText = exported;
    auto sent = Send(RequestLine(apply));
    EXPECT_EQ(Wait(sent).Text, L"no change") << "export then apply";

    const std::wstring other = scratch_.CopyProgram(ProbeExe(), kCtlOther);
    auto quoted = [](std::wstring path) {
        for (size_t at = path.find(L'\\'); at != std::wstring::npos; at = path.find(L'\\', at + 2)) path.insert(at, 1, L'\\');
        return L"\"" + path + L"\"";
    };
    apply.FileText = L"[{\"path\": " + quoted(other) + L", \"delay\": 7},\n {\"path\": " + quoted(path_) +
                     L", \"arguments\": \"window\", \"delay\": 9, \"stopWait\": 1}]";
    apply.DryRun = true;
    sent = Send(RequestLine(apply));
    answer = Wait(sent);
    ASSERT_EQ(answer.Exit, kExitDone) << answer.Text;
    const std::wstring lines = answer.Text;
    EXPECT_NE(lines.find(L"added vivorin_ctl_other.exe"), std::wstring::npos) << lines;
    EXPECT_NE(lines.find(L"changed vivorin_ctl.exe: delay 600 -> 9"), std::wstring::npos) << lines;
    ASSERT_EQ(supervisor_->Count(), 1u) << "a dry run changes nothing";
    EXPECT_EQ(Program(0).Settings().Delay, 600);

    apply.DryRun = false;
    sent = Send(RequestLine(apply));
    answer = Wait(sent);
    EXPECT_EQ(answer.Text, lines);
    ASSERT_EQ(supervisor_->Count(), 2u);
    EXPECT_EQ(Program(0).Settings().Path, other);
    EXPECT_EQ(Program(0).Settings().Delay, 7);
    EXPECT_EQ(Program(1).Settings().Delay, 9);
    EXPECT_EQ(CountProcessesNamed(kCtlOther), 0) << "started though its options say not to";
    sent = Send(RequestLine(apply));
    EXPECT_EQ(Wait(sent).Text, L"no change");

    // An unknown key, named, and the list as it was.
    apply.FileText = L"[{\"path\": " + quoted(path_) + L", \"delayy\": 3}]";
    sent = Send(RequestLine(apply));
    answer = Wait(sent);
    EXPECT_EQ(answer.Exit, kExitUsage);
    EXPECT_NE(answer.Text.find(L"delayy"), std::wstring::npos) << answer.Text;
    EXPECT_EQ(supervisor_->Count(), 2u);
    apply.FileText = L"[]";
    sent = Send(RequestLine(apply));
    EXPECT_EQ(Wait(sent).Exit, kExitUsage) << "a file without programs would leave none";
    EXPECT_EQ(supervisor_->Count(), 2u);
}
