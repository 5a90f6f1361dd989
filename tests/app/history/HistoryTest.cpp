// The start history: its lines, its place beside the INI file, and the file that rolls over,
// shares itself with readers and other copies, and reports a stretch of write failures once; the
// one writer per file that every program of a Vivorin records through.
#include <gtest/gtest.h>
#include <windows.h>
#include <cwctype>
#include <memory>
#include <string>
#include <thread>
#include <vector>
#include "app/history/HistoryFile.h"
#include "app/history/HistoryText.h"
#include "app/watch/Watch.h"
#include "io/Executables.h"
#include "io/SystemError.h"
#include "support/Processes.h"
#include "support/TestFiles.h"
#include "ui/Handles.h"
#include "ui/Unicode.h"

namespace {
TEST(HistoryText, NamesTheFilesBesideTheIniFile)
{
    const std::pair<std::wstring, std::wstring> cases[] = {
        {L"C:\\Users\\x\\AppData\\Roaming\\Zelmo Vivorin_\\Zelmo Vivorin_.ini",
         L"C:\\Users\\x\\AppData\\Roaming\\Zelmo Vivorin_\\Zelmo Vivorin_.log"},
        {L"C:\\a.b\\settings", L"C:\\a.b\\settings.log"},  // a dot in the folder is no extension
        {L"C:\\x\\App.v2.ini", L"C:\\x\\App.v2.log"},
    };
    for (const auto& [ini, log] : cases) EXPECT_EQ(HistoryPathFor(ini), log);
    EXPECT_EQ(RolledHistoryPath(L"C:\\x\\Zelmo Vivorin_.log"), L"C:\\x\\Zelmo Vivorin_.old.log");
}

TEST(HistoryText, WritesOneLineOfFourFieldsPerRecord)
{
    const TDateTime when = EncodeDateTime(2026, 12, 16, 14, 3, 27, 45);
    EXPECT_EQ(HistoryLine(when, L"Ended", L"C:\\Tools\\a.exe", L"process 7, exit code 3 (0x00000003), ran 0.2 s"),
              L"2026-12-16 14:03:27.045\tEnded\tC:\\Tools\\a.exe\tprocess 7, exit code 3 (0x00000003), ran 0.2 s");
    // Whatever the fields hold, the record stays one line of four fields.
    EXPECT_EQ(HistoryLine(when, L"Start\tfailed", L"C:\\x\ty.exe", L"a\r\nb\tc"),
              L"2026-12-16 14:03:27.045\tStart failed\tC:\\x y.exe\ta  b c");
}

TEST(HistoryText, SaysExitCodesAndRunTimesPlainly)
{
    EXPECT_EQ(ExitCodeText(3), L"3 (0x00000003)");
    EXPECT_EQ(ExitCodeText(0xC0000005), L"3221225477 (0xC0000005)");
    const std::pair<double, std::wstring> durations[] = {
        {0, L"0.0 s"}, {0.25, L"0.2 s"}, {59.96, L"59.9 s"}, {60, L"1 min 00 s"}, {125.7, L"2 min 05 s"},
        {3600, L"1 h 00 min"}, {11234, L"3 h 07 min"}, {-1, L"0.0 s"},
    };
    for (const auto& [seconds, text] : durations) EXPECT_EQ(DurationText(seconds), text) << seconds;
}

TEST(HistoryText, RollsOverBeforeALineWouldTakeTheFilePastItsLimit)
{
    EXPECT_FALSE(HistoryNeedsRoll(0, 2 * kHistoryRollBytes));
    EXPECT_FALSE(HistoryNeedsRoll(kHistoryRollBytes - 10, 10));
    EXPECT_TRUE(HistoryNeedsRoll(kHistoryRollBytes - 10, 11));
    EXPECT_TRUE(HistoryNeedsRoll(kHistoryRollBytes + 1, 1));
    // A file that cannot roll over grows on only up to its hard limit.
    EXPECT_FALSE(HistoryTooLarge(kHistoryMaxBytes - 10, 10));
    EXPECT_TRUE(HistoryTooLarge(kHistoryMaxBytes - 10, 11));
    EXPECT_FALSE(HistoryTooLarge(0, 2 * kHistoryMaxBytes));
}

TEST(HistoryText, KeepsTheNewestWholeLinesOfTheBacklog)
{
    const std::string line(1000, 'a');
    std::string backlog;
    for (int i = 0; i < 100; ++i) backlog += std::to_string(i % 10) + line + "\r\n";
    TrimHistoryBacklog(backlog);
    EXPECT_LE(backlog.size(), kHistoryBacklogBytes);
    EXPECT_GT(backlog.size(), kHistoryBacklogBytes - 1003);
    EXPECT_EQ(backlog.front(), '0' + (100 - backlog.size() / 1003) % 10);  // starts at a whole line
    EXPECT_TRUE(backlog.ends_with("\r\n9" + line + "\r\n"));

    std::string small = "a\r\nb\r\n";
    TrimHistoryBacklog(small);
    EXPECT_EQ(small, "a\r\nb\r\n");
    // One line longer than the whole backlog: the newest line stays, however long.
    std::string huge = "old\r\n" + std::string(kHistoryBacklogBytes + 10, 'h') + "\r\n";
    TrimHistoryBacklog(huge);
    EXPECT_TRUE(huge == std::string(kHistoryBacklogBytes + 10, 'h') + "\r\n");
}

TEST(HistoryText, NamesOneLockPerFileThatWindowsTakesAsAnObjectName)
{
    const std::wstring name = HistoryLockName(L"C:\\Users\\x\\Zelmo Vivorin_.log");
    EXPECT_EQ(name.rfind(L"Local\\", 0), 0u);
    EXPECT_EQ(name.find(L'\\', 6), std::wstring::npos);  // one backslash: the namespace's
    EXPECT_EQ(HistoryLockName(L"c:/users/X/ZELMO VIVORIN_.LOG"), name);
    EXPECT_NE(HistoryLockName(L"C:\\Users\\y\\Zelmo Vivorin_.log"), name);
    EXPECT_EQ(HistoryLockName(L"C:\\" + std::wstring(2000, L'd') + L"\\h.log").size(), name.size());
    const UniqueHandle mutex(::CreateMutexW(nullptr, FALSE, name.c_str()));
    EXPECT_TRUE(mutex) << ::GetLastError();
}

const TDateTime kWhen = EncodeDateTime(2026, 1, 2, 3, 4, 5, 6);
const wchar_t kProgram[] = L"C:\\p.exe";

// Older history without records: lines of x up to `bytes`.
std::string Filler(std::uint64_t bytes)
{
    const std::string line = std::string(1022, 'x') + "\r\n";
    std::string text;
    while (text.size() + line.size() <= bytes) text += line;
    return text + std::string(bytes - text.size(), 'x');
}

std::vector<std::wstring> Details(const std::wstring& path)
{
    std::vector<std::wstring> details;
    for (const auto& record : HistoryRecords(path)) details.push_back(record.second);
    return details;
}

using TDetails = std::vector<std::wstring>;

TEST(HistoryFile, AppendsUtf8LinesAndRollsOverAtOneMegabyte)
{
    TScratchFolder scratch(L"vivorin_history");
    const std::wstring path = scratch / L"History.log";
    THistoryFile history(path);
    history.Append(kWhen, L"Started", kProgram, L"\"C:\\\u00E9\\a.exe\", process 1");
    history.Append(kWhen, L"Ended", kProgram, L"process 1");
    EXPECT_EQ(ReadBytes(path),
              "2026-01-02 03:04:05.006\tStarted\tC:\\p.exe\t\"C:\\\xC3\xA9\\a.exe\", process 1\r\n"
              "2026-01-02 03:04:05.006\tEnded\tC:\\p.exe\tprocess 1\r\n");

    // A full file goes aside whole, replacing an older one, and a new one begins.
    const std::string full = Filler(kHistoryRollBytes - 5);
    WriteBytes(path, full + "\r\n");
    WriteBytes(scratch / L"History.old.log", "older");
    history.Append(kWhen, L"Ended", kProgram, L"process 2");
    EXPECT_EQ(ReadBytes(scratch / L"History.old.log"), full + "\r\n");
    EXPECT_EQ(ReadBytes(path), "2026-01-02 03:04:05.006\tEnded\tC:\\p.exe\tprocess 2\r\n");
    EXPECT_FALSE(history.Failed());
}

TEST(HistoryFile, ARecordAfterABrokenLineBeginsALineOfItsOwn)
{
    TScratchFolder scratch(L"vivorin_history");
    const std::wstring path = scratch / L"History.log";
    WriteBytes(path, "2026-01-02 03:04:05.006\tStar");  // a record cut short
    THistoryFile history(path);
    history.Append(kWhen, L"Ended", kProgram, L"process 1");
    history.Append(kWhen, L"Ended", kProgram, L"process 2");
    EXPECT_EQ(ReadBytes(path),
              "2026-01-02 03:04:05.006\tStar\r\n"
              "2026-01-02 03:04:05.006\tEnded\tC:\\p.exe\tprocess 1\r\n"
              "2026-01-02 03:04:05.006\tEnded\tC:\\p.exe\tprocess 2\r\n");
}

// Another program holds the file, to read and to write, with one sharing mode while records
// come; a full file must roll. Wine enforces sharing as Windows does, within a process too.
TEST(HistoryFile, HoldersWithEverySharingModeLoseNoRecord)
{
    for (const bool full : {false, true}) {
        for (DWORD share = 0; share <= (FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE); ++share) {
            SCOPED_TRACE(testing::Message() << "share " << share << (full ? ", full file" : ""));
            TScratchFolder scratch(L"vivorin_history");
            const std::wstring path = scratch / L"History.log";
            const std::string older = full ? Filler(kHistoryRollBytes) : "";
            WriteBytes(path, older);
            THistoryFile history(path);
            std::vector<std::wstring> errors;
            history.OnError = [&](const std::wstring& message) { errors.push_back(message); };

            UniqueFileHandle holder(::CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, share, nullptr,
                                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
            ASSERT_TRUE(holder);
            history.Append(kWhen, L"Started", kProgram, L"while held");
            // A roll-over needs delete sharing, and then the record goes to a new file; without
            // it the record needs write sharing to go to the held file, or else it waits.
            const bool rolled = full && (share & FILE_SHARE_DELETE);
            const bool written = rolled || (share & FILE_SHARE_WRITE);
            EXPECT_EQ(IsFile(scratch / L"History.old.log"), rolled);
            EXPECT_EQ(history.Failed(), !written);
            ASSERT_EQ(errors.size(), written ? 0u : 1u);
            if (!written) {
                EXPECT_EQ(errors[0], L"Cannot write the start history: " + path + L": " +
                                         SystemErrorMessage(ERROR_SHARING_VIOLATION));
            }

            // Once the holder is gone, a record kept back goes first, and a roll-over put off
            // is done.
            holder.reset();
            history.Append(kWhen, L"Ended", kProgram, L"after");
            TDetails all = Details(scratch / L"History.old.log");
            for (const std::wstring& details : Details(path)) all.push_back(details);
            EXPECT_EQ(all, (TDetails{L"while held", L"after"}));
            EXPECT_FALSE(history.Failed());
            if (full) {
                EXPECT_TRUE(ReadBytes(scratch / L"History.old.log").starts_with(older));
            }
        }
    }
}

// The holder lets go after 30 ms, within the history's 150 ms of waits: on a busy machine its
// thread may come too late.
TEST(HistoryFileTiming, AFileHeldForAMomentIsWaitedFor)
{
    TScratchFolder scratch(L"vivorin_history");
    const std::wstring path = scratch / L"History.log";
    WriteBytes(path, "");
    THistoryFile history(path);
    int errors = 0;
    history.OnError = [&](const std::wstring&) { ++errors; };
    UniqueFileHandle reader(
        ::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                      nullptr));
    ASSERT_TRUE(reader);
    std::thread release([&] {
        ::Sleep(30);
        reader.reset();
    });
    history.Append(kWhen, L"Started", kProgram, L"x");
    release.join();
    EXPECT_EQ(Details(path), TDetails{L"x"});
    EXPECT_EQ(errors, 0);
}

// Makes the older file read-only. Wine replaces a read-only file where Windows refuses
// (ERROR_ACCESS_DENIED), so there the file is also held open without delete sharing, which
// Wine refuses with the same error.
class TReadOnlyFile {
public:
    explicit TReadOnlyFile(const std::wstring& path) : path_(path)
    {
        EXPECT_TRUE(::SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_READONLY));
        if (RunningUnderWine())
            held_.reset(::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    }
    ~TReadOnlyFile() { Release(); }
    void Release()
    {
        held_.reset();
        ::SetFileAttributesW(path_.c_str(), FILE_ATTRIBUTE_NORMAL);
    }

private:
    std::wstring path_;
    UniqueFileHandle held_;
};

TEST(HistoryFile, AReadOnlyOlderFileDelaysTheRollOverButLosesNoRecord)
{
    TScratchFolder scratch(L"vivorin_history");
    const std::wstring path = scratch / L"History.log";
    const std::wstring old = scratch / L"History.old.log";
    const std::string full = Filler(kHistoryRollBytes);
    WriteBytes(path, full);
    WriteBytes(old, "older");
    TReadOnlyFile readOnly(old);
    THistoryFile history(path);
    int errors = 0;
    history.OnError = [&](const std::wstring&) { ++errors; };

    history.Append(kWhen, L"Started", kProgram, L"1");
    history.Append(kWhen, L"Ended", kProgram, L"2");
    EXPECT_EQ(ReadBytes(old), "older");
    EXPECT_EQ(Details(path), (TDetails{L"1", L"2"}));
    EXPECT_EQ(errors, 0);  // nothing is lost, so nothing to report

    readOnly.Release();
    history.Append(kWhen, L"Started", kProgram, L"3");
    EXPECT_EQ(Details(old), (TDetails{L"1", L"2"}));
    EXPECT_TRUE(ReadBytes(old).starts_with(full));
    EXPECT_EQ(Details(path), TDetails{L"3"});
}

TEST(HistoryFile, AFileThatCannotRollOverStopsGrowingAtItsHardLimit)
{
    TScratchFolder scratch(L"vivorin_history");
    const std::wstring path = scratch / L"History.log";
    const std::wstring old = scratch / L"History.old.log";
    WriteBytes(path, Filler(kHistoryMaxBytes - 10));
    WriteBytes(old, "older");
    TReadOnlyFile readOnly(old);
    THistoryFile history(path);
    std::vector<std::wstring> errors;
    history.OnError = [&](const std::wstring& message) { errors.push_back(message); };

    history.Append(kWhen, L"Started", kProgram, L"1");
    history.Append(kWhen, L"Ended", kProgram, L"2");
    EXPECT_EQ(ReadBytes(path).size(), kHistoryMaxBytes - 10);
    EXPECT_TRUE(history.Failed());
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0],
              L"Cannot roll over the start history: " + path + L": " + SystemErrorMessage(ERROR_ACCESS_DENIED));

    // Once it can roll, the waiting records come first.
    readOnly.Release();
    history.Append(kWhen, L"Started", kProgram, L"3");
    EXPECT_EQ(Details(path), (TDetails{L"1", L"2", L"3"}));
    EXPECT_EQ(ReadBytes(old).size(), kHistoryMaxBytes - 10);
    EXPECT_FALSE(history.Failed());
}

