#include "app/MainForm.h"
#include "app/watch/ProgramLimits.h"
#include <algorithm>
#include "app/OptionsForm.h"
#include "app/RowStateIcon.h"
#include "app/control/PipeName.h"
#include "app/history/HistoryText.h"
#include "app/output/OutputRules.h"
#include "app/process/ProcessMatch.h"
#include "app/process/ShellExec.h"
#include "app/watch/ProgramSections.h"
#include "app/watch/TrayTipText.h"
#include "frame/AppData.h"
#include "frame/AppState.h"
#include "io/Files.h"
#include "log/MessageBoxes.h"
#include "log/TextHelpers.h"
#include "res/resource.h"
#include "settings/ZelmoIniFileEx.h"
#include "ui/LocalTime.h"
#include "ui/ValueScope.h"

TfrmTester* frmTester = nullptr;

namespace {
// A file of its own: one that was captured into. (Another program of the same file name may own
// the default name.)
bool HasOutputFile(const TProgramSettings& settings)
{
    return (settings.Capture || !settings.OutputPath.empty()) && FileExists(OutputFileOf(settings));
}

// The maker's home page: the caption and the link of the line at the bottom.
const wchar_t kHomePage[] = L"https://www.zelmoware.example";

// The two rows for the arguments and the start-in folder inside the path box, and the two
// options below "Autostart": everything under the path box moves down by the first, the
// Settings box grows by the second.
constexpr int kPathRowsHeight = 54;
constexpr int kOptionRowsHeight = 50;
// The list of programs above the path box: four rows under its header, and its margin; every
// control below the path box moves down by the whole.
constexpr int kListHeight = 104;
constexpr int kListRowsHeight = kListHeight + 6;
constexpr int kListButtonWidth = 80;
// Everything below the path box moves down by these.
constexpr int kShift = kListRowsHeight + kPathRowsHeight;
// The designed client area; the window is never made smaller than it.
constexpr int kClientWidth = 504;
constexpr int kClientHeight = 223 + kShift + kOptionRowsHeight;
}

