// The health checks as they run: each kind of answer read from a real server, port or file;
// a hung server abandoned at the timeout while this thread goes on; a check whose owner went;
// and a program's watch that restarts it after its failures in a row, not before and not in
// its grace, and counts anew after the restart.
#include <gtest/gtest.h>
#include <windows.h>
#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <vector>
#include "app/control/ControlClient.h"
#include "app/control/ControlPipe.h"
#include "app/control/ControlProtocol.h"
#include "app/watch/HealthProbe.h"
#include "app/watch/ProgramWatch.h"
#include "support/HealthServer.h"
#include "support/Processes.h"
#include "support/Pump.h"
#include "support/TestFiles.h"
#include "ui/Handles.h"

namespace {
const wchar_t kHealthName[] = L"vivorin_health.exe";

// One check of `target`, waited for.
std::optional<TProbeResult> CheckOnce(THealthProbe& probe, TProbeKind kind, const std::wstring& target, int timeout)
{
    std::optional<TProbeResult> answer;
    probe.OnResult = [&](const TProbeResult& result) { answer = result; };
    if (!probe.Begin(ParseProbeTarget(kind, target), timeout)) return std::nullopt;
    PumpUntil([&] { return answer.has_value(); }, (timeout + 2) * 1000);
    return answer;
}

void SetWrittenSecondsAgo(const std::wstring& path, int seconds)
{
    FILETIME now{};
    ::GetSystemTimeAsFileTime(&now);
    ULARGE_INTEGER time{{now.dwLowDateTime, now.dwHighDateTime}};
    time.QuadPart -= static_cast<ULONGLONG>(seconds) * 10000000ull;
    const FILETIME written{time.LowPart, time.HighPart};
    const UniqueFileHandle file(::CreateFileW(path.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                              nullptr, OPEN_EXISTING, 0, nullptr));
    ::SetFileTime(file.get(), nullptr, nullptr, &written);
}

struct TProbeCase {
    const char* Name;
    TProbeKind Kind;
    std::wstring Target;
    TServerAnswer Answer;
    TProbeFailure Failure;
};

TEST(HealthProbe, ReadsEachKindOfAnswer)
{
    THealthServer server;
    TScratchFolder scratch(L"vivorin_probe");
    const std::wstring beat = scratch / L"beat.txt";
    WriteBytes(beat, "1");
    const std::wstring closed = std::to_wstring(ClosedPort());
    const std::wstring port = std::to_wstring(server.Port());
    // A refused connection on Windows comes after its retries (about 2 s); under Wine at once.
    const std::vector<TProbeCase> cases = {
        {"HTTP 200", TProbeKind::Http, server.Url(), TServerAnswer::Ok, TProbeFailure::None},
        {"HTTP 503", TProbeKind::Http, server.Url(), TServerAnswer::Unavailable, TProbeFailure::HttpStatus},
        {"HTTP to a closed port", TProbeKind::Http, L"http://127.0.0.1:" + closed + L"/", TServerAnswer::Ok,
         TProbeFailure::Refused},
        {"TCP accepted", TProbeKind::Tcp, port, TServerAnswer::Ok, TProbeFailure::None},
        // Whichever address the name gives first: the server listens on 127.0.0.1 alone.
        {"TCP by name", TProbeKind::Tcp, L"localhost:" + port, TServerAnswer::Ok, TProbeFailure::None},
        {"TCP to a closed port", TProbeKind::Tcp, L"127.0.0.1:" + closed, TServerAnswer::Ok, TProbeFailure::Refused},
        {"heartbeat just written", TProbeKind::Heartbeat, beat, TServerAnswer::Ok, TProbeFailure::None},
        {"no heartbeat file", TProbeKind::Heartbeat, scratch / L"none.txt", TServerAnswer::Ok, TProbeFailure::NoFile},
    };
    THealthProbe probe;
    for (const TProbeCase& c : cases) {
        SCOPED_TRACE(c.Name);
        server.SetAnswer(c.Answer);
        const auto answer = CheckOnce(probe, c.Kind, c.Target, 4);
        ASSERT_TRUE(answer.has_value());
        EXPECT_EQ(answer->Failure, c.Failure) << ::testing::PrintToString(answer->Detail);
        if (c.Failure == TProbeFailure::HttpStatus) {
            EXPECT_EQ(answer->HttpStatus, 503);
        }
    }
    SetWrittenSecondsAgo(beat, 100);
    const auto old = CheckOnce(probe, TProbeKind::Heartbeat, beat, 30);
    ASSERT_TRUE(old.has_value());
    EXPECT_EQ(old->Failure, TProbeFailure::NotWritten);
    EXPECT_NEAR(old->AgeSeconds, 100, 3);
}

// A check under way when its owner goes: the pool's side finishes on its own and touches
// nothing of it.
TEST(HealthProbe, ACheckOutlivesItsProbeHarmlessly)
{
    THealthServer server;
    server.SetAnswer(TServerAnswer::Silent);
    {
        THealthProbe probe;
        probe.OnResult = [](const TProbeResult&) { ADD_FAILURE() << "answered after it went"; };
        ASSERT_TRUE(probe.Begin(ParseProbeTarget(TProbeKind::Http, server.Url()), 1));
        ASSERT_TRUE(PumpUntil([&] { return server.Requests() == 1; }, 3000));
    }
    // The request's own timeout ends it a second later.
    PumpFor(1500);
}

// A heartbeat file on a share that does not answer: the read runs on the pool, so this thread
// serves its pipe meanwhile; the check is abandoned at its timeout, and no second read of the
// program begins while the first still hangs.
TEST(HealthProbe, AHeartbeatReadThatHangsLeavesTheThreadAnswering)
{
    struct TGate {
        UniqueHandle Release{::CreateEventW(nullptr, TRUE, FALSE, nullptr)};
        std::atomic<int> Reads{0};
    };
    // Shared with the pool's thread, which may outlive a failed assertion here.
    const auto gate = std::make_shared<TGate>();
    THealthProbe probe;
    probe.ReadHeartbeat = [gate](const TProbeTarget&, int timeoutSeconds) {
        ++gate->Reads;
        ::WaitForSingleObject(gate->Release.get(), 20000);
        return HeartbeatAnswer(true, 0, timeoutSeconds);
    };
    std::optional<TProbeResult> answer;
    probe.OnResult = [&](const TProbeResult& result) { answer = result; };
    const TProbeTarget target = ParseProbeTarget(TProbeKind::Heartbeat, L"\\\\host\\share\\beat.txt");
    ASSERT_TRUE(probe.Begin(target, 1));
    ASSERT_TRUE(PumpUntil([&] { return gate->Reads == 1; }, 3000));

    const std::wstring pipeName = L"\\\\.\\pipe\\VivorinProbeTest-" + std::to_wstring(::GetCurrentProcessId());
    TControlPipe pipe(pipeName, [](const std::string&, const TControlPipe::TClientLevel&, TControlPipe::TReply reply) {
        reply(AnswerLine({kExitDone, L"answered", {}, {}}));
    });
    ASSERT_TRUE(pipe.Serving());
    auto asked = std::async(std::launch::async, [pipeName] {
        std::string line;
        std::wstring error;
        SendControlRequest(pipeName, RequestLine(TRequest{TVerb::List}), line, error);
        return line;
    });
    ASSERT_TRUE(PumpUntil([&] { return asked.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }, 3000))
        << "the pipe did not answer while the read hung";
    EXPECT_EQ(ParseAnswer(asked.get()).value_or(TAnswer{}).Text, L"answered");
    EXPECT_FALSE(answer.has_value()) << "answered before the read came back or its timeout";

    ASSERT_TRUE(PumpUntil([&] { return answer.has_value(); }, 3000));
    EXPECT_EQ(answer->Failure, TProbeFailure::NoAnswer);
    EXPECT_FALSE(probe.Begin(target, 1)) << "a second read began while the first still hangs";
    EXPECT_EQ(gate->Reads, 1);

    ::SetEvent(gate->Release.get());
    ASSERT_TRUE(PumpUntil([&] { return probe.Begin(target, 1); }, 3000));
    answer.reset();
    ASSERT_TRUE(PumpUntil([&] { return answer.has_value(); }, 3000));
    EXPECT_TRUE(answer->Healthy());
    EXPECT_EQ(gate->Reads, 2);
}

// A server that accepts and never answers: the check is abandoned at its timeout as "no
// answer", and meanwhile this thread goes on taking its messages.
TEST(HealthCheckTiming, AHungServerIsAbandonedAtTheTimeout)
{
    THealthServer server;
    server.SetAnswer(TServerAnswer::Silent);
    THealthProbe probe;
    std::optional<TProbeResult> answer;
    probe.OnResult = [&](const TProbeResult& result) { answer = result; };
    const auto begun = std::chrono::steady_clock::now();
    ASSERT_TRUE(probe.Begin(ParseProbeTarget(TProbeKind::Http, server.Url()), 1));
    const auto begin = std::chrono::steady_clock::now() - begun;
    EXPECT_LT(begin, std::chrono::milliseconds(200)) << "the check held the thread";
    // Messages posted meanwhile are dispatched: the thread is free.
    int dispatched = 0;
    while (!answer && std::chrono::steady_clock::now() - begun < std::chrono::seconds(4)) {
        ::PostThreadMessageW(::GetCurrentThreadId(), WM_NULL, 0, 0);
        PumpFor(50);
        ++dispatched;
    }
    const auto took = std::chrono::steady_clock::now() - begun;
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(answer->Failure, TProbeFailure::NoAnswer);
    EXPECT_GE(took, std::chrono::milliseconds(900));
    EXPECT_LT(took, std::chrono::milliseconds(2500));
    EXPECT_GT(dispatched, 10);
}

class HealthWatch : public ::testing::Test {
protected:
    void SetUp() override { path_ = scratch_.CopyTarget(kHealthName); }
    void TearDown() override { KillAllNamed(kHealthName); }

