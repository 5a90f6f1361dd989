// vivorinctl's command line.
#include <gtest/gtest.h>
#include "app/control/CtlCommandLine.h"

namespace {
// Checks two steps of the control command line with tables of cases. ParseCtlCommandLine turns a
// list of arguments into a command, which holds a request for one verb, holds an error text, or
// stands for help or the version. ChooseSession turns a list of sessions, the own session and an
// optional wanted one into a session, or into an exit code with a text. Expected requests start
// from a default TRequest, and a case then sets just the fields its options change.
TRequest CtlRequest(TVerb verb, std::wstring name = {})
{
    TRequest request;
    request.Verb = verb;
    request.Name = std::move(name);
    return request;
}
}  // namespace

TEST(CtlCommandLineTest, EachVerbWithItsOptionsBecomesItsRequest)
{
    TRequest add = CtlRequest(TVerb::Add);
    // The program goes into Path here, while start, stop and status put theirs into Name.
    add.Path = L"srv.exe";
    // The whole text is the single value of --args: its leading dashes and its "-n 2" must not be
    // read as options of add.
    add.Arguments = L"--port 80 -n 2";
    add.Delay = 5;
    TRequest noWait = CtlRequest(TVerb::Restart, L"srv.exe");
    noWait.Wait = false;
    // Of "history -n 50 2", 50 is the value of -n, and the 2 left over is the program's name, kept
    // as text.
    TRequest history = CtlRequest(TVerb::History, L"2");
    history.Lines = 50;
    TRequest output = CtlRequest(TVerb::Output, L"srv");
    output.Lines = 7;
    TRequest metrics = CtlRequest(TVerb::Metrics);
    metrics.Folder = L"C:\\prom";
    TRequest apply = CtlRequest(TVerb::Apply);
    apply.Path = L"programs.json";
    // Copied after Path is set, so both apply cases expect the same file and differ in the two
    // flags alone.
    TRequest dryApply = apply;
    dryApply.DryRun = true;
    dryApply.RestartChanged = true;
    const struct {
        std::vector<std::wstring> Args;
        // The session is not part of the request: "--session 3 export" expects the same one as
        // plain "export". Json and Follow are also kept beside the request, in the command.
        TRequest Expected;
        bool Json = false;
        bool Follow = false;
    } cases[] = {
        {{L"list"}, CtlRequest(TVerb::List)},
        {{L"list", L"--json"}, CtlRequest(TVerb::List), true},
        {{L"status", L"srv.exe"}, CtlRequest(TVerb::Status, L"srv.exe")},
        {{L"start", L"1"}, CtlRequest(TVerb::Start, L"1")},
        {{L"stop", L"C:\\a b\\srv.exe"}, CtlRequest(TVerb::Stop, L"C:\\a b\\srv.exe")},
        {{L"restart", L"--no-wait", L"srv.exe"}, noWait},
        {{L"add", L"srv.exe", L"--args", L"--port 80 -n 2", L"--delay", L"5"}, add},
        {{L"remove", L"3"}, CtlRequest(TVerb::Remove, L"3")},
        {{L"history"}, CtlRequest(TVerb::History)},
        {{L"history", L"-n", L"50", L"2"}, history},
        {{L"output", L"srv", L"-n", L"7", L"-f"}, output, false, true},
        {{L"metrics", L"C:\\prom"}, metrics},
        {{L"metrics", L"off"}, CtlRequest(TVerb::Metrics)},
        {{L"export"}, CtlRequest(TVerb::Export)},
        {{L"apply", L"programs.json"}, apply},
        {{L"apply", L"--dry-run", L"programs.json", L"--restart-changed"}, dryApply},
        {{L"--session", L"3", L"export"}, CtlRequest(TVerb::Export)},
    };
    for (const auto& c : cases) {
        const TCtlCommand command = ParseCtlCommandLine(c.Args);
        SCOPED_TRACE(::testing::PrintToString(c.Args));
        // A command of another kind ends the whole test here, so the cases after it do not run;
        // the trace set just before names the arguments that failed.
        ASSERT_EQ(command.Kind, TCtlCommand::TKind::Request) << ::testing::PrintToString(command.Error);
        EXPECT_EQ(command.Request, c.Expected);
        EXPECT_EQ(command.Json, c.Json);
        EXPECT_EQ(command.Follow, c.Follow);
    }
}

