// The output file's rules: the line's form, the cut of long lines and the waiting part, the
// rolled files, what is kept while nothing can be written, the default names and the relay's
// command line.
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "app/output/OutputRules.h"

namespace {
using TTexts = std::vector<std::string>;

// The form is a stamp, a tab, a three-letter mark, a tab, the text and CR LF. Whatever the mark,
// the text starts at the same column, as the stamp and the marks have a fixed width here.
TEST(OutputRules, StampsAndMarksEachLine)
{
    // The seven numbers are year, month, day, hour, minute, second and millisecond. They are
    // padded with zeros, so 5 ms reads ".005"; unpadded it would read as half a second.
    const std::string stamp = OutputStampText({2026, 12, 8, 2, 3, 4, 5});
    EXPECT_EQ(stamp, "2026-12-08 02:03:04.005");
    EXPECT_EQ(OutputLine(stamp, TOutputStream::Out, "hello"), "2026-12-08 02:03:04.005\tout\thello\r\n");
    // The text goes through byte for byte: the two UTF-8 bytes stay as they are and so does the
    // tab at the end. A reader of the file must therefore split at the first two tabs and take the
    // rest as text.
    EXPECT_EQ(OutputLine(stamp, TOutputStream::Err, "\xC3\xA9 as it came\t"), "2026-12-08 02:03:04.005\terr\t\xC3\xA9 as it came\t\r\n");
    EXPECT_EQ(OutputLine(stamp, TOutputStream::Own, OutputStartedText(1234)),
              "2026-12-08 02:03:04.005\t---\tstarted, process 1234\r\n");
    EXPECT_EQ(OutputEndedText(3), "ended, exit code 3");
    // A code such as 0xC0000005 is written unsigned, 3221225477 and not a negative number, with
    // its hex form beside it; the small code 3 above goes without one.
    EXPECT_EQ(OutputEndedText(0xC0000005), "ended, exit code 3221225477 (0xC0000005)");
    EXPECT_EQ(OutputEndedText(std::nullopt), "ended, exit code unknown");
    // The span is rounded to whole seconds, 11.6 to 12, and a count of 0 leaves out the part about
    // lost lines.
    EXPECT_EQ(OutputGapText(11.6, "Access is denied.", 0), "could not write the file for 12 s (Access is denied.)");
    EXPECT_EQ(OutputGapText(2, "Disk full", 4096), "4096 lines lost: could not write the file for 2 s (Disk full)");
    // Without a span no write failed, so the reason is that the file could not keep up. A count of
    // 1 takes the singular "line".
    EXPECT_EQ(OutputGapText(std::nullopt, "", 1), "1 line lost: the file could not keep up");
    EXPECT_EQ(OutputNoRollText("Sharing violation"), "could not roll: Sharing violation");
}

TEST(OutputRules, CutsLinesAtTheirEndOrAt64KiBAndKeepsTheRestWaiting)
{
    // Chunks are fed one after the other as separate reads; Waiting is what must be left without a
    // line end after the last of them.
    struct TCase {
        std::vector<std::string> Chunks;
        TTexts Lines;
        std::string Waiting;
    };
    const std::string full(kOutputLineBytes, 'a');
    // A CR at the end of a chunk may be half of a CR LF, so "tial\r" ends its line without the CR
    // once "\n" arrives. In the sixth case the first chunk is one byte short of the limit: the
    // first "a" of "aa" fills the line, which is cut at once, and the second waits with "zz" as
    // "azz". A line exactly at the limit leaves nothing waiting.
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
        // A new splitter for each case, since a waiting part left by one would be put before the
        // first line of the next.
        TLineSplitter splitter;
        TTexts lines;
        for (const std::string& chunk : c.Chunks) splitter.Feed(chunk, 0, lines);
        EXPECT_EQ(lines.size(), c.Lines.size());
        // Compared through EXPECT_TRUE, with the chunks cut to 80 characters, so that a failure
        // does not print lines of 64 KiB.
        EXPECT_TRUE(lines == c.Lines) << testing::PrintToString(c.Chunks).substr(0, 80);
        std::string waiting;
        // The result tells whether there was a part to take, so it must be false when the chunks
        // ended with a line end.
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
    // The due time itself counts: 5000 + 1000 = 6000, so 5999 is too early and 6000 is not.
    EXPECT_FALSE(splitter.TakePartial(5999, 1000, false, text));
    EXPECT_TRUE(splitter.TakePartial(6000, 1000, false, text));
    EXPECT_EQ(text, "Password: x");
    // What follows is a line of its own, due from its own first byte.
    splitter.Feed("rest\nmore", 7000, lines);
    EXPECT_EQ(lines, TTexts{"rest"});
    // The span comes with the call and is not kept by the splitter: 1000 above, 250 here, hence
    // 7000 + 250.
    EXPECT_EQ(splitter.PartialDueAt(250), 7250);
}

TEST(OutputRules, RollsBeforeAWriteWouldPassTheSizeAndMovesTheOlderFilesUp)
{
    // Rolling an empty file would only give another empty one, and the long line would still not
    // fit.
    EXPECT_FALSE(OutputNeedsRoll(0, 5000, 1000));  // an empty file takes a long line
    // Reaching the size exactly is allowed: 990 + 10 = 1000 stays, one byte more rolls.
    EXPECT_FALSE(OutputNeedsRoll(990, 10, 1000));
    EXPECT_TRUE(OutputNeedsRoll(990, 11, 1000));
    // The number goes before the last extension of the file's name. The dot in the folder "x.y" is
    // not taken for one, so a name without an extension gets its number at the end.
    EXPECT_EQ(RolledOutputPath(L"C:\\x.y\\server.exe.log", 1), L"C:\\x.y\\server.exe.1.log");
    EXPECT_EQ(RolledOutputPath(L"C:\\x.y\\out", 12), L"C:\\x.y\\out.12");
    // The live file moves first; nothing else moves or goes unless it did.
    const std::vector<TRollStep> three = {{L"C:\\o\\a.log", L"C:\\o\\a.0.log"},
                                          {L"C:\\o\\a.3.log", L""},
                                          {L"C:\\o\\a.2.log", L"C:\\o\\a.3.log"},
                                          {L"C:\\o\\a.1.log", L"C:\\o\\a.2.log"},
                                          {L"C:\\o\\a.0.log", L"C:\\o\\a.1.log"}};
    // A step with an empty second path deletes. After the live file is set aside as 0, the oldest
    // goes and the others move from the highest number down, so each target name is free when its
    // turn comes.
    EXPECT_EQ(OutputRollSteps(L"C:\\o\\a.log", 3), three);
    // With none to keep, the live file still moves aside first and is deleted under its new name.
    EXPECT_EQ(OutputRollSteps(L"C:\\o\\a.log", 0),
              (std::vector<TRollStep>{{L"C:\\o\\a.log", L"C:\\o\\a.0.log"}, {L"C:\\o\\a.0.log", L""}}));
}

// The Output file as typed: what is written where, or why nothing can be.
TEST(OutputRules, AnOutputFileTextIsTrimmedPlacedInTheDataFolderOrRefusedWithItsReason)
{
    const std::wstring data = L"C:\\Users\\A\\AppData\\Roaming\\Zelmo Vivorin_\\";
    // Exactly one of Path and Refusal is set in each case; the loop below chooses its checks by
    // Path.
    struct TCase {
        const wchar_t* Typed;
        const wchar_t* Path;     // the file written, when it can be
        const wchar_t* Refusal;  // a part of the reason, when it cannot
    };
    // A path that starts with one backslash takes the drive of the data folder, while ".." and
    // forward slashes stay as typed. Device names are found in either case, before an extension
    // and as a folder, but "console.log" is fine because the whole name must match. "\\?\" is
    // reported as a device path, not for its "?".
    const TCase cases[] = {
        {L"\"C:\\logs\\srv.log\"", L"C:\\logs\\srv.log", nullptr},
        {L"  \" C:\\logs\\srv.log \"\t", L"C:\\logs\\srv.log", nullptr},
        {L"srv.log", L"C:\\Users\\A\\AppData\\Roaming\\Zelmo Vivorin_\\srv.log", nullptr},
        {L"logs\\..\\x\\srv.log", L"C:\\Users\\A\\AppData\\Roaming\\Zelmo Vivorin_\\logs\\..\\x\\srv.log", nullptr},
        {L"\\logs\\srv.log", L"C:\\logs\\srv.log", nullptr},
        {L"\\\\server\\share\\srv.log", L"\\\\server\\share\\srv.log", nullptr},
        {L"D:/logs/srv.log", L"D:/logs/srv.log", nullptr},
        {L"C:\\logs\\console.log", L"C:\\logs\\console.log", nullptr},
        {L"C:\\logs\\\"srv\".log", nullptr, L"holds \"\"\""},
        {L"C:\\logs\\srv<1>.log", nullptr, L"holds \"<\""},
        {L"C:\\logs\\a|b.log", nullptr, L"holds \"|\""},
        {L"C:\\logs\\srv?.log", nullptr, L"holds \"?\""},
        {L"C:\\logs\\*.log", nullptr, L"holds \"*\""},
        {L"\\\\?\\C:\\logs\\srv.log", nullptr, L"device path"},
        {L"\\\\.\\pipe\\x", nullptr, L"device path"},
        {L"C:\\logs\\srv.log:hidden", nullptr, L"\":\" that does not follow"},
        {L"C:srv.log", nullptr, L"a drive without a backslash"},
        {L"CON", nullptr, L"\"CON\" is a device's name"},
        {L"C:\\logs\\nul.txt", nullptr, L"\"nul.txt\" is a device's name"},
        {L"COM1", nullptr, L"device's name"},
        {L"C:\\logs\\lpt9.log", nullptr, L"device's name"},
        {L"C:\\aux\\srv.log", nullptr, L"\"aux\" is a device's name"},
        {L"C:\\logs\\srv.log.", nullptr, L"ends with a dot or a blank"},
        {L"C:\\logs\\", nullptr, L"ends with a backslash"},
        {L"C:\\logs\\a\tb.log", nullptr, L"control character"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.Typed)));
        // The order matters: blanks and quotes around the text are removed first, and both the
        // refusal and the path are worked out from that trimmed text.
        const std::wstring text = OutputFileText(c.Typed);
        const std::wstring refusal = OutputFileRefusal(text);
        if (c.Path) {
            EXPECT_EQ(refusal, L"");
            EXPECT_EQ(OutputFilePath(text, data), c.Path);
            EXPECT_TRUE(IsFullOutputPath(OutputFilePath(text, data)));
        } else {
            EXPECT_NE(refusal.find(c.Refusal), std::wstring::npos) << testing::PrintToString(refusal);
        }
    }
}