TfrmTester::TfrmTester(TComponent* AOwner) : TForm(AOwner)
{
    TLoadingScope loading(this);
    SetName(L"frmTester");
    SetCaption(L"Vivorin");
    SetBorderIcons(biSystemMenu | biMinimize);
    Constraints.MinWidth = 520;
    SetDoubleBuffered(true);
    Font().SetName(L"Segoe UI");
    Font().SetHeight(-13);
    Font().SetCharset(ANSI_CHARSET);
    ScreenSnap = true;
    SetShowHint(true);
    SetBounds(450, 311, Width(), Height());
    SetClientSize(kClientWidth, kClientHeight);
    // Taller by its border only: the list takes the room. A few pixels below the design are
    // allowed, as the frame does not scale as the client area does.
    Constraints.MinHeight = Height() - 8;
    OnCreate = [this](TObject* s) { FormCreate(s); };
    OnDestroy = [this](TObject* s) { FormDestroy(s); };
    // First, as the controls' events use it: the programs, with the one of [frmTester].
    Supervisor = std::make_unique<TSupervisor>(IniFile(), Name(), HistoryPathFor(IniFile()));
    Supervisor->OnStartFailed = [] { AppData->Restore(); };
    Supervisor->OwnerWindow = [this] { return Handle(); };
    Supervisor->OnNotify = [this](const std::wstring& text) { TrayIcon->ShowBalloon(kNoticeTitle, text); };
    Supervisor->NotificationsWelcome = [] { return TCoolTrayIcon::NotificationsWelcome(); };
    Supervisor->OnError = [](const std::wstring& message) {
        if (AppData) AppData->LogError(message);
    };
    Supervisor->OnInfo = [](const std::wstring& message) {
        if (AppData) AppData->LogInfo(message);
    };
    // The window's own state goes into the same replace of the file as the programs.
    Supervisor->WriteFile = [this](const std::function<void(TIniFile&)>& write) { SaveFormStateEx(this, write); };
    Supervisor->OnEvent = [this](const TSupervisorEvent& event) { SupervisorEvent(event); };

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
    auto makeCheckBox = [this](TWinControl* parent, const wchar_t* name, int left, int top, const wchar_t* caption,
                               const wchar_t* hint) { return MakeCheckBox(this, parent, name, left, top, caption, hint); };
    chkAutoStart = makeCheckBox(this, L"chkAutoStart", 12, 70 + kShift, L"Start program at Win startup",
                                L"The Delay specifies when to start the program, after Windows start uo");
    chkAutoStart->OnClick = [this](TObject*) { FieldChanged(); };
    chkRestart = makeCheckBox(this, L"chkRestart", 12, 101 + kShift, L"Restart program on crash",
                              L"Restart the program if it was closed or if it crashed.\r\n"
                              L"The Delay specifies how often we check for that program.");
    chkRestart->OnClick = [this](TObject*) { FieldChanged(); };

    auto makeButton = [this](TWinControl* parent, const wchar_t* name, int left, int top, int width,
                             const wchar_t* caption, const wchar_t* hint) {
        auto* button = new TButton(this);
        button->SetName(name);
        button->SetParent(parent);
        button->SetBounds(left, top, width, 28);
        button->SetCaption(caption);
        button->SetHint(hint);
        return button;
    };
    btnRunNow = makeButton(this, L"btnRunNow", 12, 163 + kShift, 92, L"Run now",
                           L"Start the program now, it if is not running already");
    btnRunNow->OnClick = [this](TObject* s) { btnRunNowClick(s); };
    Button1 = makeButton(this, L"Button1", 110, 163 + kShift, 92, L"Kill program", L"Kill program");
    // Stops the selected program; enabled while it runs.
    Button1->SetEnabled(false);
    Button1->OnClick = [this](TObject* s) { Button1Click(s); };

    // Before the path box, so the list comes first from the top.
    pnlPrograms = new TPanel(this);
    pnlPrograms->SetName(L"pnlPrograms");
    pnlPrograms->SetParent(this);
    pnlPrograms->SetBevelOuter(bvNone);
    pnlPrograms->SetShowCaption(false);
    pnlPrograms->SetHeight(kListHeight);
    pnlPrograms->SetMargins(TMargins{6, 6, 6, 0});
    pnlPrograms->SetAlignWithMargins(true);
    pnlPrograms->SetAlign(alTop);
    // Made before the list, so it is freed after it: the list's window draws from it.
    StateImages = new TImageList(this);
    StateImages->SetName(L"StateImages");
    for (const wchar_t* icon : {ResStateRunningIcon, ResStateHeldIcon, ResStateFailingIcon, ResStateNotWatchedIcon})
        StateImages->AddIconResource(icon);
    lvPrograms = new TListView(this);
    lvPrograms->SetName(L"lvPrograms");
    lvPrograms->SetParent(pnlPrograms);
    lvPrograms->SetBounds(0, 0, pnlPrograms->Width() - kListButtonWidth - 6, kListHeight);
    lvPrograms->SetAnchors(akLeft | akTop | akRight | akBottom);
    // Together as wide as the list inside its frame, so no scroll bar shows at first.
    lvPrograms->AddColumn(L"Program", 95);
    lvPrograms->AddColumn(L"State", 135);
    lvPrograms->AddColumn(L"Restarts", 62);
    lvPrograms->AddColumn(L"Last end", 105);
    lvPrograms->SetImages(StateImages, 1);
    FitListColumns();
    lvPrograms->OnSelectItem = [this](TObject*) {
        if (lvPrograms->ItemIndex() >= 0) SelectProgram(static_cast<size_t>(lvPrograms->ItemIndex()));
    };
    // The fields are bound to the selected program: a row stays selected.
    lvPrograms->KeepSelection = true;
    lvPrograms->FillLastColumn = true;
    lvPrograms->OnItemActivate = [this](TObject*) { OpenOptions(FSelected); };
    lvPrograms->OnKeyDown = [this](TObject* s, WORD key) {
        if (key == VK_DELETE && Supervisor->Count() > 1) btnRemoveClick(s);
    };
    ListMenu = new TPopupMenu(this);
    ListMenu->SetName(L"ListMenu");
    ListMenu->OnPopup = [this](TObject*) { BuildListMenu(); };
    lvPrograms->OnContextPopup = [this](TObject*, POINT at) { ListMenu->Popup(at.x, at.y, Handle()); };
    auto makeListButton = [&](const wchar_t* name, int top, const wchar_t* caption, const wchar_t* hint) {
        TButton* button = makeButton(pnlPrograms, name, pnlPrograms->Width() - kListButtonWidth, top,
                                     kListButtonWidth, caption, hint);
        button->SetAnchors(akTop | akRight);
        return button;
    };
    btnAdd = makeListButton(L"btnAdd", 0, L"Add", L"Watch one more program");
    btnAdd->OnClick = [this](TObject* s) { btnAddClick(s); };
    btnRemove = makeListButton(L"btnRemove", 34, L"Remove", L"Stop watching the selected program; it keeps running");
    btnRemove->OnClick = [this](TObject* s) { btnRemoveClick(s); };

    Path = new TZelmoPathEdit(this);
    Path->SetName(L"Path");
    Path->SetParent(this);
    Path->SetHeight(48 + kPathRowsHeight);
    Path->SetMargins(TMargins{6, 6, 6, 6});
    Path->SetAlignWithMargins(true);
    Path->SetAlign(alTop);
    Path->SetCaption(L"Program path");
    Path->SetPath(L"c:\\windows\\NOTEPAD.EXE");
    Path->SetInputType(itFile);
    Path->SetShowCreateBtn(false);
    Path->SetShowApplyBtn(true);
    Path->OnPathChanged = [this](TObject*) { FieldChanged(); };

    ZelmoGroupBox1 = new TZelmoGroupBox(this);
    ZelmoGroupBox1->SetName(L"ZelmoGroupBox1");
    ZelmoGroupBox1->SetParent(this);
    ZelmoGroupBox1->SetBounds(239, 69 + kShift, 247, 128 + kOptionRowsHeight);
    ZelmoGroupBox1->SetAnchors(akTop | akRight);
    ZelmoGroupBox1->SetCaption(L"Settings");

    // "Check every" [10] "sec": a value outside the limits shows red and does not reach the timer;
    // FDelay holds the last valid value, the one in force.
    spnDelay = MakeNumberRow(this, ZelmoGroupBox1, {L"spnDelay", L"Check every", L"sec", 50, kDelayLimit.Low, kDelayLimit.High}, 34, 38, 10,
                             [this](int value) {
                                 FDelay = value;
                                 FieldChanged();
                             });

    chkSelfStart = makeCheckBox(ZelmoGroupBox1, L"chkSelfStart", 34, 86, L"Autostart",
                                L"Start the Vivorin at computer boot so it can check if the specified program is "
                                L"alive or not");
    chkSelfStart->OnClick = [this](TObject* s) {
        chkSelfStartClick(s);
        SettingChanged();
    };
    chkAsAdmin = makeCheckBox(this, L"chkAsAdmin", 12, 132 + kShift, L"As admin", L"Run program as admin (psw required)");
    chkAsAdmin->OnClick = [this](TObject*) { FieldChanged(); };

    TrayIcon = new TCoolTrayIcon(this);
    TrayIcon->SetName(L"TrayIcon");
    TrayIcon->SetHint(L"Vivorin");
    TrayIcon->OnClick = [this](TObject* s) { TrayIconClick(s); };
    TrayMenu = new TPopupMenu(this);
    TrayMenu->SetName(L"TrayMenu");
    TrayMenu->OnPopup = [this](TObject*) { BuildTrayMenu(); };
    TrayIcon->SetPopupMenu(TrayMenu);

    AppEvents = new TApplicationEvents(this);
    AppEvents->SetName(L"AppEvents");
    AppEvents->OnMinimize = [this](TObject* s) { AppEventsMinimize(s); };

    // Programs without a timer of their own are looked at while the window shows them.
    LookTimer = new TTimer(this);
    LookTimer->SetName(L"LookTimer");
    LookTimer->SetEnabled(false);
    LookTimer->SetInterval(kLookSeconds * 1000);
    LookTimer->OnTimer = [this](TObject*) { LookAtUnwatched(); };

    // The rows in the path box, below the path's own row: a label, then its field.
    pnlPathRows = new TPanel(this);
    pnlPathRows->SetName(L"pnlPathRows");
    pnlPathRows->SetParent(Path);
    pnlPathRows->SetBevelOuter(bvNone);
    pnlPathRows->SetShowCaption(false);
    pnlPathRows->SetHeight(kPathRowsHeight);
    pnlPathRows->SetAlign(alBottom);
    auto makeRowLabel = [this](const wchar_t* name, int top, const wchar_t* caption) {
        auto* label = new TLabel(this);
        label->SetName(name);
        label->SetParent(pnlPathRows);
        label->SetBounds(6, top, 58, 15);
        label->SetCaption(caption);
        return label;
    };
    lblArguments = makeRowLabel(L"lblArguments", 5, L"Arguments");
    lblStartIn = makeRowLabel(L"lblStartIn", 32, L"Start in");
    // The fields start after the wider label in the font in use (at 70 with Segoe UI), so no
    // text runs into its field; the folder editor's own margin lines both texts up.
    const TCanvas labelCanvas(lblArguments->Font());
    const int fieldsLeft = 6 + 6 +
                           std::max(labelCanvas.TextWidth(lblArguments->Caption()),
                                    labelCanvas.TextWidth(lblStartIn->Caption()));
    edtArguments = new TEdit(this);
    edtArguments->SetName(L"edtArguments");
    edtArguments->SetParent(pnlPathRows);
    edtArguments->SetBounds(fieldsLeft, 1, pnlPathRows->Width() - fieldsLeft - 2, 24);
    edtArguments->SetAnchors(akLeft | akTop | akRight);
    edtArguments->SetText(L"");
    edtArguments->SetHint(L"Passed to the program after its path, exactly as typed");
    edtArguments->OnChange = [this](TObject*) { FieldChanged(); };

    pathStartIn = new TZelmoPathEdit(this);
    pathStartIn->SetName(L"pathStartIn");
    pathStartIn->SetParent(pnlPathRows);
    pathStartIn->SetShowFrame(false);
    pathStartIn->SetBounds(fieldsLeft - 3, 26, pnlPathRows->Width() - fieldsLeft + 3 - 1, 27);
    pathStartIn->SetAnchors(akLeft | akTop | akRight);
    pathStartIn->SetCaption(L"");
    pathStartIn->SetInputType(itFolder);
    pathStartIn->SetShowCreateBtn(false);
    pathStartIn->SetShowApplyBtn(false);
    pathStartIn->SetEmptyAllowed(true);
    pathStartIn->SetHint(L"The folder the program starts in; empty: Vivorin's own");
    pathStartIn->OnPathChanged = [this](TObject*) { FieldChanged(); };

    chkBackoff = makeCheckBox(ZelmoGroupBox1, L"chkBackoff", 34, 111, L"Back off on repeated crashes",
                              L"After 5 quick ends in a row, wait twice as long before each next start, up to 5 minutes");
    chkBackoff->SetChecked(true);
    chkBackoff->OnClick = [this](TObject*) { FieldChanged(); };
    chkHung = makeCheckBox(ZelmoGroupBox1, L"chkHung", 34, 136, L"Restart when not responding",
                           L"End and restart the program when its window has not responded for 15 seconds");
    chkHung->OnClick = [this](TObject*) { FieldChanged(); };

    // Below "Run now", where the rows of the further options were: they are in the dialog.
    btnOptions = makeButton(this, L"btnOptions", 12, 201 + kShift, 92, L"Options...",
                            L"The selected program's further options: stopping, limits, notifications");
    btnOptions->OnClick = [this](TObject*) { OpenOptions(FSelected); };

    // The rows below the path box keep their place at the bottom when the window grows.
    for (TControl* below : std::initializer_list<TControl*>{chkAutoStart, chkRestart, chkAsAdmin, btnRunNow, Button1,
                                                          btnOptions})
        below->SetAnchors(akLeft | akBottom);
    ZelmoGroupBox1->SetAnchors(akRight | akBottom);

    Selected().SetSettings(FieldSettings());
    lvPrograms->AddRow({});
    ShowRow(0);
    lvPrograms->SetItemIndex(0);
    btnRemove->SetEnabled(false);
    loading.End();
}

