#include <windows.h>
#include <richedit.h>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>
#include "log/RichLog.h"
#include "support/Pump.h"
#include "support/TestFiles.h"
#include "ui/Exceptions.h"
#include "ui/UiFixture.h"

namespace {

constexpr COLORREF kGray = RGB(128, 128, 128);
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kPurple = RGB(94, 0, 94);
constexpr COLORREF kOrange = RGB(223, 88, 0);
constexpr COLORREF kRed = RGB(255, 0, 0);

// The log with its protected indent reachable.
class TTestLog : public TRichLog {
public:
    using TRichLog::TRichLog;
    void SetIndent(int spaces) { Indent = spaces; }
};

struct TRowLook {
    COLORREF Color;
    bool Bold;
};

// How the characters of one row look, read from the control itself.
TRowLook RowLook(HWND edit, int row)
{
    const LRESULT start = ::SendMessageW(edit, EM_LINEINDEX, static_cast<WPARAM>(row), 0);
    const LRESULT length = ::SendMessageW(edit, EM_LINELENGTH, static_cast<WPARAM>(start), 0);
    CHARRANGE range{static_cast<LONG>(start), static_cast<LONG>(start + std::max<LRESULT>(length, 1))};
    ::SendMessageW(edit, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&range));
    CHARFORMAT2W format{};
    format.cbSize = sizeof(format);
    format.dwMask = CFM_COLOR | CFM_BOLD;
    ::SendMessageW(edit, EM_GETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&format));
    return {format.crTextColor, (format.dwEffects & CFE_BOLD) != 0};
}

std::wstring LocalDate()
{
    wchar_t text[128] = {};
    ::GetDateFormatEx(LOCALE_NAME_USER_DEFAULT, DATE_SHORTDATE, nullptr, nullptr, text, 128, nullptr);
    return text;
}

std::wstring LocalTime()
{
    wchar_t text[128] = {};
    ::GetTimeFormatEx(LOCALE_NAME_USER_DEFAULT, 0, nullptr, nullptr, text, 128);
    return text;
}

class RichLogTest : public ShownForm {
protected:
    void SetUp() override
    {
        ShownForm::SetUp();
        log = new TTestLog(form.get());
        log->SetBounds(0, 0, 380, 280);
        log->SetParent(form.get());
        log->OnWarn = [this](TObject* sender) {
            EXPECT_EQ(sender, log);
            ++warnings;
        };
        log->OnError = [this](TObject* sender) {
            EXPECT_EQ(sender, log);
            ++errors;
        };
    }

    std::vector<std::wstring> Rows()
    {
        std::vector<std::wstring> rows;
        for (int i = 0; i < log->LineCount(); ++i) rows.push_back(log->Line(i));
        return rows;
    }

    // The rows after the first ("Log").
    std::vector<std::wstring> AddedRows()
    {
        std::vector<std::wstring> rows = Rows();
        if (!rows.empty()) rows.erase(rows.begin());
        return rows;
    }

    TTestLog* log = nullptr;
    int warnings = 0;
    int errors = 0;
};

using TRows = std::vector<std::wstring>;

TEST_F(RichLogTest, NewLogHoldsTheOneRowLog)
{
    EXPECT_EQ(Rows(), TRows{L"Log"});
    EXPECT_EQ(log->Verbosity, lvInfos);
    EXPECT_TRUE(log->AutoScroll);
    EXPECT_EQ(::SendMessageW(log->Handle(), EM_GETLIMITTEXT, 0, 0), 2147483632);
}

