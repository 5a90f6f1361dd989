#pragma once
// The verbosity bar: a label and a six-step slider through which the user picks the lowest
// level a linked log writes. Positions 0 to 5 are the levels lvVerbose to lvErrors.
#include "log/LogVerb.h"
#include "ui/Label.h"
#include "ui/Panel.h"
#include "ui/TrackBar.h"

class TRichLog;

class TRichLogTrckbr : public TPanel {
public:
    explicit TRichLogTrckbr(TComponent* AOwner);

    TTrackBar* TrackBar = nullptr;  // owned

    // The log whose verbosity the bar sets; not owned. Linking copies the bar's level into it.
    TRichLog* Log() const { return FLog; }
    void SetLog(TRichLog* Value);

    // The slider's position as a level; setting it moves the slider, which applies the level.
    TLogVerb Verbosity() const;
    void SetVerbosity(TLogVerb Value);

    // Raised after the user's choice has been applied to the log.
    TNotifyEvent OnVerbChanged;

protected:
    // Each time the window is made the slider goes back to Info; the first time also lays out
    // the bar.
    void CreateWnd() override;

private:
    void TrackBarChange(TObject* Sender);

    TLabel* VerboLabel = nullptr;  // owned
    TRichLog* FLog = nullptr;
    bool Initialized = false;
};
