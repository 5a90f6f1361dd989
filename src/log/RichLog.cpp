#include "log/RichLog.h"
#include <richedit.h>
#include <algorithm>
#include <vector>
#include "io/Files.h"
#include "log/TextHelpers.h"
#include "ui/ValueScope.h"

namespace {
// Today's date in the user's short date format, or the time in the user's time format.
std::wstring LocalDateText()
{
    wchar_t text[128] = {};
    const int length = ::GetDateFormatEx(LOCALE_NAME_USER_DEFAULT, DATE_SHORTDATE, nullptr, nullptr, text, 128, nullptr);
    return std::wstring(text, length > 0 ? static_cast<size_t>(length - 1) : 0);
}

std::wstring LocalTimeText()
{
    wchar_t text[128] = {};
    const int length = ::GetTimeFormatEx(LOCALE_NAME_USER_DEFAULT, 0, nullptr, nullptr, text, 128);
    return std::wstring(text, length > 0 ? static_cast<size_t>(length - 1) : 0);
}

}  // namespace

TRichLog::TRichLog(TComponent* AOwner) : TRichEdit(AOwner)
{
    SetText(L"Log");
    SetScrollBars(ssBoth);
    SetMaxLength(2147483632);  // 2^31 - 16: a log of a long run outgrows the control's default
    SetWordWrap(false);
}

void TRichLog::AddAtLevel(const std::wstring& Mesaj, TLogVerb level, TColor color)
{
    if (Verbosity <= level && !Mesaj.empty()) AddColorMsg(Mesaj, color);
}

void TRichLog::AddVerb(const std::wstring& Mesaj)
{
    AddAtLevel(Mesaj, lvVerbose, clGray);
}

void TRichLog::AddHint(const std::wstring& Mesaj)
{
    AddAtLevel(Mesaj, lvHints, clGray);
}

void TRichLog::AddInfo(const std::wstring& Mesaj)
{
    AddAtLevel(Mesaj, lvInfos, clBlack);
}

void TRichLog::AddImpo(const std::wstring& Mesaj)
{
    AddAtLevel(Mesaj, lvImportant, kLogImportantColor);
}

void TRichLog::AddWarn(const std::wstring& Mesaj)
{
    AddAtLevel(Mesaj, lvWarnings, kLogWarningColor);
    if (OnWarn) OnWarn(this);
}

void TRichLog::AddError(const std::wstring& Mesaj)
{
    AddAtLevel(Mesaj, lvErrors, clRed);
    if (OnError) OnError(this);
}

void TRichLog::AddMsg(const std::wstring& Mesaj)
{
    AddColorMsg(Mesaj, clBlack);
}

void TRichLog::AddMsg(const std::wstring& Mesaj, TLogVerb MsgType)
{
    switch (MsgType) {
    case lvVerbose: AddVerb(Mesaj); break;
    case lvHints: AddHint(Mesaj); break;
    case lvInfos: AddInfo(Mesaj); break;
    case lvImportant: AddImpo(Mesaj); break;
    case lvWarnings: AddWarn(Mesaj); break;
    case lvErrors: AddError(Mesaj); break;
    default: break;  // no such level: nothing is written or raised
    }
}

void TRichLog::AddMsgInt(const std::wstring& Mesaj, int i)
{
    AddInfo(Mesaj + std::to_wstring(i));
}

void TRichLog::AddInteger(int i)
{
    AddInfo(std::to_wstring(i));
}

void TRichLog::AddBold(const std::wstring& Mesaj)
{
    TValueScope<TFontStyles> bold(rowStyle_, fsBold);
    AddColorMsg(Mesaj, clBlack);
}

void TRichLog::AddEmptyRow()
{
    TValueScope<bool> noTime(InsertTime, false);
    TValueScope<bool> noDate(InsertDate, false);
    AddMsg(L" ");
}

void TRichLog::AddDateStamp()
{
    TValueScope<bool> noTime(InsertTime, false);
    TValueScope<bool> noDate(InsertDate, false);
    AddColorMsg(LocalDateText(), clBlack);
}

void TRichLog::AddFromFile(const std::wstring& FileName, TLogVerb MsgType)
{
    for (const std::wstring& line : StringFromFileList(FileName)) AddMsg(line, MsgType);
}

void TRichLog::AddColorMsg(const std::wstring& Mesaj, TColor Color)
{
    const std::vector<std::wstring> rows = SplitLines(ReplaceChar(Mesaj, L'\0', L' '));
    for (const std::wstring& row : rows) {
        std::wstring prefix;
        if (InsertDate) prefix += LocalDateText() + L" ";
        if (InsertTime) prefix += LocalTimeText() + L"  ";
        AddLine(std::wstring(static_cast<size_t>(std::max(Indent, 0)), L' ') + prefix + row, Color, rowStyle_);
    }
    if (rowsCounted_ >= 0) rowsCounted_ += static_cast<int>(rows.size());
    DropOldestRows();
    if (AutoScroll) ScrollToBottom();
}

void TRichLog::SetMaxRows(int rows)
{
    maxRows_ = std::max(rows, 0);
    rowsCounted_ = -1;
    DropOldestRows();
}

void TRichLog::DropOldestRows()
{
    if (maxRows_ <= 0 || !HandleAllocated()) return;
    // Counting walks the rows: with fewer than the limit when last counted, plus those added
    // since, there is nothing to drop. A Clear since then only makes the next count sooner.
    if (rowsCounted_ >= 0 && rowsCounted_ <= maxRows_) return;
    const int count = LineCount();
    rowsCounted_ = count;
    if (count <= maxRows_) return;
    // Each deletion makes the control go over all the rows after it, so it takes a block at
    // once: down to nine tenths of the limit, then not again for a tenth of it.
    const int drop = count - maxRows_ + maxRows_ / 10;
    HWND hwnd = Handle();
    const LRESULT end = ::SendMessageW(hwnd, EM_LINEINDEX, static_cast<WPARAM>(drop), 0);
    if (end <= 0) return;
    CHARRANGE oldest{0, static_cast<LONG>(end)};
    ::SendMessageW(hwnd, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&oldest));
    // Not undoable: the control keeps no copy of what it deletes.
    ::SendMessageW(hwnd, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(L""));
    SelectEnd();
    rowsCounted_ = count - drop;
}

void TRichLog::ScrollToBottom()
{
    if (scrollPosted_) return;
    scrollPosted_ = ::PostMessageW(Handle(), WM_VSCROLL, SB_BOTTOM, 0) != FALSE;
}

void TRichLog::WndProc(TMessage& msg)
{
    if (msg.Msg == WM_VSCROLL) scrollPosted_ = false;
    TRichEdit::WndProc(msg);
}

void TRichLog::SaveAsRtf(const std::wstring& FullPath)
{
    SaveToFile(FullPath);
}

void TRichLog::AppendToFile(const std::wstring& FullPath)
{
    StringToFile(FullPath, LinesText(), false, false);
}

bool TRichLog::LoadFromFile(const std::wstring& FullPath)
{
    if (!FileExists(FullPath)) return false;
    TRichEdit::LoadFromFile(FullPath);
    rowsCounted_ = -1;
    DropOldestRows();
    return true;
}

void TRichLog::RemoveLastEmptyRows()
{
    for (int i = LineCount() - 1; i >= 0 && Line(i).empty(); --i) DeleteLine(i);
}

void TRichLog::CopyAll()
{
    SelectAll();
    CopyToClipboard();
}