// Each level method at each verbosity: a row only from the verbosity up, in the level's colour;
// warnings and errors raise their event whether or not they were written.
TEST_F(RichLogTest, FilterTableAtEveryVerbosity)
{
    struct TLevel {
        void (TRichLog::*Add)(const std::wstring&);
        TLogVerb Level;
        COLORREF Color;
    };
    const TLevel levels[] = {{&TRichLog::AddVerb, lvVerbose, kGray},   {&TRichLog::AddHint, lvHints, kGray},
                             {&TRichLog::AddInfo, lvInfos, kBlack},     {&TRichLog::AddImpo, lvImportant, kPurple},
                             {&TRichLog::AddWarn, lvWarnings, kOrange}, {&TRichLog::AddError, lvErrors, kRed}};
    for (int verbosity = 0; verbosity <= 6; ++verbosity) {
        SCOPED_TRACE("verbosity " + std::to_string(verbosity));
        log->Clear();
        warnings = errors = 0;
        log->SetVerbosityAsInt(verbosity);
        for (const TLevel& level : levels) (log->*level.Add)(L"level " + std::to_wstring(level.Level));
        TRows expected;
        for (const TLevel& level : levels) {
            if (level.Level >= verbosity) expected.push_back(L"level " + std::to_wstring(level.Level));
        }
        ASSERT_EQ(Rows(), expected);
        int row = 0;
        for (const TLevel& level : levels) {
            if (level.Level < verbosity) continue;
            EXPECT_EQ(RowLook(log->Handle(), row++).Color, level.Color);
        }
        EXPECT_EQ(warnings, 1);
        EXPECT_EQ(errors, 1);
    }
    EXPECT_EQ(log->VerbosityAsInt(), 6);
}

TEST_F(RichLogTest, EmptyMessagesWriteNothingButStillRaise)
{
    log->Verbosity = lvErrors;
    log->AddWarn(L"filtered");
    log->AddError(L"");
    log->AddInfo(L"");
    EXPECT_EQ(Rows(), TRows{L"Log"});
    EXPECT_EQ(warnings, 1);
    EXPECT_EQ(errors, 1);
}

TEST_F(RichLogTest, MessagesSplitIntoRows)
{
    struct TCase {
        std::wstring Text;
        TRows Expected;
    };
    const TCase cases[] = {
        {L"one\r\ntwo", {L"one", L"two"}},
        {L"ends with a break\n", {L"ends with a break"}},
        {L"\n", {L""}},
        {L"a\rb\nc\r\n\r\nd", {L"a", L"b", L"c", L"", L"d"}},
        {std::wstring(L"nul\0inside", 10), {L"nul inside"}},
        {L"", {}},
    };
    log->Verbosity = lvErrors;  // AddMsg writes whatever the verbosity
    for (const TCase& c : cases) {
        log->Clear();
        log->AddMsg(c.Text);
        EXPECT_EQ(Rows(), c.Expected);
        for (int i = 0; i < log->LineCount(); ++i) EXPECT_EQ(RowLook(log->Handle(), i).Color, kBlack);
    }
}

TEST_F(RichLogTest, RowsCarryIndentDateAndTime)
{
    log->InsertDate = true;
    log->InsertTime = true;
    log->SetIndent(2);
    // The clock may pass a second between the log's reading and ours: try again then.
    std::wstring expected, row;
    for (int attempt = 0; attempt < 3; ++attempt) {
        log->Clear();
        log->AddInfo(L"text");
        expected = L"  " + LocalDate() + L" " + LocalTime() + L"  text";
        row = log->Line(0);
        if (row == expected) break;
    }
    EXPECT_EQ(row, expected);

    // An empty row and a date stamp are never prefixed; the flags stay as they were.
    log->Clear();
    log->AddEmptyRow();
    log->AddDateStamp();
    EXPECT_EQ(Rows(), (TRows{L"   ", L"  " + LocalDate()}));
    EXPECT_TRUE(log->InsertTime);
    EXPECT_TRUE(log->InsertDate);
}

TEST_F(RichLogTest, NumbersBoldAndUnknownLevel)
{
    log->AddMsgInt(L"Count: ", 5);
    log->AddInteger(-3);
    log->AddBold(L"bold");
    log->AddMsg(L"after", lvInfos);
    log->AddMsg(L"nothing", static_cast<TLogVerb>(9));
    EXPECT_EQ(AddedRows(), (TRows{L"Count: 5", L"-3", L"bold", L"after"}));
    EXPECT_TRUE(RowLook(log->Handle(), 3).Bold);
    EXPECT_FALSE(RowLook(log->Handle(), 4).Bold);
    EXPECT_EQ(errors + warnings, 0);
}