TEST(HistoryFile, EachStretchOfFailuresIsReportedOnceAndItsRecordsWrittenAfter)
{
    TScratchFolder scratch(L"vivorin_history");
    const std::wstring folder = scratch / L"missing folder";
    const std::wstring path = folder + L"\\History.log";
    THistoryFile history(path);
    std::vector<std::wstring> errors;
    history.OnError = [&](const std::wstring& message) { errors.push_back(message); };
    for (const wchar_t* details : {L"1", L"2", L"3"}) history.Append(kWhen, L"Started", kProgram, details);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0],
              L"Cannot write the start history: " + path + L": " + SystemErrorMessage(ERROR_PATH_NOT_FOUND));
    EXPECT_TRUE(history.Failed());

    ASSERT_TRUE(::CreateDirectoryW(folder.c_str(), nullptr));
    history.Append(kWhen, L"Started", kProgram, L"4");
    EXPECT_EQ(Details(path), (TDetails{L"1", L"2", L"3", L"4"}));
    EXPECT_FALSE(history.Failed());
    EXPECT_EQ(errors.size(), 1u);

    // A new stretch after a success is reported again.
    ASSERT_TRUE(::DeleteFileW(path.c_str()));
    ASSERT_TRUE(::RemoveDirectoryW(folder.c_str()));
    history.Append(kWhen, L"Started", kProgram, L"5");
    history.Append(kWhen, L"Started", kProgram, L"6");
    EXPECT_EQ(errors.size(), 2u);
}