TfrmTester::~TfrmTester()
{
    // Whoever frees the window (the entry code, or the end of the session), nothing dangles.
    if (frmTester == this) frmTester = nullptr;
    // The list goes with the window: nothing it does on its way out is shown.
    if (Supervisor) Supervisor->OnEvent = nullptr;
}

void TfrmTester::FormCreate(TObject*) {}

void TfrmTester::AlignControls()
{
    if (HandleAllocated() && pnlPrograms) {
        // The list takes whatever the window has beyond its designed height.
        const int extra = ClientHeight() - ScaleValue(kClientHeight);
        const int listHeight = ScaleValue(kListHeight) + extra;
        if (pnlPrograms->Height() != listHeight) pnlPrograms->SetHeight(listHeight);
        FitSettingsBox();
    }
    TForm::AlignControls();
}

void TfrmTester::FitSettingsBox()
{
    // A row wider in the font at this DPI than its room moves left into the box's indent, so
    // it stays inside the box while the box keeps its designed place beside the left column.
    const int room = ZelmoGroupBox1->ClientWidth() - ScaleValue(8);
    for (int i = 0; i < ZelmoGroupBox1->ControlCount(); ++i) {
        TControl* row = ZelmoGroupBox1->Controls()[static_cast<size_t>(i)];
        const int left = std::max(ScaleValue(8), std::min(ScaleValue(34), room - row->Width()));
        if (row->Left() != left) row->SetLeft(left);
    }
}