    TScratchFolder scratch_{L"vivorin_healthwatch"};
    std::wstring path_;
};

// Answers 503: the first check falls in the grace, the next two count, the second of them
// restarts it; after the restart the count starts anew (in its grace again), and once the
// server answers 200 it is healthy and left alone.
TEST_F(HealthWatch, ANotHealthyProgramIsRestartedAfterItsFailuresInARow)
{
    THealthServer server;
    server.SetAnswer(TServerAnswer::Unavailable);
    const std::wstring history = scratch_ / L"history.log";
    TProgramWatch watch(history);
    TProgramSettings settings;
    settings.Path = path_;
    settings.Delay = 600;
    settings.StopWait = 1;
    settings.Probe = static_cast<int>(TProbeKind::Http);
    settings.ProbeTarget = server.Url();
    settings.ProbeEvery = 1;
    settings.ProbeTimeout = 1;
    settings.ProbeFails = 2;
    settings.ProbeGrace = 2;
    watch.SetSettings(settings);
    std::vector<std::wstring> rows;
    std::optional<int> requestsAtStop;
    watch.OnChanged = [&] {
        const std::wstring row = watch.RowStateText();
        const std::wstring suffix = row.substr(std::min(row.find(L','), row.size()));
        if (rows.empty() || rows.back() != suffix) rows.push_back(suffix);
        if (watch.Stopping() && !requestsAtStop) requestsAtStop = server.Requests();
    };
    ASSERT_EQ(watch.RunNow(), L"");
    ASSERT_TRUE(PumpUntil([&] { return watch.Restarts() == 1 && watch.Life() == TLife::Running; }, 10000));
    EXPECT_EQ(requestsAtStop, 3) << "one check in the grace, then two failures in a row";
    EXPECT_EQ(CountProcessesNamed(kHealthName), 1);
    const std::vector<std::wstring> before{L", starting", L", not healthy (1 of 2)", L", not healthy (2 of 2)"};
    ASSERT_GE(rows.size(), 3u);
    EXPECT_EQ(std::vector<std::wstring>(rows.begin(), rows.begin() + 3), before);
    EXPECT_EQ(watch.RowStateText().substr(watch.RowStateText().find(L',')), L", starting") << "counted anew";
    EXPECT_FALSE(watch.HealthyNow());

    server.SetAnswer(TServerAnswer::Ok);
    ASSERT_TRUE(PumpUntil([&] { return watch.HealthyNow(); }, 3000));
    EXPECT_NE(watch.RowStateText().find(L", healthy"), std::wstring::npos);
    PumpFor(1200);
    EXPECT_EQ(watch.Restarts(), 1) << "a healthy program was restarted";
    bool recorded = false;
    for (const auto& [event, details] : HistoryRecords(history))
        if (event == L"Not healthy") {
            EXPECT_EQ(details, L"HTTP 503 at 2 checks");
            recorded = true;
        }
    EXPECT_TRUE(recorded) << "no Not healthy in the history";
}
// A program's heartbeat file given relative lies in its Start in folder: found there, whatever
// this process's current folder is.
TEST_F(HealthWatch, ARelativeHeartbeatFileIsReadInTheStartInFolder)
{
    WriteBytes(scratch_ / L"beat.txt", "1");
    TProgramWatch watch(scratch_ / L"history.log");
    TProgramSettings settings;
    settings.Path = path_;
    settings.StartIn = scratch_.Path();
    settings.Delay = 600;
    settings.StopWait = 1;
    settings.Probe = static_cast<int>(TProbeKind::Heartbeat);
    settings.ProbeTarget = L"beat.txt";
    settings.ProbeEvery = 1;
    settings.ProbeTimeout = 30;
    settings.ProbeGrace = 0;
    watch.SetSettings(settings);
    ASSERT_EQ(watch.RunNow(), L"");
    EXPECT_TRUE(PumpUntil([&] { return watch.HealthyNow(); }, 5000)) << ::testing::PrintToString(watch.RowStateText());
    ASSERT_TRUE(watch.Stop());
    PumpUntil([&] { return !watch.Stopping(); }, 5000);
}

}  // namespace

