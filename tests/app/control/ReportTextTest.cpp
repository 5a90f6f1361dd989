// What list, status, history and the metrics file show.
#include <gtest/gtest.h>
#include "app/control/MetricsText.h"
#include "app/control/ProgramReport.h"
#include "app/control/TailText.h"

namespace {
// Checks the texts made from program data, and the reading of line-based files. Two sample
// programs, one running with most fields set and one held with most left at their defaults, pass
// through the JSON list, the table made from that JSON, the status line and the metrics text.
// Further tests cover local times with their offsets, the path of the metrics file, and picking
// the last lines of a text. The expected texts are compared whole in most places, so a change in
// spacing, order or wording shows up here.
std::vector<TProgramInfo> TwoPrograms()
{
    TProgramInfo running;
    running.Name = L"srv.exe";
    // Quotes and backslashes need escaping both in JSON and in a metrics label, so this path
    // exercises the two writers at once.
    running.Path = L"C:\\Apps \"x\"\\srv.exe";
    running.State = L"running";
    running.Up = true;
    running.Pid = 4242;
    running.Since = L"2026-12-18T14:03:05+01:00";
    running.StartSeconds = 1797598985;
    running.Restarts = 2;
    // The same 32 bits as the -1073741819 in LastEnd: 3221225477 - 4294967296. The metrics show
    // the unsigned value, the table the signed text.
    running.LastExit = 3221225477ul;
    running.LastEnd = L"exit code -1073741819 at 14:03:04";
    // 12582912 + 307200 = 12890112 bytes, the figure in the metrics. Divided by 1048576 that is
    // about 12.29, which the JSON and the table show as 12.3.
    running.MemoryBytes = 12 * 1024 * 1024 + 300 * 1024;
    TProgramInfo held;
    held.Name = L"line\nbreak.exe";
    held.Path = L"D:\\line\nbreak.exe";
    held.State = L"held";
    // Health has three states: the running program leaves it unset and shows "-", while false here
    // shows "unhealthy".
    held.Healthy = false;
    return {running, held};
}
}  // namespace

TEST(ReportTextTest, LocalTimesCarryTheirOffset)
{
    const TDateTime t = EncodeDateTime(2026, 12, 18, 14, 3, 5, 0);
    EXPECT_EQ(IsoLocalTime(t, 60), L"2026-12-18T14:03:05+01:00");
    // The offset is in minutes, and its sign holds for hours and minutes together: -330 is 5 hours
    // 30 minutes behind, written -05:30. The clock time itself is not shifted.
    EXPECT_EQ(IsoLocalTime(t, -330), L"2026-12-18T14:03:05-05:30");
    EXPECT_EQ(IsoLocalTime(t, 0), L"2026-12-18T14:03:05+00:00");
    // The offset is subtracted to get back to UTC: 01:00 on a clock 60 minutes ahead is second 0.
    EXPECT_EQ(UnixSeconds(EncodeDateTime(1970, 1, 1, 1, 0, 0, 0), 60), 0);
    EXPECT_EQ(UnixSeconds(t, 60), 1797598985);
}

TEST(ReportTextTest, TheJsonListGoesBackIntoTheTable)
{
    const auto programs = TwoPrograms();
    const TJson json = ProgramsJson(programs);
    // Values the held program lacks are written as null instead of being left out, while pid and
    // restarts stay 0. The expected text is a raw string, so the line break in the name must come
    // out as a backslash and an n.
    EXPECT_EQ(WriteJson(json.Items()[1]),
              R"({"name":"line\nbreak.exe","path":"D:\\line\nbreak.exe","state":"held","pid":0,"since":null,)"
              R"("restarts":0,"lastExit":null,"lastEnd":"","memoryMB":null,"healthy":false})");
    // An exact comparison of doubles: the value must already be rounded to one decimal in the
    // JSON, not just when it is shown.
    EXPECT_EQ(json.Items()[0].Find(L"memoryMB")->Number(), 12.3);
    // The table is built from the parsed JSON and not from the programs, so a field lost on the
    // way there or back would change it. Its times drop the T and the offset, which the status
    // line keeps.
    const std::wstring table = ListTable(ProgramsFromJson(json));
    EXPECT_EQ(table,
              L"#  PROGRAM         STATE    SINCE                RESTARTS  LAST END                           MEMORY   HEALTH\n"
              L"1  srv.exe         running  2026-12-18 14:03:05  2         exit code -1073741819 at 14:03:04  12.3 MB  -\n"
              L"2  line\nbreak.exe  held     -                    0         -                                  -        unhealthy\n");
    EXPECT_EQ(StatusLine(programs[0]), L"srv.exe: running since 2026-12-18T14:03:05+01:00, pid 4242");
}