void TfrmTester::FormDestroy(TObject*)
{
    SaveSettings();
}

void TfrmTester::SaveSettings()
{
    // Nothing before the saved settings were read; the first program's keys in [frmTester] are
    // the first program's, whichever the fields show.
    Supervisor->Save();
}

void TfrmTester::WndProc(TMessage& msg)
{
    switch (msg.Msg) {
    case WM_DEFERRED_INIT:
        WMDeferredInit();
        msg.Result = 0;
        return;
    case WM_QUERYENDSESSION:
        // Programs end one after the other at log-off: one that ends before us must stay ended.
        Supervisor->SetSessionEnding(true);
        msg.Result = TRUE;
        return;
    case WM_SHOWWINDOW:
        LookTimer->SetEnabled(msg.WParam != 0);
        if (msg.WParam) LookAtUnwatched();
        TForm::WndProc(msg);
        return;
    case WM_TIMECHANGE:
        // The schedules' next times are worked out again: a passed one is not made up.
        Supervisor->ClockChanged();
        TForm::WndProc(msg);
        return;
    case WM_POWERBROADCAST:
        if (msg.WParam == PBT_APMRESUMEAUTOMATIC) Supervisor->ClockChanged();
        msg.Result = TRUE;
        return;
    case WM_ENDSESSION:
        // The log-off was called off: watch as before. (When it goes on, the application
        // window's own WM_ENDSESSION shuts Vivorin down.)
        if (!msg.WParam) Supervisor->SetSessionEnding(false);
        msg.Result = 0;
        return;
    default:
        TForm::WndProc(msg);
    }
}