TEST(HistoryFile, WhileAnotherCopyHoldsTheLockTheRecordGoesOnAndTheRollOverWaits)
{
    TScratchFolder scratch(L"vivorin_history");
    const std::wstring path = scratch / L"History.log";
    WriteBytes(path, Filler(kHistoryRollBytes));
    THistoryFile history(path);
    // The other copy, stuck while it holds the lock: a mutex belongs to a thread, so a thread.
    const UniqueHandle taken(::CreateEventW(nullptr, TRUE, FALSE, nullptr));
    const UniqueHandle release(::CreateEventW(nullptr, TRUE, FALSE, nullptr));
    std::thread other([&] {
        const UniqueHandle lock(::CreateMutexW(nullptr, FALSE, HistoryLockName(path).c_str()));
        ::WaitForSingleObject(lock.get(), INFINITE);
        ::SetEvent(taken.get());
        ::WaitForSingleObject(release.get(), 10000);
        ::ReleaseMutex(lock.get());
    });
    EXPECT_EQ(::WaitForSingleObject(taken.get(), 10000), WAIT_OBJECT_0);
    history.Append(kWhen, L"Started", kProgram, L"1");
    ::SetEvent(release.get());
    other.join();
    EXPECT_FALSE(IsFile(scratch / L"History.old.log"));
    EXPECT_EQ(Details(path), TDetails{L"1"});

    history.Append(kWhen, L"Started", kProgram, L"2");
    EXPECT_EQ(Details(scratch / L"History.old.log"), TDetails{L"1"});
    EXPECT_EQ(Details(path), TDetails{L"2"});
}