TEST(ReportTextTest, TheMetricsTextHasHelpTypeAndEscapedLabels)
{
    EXPECT_EQ(EscapeLabelValue(L"C:\\a \"b\"\nc \u00e9"), "C:\\\\a \\\"b\\\"\\nc \xc3\xa9");
    // The time passed is 14 seconds after the start of srv. A missing value gives no sample
    // instead of a 0: held has no memory, start time or exit code line, and srv has no health
    // line.
    const std::string text = MetricsText(TwoPrograms(), 1797598999);
    const std::string srv = R"({program="srv.exe",path="C:\\Apps \"x\"\\srv.exe"})";
    const std::string held = R"({program="line\nbreak.exe",path="D:\\line\nbreak.exe"})";
    EXPECT_EQ(text,
              "# HELP vivorin_program_up 1 while the program runs, else 0.\n"
              "# TYPE vivorin_program_up gauge\n"
              "vivorin_program_up" + srv + " 1\n"
              "vivorin_program_up" + held + " 0\n"
              "# HELP vivorin_program_restarts_total Restarts of the program since Vivorin started.\n"
              "# TYPE vivorin_program_restarts_total counter\n"
              "vivorin_program_restarts_total" + srv + " 2\n"
              "vivorin_program_restarts_total" + held + " 0\n"
              "# HELP vivorin_program_memory_bytes Private memory of the running program in bytes.\n"
              "# TYPE vivorin_program_memory_bytes gauge\n"
              "vivorin_program_memory_bytes" + srv + " 12890112\n"
              "# HELP vivorin_program_healthy 1 while the program's health check passes, else 0.\n"
              "# TYPE vivorin_program_healthy gauge\n"
              "vivorin_program_healthy" + held + " 0\n"
              "# HELP vivorin_program_start_time_seconds When the running program started, in seconds since 1970.\n"
              "# TYPE vivorin_program_start_time_seconds gauge\n"
              "vivorin_program_start_time_seconds" + srv + " 1797598985\n"
              "# HELP vivorin_program_last_exit_code The exit code of the program's last end.\n"
              "# TYPE vivorin_program_last_exit_code gauge\n"
              "vivorin_program_last_exit_code" + srv + " 3221225477\n"
              "# HELP vivorin_metrics_written_seconds When Vivorin wrote this file, in seconds since 1970.\n"
              "# TYPE vivorin_metrics_written_seconds gauge\n"
              "vivorin_metrics_written_seconds 1797598999\n");
}

// Two rows of one path would give two series of one label set, which a reader refuses: the
// second is left out, whatever it says. Nothing but the time: the file still says when.
TEST(ReportTextTest, TheMetricsTextNeverHoldsTwoSeriesOfOneLabelSet)
{
    std::vector<TProgramInfo> programs = TwoPrograms();
    TProgramInfo again = programs[0];
    // These two values differ from the first row's, so the searches below can tell which row was
    // written: up must be 1 and not 0, and restarts must not be 9.
    again.Up = false;
    again.Restarts = 9;
    programs.push_back(again);
    // Another case of the path is another label set.
    TProgramInfo otherCase = programs[0];
    otherCase.Path = L"c:\\apps \"x\"\\srv.exe";
    programs.push_back(otherCase);
    const std::string text = MetricsText(programs, 1);
    const std::string srv = R"({program="srv.exe",path="C:\\Apps \"x\"\\srv.exe"})";
    EXPECT_NE(text.find("vivorin_program_up" + srv + " 1\n"), std::string::npos) << text;
    EXPECT_EQ(text.find("vivorin_program_up" + srv + " 0\n"), std::string::npos) << text;
    EXPECT_EQ(text.find("vivorin_program_restarts_total" + srv + " 9\n"), std::string::npos) << text;
    EXPECT_NE(text.find(R"(vivorin_program_up{program="srv.exe",path="c:\\apps \"x\"\\srv.exe"} 1)"), std::string::npos);

    // Without samples, the HELP and TYPE lines of the program metrics are left out as well.
    EXPECT_EQ(MetricsText({}, 1797598999),
              "# HELP vivorin_metrics_written_seconds When Vivorin wrote this file, in seconds since 1970.\n"
              "# TYPE vivorin_metrics_written_seconds gauge\n"
              "vivorin_metrics_written_seconds 1797598999\n");
}