void TfrmTester::WMDeferredInit()
{
    // The first program and its fields; the further ones come from their sections.
    SelectProgram(0);
    Selected().BootStarted = false;
    // A restored check box fires its OnClick, so the watch may already be set up here.
    LoadFormStateEx(this, false);
    // The options that have no field here are read with the program's keys; a key the file
    // leaves out keeps what the field holds.
    TIniFile file(IniFile());
    file.OnValueRefused = [](const std::wstring& text) { AppData->LogError(text); };
    TProgramSettings first = FieldSettings();
    TakeDialogOptions(ReadProgram(file, Name()), first);
    Supervisor->Load(file, first);
    SelectProgram(std::min(FSelected, Supervisor->Count() - 1));
    btnRemove->SetEnabled(Supervisor->Count() > 1);
    chkSelfStartClick(this);
    StartControl();
}

void TfrmTester::StartControl()
{
    Control.reset();
    Control = std::make_unique<TControlService>(*Supervisor, ControlPipeName());
    Control->SetMetricsFolder(Supervisor->MetricsFolder());
}

void TfrmTester::SelectProgram(size_t index)
{
    if (index >= Supervisor->Count()) return;
    FSelected = index;
    if (lvPrograms->ItemIndex() != static_cast<int>(index)) lvPrograms->SetItemIndex(static_cast<int>(index));
    ShowFields(Selected().Settings());
    // Whether it runs, for a program no check looks at (a known process answers without a walk).
    Selected().RefreshRunning();
    ShowCaptionAndTip();
}

