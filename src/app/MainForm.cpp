#include "app/MainForm.h"
#include "app/ProcessExec.h"
#include "app/ShellExec.h"
#include "frame/AppData.h"
#include "log/MessageBoxes.h"
#include "log/TextHelpers.h"
#include "settings/ZelmoIniFileEx.h"
#include "ui/LocalTime.h"

TfrmTester* frmTester = nullptr;

namespace {
// The maker's home page: the caption and the link of the line at the bottom.
const wchar_t kHomePage[] = L"https://www.zelmoware.example";
}

TfrmTester::TfrmTester(TComponent* AOwner) : TForm(AOwner)
{
    TLoadingScope loading(this);
    SetName(L"frmTester");
    SetCaption(L"Vivorin");
    SetBorderIcons(biSystemMenu | biMinimize);
    Constraints.MinWidth = 520;
    Constraints.MinHeight = 210;
    SetDoubleBuffered(true);
    Font().SetName(L"Segoe UI");
    Font().SetHeight(-13);
    Font().SetCharset(ANSI_CHARSET);
    ScreenSnap = true;
    SetShowHint(true);
    SetBounds(450, 311, Width(), Height());
    SetClientSize(504, 223);
    OnCreate = [this](TObject* s) { FormCreate(s); };
    OnDestroy = [this](TObject* s) { FormDestroy(s); };

    lblHome = new TInternetLabel(this);
    lblHome->SetName(L"lblHome");
    lblHome->SetParent(this);
    lblHome->SetAlign(alBottom);
    lblHome->SetHeight(15);
    lblHome->Cursor = IDC_HAND;
    lblHome->SetParentFont(false);
    lblHome->Font().SetName(L"Segoe UI");
    lblHome->Font().SetHeight(-12);
    lblHome->Font().SetColor(clBlue);
    lblHome->SetVisitedColor(clPurple);
    lblHome->SetNotVisitedColor(clBlue);
    lblHome->SetOverColor(clRed);
    lblHome->SetLinkHint(false);
    lblHome->SetCaption(kHomePage);
    lblHome->SetLink(kHomePage);

    // Sized to their captions once the whole window is built.
    auto makeCheckBox = [this](TWinControl* parent, const wchar_t* name, int left, int top, int width,
                               const wchar_t* caption, const wchar_t* hint) {
        auto* box = new TZelmoCheckBox(this);
        box->SetName(name);
        box->SetParent(parent);
        box->SetBounds(left, top, width, 17);
        box->SetCaption(caption);
        box->SetHint(hint);
        box->SetAutoSize(true);
        return box;
    };
    chkAutoStart = makeCheckBox(this, L"chkAutoStart", 12, 70, 194, L"Start program at Win startup",
                                L"The Delay specifies when to start the program, after Windows start uo");
    chkAutoStart->OnClick = [this](TObject* s) {
        StartTimer(s);
        SettingChanged();
    };
    chkRestart = makeCheckBox(this, L"chkRestart", 12, 101, 176, L"Restart program on crash",
                              L"Restart the program if it was closed or if it crashed.\r\n"
                              L"The Delay specifies how often we check for that program.");
    chkRestart->OnClick = [this](TObject* s) {
        StartTimer(s);
        SettingChanged();
    };

    auto makeButton = [this](const wchar_t* name, int left, const wchar_t* caption, const wchar_t* hint) {
        auto* button = new TButton(this);
        button->SetName(name);
        button->SetParent(this);
        button->SetBounds(left, 163, 92, 28);
        button->SetCaption(caption);
        button->SetHint(hint);
        return button;
    };
    btnRunNow = makeButton(L"btnRunNow", 12, L"Run now", L"Start the program now, it if is not running already");
    btnRunNow->OnClick = [this](TObject* s) { btnRunNowClick(s); };
    Button1 = makeButton(L"Button1", 110, L"Kill program", L"Kill program");
    Button1->SetEnabled(false);
    Button1->OnClick = [this](TObject* s) { Button1Click(s); };

    Path = new TZelmoPathEdit(this);
    Path->SetName(L"Path");
    Path->SetParent(this);
    Path->SetHeight(48);
    Path->SetMargins(TMargins{6, 6, 6, 6});
    Path->SetAlignWithMargins(true);
    Path->SetAlign(alTop);
    Path->SetCaption(L"Program path");
    Path->SetPath(L"c:\\windows\\NOTEPAD.EXE");
    Path->SetInputType(itFile);
    Path->SetShowCreateBtn(false);
    Path->SetShowApplyBtn(true);
    Path->OnPathChanged = [this](TObject*) { SettingChanged(); };

    ZelmoGroupBox1 = new TZelmoGroupBox(this);
    ZelmoGroupBox1->SetName(L"ZelmoGroupBox1");
    ZelmoGroupBox1->SetParent(this);
    ZelmoGroupBox1->SetBounds(239, 69, 247, 128);
    ZelmoGroupBox1->SetAnchors(akTop | akRight);
    ZelmoGroupBox1->SetCaption(L"Settings");

    // "Check every" [10] "sec": a value outside the limits shows red and does not reach the timer.
    spnDelay = new TZelmoSpinEditSplit(this);
    spnDelay->SetName(L"spnDelay");
    spnDelay->SetParent(ZelmoGroupBox1);
    spnDelay->SetBounds(34, 38, 143, 23);
    spnDelay->SetCaption1(L"Check every");
    spnDelay->SetCaption2(L"sec");
    spnDelay->Spin()->SetWidth(50);
    spnDelay->Spin()->SetAlign(alLeft);
    spnDelay->Spin()->SetMinValue(1);
    spnDelay->Spin()->SetMaxValue(1000000);
    spnDelay->SetValue(10);
    spnDelay->Spin()->OnChange = [this](TObject* s) {
        spnDelaySpinChange(s);
        SettingChanged();
    };

    chkSelfStart = makeCheckBox(ZelmoGroupBox1, L"chkSelfStart", 34, 86, 78, L"Autostart",
                                L"Start the Vivorin at computer boot so it can check if the specified program is "
                                L"alive or not");
    chkSelfStart->OnClick = [this](TObject* s) {
        chkSelfStartClick(s);
        SettingChanged();
    };
    chkAsAdmin = makeCheckBox(this, L"chkAsAdmin", 12, 132, 79, L"As admin", L"Run program as admin (psw required)");
    chkAsAdmin->OnClick = [this](TObject* s) {
        StartTimer(s);
        SettingChanged();
    };

    Timer = new TTimer(this);
    Timer->SetName(L"Timer");
    Timer->SetInterval(10000);
    Timer->OnTimer = [this](TObject* s) { TimerTimer(s); };

    TrayIcon = new TCoolTrayIcon(this);
    TrayIcon->SetName(L"TrayIcon");
    TrayIcon->SetHint(L"Vivorin");
    TrayIcon->OnClick = [this](TObject* s) { TrayIconClick(s); };

    AppEvents = new TApplicationEvents(this);
    AppEvents->SetName(L"AppEvents");
    AppEvents->OnMinimize = [this](TObject* s) { AppEventsMinimize(s); };

    SettingsSaveTimer = new TTimer(this);
    SettingsSaveTimer->SetName(L"SettingsSaveTimer");
    SettingsSaveTimer->SetEnabled(false);
    SettingsSaveTimer->SetInterval(1000);
    SettingsSaveTimer->OnTimer = [this](TObject* s) { SettingsSaveTimerTimer(s); };
    loading.End();
}