// The second writer of the case below: test_app.exe itself, started with this case alone.
constexpr wchar_t kWriterVariable[] = L"VIVORIN_HISTORY_WRITER";
constexpr int kWriterRecords = 300;

std::wstring WriterDetails(const std::wstring& writer, int record)
{
    return writer + L" " + std::to_wstring(record) + L" " + std::wstring(400, L'p');
}

void AppendRecords(const std::wstring& path, const std::wstring& writer)
{
    THistoryFile history(path);
    std::vector<std::wstring> errors;
    history.OnError = [&](const std::wstring& message) { errors.push_back(message); };
    for (int i = 0; i < kWriterRecords; ++i) history.Append(kWhen, L"Started", kProgram, WriterDetails(writer, i));
    EXPECT_EQ(errors, std::vector<std::wstring>{});
}

TEST(HistoryFile, DISABLED_AppendsAsTheSecondProcess)
{
    wchar_t path[MAX_PATH] = {};
    ASSERT_GT(::GetEnvironmentVariableW(kWriterVariable, path, MAX_PATH), 0u);
    const UniqueHandle ready(::OpenEventW(EVENT_MODIFY_STATE, FALSE, (HistoryLockName(path) + L".Ready").c_str()));
    const UniqueHandle go(::OpenEventW(SYNCHRONIZE, FALSE, (HistoryLockName(path) + L".Go").c_str()));
    ASSERT_TRUE(ready && go);
    ::SetEvent(ready.get());
    ASSERT_EQ(::WaitForSingleObject(go.get(), 30000), WAIT_OBJECT_0);
    AppendRecords(path, L"second");
}

