#pragma once
// The message boxes through which the library talks to the user, and the error tones.
#include <string>

// Shows a modal box unless `text` is empty; "CRLF" markers in the text become line breaks.
// An empty caption means the application's title. Returns the pressed button, 0 when nothing was shown.
int ShowMessageBox(const std::wstring& text, const std::wstring& caption, unsigned flags);
int ShowInfo(const std::wstring& text, const std::wstring& caption = L"");
void ShowWarning(const std::wstring& text);
void ShowError(const std::wstring& text);
// An error box that asks the user to report the error; `where` names the place in the caption.
void ShowErrorReport(const std::wstring& text, const std::wstring& where);

// Two tones that mark a failed action (about 0.4 s), played on a thread of the pool: the caller
// goes on at once. At most one pair a second in all, however many actions fail together.
void ErrorBeep();
// Waits until the tones under way have played, and lets the next pair play at once: for a test
// that hears what follows on its own. False when `milliseconds` passed first.
bool SettleErrorBeeps(unsigned long milliseconds);