// A relative metrics folder lies in Vivorin's data folder, never in its current folder.
TEST(ReportTextTest, TheMetricsFileLiesInItsFolderOrInTheDataFolder)
{
    const std::wstring data = L"C:\\Users\\u\\AppData\\Roaming\\Zelmo Vivorin_\\";
    // An empty or blank folder gives an empty path, even though a data folder is known.
    EXPECT_EQ(MetricsFilePath(L"", data), L"");
    EXPECT_EQ(MetricsFilePath(L"  ", data), L"");
    EXPECT_EQ(MetricsFilePath(L"D:\\metrics", data), L"D:\\metrics\\vivorin.prom");
    EXPECT_EQ(MetricsFilePath(L"D:\\metrics\\", data), L"D:\\metrics\\vivorin.prom");
    // A network share counts as a full path, so the data folder is not put in front of it.
    EXPECT_EQ(MetricsFilePath(L"\\\\host\\share", data), L"\\\\host\\share\\vivorin.prom");
    EXPECT_EQ(MetricsFilePath(L"metrics", data), data + L"metrics\\vivorin.prom");
    EXPECT_EQ(MetricsFilePath(L"a\\b", data), data + L"a\\b\\vivorin.prom");
}

TEST(ReportTextTest, TheLastLinesOfAFileTailAndOfOneProgramsHistory)
{
    const std::string history = "cut part\tx\n"
                                "2026-12-18 14:00:00.000\tStarted\tC:\\A\\a.exe\tprocess 1\r\n"
                                "2026-12-18 14:00:01.000\tStarted\tC:\\B\\b.exe\tprocess 2\n"
                                "2026-12-18 14:00:02.000\tEnded\tc:\\a\\A.EXE\tprocess 1\n";
    using Lines = std::vector<std::string_view>;
    // The third argument drops the first line before the last ones are taken. The line end at the
    // close of the text does not add an empty line.
    EXPECT_EQ(LastLines(history, 2, true),
              (Lines{"2026-12-18 14:00:01.000\tStarted\tC:\\B\\b.exe\tprocess 2",
                     "2026-12-18 14:00:02.000\tEnded\tc:\\a\\A.EXE\tprocess 1"}));
    // The first line of a tail may be cut: it is never shown.
    EXPECT_EQ(LastLines(history, 10, true).size(), 3u);
    EXPECT_EQ(LastLines(history, 10, false).size(), 4u);
    // The filter ignores the case of the path, so the Ended line with c:\a\A.EXE belongs to the
    // same program. The carriage return of the first match is stripped too.
    const Lines ofA = LastLines(history, 10, true, [](std::string_view line) { return HistoryLineIsOf(line, "C:\\A\\a.exe"); });
    EXPECT_EQ(ofA, (Lines{"2026-12-18 14:00:00.000\tStarted\tC:\\A\\a.exe\tprocess 1",
                          "2026-12-18 14:00:02.000\tEnded\tc:\\a\\A.EXE\tprocess 1"}));
    EXPECT_EQ(LastLines("no line end", 5, false), Lines{"no line end"});
    EXPECT_TRUE(LastLines("", 5, false).empty());
}

TEST(ReportTextTest, AStartIsShownInTheOffsetOfItsOwnMomentAcrossAChangeOfDaylightSaving)
{
    // 2026-10-25 01:00 UTC: the clocks of central Europe go back from +02:00 to +01:00.
    constexpr long long kChange = 1792890000;
    // Takes a UTC moment and returns seconds, unlike IsoLocalTime, whose offset is in minutes:
    // 7200 here is 120 there.
    const TLocalOffset europe = [](long long utc) { return utc < kChange ? 7200LL : 3600LL; };
    const struct {
        long long Utc;
        const wchar_t* Since;
    } cases[] = {
        {kChange - 86400, L"2026-10-24T03:00:00+02:00"},
        {kChange - 1, L"2026-10-25T02:59:59+02:00"},
        {kChange, L"2026-10-25T02:00:00+01:00"},  // the hour from 02:00 again, told apart by its offset
        {kChange + 3600, L"2026-10-25T03:00:00+01:00"},
    };
    for (const auto& c : cases) {
        TProgramInfo info;
        // Sets Since and StartSeconds from one moment. The offset is asked for that moment, so a
        // start before the change keeps +02:00.
        SetStartMoment(info, c.Utc, europe);
        EXPECT_EQ(info.Since, c.Since) << c.Utc;
        EXPECT_EQ(info.StartSeconds, static_cast<double>(c.Utc));
    }
    // Half an hour before and after the change read 02:30 on the clock: the offset tells them apart.
    TProgramInfo before;
    TProgramInfo after;
    SetStartMoment(before, kChange - 1800, europe);
    SetStartMoment(after, kChange + 1800, europe);
    EXPECT_EQ(before.Since, L"2026-10-25T02:30:00+02:00");
    EXPECT_EQ(after.Since, L"2026-10-25T02:30:00+01:00");
    // The two clock times are equal, but StartSeconds counts in UTC and still shows the full hour
    // between them.
    EXPECT_EQ(*after.StartSeconds - *before.StartSeconds, 3600);
    // -19800 seconds are -5:30, so moment 0 falls on the evening before: the date must move back
    // with the clock.
    EXPECT_EQ(IsoTimeOfMoment(0, [](long long) { return -19800LL; }), L"1969-12-31T18:30:00-05:30");
}
