// The output file's rules: the line's form, the cut of long lines and the waiting part, the
// rolled files, what is kept while nothing can be written, the default names and the relay's
// command line.
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "app/output/OutputRules.h"

namespace {
using TTexts = std::vector<std::string>;

TEST(OutputRules, StampsAndMarksEachLine)
{
    const std::string stamp = OutputStampText({2026, 12, 8, 2, 3, 4, 5});
    EXPECT_EQ(stamp, "2026-12-08 02:03:04.005");
    EXPECT_EQ(OutputLine(stamp, TOutputStream::Out, "hello"), "2026-12-08 02:03:04.005\tout\thello\r\n");
    EXPECT_EQ(OutputLine(stamp, TOutputStream::Err, "\xC3\xA9 as it came\t"), "2026-12-08 02:03:04.005\terr\t\xC3\xA9 as it came\t\r\n");
    EXPECT_EQ(OutputLine(stamp, TOutputStream::Own, OutputStartedText(1234)),
              "2026-12-08 02:03:04.005\t---\tstarted, process 1234\r\n");
    EXPECT_EQ(OutputEndedText(3), "ended, exit code 3");
    EXPECT_EQ(OutputEndedText(0xC0000005), "ended, exit code 3221225477 (0xC0000005)");
    EXPECT_EQ(OutputEndedText(std::nullopt), "ended, exit code unknown");
    EXPECT_EQ(OutputGapText(11.6, "Access is denied.", 0), "could not write the file for 12 s (Access is denied.)");
    EXPECT_EQ(OutputGapText(2, "Disk full", 4096), "could not write the file for 2 s (Disk full); 4096 bytes of output lost");
}

TEST(OutputRules, CutsLinesAtTheirEndOrAt64KiBAndKeepsTheRestWaiting)
{
    struct TCase {
        std::vector<std::string> Chunks;
        TTexts Lines;
        std::string Waiting;
    };
    const std::string full(kOutputLineBytes, 'a');
    const TCase cases[] = {
        {{"one\r\ntwo\n"}, {"one", "two"}, ""},
        {{"par", "tial\r", "\nnext"}, {"partial"}, "next"},
        {{"\n\r\n"}, {"", ""}, ""},
        {{"a\rb\n"}, {"a\rb"}, ""},  // a CR inside a line is its text
        {{full + "b\n"}, {full, "b"}, ""},
        {{full.substr(1), "aa", "zz"}, {full}, "azz"},
        {{full}, {full}, ""},
    };
    for (const TCase& c : cases) {
        TLineSplitter splitter;
        TTexts lines;
        for (const std::string& chunk : c.Chunks) splitter.Feed(chunk, 0, lines);
        EXPECT_EQ(lines.size(), c.Lines.size());
        EXPECT_TRUE(lines == c.Lines) << testing::PrintToString(c.Chunks).substr(0, 80);
        std::string waiting;
        EXPECT_EQ(splitter.TakePartial(0, 0, true, waiting), !c.Waiting.empty());
        EXPECT_EQ(waiting, c.Waiting);
    }
}

TEST(OutputRules, AWaitingPartIsDueASpanAfterItsFirstByte)
{
    TLineSplitter splitter;
    TTexts lines;
    std::string text;
    EXPECT_EQ(splitter.PartialDueAt(1000), std::nullopt);
    splitter.Feed("Password: ", 5000, lines);
    splitter.Feed("x", 5600, lines);  // more without a line end: still due from the first byte
    EXPECT_EQ(splitter.PartialDueAt(1000), 6000);
    EXPECT_FALSE(splitter.TakePartial(5999, 1000, false, text));
    EXPECT_TRUE(splitter.TakePartial(6000, 1000, false, text));
    EXPECT_EQ(text, "Password: x");
    // What follows is a line of its own, due from its own first byte.
    splitter.Feed("rest\nmore", 7000, lines);
    EXPECT_EQ(lines, TTexts{"rest"});
    EXPECT_EQ(splitter.PartialDueAt(250), 7250);
}

TEST(OutputRules, RollsBeforeAWriteWouldPassTheSizeAndMovesTheOlderFilesUp)
{
    EXPECT_FALSE(OutputNeedsRoll(0, 5000, 1000));  // an empty file takes a long line
    EXPECT_FALSE(OutputNeedsRoll(990, 10, 1000));
    EXPECT_TRUE(OutputNeedsRoll(990, 11, 1000));
    EXPECT_EQ(RolledOutputPath(L"C:\\x.y\\server.exe.log", 1), L"C:\\x.y\\server.exe.1.log");
    EXPECT_EQ(RolledOutputPath(L"C:\\x.y\\out", 12), L"C:\\x.y\\out.12");
    const std::vector<TRollStep> three = {{L"C:\\o\\a.3.log", L""},
                                          {L"C:\\o\\a.2.log", L"C:\\o\\a.3.log"},
                                          {L"C:\\o\\a.1.log", L"C:\\o\\a.2.log"},
                                          {L"C:\\o\\a.log", L"C:\\o\\a.1.log"}};
    EXPECT_EQ(OutputRollSteps(L"C:\\o\\a.log", 3), three);
    EXPECT_EQ(OutputRollSteps(L"C:\\o\\a.log", 1),
              (std::vector<TRollStep>{{L"C:\\o\\a.1.log", L""}, {L"C:\\o\\a.log", L"C:\\o\\a.1.log"}}));
    EXPECT_EQ(OutputRollSteps(L"C:\\o\\a.log", 0), (std::vector<TRollStep>{{L"C:\\o\\a.log", L""}}));
}

TEST(OutputRules, TheBacklogDropsItsOldestWholeLinesAndCountsThem)
{
    TOutputBacklog backlog;
    for (const char* line : {"aaaa", "bbbb", "cccc"}) AddToOutputBacklog(backlog, line, 8);
    EXPECT_EQ(backlog.Text, "bbbbcccc");
    EXPECT_EQ(backlog.Lengths, (std::deque<std::size_t>{4, 4}));
    EXPECT_EQ(backlog.Dropped, 4u);
    // A write that stopped inside a line leaves the rest of it.
    TakeFromOutputBacklog(backlog, 5);
    EXPECT_EQ(backlog.Text, "ccc");
    EXPECT_EQ(backlog.Lengths, std::deque<std::size_t>{3});
    AddToOutputBacklog(backlog, std::string(20, 'x'), 8);  // the newest stays, however long
    EXPECT_EQ(backlog.Lengths, std::deque<std::size_t>{20});
    EXPECT_EQ(backlog.Dropped, 7u);
    TakeFromOutputBacklog(backlog, 20);
    EXPECT_TRUE(backlog.Text.empty() && backlog.Lengths.empty());
}

TEST(OutputRules, TheDefaultFileIsNamedAfterTheProgramAndASecondOfThatNameGetsANumber)
{
    EXPECT_EQ(OutputFileName(L"C:\\Games\\server.exe", 1), L"server.exe.log");
    EXPECT_EQ(OutputFileName(L"C:\\Games\\server.exe", 2), L"server.exe-2.log");
    EXPECT_EQ(OutputFileName(L"", 1), L"program.log");
    const std::wstring folder = L"C:\\Data\\Output\\";
    EXPECT_EQ(ChooseOutputPath(folder, L"D:\\a\\server.exe", {}), folder + L"server.exe.log");
    EXPECT_EQ(ChooseOutputPath(folder, L"D:\\b\\server.exe", {L"c:/data/output/SERVER.EXE.LOG"}),
              folder + L"server.exe-2.log");
    EXPECT_EQ(ChooseOutputPath(folder, L"D:\\c\\server.exe",
                               {folder + L"server.exe.log", folder + L"server.exe-2.log", L"E:\\server.exe-3.log"}),
              folder + L"server.exe-3.log");
}

TEST(OutputRules, TheRelaysCommandLineReadsBackAndAnyOtherIsNotARelays)
{
    TRelayArgs args;
    args.OutPipe = 0x1A4;
    args.ErrPipe = 0x1A8;
    args.Process = 0x2F0;
    args.ProcessId = 4294967295u;
    args.Stamp = false;
    args.RollBytes = 4096ull * 1024 * 1024;
    args.Keep = 100;
    args.PartialMs = 250;
    args.Path = L"C:\\Users\\A B\\AppData\\Roaming\\Zelmo Vivorin_\\Output\\server.exe.log";
    const std::wstring line = L"\"C:\\Program Files\\Vivorin\\Vivorin.exe\" " + RelayArguments(args);
    EXPECT_EQ(ParseRelayCommandLine(line), args);
    EXPECT_EQ(ParseRelayCommandLine(L"Vivorin.exe " + RelayArguments(args)), args);
    const std::wstring others[] = {L"\"C:\\V\\Vivorin.exe\"", L"\"C:\\V\\Vivorin.exe\" ",
                                     L"Vivorin.exe", L"\"C:\\V\\Vivorin.exe\" --output-relay",
                                     L"x " + RelayArguments(args).substr(0, 40),
                                     L"x --output-relay out=1 err=2 process=3 id=4 stamp=2 roll=5 keep=5 partial=1 \"p\"",
                                     L"x --output-relay out=1 err=2 process=3 id=4 stamp=1 roll=5 keep=101 partial=1 \"p\"",
                                     L"x --output-relay out=1 err=2 process=3 id=4 stamp=1 roll=0 keep=5 partial=1 \"p\"",
                                     L"x --output-relay out=-1 err=2 process=3 id=4 stamp=1 roll=5 keep=5 partial=1 \"p\"",
                                     L"x --output-relay out=1 err=2 process=3 id=4 stamp=1 roll=5 keep=5 partial=1 p"};
    for (const std::wstring& other : others)
        EXPECT_EQ(ParseRelayCommandLine(other), std::nullopt) << testing::PrintToString(other);
}
}  // namespace
