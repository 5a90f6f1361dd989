#pragma once
// The log window: the application's coloured log, "Show the log on error", "Clear" and the
// verbosity bar. The application object creates it hidden before the main window and keeps it
// for the whole run; closing it only hides it. It keeps its place and the check box between runs.
#include "log/RichLog.h"
#include "log/RichLogTrckbr.h"
#include "ui/Button.h"
#include "ui/CheckBox.h"
#include "ui/Form.h"
#include "ui/Panel.h"

// The rows the log window keeps, the newest: a watchdog runs for months, and every start and
// end is a row. The start history file keeps them all.
constexpr int kLogWindowRows = 1000;

class TfrmLog : public TForm {
public:
    explicit TfrmLog(TComponent* AOwner);

    TPanel* Container = nullptr;
    TRichLog* Log = nullptr;
    TPanel* pnlBottom = nullptr;
    TCheckBox* chkAutoOpen = nullptr;
    TButton* btnClear = nullptr;
    TRichLogTrckbr* trkLogVerb = nullptr;

    // Saves the window's state, unless the application is still starting.
    void FormDestroy(TObject* Sender);
    void btnClearClick(TObject* Sender);
    // The log's OnError: brings the window up while "Show the log on error" is checked.
    void LogError(TObject* Sender);
};