TfrmTester::~TfrmTester()
{
    // Whoever frees the window (the entry code, or the end of the session), nothing dangles.
    if (frmTester == this) frmTester = nullptr;
}

void TfrmTester::FormCreate(TObject*) {}

void TfrmTester::FormDestroy(TObject*)
{
    SettingsSaveTimer->SetEnabled(false);
    SaveFormStateEx(this, false);
}

void TfrmTester::WndProc(TMessage& msg)
{
    if (msg.Msg == WM_DEFERRED_INIT) {
        WMDeferredInit();
        msg.Result = 0;
        return;
    }
    TForm::WndProc(msg);
}

void TfrmTester::WMDeferredInit()
{
    BootStarted = false;
    // A restored check box fires its OnClick, so the watch may already be set up here.
    LoadFormStateEx(this, false);
    FSettingsLoaded = true;
    spnDelaySpinChange(this);
    chkSelfStartClick(this);
}

void TfrmTester::StartTimer(TObject*)
{
    Timer->SetEnabled((chkAutoStart->Checked() && !BootStarted) || chkRestart->Checked());
}

void TfrmTester::TimerTimer(TObject* Sender)
{
    if (!BootStarted && chkAutoStart->Checked()) {
        if (!IsProcessRunning(Path->Path())) StartProgram();
        BootStarted = true;
    } else if (chkRestart->Checked() && !IsProcessRunning(Path->Path())) {
        StartProgram();
    }
    StartTimer(Sender);
}

void TfrmTester::spnDelaySpinChange(TObject*)
{
    const long long milliseconds = static_cast<long long>(spnDelay->Value()) * 1000;
    if (milliseconds > 0x7FFFFFFFLL || milliseconds < 0) throw EIntOverflow();
    Timer->SetInterval(static_cast<unsigned>(milliseconds));
}

bool TfrmTester::StartProgram()
{
    SetCaption(TimeToString(true, Now()) + L" - Starting program");
    bool started = false;
    if (chkAsAdmin->Checked()) {
        // The elevation prompt may stay up for long: no tick may come in between.
        const bool wasOn = Timer->Enabled();
        Timer->SetEnabled(false);
        started = RunElevated(Path->Path(), L"", nullptr);
        Timer->SetEnabled(wasOn);
    } else {
        started = StartProcess(Path->Path(), SW_SHOWNORMAL);
    }
    if (!started) {
        AppData->Restore();
        ErrorBeep();
    }
    return started;
}

void TfrmTester::btnRunNowClick(TObject*)
{
    if (IsProcessRunning(Path->Path()))
        ShowInfo(L"The program is already running!");
    else
        StartProgram();
}

void TfrmTester::Button1Click(TObject*) {}

void TfrmTester::SettingChanged()
{
    if (!FSettingsLoaded) return;
    // The save follows the last change by a full period.
    SettingsSaveTimer->Restart();
}

void TfrmTester::SettingsSaveTimerTimer(TObject*)
{
    SettingsSaveTimer->SetEnabled(false);
    SaveFormStateEx(this, false);
}

void TfrmTester::TrayIconClick(TObject*)
{
    TrayIcon->PutIconOnlyInTask();
}

void TfrmTester::AppEventsMinimize(TObject*)
{
    TrayIcon->PutIconOnlyInTray();
}

void TfrmTester::chkSelfStartClick(TObject*)
{
    AppData->RunSelfAtWinStartUp(chkSelfStart->Checked());
}