TEST_F(RichLogTest, EarlierRowsKeepTheirColours)
{
    log->AddError(L"red");
    log->AddInfo(L"black");
    log->AddWarn(L"orange");
    EXPECT_EQ(RowLook(log->Handle(), 1).Color, kRed);
    EXPECT_EQ(RowLook(log->Handle(), 2).Color, kBlack);
    EXPECT_EQ(RowLook(log->Handle(), 3).Color, kOrange);
}

// What the user types after the last row is a row of its own; the next message starts another.
TEST_F(RichLogTest, TypedTextIsARowOfItsOwn)
{
    log->AddInfo(L"first");
    CHARRANGE end{-1, -1};
    ::SendMessageW(log->Handle(), EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&end));
    for (wchar_t c : std::wstring(L"typed")) ::SendMessageW(log->Handle(), WM_CHAR, c, 1);
    log->AddInfo(L"second");
    EXPECT_EQ(Rows(), (TRows{L"Log", L"first", L"typed", L"second"}));
}

TEST_F(RichLogTest, RemoveLastEmptyRowsStopsAtOneSpace)
{
    log->AddEmptyRow();
    log->AddMsg(L"\n");
    log->AddMsg(L"\n");
    ASSERT_EQ(Rows(), (TRows{L"Log", L" ", L"", L""}));
    log->RemoveLastEmptyRows();
    EXPECT_EQ(Rows(), (TRows{L"Log", L" "}));
    log->Clear();
    log->RemoveLastEmptyRows();
    EXPECT_EQ(log->LineCount(), 0);
}

TEST_F(RichLogTest, AddFromFileWritesEveryLineAtItsLevel)
{
    TScratchFolder folder;
    WriteBytes(folder / L"three.txt", "first\r\nsecond\nthird\r\n");
    log->AddFromFile(folder / L"three.txt", lvErrors);
    EXPECT_EQ(AddedRows(), (TRows{L"first", L"second", L"third"}));
    for (int row = 1; row <= 3; ++row) EXPECT_EQ(RowLook(log->Handle(), row).Color, kRed);
    EXPECT_EQ(errors, 3);

    EXPECT_THROW(log->AddFromFile(folder / L"missing.txt", lvInfos), EInOutError);
    EXPECT_EQ(log->LineCount(), 4);
}

TEST_F(RichLogTest, SavedAppendedAndLoadedFilesReadBack)
{
    TScratchFolder folder;
    log->AddWarn(L"caf\u00E9 \U0001F600");

    log->SaveAsRtf(folder / L"log.rtf");
    EXPECT_EQ(ReadBytes(folder / L"log.rtf").rfind("{\\rtf", 0), 0u);

    log->PlainText = true;
    log->SaveAsRtf(folder / L"log.txt");
    EXPECT_EQ(ReadBytes(folder / L"log.txt"), "\xEF\xBB\xBFLog\r\ncaf\xC3\xA9 \xF0\x9F\x98\x80\r\n");

    // The whole content each time, UTF-8 without a mark, folder made when missing.
    const std::wstring appended = folder / L"new\\appended.txt";
    log->AppendToFile(appended);
    log->AppendToFile(appended);
    const std::string once = "Log\r\ncaf\xC3\xA9 \xF0\x9F\x98\x80\r\n";
    EXPECT_EQ(ReadBytes(appended), once + once);

    log->PlainText = false;
    log->Clear();
    EXPECT_TRUE(log->LoadFromFile(folder / L"log.rtf"));
    EXPECT_EQ(Rows(), (TRows{L"Log", L"caf\u00E9 \U0001F600"}));
    EXPECT_EQ(RowLook(log->Handle(), 1).Color, kOrange);

    log->PlainText = true;
    EXPECT_TRUE(log->LoadFromFile(folder / L"log.txt"));
    EXPECT_EQ(Rows(), (TRows{L"Log", L"caf\u00E9 \U0001F600"}));
    EXPECT_FALSE(log->LoadFromFile(folder / L"missing.txt"));
    EXPECT_EQ(log->LineCount(), 2);
}