TEST(HistoryFile, TwoProcessesAppendingAndRollingAtOnceKeepEveryLineWholeAndNoneLost)
{
    TScratchFolder scratch(L"vivorin_history");
    const std::wstring path = scratch / L"History.log";
    const std::wstring old = scratch / L"History.old.log";
    // The roll-over comes midway, while both write.
    const std::string older = Filler(kHistoryRollBytes - 64 * 1024);
    WriteBytes(path, older);
    const UniqueHandle ready(::CreateEventW(nullptr, TRUE, FALSE, (HistoryLockName(path) + L".Ready").c_str()));
    const UniqueHandle go(::CreateEventW(nullptr, TRUE, FALSE, (HistoryLockName(path) + L".Go").c_str()));
    ASSERT_TRUE(ready && go);

    ASSERT_TRUE(::SetEnvironmentVariableW(kWriterVariable, path.c_str()));
    const std::wstring arguments =
        L"--gtest_also_run_disabled_tests --gtest_filter=HistoryFile.DISABLED_AppendsAsTheSecondProcess";
    TExecutableStart second = LaunchExecutable(ExecutablePath(), arguments, L"", SW_HIDE, CREATE_NO_WINDOW);
    ::SetEnvironmentVariableW(kWriterVariable, nullptr);
    ASSERT_TRUE(second.Process) << second.Error;
    struct TEndOnFailure {
        HANDLE process;
        ~TEndOnFailure() { ::TerminateProcess(process, 1); }  // nothing once it has ended
    } endOnFailure{second.Process.get()};
    ASSERT_EQ(::WaitForSingleObject(ready.get(), 60000), WAIT_OBJECT_0);
    ::SetEvent(go.get());
    AppendRecords(path, L"first");
    ASSERT_EQ(::WaitForSingleObject(second.Process.get(), 60000), WAIT_OBJECT_0);
    DWORD code = 1;
    ::GetExitCodeProcess(second.Process.get(), &code);
    EXPECT_EQ(code, 0u);

    // One roll-over: the older history lies whole at the start of the rolled file.
    ASSERT_TRUE(ReadBytes(old).starts_with(older));
    std::vector<std::wstring> lines;
    for (const std::wstring& file : {old, path}) {
        const std::string bytes = ReadBytes(file).substr(file == old ? older.size() : 0);
        ASSERT_TRUE(bytes.empty() || bytes.ends_with("\r\n"));
        for (size_t start = 0, end; (end = bytes.find("\r\n", start)) != std::string::npos; start = end + 2)
            lines.push_back(Utf16FromUtf8(bytes.substr(start, end - start)));
    }
    // Each writer's records, each on a whole line of its own, in its order.
    int next[2] = {0, 0};
    for (const std::wstring& line : lines) {
        const int writer = line.find(L"\tfirst ") != std::wstring::npos ? 0 : 1;
        const std::wstring details = WriterDetails(writer == 0 ? L"first" : L"second", next[writer]);
        ASSERT_EQ(line, HistoryLine(kWhen, L"Started", kProgram, details));
        ++next[writer];
    }
    EXPECT_EQ(next[0], kWriterRecords);
    EXPECT_EQ(next[1], kWriterRecords);
}

