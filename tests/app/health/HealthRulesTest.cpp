// The health check's rules: what a target says, the failures in a row with the grace after a
// start, and the texts the history and the row show.
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "app/watch/HealthRules.h"

namespace {
// One text to be read as a target of the given kind. A null Host marks a text that must be
// refused, and the loop then leaves Port unchecked. Heartbeat rows expect an empty host and port
// 0, because their target is a file.
struct TTargetCase {
    TProbeKind Kind;
    const wchar_t* Text;
    const wchar_t* Host;  // nullptr: cannot be read
    int Port;
};

// Parsing and ProbeConfigured have to agree: a text counts as configured exactly when it parses
// without an error.
TEST(HealthRules, TargetsAreReadOrSayWhyNot)
{
    const std::vector<TTargetCase> cases = {
        {TProbeKind::Tcp, L"8080", L"127.0.0.1", 8080},
        {TProbeKind::Tcp, L" 8080 ", L"127.0.0.1", 8080},
        {TProbeKind::Tcp, L"db.local:5432", L"db.local", 5432},
        {TProbeKind::Tcp, L"[::1]:443", L"::1", 443},
        {TProbeKind::Tcp, L"", nullptr, 0},
        {TProbeKind::Tcp, L"db.local", nullptr, 0},
        {TProbeKind::Tcp, L"db.local:", nullptr, 0},
        {TProbeKind::Tcp, L":80", nullptr, 0},
        {TProbeKind::Tcp, L"0", nullptr, 0},
        {TProbeKind::Tcp, L"65536", nullptr, 0},
        {TProbeKind::Tcp, L"host:8o", nullptr, 0},
        {TProbeKind::Http, L"http://127.0.0.1:8080/health", L"127.0.0.1", 8080},
        {TProbeKind::Http, L"HTTPS://example.org", L"example.org", 443},
        {TProbeKind::Http, L"http://user:pw@example.org/x?y", L"example.org", 80},
        {TProbeKind::Http, L"example.org", nullptr, 0},
        {TProbeKind::Http, L"ftp://example.org", nullptr, 0},
        {TProbeKind::Http, L"http://", nullptr, 0},
        {TProbeKind::Http, L"http:///path", nullptr, 0},
        {TProbeKind::Http, L"http://host:99999/", nullptr, 0},
        {TProbeKind::Heartbeat, L"C:\\run\\beat.txt", L"", 0},
        {TProbeKind::Heartbeat, L"  ", nullptr, 0},
    };
    for (const TTargetCase& c : cases) {
        const TProbeTarget target = ParseProbeTarget(c.Kind, c.Text);
        SCOPED_TRACE(::testing::PrintToString(std::wstring(c.Text)));
        // Refused rows must leave the loop here, since the comparison with Host below cannot take
        // a null pointer.
        if (!c.Host) {
            EXPECT_FALSE(target.Error.empty());
            EXPECT_FALSE(ProbeConfigured(static_cast<int>(c.Kind), c.Text));
            continue;
        }
        EXPECT_EQ(target.Error, L"");
        EXPECT_EQ(target.Host, c.Host);
        EXPECT_EQ(target.Port, c.Port);
        EXPECT_TRUE(ProbeConfigured(static_cast<int>(c.Kind), c.Text));
    }
    // The table only asks that some error is given; these pin the wording itself.
    EXPECT_EQ(ParseProbeTarget(TProbeKind::Tcp, L"db.local").Error, L"no port");
    EXPECT_EQ(ParseProbeTarget(TProbeKind::Http, L"example.org").Error, L"not an http:// or https:// address");
    EXPECT_EQ(ParseProbeTarget(TProbeKind::Heartbeat, L"").Error, L"no file");
    EXPECT_FALSE(ProbeConfigured(0, L"8080")) << "no check without a kind";
}

// A relative heartbeat file lies in the program's Start in folder, or in the program's own
// folder without one; never in Vivorin's current folder.
TEST(HealthRules, ARelativeHeartbeatFileLiesWhereTheProgramRuns)
{
    struct TCase {
        std::wstring File, StartIn, Program, Expected;
    };
    const TCase cases[] = {
        {L"beat.txt", L"D:\\Work", L"C:\\Apps\\srv.exe", L"D:\\Work\\beat.txt"},
        {L"beat.txt", L"D:\\Work\\", L"C:\\Apps\\srv.exe", L"D:\\Work\\beat.txt"},
        {L"logs\\beat.txt", L"", L"C:\\Apps\\srv.exe", L"C:\\Apps\\logs\\beat.txt"},
        {L".\\beat.txt", L"", L"C:\\Apps\\srv.exe", L"C:\\Apps\\beat.txt"},
        {L"..\\beat.txt", L"D:\\Work", L"C:\\Apps\\srv.exe", L"D:\\Work\\..\\beat.txt"},
        {L"  \"beat.txt\"  ", L"D:\\Work", L"C:\\Apps\\srv.exe", L"D:\\Work\\beat.txt"},  // copied as a path
        {L"E:\\beat.txt", L"D:\\Work", L"C:\\Apps\\srv.exe", L"E:\\beat.txt"},               // full: as it is
        {L"\"E:\\x y\\beat.txt\"", L"", L"C:\\Apps\\srv.exe", L"E:\\x y\\beat.txt"},
        {L"\\\\host\\share\\beat.txt", L"D:\\Work", L"C:\\Apps\\srv.exe", L"\\\\host\\share\\beat.txt"},
        {L"\\beat.txt", L"D:\\Work", L"C:\\Apps\\srv.exe", L"\\beat.txt"},  // rooted on the current drive
        {L"beat.txt", L"", L"srv.exe", L"beat.txt"},  // no folder known: left as typed
    };
    for (const TCase& c : cases)
        EXPECT_EQ(HeartbeatFileIn(c.File, c.StartIn, c.Program), c.Expected) << ::testing::PrintToString(c.File);

    // The same rule reached through a program's settings: with StartIn empty the folder comes from
    // Path, and once StartIn is set it wins.
    TProgramSettings settings;
    settings.Path = L"C:\\Apps\\srv.exe";
    settings.Probe = static_cast<int>(TProbeKind::Heartbeat);
    settings.ProbeTarget = L"beat.txt";
    EXPECT_EQ(ProgramProbeTarget(settings).File, L"C:\\Apps\\beat.txt");
    settings.StartIn = L"D:\\Work";
    EXPECT_EQ(ProgramProbeTarget(settings).File, L"D:\\Work\\beat.txt");
    // Other kinds keep their targets as typed.
    settings.Probe = static_cast<int>(TProbeKind::Tcp);
    // StartIn is still set here, so a folder wrongly put before the target would leave no readable
    // port.
    settings.ProbeTarget = L"8080";
    EXPECT_EQ(ProgramProbeTarget(settings).Port, 8080);
}

TEST(HealthRules, AnswersAndTheirTexts)
{
    const TProbeTarget web = ParseProbeTarget(TProbeKind::Http, L"http://127.0.0.1:8080/");
    const TProbeTarget port = ParseProbeTarget(TProbeKind::Tcp, L"8080");
    const TProbeTarget beat = ParseProbeTarget(TProbeKind::Heartbeat, L"C:\\run\\beat.txt");
    // Healthy runs from 200 to 399, so a redirect passes; both edges are tried from each side.
    EXPECT_TRUE(HttpAnswer(200).Healthy());
    EXPECT_TRUE(HttpAnswer(399).Healthy());
    EXPECT_FALSE(HttpAnswer(199).Healthy());
    EXPECT_FALSE(HttpAnswer(400).Healthy());
    // The last two arguments are the timeout in seconds and the failures in a row. An HTTP status
    // shows only the second, while "no answer" below shows both.
    EXPECT_EQ(NotHealthyText(HttpAnswer(503), web, 5, 3), L"HTTP 503 at 3 checks");
    TProbeResult silent;
    silent.Failure = TProbeFailure::NoAnswer;
    EXPECT_EQ(NotHealthyText(silent, web, 5, 3), L"no answer within 5 s at 3 checks");
    TProbeResult refused;
    refused.Failure = TProbeFailure::Refused;
    // The target was typed as 8080 alone; the text shows the host that parsing filled in.
    EXPECT_EQ(NotHealthyText(refused, port, 5, 3), L"connection refused by 127.0.0.1:8080 at 3 checks");
    EXPECT_EQ(NotHealthyText(refused, port, 5, 1), L"connection refused by 127.0.0.1:8080 at 1 check");
    // The age is cut, not rounded: 95.7 gives 95. The folder is left off, and so is the number of
    // checks, as the age already says how long it has lasted.
    EXPECT_EQ(NotHealthyText(HeartbeatAnswer(true, 95.7, 30), beat, 30, 3), L"beat.txt not written for 95 s");
    EXPECT_EQ(ProbeFailureText(HeartbeatAnswer(false, 0, 30), beat, 30), L"beat.txt not found");
    // The limit is inclusive: an age equal to the timeout is still healthy.
    EXPECT_TRUE(HeartbeatAnswer(true, 30, 30).Healthy());
    EXPECT_TRUE(HeartbeatAnswer(true, -50, 30).Healthy()) << "a clock put back is no old file";
}

// Each answer in turn: healthy (true) or failed, at a time after the start; the fails in a row
// after each, and the answer that brings the restart.
struct TCountCase {
    const char* Name;
    int Grace;
    int Fails;
    // Seconds after the start, then whether the check was healthy.
    std::vector<std::pair<double, bool>> Answers;
    // One entry per answer: the loop indexes it without a bounds check, so a shorter list would be
    // read past its end.
    std::vector<int> FailsInRow;
    int RestartAt;  // index of the answer that brings the restart; -1: none
    // The row's text after the last answer.
    const wchar_t* Row;
};

TEST(HealthRules, FailuresInARowWithTheGraceAfterAStart)
{
    // With a grace of 30 the failure at 29 is ignored and the one at 30 counts, so with a limit of
    // 2 the one at 40, index 4, brings the restart. A success at 10 ends the grace early, and the
    // failure at 15 then counts.
    const std::vector<TCountCase> cases = {
        {"healthy left alone", 0, 3, {{1, true}, {2, true}, {3, true}}, {0, 0, 0}, -1, L", healthy"},
        {"three in a row", 0, 3, {{1, false}, {2, false}, {3, false}}, {1, 2, 3}, 2, L", not healthy (3 of 3)"},
        {"a success in between starts the count again", 0, 3,
         {{1, false}, {2, false}, {3, true}, {4, false}, {5, false}}, {1, 2, 0, 1, 2}, -1, L", not healthy (2 of 3)"},
        {"failures in the grace do not count", 30, 2, {{10, false}, {20, false}, {29, false}, {30, false}, {40, false}},
         {0, 0, 0, 1, 2}, 4, L", not healthy (2 of 2)"},
        {"the first success ends the grace", 30, 2, {{5, false}, {10, true}, {15, false}, {20, false}}, {0, 0, 1, 2}, 3,
         L", not healthy (2 of 2)"},
        {"starting until a check succeeds or counts", 30, 3, {{5, false}, {10, false}}, {0, 0}, -1, L", starting"},
        {"one failure restarts at once", 0, 1, {{1, false}}, {1}, 0, L", not healthy (1 of 1)"},
    };
    for (const TCountCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // Starting at 1000 rather than 0 shows that the grace is measured from the run's start: an
        // answer at 1029 is 29 seconds in.
        THealthCount count = NewHealthRun(1000);
        int restartAt = -1;
        for (size_t i = 0; i < c.Answers.size(); ++i) {
            const THealthStep step =
                CountProbe(count, c.Answers[i].second, 1000 + c.Answers[i].first, c.Grace, c.Fails);
            EXPECT_EQ(count.FailsInRow, c.FailsInRow[i]) << "answer " << i;
            // Keeps the first answer that asks for a restart; a later one would not overwrite it.
            if (step.RestartDue && restartAt < 0) restartAt = static_cast<int>(i);
        }
        EXPECT_EQ(restartAt, c.RestartAt);
        EXPECT_EQ(HealthRowText(count, c.Fails), c.Row);
    }
    // A new run forgets the last one's failures, and its grace begins again.
    THealthCount count = NewHealthRun(0);
    // 100 seconds in, past the grace of 30, so this failure counts and leaves something to forget.
    CountProbe(count, false, 100, 30, 3);
    count = NewHealthRun(200);
    // Only 10 seconds into the new run. Measured from the old start, 210 would lie outside the
    // grace and count.
    EXPECT_FALSE(CountProbe(count, false, 210, 30, 3).Counted);
    EXPECT_EQ(HealthRowText(count, 3), L", starting");
    // Starting is not yet healthy; it takes a success, which may come within the grace, as at 215
    // below.
    EXPECT_FALSE(HealthyNow(count));
    CountProbe(count, true, 215, 30, 3);
    EXPECT_TRUE(HealthyNow(count));
}
}  // namespace