TEST_F(RichLogTest, CopyAllPutsEveryRowOnTheClipboard)
{
    log->AddError(L"caf\u00E9");
    log->CopyAll();
    std::wstring copied;
    if (::OpenClipboard(nullptr)) {
        if (HANDLE data = ::GetClipboardData(CF_UNICODETEXT)) {
            copied = static_cast<const wchar_t*>(::GlobalLock(data));
            ::GlobalUnlock(data);
        }
        ::CloseClipboard();
    }
    EXPECT_EQ(copied.substr(0, 9), L"Log\r\ncaf\u00E9");
    CHARRANGE selection{};
    ::SendMessageW(log->Handle(), EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&selection));
    EXPECT_EQ(selection.cpMin, 0);
    EXPECT_GE(selection.cpMax, 8);
}

// Many adds leave one scroll request in the queue, and the view ends at the bottom.
TEST_F(RichLogTest, KeepsEveryRowUntilALimitIsSet)
{
    EXPECT_EQ(log->MaxRows(), 0);
    // Hidden while the rows go in: under Wine a shown control paints each row as it comes
    // (about 12 ms a row), and which rows are kept does not depend on it.
    ::ShowWindow(log->Handle(), SW_HIDE);
    for (int i = 1; i <= 1001; ++i) log->AddInfo(L"row " + std::to_wstring(i));
    ::ShowWindow(log->Handle(), SW_SHOW);
    ASSERT_EQ(log->LineCount(), 1002);
    EXPECT_EQ(log->Line(0), L"Log");
    // A limit set on a full log applies at once: the newest stay, in order.
    log->SetMaxRows(100);
    const int kept = log->LineCount();
    ASSERT_LE(kept, 100);
    EXPECT_GE(kept, 90);
    EXPECT_EQ(log->Line(0), L"row " + std::to_wstring(1001 - kept + 1));
    EXPECT_EQ(log->Line(kept - 1), L"row 1001");
    // The rows after the cut keep their colours; a new one comes after the newest.
    log->AddError(L"newest");
    EXPECT_EQ(log->Line(log->LineCount() - 1), L"newest");
    EXPECT_EQ(RowLook(log->Handle(), log->LineCount() - 1).Color, kRed);
    EXPECT_EQ(RowLook(log->Handle(), 0).Color, kBlack);
}

TEST_F(RichLogTest, ScrollRequestsCoalesce)
{
    for (int i = 0; i < 200; ++i) log->AddInfo(L"row " + std::to_wstring(i));
    MSG msg{};
    int queued = 0;
    while (::PeekMessageW(&msg, log->Handle(), WM_VSCROLL, WM_VSCROLL, PM_REMOVE)) {
        ++queued;
        ::DispatchMessageW(&msg);
    }
    EXPECT_EQ(queued, 1);
    PumpFor(20);
    SCROLLINFO info{sizeof(info), SIF_ALL};
    ::GetScrollInfo(log->Handle(), SB_VERT, &info);
    EXPECT_GE(info.nPos + static_cast<int>(info.nPage), info.nMax - 1);
    EXPECT_GT(info.nPos, 0);
}

// The limit counts rows as the log shows them: a message of several lines (any line break) is
// that many rows, so the log never holds more than its limit, and the newest lines stay in order.
TEST_F(RichLogTest, AMessageOfSeveralLinesCountsAsThatManyRows)
{
    ::ShowWindow(log->Handle(), SW_HIDE);
    log->SetMaxRows(20);
    for (int i = 1; i <= 30; ++i) {
        const std::wstring n = std::to_wstring(i);
        log->AddInfo(n + L"a\r\n" + n + L"b\n" + n + L"c\r" + n + L"d");
        ASSERT_LE(log->LineCount(), 20) << "after message " << i;
    }
    ::ShowWindow(log->Handle(), SW_SHOW);
    const TRows rows = Rows();
    ASSERT_GE(rows.size(), 16u);
    const TRows newest(rows.end() - 8, rows.end());
    EXPECT_EQ(newest, (TRows{L"29a", L"29b", L"29c", L"29d", L"30a", L"30b", L"30c", L"30d"}));
}

}  // namespace