// A failure that lasts (a folder gone, so no short waits): what waits meanwhile stays within its
// bound by dropping the oldest, and what comes out at the end is the newest records, in order.
TEST(HistoryFile, ALongFailureKeepsTheNewestRecordsWithinTheBound)
{
    TScratchFolder scratch(L"vivorin_history");
    const std::wstring folder = scratch / L"gone";
    const std::wstring path = folder + L"\\History.log";
    THistoryFile history(path);
    int errors = 0;
    history.OnError = [&](const std::wstring&) { ++errors; };
    const int records = 200;
    for (int i = 0; i < records; ++i)
        history.Append(kWhen, L"Started", kProgram, std::to_wstring(i) + L" " + std::wstring(900, L'r'));
    EXPECT_EQ(errors, 1);

    ASSERT_TRUE(::CreateDirectoryW(folder.c_str(), nullptr));
    history.Append(kWhen, L"Ended", kProgram, L"after");
    const std::string bytes = ReadBytes(path);
    EXPECT_LE(bytes.size(), kHistoryBacklogBytes);
    const TDetails details = Details(path);
    ASSERT_GT(details.size(), 50u);
    ASSERT_LT(details.size(), 80u);
    EXPECT_EQ(details.back(), L"after");
    const int first = std::stoi(details.front());
    for (size_t i = 0; i + 1 < details.size(); ++i)
        EXPECT_EQ(details[i].substr(0, details[i].find(L' ')), std::to_wstring(first + static_cast<int>(i)));
    EXPECT_EQ(first + static_cast<int>(details.size()) - 1, records);
}

