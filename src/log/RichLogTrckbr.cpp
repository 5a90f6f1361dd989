/*
 * Joins a label and a slider into a panel that sets the Verbosity of a linked log. The constructor
 * makes the controls; CreateWnd lays them out and hooks up OnChange, after which a move of the
 * slider runs through TrackBarChange to the log, the label and OnVerbChanged. The level is not
 * stored apart: the slider's position is the level.
 */
#include "log/RichLogTrckbr.h"
#include "log/MessageBoxes.h"
#include "log/RichLog.h"
#include "log/TextHelpers.h"

namespace {
const wchar_t kLabelPrefix[] = L"Log verbosity: ";
const wchar_t kTrackBarHint[] = L"Hide all messages below this level";
}  // namespace

TRichLogTrckbr::TRichLogTrckbr(TComponent* AOwner) : TPanel(AOwner)
{
    // No change of the slider is acted on until the window exists.
    SetState(csCreating);
    VerboLabel = new TLabel(this);
    VerboLabel->SetParent(this);
    TrackBar = new TTrackBar(this);
    TrackBar->SetRange(0, lvErrors);
    TrackBar->SetWidth(150);
    TrackBar->SetParent(this);
}

void TRichLogTrckbr::CreateWnd()
{
    TPanel::CreateWnd();
    SetShowCaption(false);
    // Done once, so that a window made again keeps the bounds and alignment its user has given the
    // bar since.
    if (!Initialized) {
        Initialized = true;
        SetBounds(Left(), Top(), ScaleValue(260), ScaleValue(27));
        SetBevelOuter(bvNone);
        SetAlignWithMargins(true);
        VerboLabel->SetAutoSize(false);
        VerboLabel->SetLayout(tlCenter);
        VerboLabel->SetAlignment(taCenter);
        VerboLabel->SetAlign(alClient);
        VerboLabel->SetHint(L"Log verbosity\r\nHide all messages below this level.");
        // Set directly, because the SetPosition below cannot reach the label while the creating
        // mark is on.
        VerboLabel->SetCaption(kLabelPrefix + VerbosityToString(lvInfos));
    }
    TrackBar->SetRange(0, lvErrors);
    TrackBar->SetHint(kTrackBarHint);
    TrackBar->SetAlign(alRight);
    TrackBar->SetName(L"VerbosityTrackbar");
    TrackBar->OnChange = [this](TObject* Sender) { TrackBarChange(Sender); };
    // While the creating mark is on this reaches neither the log nor the label; on a later
    // window it puts both back to Info.
    TrackBar->SetPosition(lvInfos);
    ClearState(csCreating);
}

void TRichLogTrckbr::TrackBarChange(TObject*)
{
    if (ComponentState() & (csLoading | csCreating)) return;
    // Without a log the user gets an error box, but the label and OnVerbChanged still follow the
    // slider.
    if (FLog)
        FLog->Verbosity = Verbosity();
    else
        ShowError(L"No log assigned!");
    VerboLabel->SetCaption(kLabelPrefix + VerbosityToString(Verbosity()));
    if (OnVerbChanged) OnVerbChanged(this);
}

// Null unlinks the bar; a log linked before keeps its last level.
void TRichLogTrckbr::SetLog(TRichLog* Value)
{
    FLog = Value;
    if (FLog) FLog->Verbosity = Verbosity();
}

TLogVerb TRichLogTrckbr::Verbosity() const
{
    return static_cast<TLogVerb>(TrackBar->Position());
}

void TRichLogTrckbr::SetVerbosity(TLogVerb Value)
{
    TrackBar->SetPosition(Value);
}
