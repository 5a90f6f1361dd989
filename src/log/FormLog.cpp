/*
 * Builds the log window in code and ties its controls together. Messages are written to Log, which
 * raises OnError for an error; LogError then brings the window up if the check box allows it. The
 * verbosity bar acts on the log directly once SetLog has linked the two, so the form handles no
 * slider event. On destruction the form saves its state, except during start-up.
 */
#include "log/FormLog.h"
#include "frame/AppState.h"
#include "settings/ZelmoIniFileVcl.h"

TfrmLog::TfrmLog(TComponent* AOwner) : TForm(AOwner)
{
    TLoadingScope loading(this);
    SetName(L"frmLog");
    SetCaption(L"Log");
    // Only the position changes here: width and height pass through, and the next call sets the
    // size from the client area.
    SetBounds(549, 450, Width(), Height());
    SetClientSize(722, 515);
    Position = poDesigned;
    SetBorderIcons(biSystemMenu | biMaximize);
    SetColor(clBtnFace);
    SetDoubleBuffered(true);
    SetAlphaBlend(true);
    ScreenSnap = true;
    SnapBuffer = 3;
    SetShowHint(true);
    OnDestroy = [this](TObject* Sender) { FormDestroy(Sender); };

    Container = new TPanel(this);
    Container->SetName(L"Container");
    Container->SetBevelOuter(bvNone);
    Container->SetShowCaption(false);
    Container->SetAlign(alClient);
    Container->SetParent(this);

    pnlBottom = new TPanel(Container);
    pnlBottom->SetName(L"pnlBottom");
    pnlBottom->SetBevelOuter(bvNone);
    pnlBottom->SetShowCaption(false);
    pnlBottom->SetHeight(31);
    pnlBottom->SetAlign(alBottom);
    pnlBottom->SetParent(Container);

    Log = new TRichLog(this);
    Log->SetName(L"Log");
    Log->SetAlignWithMargins(true);
    Log->SetAlign(alClient);
    Log->SetParentFont(false);
    Log->Font().SetName(L"Tahoma");
    Log->Font().SetHeight(-11);
    Log->Font().SetCharset(ANSI_CHARSET);
    Log->Font().SetColor(clWindowText);
    Log->SetColor(clBtnFace);  // the parent's grey, not an edit's white
    Log->SetHideSelection(false);
    Log->PlainText = true;
    Log->SetScrollBars(ssBoth);
    Log->SetWordWrap(false);
    Log->SetZoom(100);
    Log->SetText(L"Log");
    // At 1001 counted rows the log drops 1001 - 1000 + 100 = 101 of them and goes on with 900.
    Log->SetMaxRows(kLogWindowRows);
    Log->OnError = [this](TObject* Sender) { LogError(Sender); };
    Log->SetParent(Container);

    chkAutoOpen = new TCheckBox(this);
    chkAutoOpen->SetName(L"chkAutoOpen");
    chkAutoOpen->SetBounds(7, 9, 156, 14);
    chkAutoOpen->SetCaption(L"Show the log on error");
    chkAutoOpen->SetChecked(true);
    chkAutoOpen->SetHint(L"Show this Log window when it displays error or warning messages.");
    chkAutoOpen->SetParent(pnlBottom);

    // The first control aligned to the right takes the right edge.
    btnClear = new TButton(this);
    btnClear->SetName(L"btnClear");
    btnClear->SetCaption(L"Clear");
    btnClear->SetHint(L"Clear log");
    btnClear->SetWidth(68);
    btnClear->SetMargins({3, 1, 3, 1});
    btnClear->SetAlignWithMargins(true);
    btnClear->SetAlign(alRight);
    btnClear->OnClick = [this](TObject* Sender) { btnClearClick(Sender); };
    btnClear->SetParent(pnlBottom);

    trkLogVerb = new TRichLogTrckbr(this);
    trkLogVerb->SetName(L"trkLogVerb");
    trkLogVerb->SetWidth(260);
    trkLogVerb->SetAlignWithMargins(true);
    trkLogVerb->SetAlign(alRight);
    trkLogVerb->SetBevelOuter(bvNone);
    trkLogVerb->SetShowCaption(false);
    trkLogVerb->TrackBar->SetHint(L"Hide all messages below this level");
    // The slider has no OnChange until its window is made, so this only moves it, and SetLog then
    // copies the level into the log. In the other order the log would keep the level the bar had
    // before.
    trkLogVerb->SetVerbosity(lvInfos);
    trkLogVerb->SetLog(Log);
    trkLogVerb->SetParent(pnlBottom);

    loading.End();
}

void TfrmLog::FormDestroy(TObject*)
{
    Container->SetParent(this);
    // A run that ends while starting must not overwrite what the last full run saved.
    if (!Initializing) SaveFormState(this, false);
}

void TfrmLog::btnClearClick(TObject*)
{
    Log->Clear();
}

// Runs after the row is written, and also when the verbosity has hidden it. Show alone does not
// raise a window that is already visible behind others, hence BringToFront.
void TfrmLog::LogError(TObject*)
{
    if (!chkAutoOpen->Checked()) return;
    Show();
    BringToFront();
}