// Two programs of one Vivorin write to the same history. While a reader holds the file, their
// records wait in one backlog: written in the order they came once the file is free, also those
// of a program removed meanwhile, and still written when the last program goes.
TEST(SharedHistory, TwoProgramsRecordsKeepTheirOrderAndAreWrittenWhenTheLastGoes)
{
    TScratchFolder scratch(L"vivorin_history");
    const std::wstring path = scratch / L"History.log";
    WriteBytes(path, "");
    auto hold = [&] {
        return UniqueFileHandle(
            ::CreateFileW(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    };
    auto first = std::make_unique<TWatch>(path);
    // The same file, spelt otherwise.
    std::wstring otherSpelling = path;
    for (wchar_t& c : otherSpelling) c = static_cast<wchar_t>(std::towupper(c));
    auto second = std::make_unique<TWatch>(otherSpelling);
    auto record = [](TWatch& watch, const wchar_t* details) {
        watch.Record(lvInfos, L"Started", L"C:\\p.exe", details);
    };

    UniqueFileHandle holder = hold();
    ASSERT_TRUE(holder);
    record(*first, L"a1");
    record(*second, L"b1");
    record(*first, L"a2");
    holder.reset();
    record(*second, L"b2");
    EXPECT_EQ(Details(path), (TDetails{L"a1", L"b1", L"a2", L"b2"}));

    holder = hold();
    ASSERT_TRUE(holder);
    record(*first, L"a3");
    record(*second, L"b3");
    first.reset();  // removed: what it recorded is not its own to lose
    holder.reset();
    second.reset();
    EXPECT_EQ(Details(path), (TDetails{L"a1", L"b1", L"a2", L"b2", L"a3", L"b3"}));

    // Once every owner is gone, a new one begins with nothing waiting.
    const std::shared_ptr<THistoryFile> again = THistoryFile::Shared(path);
    EXPECT_EQ(THistoryFile::Shared(otherSpelling), again);
    EXPECT_NE(THistoryFile::Shared(scratch / L"Other.log"), again);
    EXPECT_FALSE(again->Failed());
}

// The file is still held when Vivorin closes: the records are tried once more, and those that
// cannot be written are reported as lost, although their stretch was reported already.
TEST(SharedHistory, RecordsThatCannotBeWrittenAtTheEndAreReportedAsLost)
{
    TScratchFolder scratch(L"vivorin_history");
    const std::wstring path = scratch / L"History.log";
    WriteBytes(path, "");
    const UniqueFileHandle holder(
        ::CreateFileW(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    ASSERT_TRUE(holder);
    std::vector<std::wstring> errors;
    {
        std::shared_ptr<THistoryFile> history = THistoryFile::Shared(path);
        history->OnError = [&](const std::wstring& message) { errors.push_back(message); };
        history->Append(kWhen, L"Started", kProgram, L"1");
        history->Append(kWhen, L"Ended", kProgram, L"2");
    }
    const std::wstring reason = SystemErrorMessage(ERROR_SHARING_VIOLATION);
    EXPECT_EQ(errors, (std::vector<std::wstring>{L"Cannot write the start history: " + path + L": " + reason,
                                                 L"Cannot write the start history: " + path + L": " + reason +
                                                     L" (2 records lost)"}));
}
}  // namespace