namespace {
class ScheduleWatch : public HealthWatch {};

// Every hour from its start, on a wall clock the case sets: moved to a second before the time,
// the restart comes and the history says so; the next time counts from the new start; a time
// the clock jumped past is not made up.
TEST_F(ScheduleWatch, ARunningProgramIsRestartedAtItsTimeAndAPassedOneIsNotMadeUp)
{
    const std::wstring history = scratch_ / L"history.log";
    TProgramWatch watch(history);
    long long now = 2'000'000'000;
    watch.WallClock = [&] { return now; };
    TProgramSettings settings;
    settings.Path = path_;
    settings.Delay = 600;
    settings.StopWait = 1;
    settings.RestartEvery = 1;
    watch.SetSettings(settings);
    EXPECT_FALSE(watch.ScheduledRestartAt().has_value()) << "a program that does not run has no time";
    ASSERT_EQ(watch.RunNow(), L"");
    EXPECT_EQ(watch.ScheduledRestartAt(), now + 3600);

    now += 3599;
    watch.ClockChanged();
    EXPECT_EQ(watch.ScheduledRestartAt(), now + 1);
    ASSERT_TRUE(PumpUntil([&] { return watch.Restarts() == 1 && watch.Life() == TLife::Running; }, 5000));
    EXPECT_EQ(watch.ScheduledRestartAt(), now + 3600) << "from the new start";
    bool recorded = false;
    for (const auto& [event, details] : HistoryRecords(history))
        if (event == L"Scheduled restart") {
            EXPECT_EQ(details, L"every 1 h");
            recorded = true;
        }
    EXPECT_TRUE(recorded);

    // The clock jumps three hours on: the times passed meanwhile are not made up.
    now += 3 * 3600 + 10;
    watch.ClockChanged();
    EXPECT_EQ(watch.ScheduledRestartAt(), now - 10 + 3600);
    PumpFor(300);
    EXPECT_EQ(watch.Restarts(), 1);
}
}  // namespace
