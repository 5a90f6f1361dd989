#include "log/RichLog.h"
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
    for (const std::wstring& row : SplitLines(ReplaceChar(Mesaj, L'\0', L' '))) {
        std::wstring prefix;
        if (InsertDate) prefix += LocalDateText() + L" ";
        if (InsertTime) prefix += LocalTimeText() + L"  ";
        AddLine(std::wstring(static_cast<size_t>(std::max(Indent, 0)), L' ') + prefix + row, Color, rowStyle_);
    }
    if (AutoScroll) ScrollToBottom();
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
