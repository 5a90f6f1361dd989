// The console-signal helper: its command line read strictly, and Vivorin.exe in its helper mode
// against real processes: what it answers for a line it cannot read, a program without a
// console, and one that is gone.
#include <gtest/gtest.h>
#include <windows.h>
#include <optional>
#include <string>
#include "app/process/ConsoleSignal.h"
#include "app/process/ConsoleSignalRules.h"
#include "app/process/ProcessExec.h"
#include "support/Processes.h"
#include "support/Pump.h"
#include "support/TestFiles.h"
#include "ui/Handles.h"

namespace {
struct SignalLineCase {
    const char* name;
    const wchar_t* line;
    std::optional<TConsoleSignalArgs> args;
};

TConsoleSignalArgs SignalArgs(unsigned long id, TConsoleEvent event, bool alone = false)
{
    return TConsoleSignalArgs{id, event, alone};
}

class ConsoleSignalLine : public ::testing::TestWithParam<SignalLineCase> {};

TEST_P(ConsoleSignalLine, IsReadStrictly)
{
    const SignalLineCase& c = GetParam();
    const auto args = ParseConsoleSignalCommandLine(c.line);
    ASSERT_EQ(args.has_value(), c.args.has_value());
    if (args) {
        EXPECT_EQ(args->ProcessId, c.args->ProcessId);
        EXPECT_EQ(args->Event, c.args->Event);
        EXPECT_EQ(args->Alone, c.args->Alone);
        // And written back as it was read.
        EXPECT_EQ(ParseConsoleSignalCommandLine(L"x.exe " + ConsoleSignalArguments(*args))->ProcessId, args->ProcessId);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Lines, ConsoleSignalLine,
    ::testing::Values(
        SignalLineCase{"CtrlC", L"\"C:\\Program Files\\V\\Vivorin.exe\" --console-signal 1234 ctrl-c",
                       SignalArgs(1234, TConsoleEvent::CtrlC)},
        SignalLineCase{"BreakUnquoted", L"Vivorin.exe --console-signal 8 ctrl-break", SignalArgs(8, TConsoleEvent::CtrlBreak)},
        SignalLineCase{"CloseAlone", L"V.exe  --console-signal\t77 close alone", SignalArgs(77, TConsoleEvent::Close, true)},
        SignalLineCase{"NoEvent", L"V.exe --console-signal 77", std::nullopt},
        SignalLineCase{"UnknownEvent", L"V.exe --console-signal 77 ctrl-z", std::nullopt},
        SignalLineCase{"ZeroId", L"V.exe --console-signal 0 ctrl-c", std::nullopt},
        SignalLineCase{"NotANumber", L"V.exe --console-signal 7x ctrl-c", std::nullopt},
        SignalLineCase{"TooBig", L"V.exe --console-signal 4294967296 ctrl-c", std::nullopt},
        SignalLineCase{"Extra", L"V.exe --console-signal 7 ctrl-c alone more", std::nullopt},
        SignalLineCase{"OpenQuote", L"\"V.exe --console-signal 7 ctrl-c", std::nullopt},
        SignalLineCase{"OtherMode", L"V.exe --relay 7 ctrl-c", std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ConsoleSignalLineKind, OnlyTheSwitchFirstIsTheHelpersLine)
{
    EXPECT_TRUE(IsConsoleSignalCommandLine(L"\"C:\\a b\\Vivorin.exe\" --console-signal"));
    EXPECT_TRUE(IsConsoleSignalCommandLine(L"Vivorin.exe --console-signal nonsense"));
    EXPECT_FALSE(IsConsoleSignalCommandLine(L"\"C:\\a b\\Vivorin.exe\""));
    EXPECT_FALSE(IsConsoleSignalCommandLine(L"Vivorin.exe /x --console-signal 1 ctrl-c"));
    EXPECT_FALSE(IsConsoleSignalCommandLine(L"\"C:\\--console-signal\\Vivorin.exe\""));
}

// Runs Vivorin.exe with `arguments`: its exit code and what it wrote to standard error.
unsigned long RunHelper(const std::wstring& arguments, std::string& error)
{
    return RunAndRead(BinFolder() + L"Vivorin.exe", arguments, error);
}

// A line the helper cannot read ends it at once with its own exit code and a line on standard
// error: never a window, never a Vivorin that reads the INI.
TEST(ConsoleSignalHelper, AnUnreadableLineEndsAtOnceWithItsCodeAndALine)
{
    for (const wchar_t* arguments : {L"--console-signal", L"--console-signal 12 ctrl-z", L"--console-signal x y z w"}) {
        SCOPED_TRACE(::testing::PrintToString(std::wstring(arguments)));
        std::string error;
        EXPECT_EQ(RunHelper(arguments, error), kConsoleSignalUnreadable);
        EXPECT_NE(error.find("console-signal mode: cannot read the command line"), std::string::npos) << error;
        ASSERT_FALSE(error.empty());
        EXPECT_EQ(error.back(), '\n');
    }
}

// A program with windows and no console, and a process that is gone: the helper says so by its
// exit code and sends nothing.
TEST(ConsoleSignalHelper, SaysWhenThereIsNoConsoleToJoin)
{
    TScratchFolder scratch(L"vivorin_signal");
    const wchar_t name[] = L"vivorin_signal_probe.exe";
    const std::wstring probe = scratch.CopyProgram(ProbeExe(), name);
    const TExecutableStart start = LaunchProcess(probe, L"window", L"", SW_SHOWNOACTIVATE);
    ASSERT_TRUE(start.Started());
    ::WaitForInputIdle(start.Process.get(), 5000);
    std::string error;
    EXPECT_EQ(RunHelper(L"--console-signal " + std::to_wstring(start.Id) + L" ctrl-c", error), kConsoleSignalNoConsole);
    EXPECT_EQ(::WaitForSingleObject(start.Process.get(), 0), static_cast<DWORD>(WAIT_TIMEOUT)) << "it was ended";
    KillAllNamed(name);
    const unsigned long gone = RunHelper(L"--console-signal " + std::to_wstring(start.Id) + L" ctrl-c", error);
    EXPECT_NE(gone, kConsoleSignalSent);
    EXPECT_NE(gone, kConsoleSignalUnreadable);
}
}  // namespace