void TfrmTester::LookAtUnwatched()
{
    if (::IsIconic(Handle())) return;
    for (const auto& program : Programs())
        if (!program->Settings().StartAtBoot && !program->Settings().Restart) program->RefreshRunning();
}

void TfrmTester::btnAddClick(TObject*)
{
    // The designed defaults, with no program yet.
    Supervisor->Add(TProgramSettings{});
    SelectProgram(Supervisor->Count() - 1);
    Path->edtPath->SetFocus();
}

void TfrmTester::btnRemoveClick(TObject*)
{
    if (Supervisor->Count() < 2) return;
    const std::wstring name(ExeFileNamePart(Selected().Settings().Path));
    if (ShowMessageBox(L"Stop watching " + name + L"? The program itself keeps running.", L"",
                       MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    RemoveProgram(FSelected);
}

void TfrmTester::RemoveProgram(size_t index)
{
    // The list's row and the selection follow the supervisor's event.
    Supervisor->Remove(index);
}

TProgramSettings TfrmTester::FieldSettings() const
{
    // The options of the dialog stay as the program has them.
    TProgramSettings settings = Selected().Settings();
    settings.Path = Path->Path();
    settings.Arguments = edtArguments->Text();
    settings.StartIn = pathStartIn->Path();
    settings.Delay = FDelay;
    settings.StartAtBoot = chkAutoStart->Checked();
    settings.Restart = chkRestart->Checked();
    settings.AsAdmin = chkAsAdmin->Checked();
    settings.Backoff = chkBackoff->Checked();
    settings.Hung = chkHung->Checked();
    return settings;
}

void TfrmTester::ShowFields(const TProgramSettings& settings)
{
    const TValueScope showing(FShowingFields, true);
    Path->SetPath(settings.Path);
    edtArguments->SetText(settings.Arguments);
    pathStartIn->SetPath(settings.StartIn);
    spnDelay->SetValue(settings.Delay);
    FDelay = settings.Delay;
    chkAutoStart->SetChecked(settings.StartAtBoot);
    chkRestart->SetChecked(settings.Restart);
    chkAsAdmin->SetChecked(settings.AsAdmin);
    chkBackoff->SetChecked(settings.Backoff);
    chkHung->SetChecked(settings.Hung);
}

void TfrmTester::OpenOptions(size_t index)
{
    if (FOptionsOpen || index >= Supervisor->Count()) return;
    const TValueScope open(FOptionsOpen, true);
    const TProgramWatch* shown = &Supervisor->Program(index);
    TfrmOptions dialog(this, shown->Settings(), Supervisor->StartOrder(), index);
    if (!dialog.Execute()) return;
    // Looked up again: the program may have been removed while the dialog was up.
    if (TProgramWatch* program = Supervisor->Find(shown)) {
        TProgramSettings changed = program->Settings();
        TakeDialogOptions(dialog.Settings(), changed);
        program->SetSettings(Supervisor->Settled(changed, program));
        SettingChanged();
    }
}

void TfrmTester::FieldChanged()
{
    if (FShowingFields) return;
    Selected().SetSettings(FieldSettings());
    SettingChanged();
}


void TfrmTester::SupervisorEvent(const TSupervisorEvent& event)
{
    // While the window is being built there is nothing to show yet.
    if (IsLoading() || !lvPrograms) return;
    const size_t count = Supervisor->Count();
    switch (event.Kind) {
    case TSupervisorEventKind::Added:
        lvPrograms->AddRow({});
        // Inserted above the selected program (an apply), which keeps its selection.
        if (event.Index <= FSelected) ++FSelected;
        for (size_t i = event.Index; i < count; ++i) ShowRow(i);
        btnRemove->SetEnabled(count > 1);
        break;
    case TSupervisorEventKind::Removed:
        FSelected = std::min(FSelected > event.Index ? FSelected - 1 : FSelected, count - 1);
        lvPrograms->DeleteRow(static_cast<int>(event.Index));
        btnRemove->SetEnabled(count > 1);
        SelectProgram(FSelected);
        break;
    case TSupervisorEventKind::Moved:
        if (FSelected == event.From)
            FSelected = event.Index;
        else if (event.From < FSelected && FSelected <= event.Index)
            --FSelected;
        else if (event.Index <= FSelected && FSelected < event.From)
            ++FSelected;
        for (size_t i = std::min(event.From, event.Index); i <= std::max(event.From, event.Index) && i < count; ++i)
            ShowRow(i);
        SelectProgram(FSelected);
        break;
    case TSupervisorEventKind::Changed:
        if (event.Index >= count) return;
        ShowRow(event.Index);
        // Changed from elsewhere (a command, the file): the fields follow.
        if (event.Index == FSelected && !FShowingFields && !(FieldSettings() == Selected().Settings()))
            ShowFields(Selected().Settings());
        ShowCaptionAndTip();
        break;
    }
}

void TfrmTester::ShowRow(size_t index)
{
    const TProgramWatch& program = Supervisor->Program(index);
    const int row = static_cast<int>(index);
    lvPrograms->SetRow(row, {std::wstring(ExeFileNamePart(program.Settings().Path)), program.RowStateText(),
                             std::to_wstring(program.Restarts()), program.LastEndText()});
    lvPrograms->SetRowImage(row, static_cast<int>(RowStateIconFor(program.RowKind())));
    lvPrograms->SetRowHint(row, program.Settings().Path);
}

void TfrmTester::ShowCaptionAndTip()
{
    const std::wstring& caption = Selected().CaptionText();
    const std::wstring shown = caption.empty() ? std::wstring(L"Vivorin") : caption;
    if (Caption() != shown) SetCaption(shown);
    std::wstring hint;
    if (Supervisor->Count() == 1) {
        hint = TrayTipText(std::wstring(ExeFileNamePart(Selected().Settings().Path)), Selected().StateText());
    } else {
        const auto running = std::count_if(Programs().begin(), Programs().end(), [](const auto& p) { return p->Running(); });
        hint = TrayTipForPrograms(Supervisor->Count(), static_cast<size_t>(running));
    }
    // Unchanged at most ticks: the notification area is not asked again for nothing.
    if (hint != TrayIcon->Hint()) TrayIcon->SetHint(hint);
    Button1->SetEnabled(Selected().CanStop());
    // No start may undo a stop under way.
    btnRunNow->SetEnabled(!Selected().Stopping());
}

void TfrmTester::btnRunNowClick(TObject*)
{
    RunNow(Selected());
}

void TfrmTester::RunNow(TProgramWatch& program)
{
    if (const std::wstring refusal = program.RunNow(); !refusal.empty()) ShowInfo(refusal);
}

void TfrmTester::Button1Click(TObject*)
{
    StopProgram(Selected());
}

void TfrmTester::StopProgram(TProgramWatch& program)
{
    program.Stop();
}

void TfrmTester::FitListColumns()
{
    // What Vivorin writes at most: the longest state, a 3-digit restart count, an exit code of
    // 11 characters; times at their widest in the user's format.
    const TDateTime late = 23.0 / 24 + 58.0 / 1440 + 58.0 / 86400;
    lvPrograms->FitColumn(1, {L"running since " + TimeToString(false, late) + L", 99999 MB", L"next start in 300 s",
                              L"closed normally", L"start failed", L"not watched", L"not running"});
    lvPrograms->FitColumn(2, {L"999"});
    lvPrograms->FitColumn(3, {L"exit code -1073741819 at " + TimeToString(true, late)});
}

void TfrmTester::BuildListMenu()
{
    // Children before their parents, so no item outlives the one it sits in.
    while (!FMenuItems.empty()) FMenuItems.pop_back();
    TProgramWatch* program = &Selected();
    program->RefreshRunning();
    const size_t index = FSelected;
    const std::wstring path = program->Settings().Path;
    const std::wstring history = HistoryPathFor(IniFile());
    TMenuItem* top = ListMenu->Items();
    AddMenuItem(top, L"Run now", program->CanRunNow(), [this, program](TObject*) {
        if (TProgramWatch* p = Supervisor->Find(program)) RunNow(*p);
    });
    AddMenuItem(top, L"Stop", program->CanStop(), [this, program](TObject*) {
        if (TProgramWatch* p = Supervisor->Find(program)) StopProgram(*p);
    });
    AddMenuItem(top, L"Options...", true, [this, index](TObject*) { OpenOptions(index); })->SetDefault(true);
    AddMenuItem(top, L"-", true, nullptr);
    AddMenuItem(top, L"Open history", ::GetFileAttributesW(history.c_str()) != INVALID_FILE_ATTRIBUTES,
                [history](TObject*) { OpenWithShell(history); });
    const std::wstring output = OutputFileOf(program->Settings());
    AddMenuItem(top, L"Open output", HasOutputFile(program->Settings()), [output](TObject*) { OpenWithShell(output); });
    AddMenuItem(top, L"Open the program's folder", !path.empty() && FileExists(path),
                [path](TObject*) { SelectInExplorer(path); });
}

namespace {
std::wstring EscapeMenuText(const std::wstring& text)
{
    std::wstring escaped;
    for (wchar_t c : text) {
        escaped += c;
        if (c == L'&') escaped += L'&';
    }
    return escaped;
}
}  // namespace

TMenuItem* TfrmTester::AddMenuItem(TMenuItem* parent, const std::wstring& caption, bool enabled, TNotifyEvent click)
{
    auto item = std::make_unique<TMenuItem>(nullptr);
    item->SetCaption(caption);
    item->SetEnabled(enabled);
    item->OnClick = std::move(click);
    parent->Add(item.get());
    FMenuItems.push_back(std::move(item));
    return FMenuItems.back().get();
}

void TfrmTester::BuildTrayMenu()
{
    // Children before their parents, so no item outlives the one it sits in.
    while (!FMenuItems.empty()) FMenuItems.pop_back();
    TMenuItem* top = TrayMenu->Items();
    AddMenuItem(top, L"Show Vivorin", true, [this](TObject* s) { TrayIconClick(s); })->SetDefault(true);
    AddMenuItem(top, L"-", true, nullptr);
    for (const auto& owned : Programs()) {
        TProgramWatch* program = owned.get();
        program->RefreshRunning();
        // An "&" is shown as such, not as the next letter's mnemonic.
        TMenuItem* entry =
            AddMenuItem(top, EscapeMenuText(ProgramDisplayName(program->Settings().Path)), true, nullptr);
        // Looked up again at the click: the program may have been removed while the menu was up.
        AddMenuItem(entry, L"Run now", program->CanRunNow(), [this, program](TObject*) {
            if (TProgramWatch* p = Supervisor->Find(program)) RunNow(*p);
        });
        AddMenuItem(entry, L"Stop", program->CanStop(), [this, program](TObject*) {
            if (TProgramWatch* p = Supervisor->Find(program)) StopProgram(*p);
        });
        AddMenuItem(entry, L"Options...", true, [this, program](TObject* s) {
            TrayIconClick(s);
            if (const auto index = Supervisor->IndexOf(program)) {
                SelectProgram(*index);
                OpenOptions(*index);
            }
        });
        const std::wstring output = OutputFileOf(program->Settings());
        AddMenuItem(entry, L"Open output", HasOutputFile(program->Settings()),
                    [output](TObject*) { OpenWithShell(output); });
        AddMenuItem(entry, EscapeMenuText(program->RowStateText()), false, nullptr);
    }
    AddMenuItem(top, L"-", true, nullptr);
    // As closing the window: the settings are saved, the programs keep running.
    AddMenuItem(top, L"Exit", true, [this](TObject*) { Close(); });
}

void TfrmTester::SettingChanged()
{
    Supervisor->SaveSoon();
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