TEST(CtlCommandLineTest, UsageErrorsSayWhatIsWrong)
{
    // Options are checked against their verb: --no-wait is accepted for restart but unknown for
    // list. The word after --delay is taken as its value even with a leading dash, so "--delay -1"
    // fails on the range and not as an unknown option.
    const struct {
        std::vector<std::wstring> Args;
        const wchar_t* Error;
    } cases[] = {
        {{}, L"No command given."},
        {{L"reboot"}, L"Unknown command \"reboot\"."},
        {{L"status"}, L"status needs a program's name."},
        {{L"add"}, L"add needs a program's path."},
        {{L"metrics"}, L"metrics needs a folder, or off."},
        {{L"stop", L"a", L"b"}, L"Too many arguments for stop."},
        {{L"list", L"x"}, L"Too many arguments for list."},
        {{L"list", L"--no-wait"}, L"Unknown option \"--no-wait\" for list."},
        {{L"status", L"a", L"--json"}, L"Unknown option \"--json\" for status."},
        {{L"history", L"-n"}, L"-n needs a number of lines from 1 to 10000."},
        {{L"history", L"-n", L"0"}, L"-n needs a number of lines from 1 to 10000."},
        {{L"output", L"a", L"-n", L"x"}, L"-n needs a number of lines from 1 to 10000."},
        {{L"add", L"a.exe", L"--delay", L"-1"}, L"--delay needs a number of seconds from 1 to 1000000."},
        {{L"add", L"a.exe", L"--args"}, L"--args needs the arguments' text."},
        {{L"apply"}, L"apply needs a program file."},
        {{L"export", L"x.json"}, L"Too many arguments for export."},
        {{L"export", L"--dry-run"}, L"Unknown option \"--dry-run\" for export."},
        {{L"list", L"--session"}, L"--session needs a session number."},
        {{L"list", L"--session", L"x"}, L"--session needs a session number."},
    };
    for (const auto& c : cases) {
        const TCtlCommand command = ParseCtlCommandLine(c.Args);
        EXPECT_EQ(command.Kind, TCtlCommand::TKind::Error) << ::testing::PrintToString(c.Args);
        EXPECT_EQ(command.Error, c.Error) << ::testing::PrintToString(c.Args);
    }
    EXPECT_EQ(ParseCtlCommandLine({L"--help"}).Kind, TCtlCommand::TKind::Help);
    // No program name is given, yet the result is Help and not a usage error.
    EXPECT_EQ(ParseCtlCommandLine({L"stop", L"--help"}).Kind, TCtlCommand::TKind::Help);
    EXPECT_EQ(ParseCtlCommandLine({L"--version"}).Kind, TCtlCommand::TKind::Version);
}

TEST(CtlCommandLineTest, SessionIsReadAnywhereOnTheLine)
{
    EXPECT_EQ(ParseCtlCommandLine({L"list"}).Session, std::nullopt);
    EXPECT_EQ(ParseCtlCommandLine({L"--session", L"2", L"list"}).Session, 2ul);
    // 0 is a session number like the others, so code that reads Session must ask whether it holds
    // a value, not whether it is nonzero.
    EXPECT_EQ(ParseCtlCommandLine({L"status", L"a.exe", L"--session", L"0"}).Session, 0ul);
    EXPECT_EQ(ParseCtlCommandLine({L"status", L"a.exe", L"--session", L"0"}).Request.Name, L"a.exe");
}

TEST(CtlCommandLineTest, ItsOwnSessionsVivorinFirstElseTheOnlyOneElseItAsks)
{
    const struct {
        std::vector<unsigned long> Sessions;
        unsigned long Own;
        // A wanted session goes before the own one and has no fallback: with {1}, own 1 and wanted
        // 4, the result is an error and not session 1. Without it, the own session wins wherever
        // it stands in the list, as in {2, 1, 5}, and then a sole other one. Several others give a
        // usage error that names them in rising order, {5, 3} as "3, 5".
        std::optional<unsigned long> Wanted;
        std::optional<unsigned long> Chosen;
        int Exit;
        const wchar_t* Text;
    } cases[] = {
        {{}, 1, {}, {}, kExitNoVivorin, L"Vivorin is not running."},
        {{1}, 1, {}, 1ul, kExitDone, L""},
        {{2, 1, 5}, 1, {}, 1ul, kExitDone, L""},
        {{3}, 0, {}, 3ul, kExitDone, L""},  // an SSH session finds the desktop's Vivorin
        {{5, 3}, 0, {}, {}, kExitUsage, L"Vivorin runs for you in several sessions: 3, 5. Choose one with --session N."},
        {{5, 3}, 0, 5ul, 5ul, kExitDone, L""},
        {{1, 3}, 1, 3ul, 3ul, kExitDone, L""},
        {{1}, 1, 4ul, {}, kExitNoVivorin, L"Vivorin is not running in session 4."},
    };
    for (const auto& c : cases) {
        const TSessionChoice choice = ChooseSession(c.Sessions, c.Own, c.Wanted);
        SCOPED_TRACE(::testing::PrintToString(c.Sessions));
        EXPECT_EQ(choice.Session, c.Chosen);
        EXPECT_EQ(choice.Exit, c.Exit);
        EXPECT_EQ(choice.Text, c.Text);
    }
}