TEST(OutputRules, OneFileHasOneLockNameWhateverItsCaseOrSlashes)
{
    const std::wstring name = OutputFileLockName(L"C:\\Logs\\Srv.log");
    EXPECT_EQ(name.rfind(L"Vivorin.output.", 0), 0u);
    // Windows reads a backslash in a kernel object's name as the end of a namespace prefix, so a
    // path could not be used there as it is.
    EXPECT_EQ(name.find(L'\\'), std::wstring::npos);
    EXPECT_EQ(OutputFileLockName(L"c:/logs/SRV.LOG"), name);
    EXPECT_NE(OutputFileLockName(L"C:\\Logs\\Srv2.log"), name);
    // The name's length does not grow with the path, so a path of 4000 characters still gives a
    // short name.
    EXPECT_EQ(OutputFileLockName(std::wstring(4000, L'x')).size(), name.size());
}

TEST(OutputRules, TheDefaultFileIsNamedAfterTheProgramAndASecondOfThatNameGetsANumber)
{
    EXPECT_EQ(OutputFileName(L"C:\\Games\\server.exe", 1), L"server.exe.log");
    EXPECT_EQ(OutputFileName(L"C:\\Games\\server.exe", 2), L"server.exe-2.log");
    EXPECT_EQ(OutputFileName(L"", 1), L"program.log");
    const std::wstring folder = L"C:\\Data\\Output\\";
    EXPECT_EQ(ChooseOutputPath(folder, L"D:\\a\\server.exe", {}), folder + L"server.exe.log");
    // The names in use are compared without regard to case or slash direction, as Windows would
    // open the same file for both spellings.
    EXPECT_EQ(ChooseOutputPath(folder, L"D:\\b\\server.exe", {L"c:/data/output/SERVER.EXE.LOG"}),
              folder + L"server.exe-2.log");
    // Whole paths are compared, so number 3 is still free here: the file that has it lies in
    // another folder.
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
    // This is 4294967296, one more than 32 bits can hold; cut to 32 bits it would come back as 0,
    // which is refused below.
    args.RollBytes = 4096ull * 1024 * 1024;
    // The highest number accepted, as keep=101 is refused below.
    args.Keep = 100;
    args.PartialMs = 250;
    args.StallSeam = 77;
    // The blanks in the path show that the quotes around it are written and read back.
    args.Path = L"C:\\Users\\A B\\AppData\\Roaming\\Zelmo Vivorin_\\Output\\server.exe.log";
    const std::wstring line = L"\"C:\\Program Files\\Vivorin\\Vivorin.exe\" " + RelayArguments(args);
    EXPECT_EQ(ParseRelayCommandLine(line), args);
    EXPECT_EQ(ParseRelayCommandLine(L"Vivorin.exe " + RelayArguments(args)), args);
    // Most of these are a good line with one thing wrong: a value out of its range, a negative
    // handle, a missing field, or a path without quotes or with doubled ones. None may be read in
    // part, so the answer is nullopt and not arguments with some fields left at their defaults.
    const std::wstring others[] = {L"\"C:\\V\\Vivorin.exe\"", L"\"C:\\V\\Vivorin.exe\" ",
                                     L"Vivorin.exe", L"\"C:\\V\\Vivorin.exe\" --output-relay",
                                     L"x " + RelayArguments(args).substr(0, 40),
                                     L"x --output-relay out=1 err=2 process=3 id=4 stamp=2 roll=5 keep=5 partial=1 stall=0 \"p\"",
                                     L"x --output-relay out=1 err=2 process=3 id=4 stamp=1 roll=5 keep=101 partial=1 stall=0 \"p\"",
                                     L"x --output-relay out=1 err=2 process=3 id=4 stamp=1 roll=0 keep=5 partial=1 stall=0 \"p\"",
                                     L"x --output-relay out=-1 err=2 process=3 id=4 stamp=1 roll=5 keep=5 partial=1 stall=0 \"p\"",
                                     L"x --output-relay out=1 err=2 process=3 id=4 stamp=1 roll=5 keep=5 partial=1 stall=0 p",
                                     L"x --output-relay out=1 err=2 process=3 id=4 stamp=1 roll=5 keep=5 partial=1 \"p\"",
                                     L"x --output-relay out=1 err=2 process=3 id=4 stamp=1 roll=5 keep=5 partial=1 stall=0 "
                                     L"\"\"C:\\logs\\srv.log\"\""};
    for (const std::wstring& other : others)
        EXPECT_EQ(ParseRelayCommandLine(other), std::nullopt) << testing::PrintToString(other);
}
}  // namespace
