#pragma once
// A coloured, filtered message log over the rich edit control: each message becomes one or more
// rows in its level's colour, optionally after the date, the time and an indent. Messages
// below Verbosity are dropped; warnings and errors are also reported through OnWarn and
// OnError, whether or not they were written.
#include <string>
#include "log/LogVerb.h"
#include "ui/RichEdit.h"

// The colours of the levels; verbose and hint rows share the grey.
constexpr TColor kLogImportantColor = TColor{6160478};  // 94, 0, 94
constexpr TColor kLogWarningColor = static_cast<TColor>(22751);      // 223, 88, 0

class TRichLog : public TRichEdit {
public:
    explicit TRichLog(TComponent* AOwner);

    TLogVerb Verbosity = lvInfos;
    bool AutoScroll = true;
    bool InsertDate = false;
    bool InsertTime = false;
    TNotifyEvent OnError;
    TNotifyEvent OnWarn;

    // The most rows the log keeps, 0 (the default) for no limit. Past it the oldest rows go, a
    // tenth of the limit at a time, so that a row costs the same however long the run.
    int MaxRows() const { return maxRows_; }
    void SetMaxRows(int rows);

    // Verbosity as a number, stored as it is: above lvErrors no level writes anything.
    int VerbosityAsInt() const { return static_cast<int>(Verbosity); }
    void SetVerbosityAsInt(int value) { Verbosity = static_cast<TLogVerb>(value); }

    void AddVerb(const std::wstring& Mesaj);
    void AddHint(const std::wstring& Mesaj);
    void AddInfo(const std::wstring& Mesaj);
    void AddImpo(const std::wstring& Mesaj);
    void AddWarn(const std::wstring& Mesaj);
    void AddError(const std::wstring& Mesaj);
    // In black, whatever the verbosity, an empty text included.
    void AddMsg(const std::wstring& Mesaj);
    // The level method of MsgType; a value above lvErrors does nothing.
    void AddMsg(const std::wstring& Mesaj, TLogVerb MsgType);
    // An info row of Mesaj directly followed by the number.
    void AddMsgInt(const std::wstring& Mesaj, int i);
    void AddInteger(int i);
    // Black and bold, whatever the verbosity.
    void AddBold(const std::wstring& Mesaj);
    // A row of one space, without date or time.
    void AddEmptyRow();
    // A black row holding today's date, without date or time before it.
    void AddDateStamp();
    // Every line of the text file through AddMsg(line, MsgType). Throws EInOutError when the
    // file cannot be read; no row is added then.
    void AddFromFile(const std::wstring& FileName, TLogVerb MsgType);

    // The content as rich text, or as plain text while PlainText is on.
    void SaveAsRtf(const std::wstring& FullPath);
    // Appends the whole content as UTF-8 plain text, making the file and its folder if missing.
    void AppendToFile(const std::wstring& FullPath);
    // Replaces the content with the file; false, and nothing changed, when there is no such file.
    bool LoadFromFile(const std::wstring& FullPath);
    // Deletes the empty rows at the end; a row of one space is not empty.
    void RemoveLastEmptyRows();
    // Selects everything and copies it to the clipboard.
    void CopyAll();

    void WndProc(TMessage& msg) override;

protected:
    // Spaces at the start of every row.
    int Indent = 0;

private:
    void AddColorMsg(const std::wstring& Mesaj, TColor Color);
    void ScrollToBottom();
    // Deletes the oldest rows once there are more than MaxRows.
    void DropOldestRows();
    // Writes Mesaj at `level` in `color` when the verbosity lets it through.
    void AddAtLevel(const std::wstring& Mesaj, TLogVerb level, TColor color);

    // The style of the rows being added: bold while AddBold writes.
    TFontStyles rowStyle_ = 0;
    // A scroll request is in the queue: one is enough however many rows come before it.
    bool scrollPosted_ = false;
    int maxRows_ = 0;
    // The rows when last counted, plus those added since; -1 when not counted yet. Rows typed
    // by the user are found at the next count.
    int rowsCounted_ = -1;
};
