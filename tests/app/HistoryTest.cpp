// The start history: its lines, its place beside the INI file, and the file that rolls over
// and reports a write failure once.
#include <gtest/gtest.h>
#include <windows.h>
#include <string>
#include <vector>
#include "app/HistoryFile.h"
#include "app/HistoryText.h"
#include "io/SystemError.h"
#include "support/TestFiles.h"

namespace {
// Checks the start history in two layers. The text functions are pure: they derive the two file
// names, format a record and decide from two sizes whether to roll over. THistoryFile is then run
// on real files in a scratch folder, where Append uses that format and limit, moves a full file
// aside before writing, and stops for good after its first failure.
TEST(HistoryText, NamesTheFilesBesideTheIniFile)
{
    const std::pair<std::wstring, std::wstring> cases[] = {
        {L"C:\\Users\\x\\AppData\\Roaming\\Zelmo Vivorin_\\Zelmo Vivorin_.ini",
         L"C:\\Users\\x\\AppData\\Roaming\\Zelmo Vivorin_\\Zelmo Vivorin_.log"},
        {L"C:\\a.b\\settings", L"C:\\a.b\\settings.log"},  // a dot in the folder is no extension
        {L"C:\\x\\App.v2.ini", L"C:\\x\\App.v2.log"},
    };
    for (const auto& [ini, log] : cases) EXPECT_EQ(HistoryPathFor(ini), log);
    // The .old goes before the last extension, so the rolled file still ends in .log.
    EXPECT_EQ(RolledHistoryPath(L"C:\\x\\Zelmo Vivorin_.log"), L"C:\\x\\Zelmo Vivorin_.old.log");
}

TEST(HistoryText, WritesOneLineOfThreeFieldsPerRecord)
{
    const TDateTime when = EncodeDateTime(2026, 12, 16, 14, 3, 27, 45);
    // The 45 milliseconds are padded to three digits. In the second record each tab, CR and LF
    // turns into one space, which is why CR LF leaves two.
    EXPECT_EQ(HistoryLine(when, L"Ended", L"process 7, exit code 3 (0x00000003), ran 0.2 s"),
              L"2026-12-16 14:03:27.045\tEnded\tprocess 7, exit code 3 (0x00000003), ran 0.2 s");
    // Whatever the details hold, the record stays one line of three fields.
    EXPECT_EQ(HistoryLine(when, L"Start\tfailed", L"a\r\nb\tc"), L"2026-12-16 14:03:27.045\tStart failed\ta  b c");
}

TEST(HistoryText, SaysExitCodesAndRunTimesPlainly)
{
    EXPECT_EQ(ExitCodeText(3), L"3 (0x00000003)");
    // The code is printed unsigned; as a signed number this one would be negative.
    EXPECT_EQ(ExitCodeText(0xC0000005), L"3221225477 (0xC0000005)");
    // Times are cut, not rounded: 59.96 stays 59.9 s, and 11234 s is 3 h plus 434 s, shown as 07
    // min. A negative time counts as zero.
    const std::pair<double, std::wstring> durations[] = {
        {0, L"0.0 s"}, {0.25, L"0.2 s"}, {59.96, L"59.9 s"}, {60, L"1 min 00 s"}, {125.7, L"2 min 05 s"},
        {3600, L"1 h 00 min"}, {11234, L"3 h 07 min"}, {-1, L"0.0 s"},
    };
    for (const auto& [seconds, text] : durations) EXPECT_EQ(DurationText(seconds), text) << seconds;
}

TEST(HistoryText, RollsOverBeforeALineWouldTakeTheFilePastItsLimit)
{
    // An empty file takes a line of any size, since rolling it over would gain no room.
    EXPECT_FALSE(HistoryNeedsRoll(0, 2 * kHistoryRollBytes));
    // Ten bytes fill the file exactly to the limit, which is allowed; eleven would pass it by one.
    EXPECT_FALSE(HistoryNeedsRoll(kHistoryRollBytes - 10, 10));
    EXPECT_TRUE(HistoryNeedsRoll(kHistoryRollBytes - 10, 11));
    EXPECT_TRUE(HistoryNeedsRoll(kHistoryRollBytes + 1, 1));
}

TEST(HistoryFile, AppendsUtf8LinesAndRollsOverAtOneMegabyte)
{
    TScratchFolder scratch(L"vivorin_history");
    const std::wstring path = scratch / L"History.log";
    THistoryFile history(path);
    const TDateTime when = EncodeDateTime(2026, 1, 2, 3, 4, 5, 6);
    history.Append(when, L"Started", L"\"C:\\\u00E9\\a.exe\", process 1");
    history.Append(when, L"Ended", L"process 1");
    EXPECT_EQ(ReadBytes(path),
              "2026-01-02 03:04:05.006\tStarted\t\"C:\\\xC3\xA9\\a.exe\", process 1\r\n"
              "2026-01-02 03:04:05.006\tEnded\tprocess 1\r\n");

    // A full file goes aside whole, replacing an older one, and a new one begins.
    const std::string full(kHistoryRollBytes - 5, 'x');
    // Five bytes below the limit, so the next line cannot fit. The file is replaced between two
    // appends, so Append has to go by its present size, not by a count of what it wrote.
    WriteBytes(path, full);
    WriteBytes(scratch / L"History.old.log", "older");
    history.Append(when, L"Ended", L"process 2");
    EXPECT_EQ(ReadBytes(scratch / L"History.old.log"), full);
    EXPECT_EQ(ReadBytes(path), "2026-01-02 03:04:05.006\tEnded\tprocess 2\r\n");
    EXPECT_FALSE(history.Failed());
}

TEST(HistoryFile, AFileThatCannotBeWrittenIsReportedOnceAndThenLeftAlone)
{
    TScratchFolder scratch(L"vivorin_history");
    const std::wstring path = scratch / L"missing folder\\History.log";
    THistoryFile history(path);
    std::vector<std::wstring> errors;
    history.OnError = [&](const std::wstring& message) { errors.push_back(message); };
    for (int i = 0; i < 3; ++i) history.Append(EncodeDateTime(2026, 1, 2, 3, 4, 5, 6), L"Started", L"x");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0],
              L"Cannot write the start history: " + path + L": " + SystemErrorMessage(ERROR_PATH_NOT_FOUND));
    EXPECT_TRUE(history.Failed());
    // The folder appears: still nothing until the next run.
    ::CreateDirectoryW((scratch / L"missing folder").c_str(), nullptr);
    // This write could now succeed, so the absent file shows that the failure is remembered, not
    // met again.
    history.Append(EncodeDateTime(2026, 1, 2, 3, 4, 5, 6), L"Started", L"x");
    EXPECT_FALSE(IsFile(path));
}
}  // namespace
