/*
 * Builds the tabbed dialog that edits one program's options and decides whether they can be
 * accepted. The constructor takes a copy of the settings, and each control is given its starting
 * value from that copy and a handler that writes changes back into it. Text, choice, number and
 * environment changes also run UpdateOK, which checks the copy and the controls, colours what
 * cannot be used and enables or disables OK. Buttons and dialog keys meet in Finish, which sets
 * the modal result that Execute turns into true or false. Handlers hold references into FSettings,
 * so the form must outlive its controls' events.
 */
#include "app/OptionsForm.h"
#include "app/watch/ProgramLimits.h"
#include <algorithm>
#include "app/output/OutputRules.h"
#include "app/process/EnvironmentRules.h"
#include "app/process/ProcessMatch.h"
#include "app/watch/HealthRules.h"
#include "app/watch/ScheduleRules.h"
#include "frame/AppState.h"
#include "io/Folders.h"
#include "settings/ZelmoIniFileEx.h"
#include "ui/ModalHooks.h"

namespace {
// The designed client area and the page control and buttons in it, at 96 dpi: wide enough for
// the seven tabs side by side, without the strip's scroll arrows.
constexpr int kDialogClientWidth = 440;
constexpr int kDialogClientHeight = 230;
constexpr int kDialogMargin = 8;
constexpr int kDialogButtonWidth = 80;
constexpr int kDialogButtonHeight = 28;
// The first row on a page and the distance between rows.
constexpr int kDialogRowLeft = 12;
constexpr int kDialogFirstRowTop = 14;
// Rows start at 14, 46, 78 and 110. With 23 pixel controls the fourth ends at 133, and the page
// control is 178 high with its tab strip, so a fifth row needs a taller dialog.
constexpr int kDialogRowStep = 32;
// Rows of a caption and a control: the control's left; the second number row on a line.
constexpr int kDialogCaptionWidth = 120;
constexpr int kDialogSecondColumn = 190;
const wchar_t kOutputFileHint[] =
    L"Empty: <file name>.log in the Output folder of Vivorin's data folder, fixed when saved; a relative path "
    L"lies within the data folder";

// The environment as the edit shows it: one line each.
std::wstring EnvironmentEditText(const std::wstring& stored)
{
    // A break is added only when there is text before it, so A=1 and B=2 are joined by a single
    // one. Windows edit controls need the pair of CR and LF to start a new line.
    std::wstring text;
    for (const std::wstring& line : SplitEnvironmentLines(stored)) {
        if (!text.empty()) text += L"\r\n";
        text += line;
    }
    return text;
}
}  // namespace

// A new option in the dialog needs its line here too, or `to` keeps its old value after OK. Path
// is left out because the dialog only reads it, for its caption.
void TakeDialogOptions(const TProgramSettings& from, TProgramSettings& to)
{
    to.StopWait = from.StopWait;
    to.CleanExit = from.CleanExit;
    to.MemLimit = from.MemLimit;
    to.Notify = from.Notify;
    to.Window = from.Window;
    to.Priority = from.Priority;
    to.Environment = from.Environment;
    to.Capture = from.Capture;
    to.OutputPath = from.OutputPath;
    to.Stamp = from.Stamp;
    to.OutputMB = from.OutputMB;
    to.OutputKeep = from.OutputKeep;
    to.Probe = from.Probe;
    to.ProbeTarget = from.ProbeTarget;
    to.ProbeEvery = from.ProbeEvery;
    to.ProbeTimeout = from.ProbeTimeout;
    to.ProbeFails = from.ProbeFails;
    to.ProbeGrace = from.ProbeGrace;
    to.RestartAt = from.RestartAt;
    to.RestartEvery = from.RestartEvery;
    to.StartAfter = from.StartAfter;
    to.StartAfterWait = from.StartAfterWait;
}

std::wstring ProgramDisplayName(const std::wstring& path)
{
    // The test is on the file name part, so a path that yields no file name gives "(no path)" as
    // well. The view is copied into a string of its own before `path` can go away.
    const std::wstring_view name = ExeFileNamePart(path);
    return name.empty() ? std::wstring(L"(no path)") : std::wstring(name);
}

// The base class gets no owner; `owner` is kept only for CreateParams, which makes its window the
// owner of this one. `settings` is copied, so the caller's object stays untouched until it takes
// Settings() back.
TfrmOptions::TfrmOptions(TForm* owner, const TProgramSettings& settings, std::vector<TStartOrder> programs,
                         size_t index)
    : TForm(nullptr), FOwnerForm(owner), FSettings(settings), FPrograms(std::move(programs)), FIndex(index)
{
    TLoadingScope loading(this);
    SetName(L"frmOptions");
    SetCaption(L"Program options - " + ProgramDisplayName(settings.Path));
    SetBorderStyle(bsDialog);
    SetBorderIcons(biSystemMenu);
    // The main window's font as designed; both are scaled to their DPI alike.
    Font().SetName(L"Segoe UI");
    // A negative height measures the characters without their internal leading: 13 pixels, just
    // under 10 points at 96 dpi.
    Font().SetHeight(-13);
    Font().SetCharset(ANSI_CHARSET);
    SetShowHint(true);
    SetClientSize(kDialogClientWidth, kDialogClientHeight);

    pgcOptions = new TPageControl(this);
    pgcOptions->SetName(L"pgcOptions");
    pgcOptions->SetParent(this);
    // 440 - 16 = 424 wide and 230 - 24 - 28 = 178 high: one margin above the pages, one between
    // them and the buttons, and one below the buttons.
    pgcOptions->SetBounds(kDialogMargin, kDialogMargin, kDialogClientWidth - 2 * kDialogMargin,
                          kDialogClientHeight - 3 * kDialogMargin - kDialogButtonHeight);
    pgcOptions->SetTabStop(true);
    // The order of these calls is the order of the tabs. All pages are built before the buttons,
    // which UpdateOK relies on.
    AddStopPage();
    AddLimitsPage();
    AddNotifyPage();
    AddOutputPage();
    AddProcessPage();
    AddHealthPage();
    AddSchedulePage();
    pgcOptions->SetActivePageIndex(0);

    auto addButton = [this](const wchar_t* name, int left, const wchar_t* caption) {
        auto* button = new TButton(this);
        button->SetName(name);
        button->SetParent(this);
        button->SetBounds(left, kDialogClientHeight - kDialogMargin - kDialogButtonHeight, kDialogButtonWidth,
                          kDialogButtonHeight);
        button->SetCaption(caption);
        return button;
    };
    // Cancel comes first because OK is placed from its left edge: Cancel at 440 - 8 - 80 = 352, OK
    // at 352 - 6 - 80 = 266.
    btnCancel = addButton(L"btnCancel", kDialogClientWidth - kDialogMargin - kDialogButtonWidth, L"Cancel");
    btnOK = addButton(L"btnOK", btnCancel->Left() - 6 - kDialogButtonWidth, L"OK");
    btnOK->OnClick = [this](TObject*) { Finish(IDOK); };
    btnCancel->OnClick = [this](TObject*) { Finish(IDCANCEL); };
    // Ended by hand rather than at the closing brace, so that the first check below runs when
    // loading is over.
    loading.End();
    // Settings that came in unusable, such as a probe target that cannot be parsed, show red and
    // hold OK back from the start. This call also gives edtProbe its first hint.
    UpdateOK();
}

void TfrmOptions::CreateParams(TCreateParams& params)
{
    // The base fills the parameters first, so the owner set below replaces its choice.
    TForm::CreateParams(params);
    // Owned by the main window rather than the application window: it stays above it and goes
    // with it to the tray.
    if (FOwnerForm) params.WndParent = FOwnerForm->Handle();
}

TTabSheet* TfrmOptions::AddPage(const wchar_t* name, const wchar_t* caption)
{
    auto* page = new TTabSheet(this);
    page->SetName(name);
    page->SetCaption(caption);
    page->SetPageControl(pgcOptions);
    return page;
}

// `field` is captured by reference and written long after this returns, so it must be a member of
// FSettings and never a local.
TZelmoSpinEditSplit* TfrmOptions::AddNumberRow(TTabSheet* page, const TNumberRowSpec& spec, int top, int& field)
{
    TZelmoSpinEditSplit* row =
        MakeNumberRow(page, page, spec, kDialogRowLeft, top, field, [&field](int value) { field = value; });
    // A number outside the limits does not reach `field`, so the row itself has to be asked again
    // whenever something is typed.
    row->Spin()->OnTyped = [this](TObject*) { UpdateOK(); };
    // UpdateOK asks the rows in this list whether they are in their limits; a row missing here
    // could not hold OK back.
    FNumberRows.push_back(row);
    return row;
}

TZelmoCheckBox* TfrmOptions::AddCheckBox(TTabSheet* page, const wchar_t* name, int top, const wchar_t* caption,
                                         const wchar_t* hint, bool& field)
{
    TZelmoCheckBox* box = MakeCheckBox(page, page, name, kDialogRowLeft, top, caption, hint);
    // Set before OnClick is attached, so showing the stored value does not count as a click.
    box->SetChecked(field);
    // Both states are usable, so this handler needs no UpdateOK.
    box->OnClick = [box, &field](TObject*) { field = box->Checked(); };
    return box;
}

void TfrmOptions::AddStopPage()
{
    tabStop = AddPage(L"tabStop", L"Stop");
    spnStopWait = AddNumberRow(tabStop, {L"spnStopWait", L"Stop wait", L"sec", 50, kStopWaitLimit.Low, kStopWaitLimit.High}, kDialogFirstRowTop,
                               FSettings.StopWait);
    spnStopWait->SetHint(L"How long a stopped program may take to close before it is ended");
    // Check boxes sit 3 pixels below their row's top, here 14 + 32 + 3 = 49.
    chkCleanExit = AddCheckBox(tabStop, L"chkCleanExit", kDialogFirstRowTop + kDialogRowStep + 3,
                               L"Leave it closed when it exits normally",
                               L"An end with exit code 0 that Vivorin did not cause is not answered with a start",
                               FSettings.CleanExit);
}

void TfrmOptions::AddLimitsPage()
{
    tabLimits = AddPage(L"tabLimits", L"Limits");
    spnMemLimit = AddNumberRow(tabLimits, {L"spnMemLimit", L"Restart above", L"MB", 70, kMemLimitLimit.Low, kMemLimitLimit.High}, kDialogFirstRowTop,
                               FSettings.MemLimit);
    spnMemLimit->SetHint(L"Stop and start the program when its private memory stays above this at 3 checks; 0: no limit");
}

void TfrmOptions::AddNotifyPage()
{
    tabNotify = AddPage(L"tabNotify", L"Notify");
    chkNotify = AddCheckBox(tabNotify, L"chkNotify", kDialogFirstRowTop + 3, L"Notify me",
                            L"A notification when the program is restarted, backs off, freezes, goes over its memory "
                            L"limit or fails to start",
                            FSettings.Notify);
}

void TfrmOptions::AddRowCaption(TTabSheet* page, const wchar_t* name, const wchar_t* caption, int top)
{
    auto* label = new TLabel(page);
    label->SetName(name);
    label->SetParent(page);
    // Four pixels down brings the 17 pixel label near the middle of the 23 pixel control beside
    // it. The width of 116 leaves a gap of 4 before the control at 132.
    label->SetBounds(kDialogRowLeft, top + 4, kDialogCaptionWidth - 4, 17);
    label->SetCaption(caption);
}

TEdit* TfrmOptions::AddTextRow(TTabSheet* page, const TTextRowSpec& spec, int top, std::wstring& field)
{
    AddRowCaption(page, spec.LabelName, spec.Caption, top);
    auto* edit = new TEdit(page);
    edit->SetName(spec.Name);
    edit->SetParent(page);
    edit->SetBounds(kDialogRowLeft + kDialogCaptionWidth, top, spec.Width, 23);
    // Filled before OnChange is attached, so the stored text is neither written back nor checked
    // while the pages are still being built.
    edit->SetText(field);
    edit->SetHint(spec.Hint);
    // The text goes into `field` whether it can be used or not, and before UpdateOK, whose checks
    // read it from FSettings. An unusable text is held back by the disabled OK, so the copy is
    // meant to be taken only after Execute returned true.
    edit->OnChange = [this, edit, &field](TObject*) {
        field = edit->Text();
        UpdateOK();
    };
    return edit;
}

// `items` are shown in the order given and `chosen` gets the position of the one picked, so the
// caller decides what a position means.
TComboBox* TfrmOptions::AddChoiceRow(TTabSheet* page, const TTextRowSpec& spec, int top,
                                     const std::vector<std::wstring>& items, int selected,
                                     std::function<void(int item)> chosen)
{
    AddRowCaption(page, spec.LabelName, spec.Caption, top);
    auto* combo = new TComboBox(page);
    combo->SetName(spec.Name);
    combo->SetParent(page);
    combo->SetBounds(kDialogRowLeft + kDialogCaptionWidth, top, spec.Width, 23);
    combo->SetItems(items);
    combo->SetItemIndex(selected);
    combo->SetHint(spec.Hint);
    combo->OnChange = [this, combo, chosen = std::move(chosen)](TObject*) {
        // Must run before UpdateOK: going from None to TCP port makes the target text count, and
        // the check reads the kind from FSettings.
        chosen(combo->ItemIndex());
        UpdateOK();
    };
    return combo;
}

void TfrmOptions::AddHealthPage()
{
    tabHealth = AddPage(L"tabHealth", L"Health");
    int top = kDialogFirstRowTop;
    // The position of an item is stored as the probe kind and cast to TProbeKind in
    // ProbeTargetValid, so the items must keep the order of that enumeration. No item, -1, becomes
    // 0, the first one.
    cmbProbe = AddChoiceRow(tabHealth,
                            {L"cmbProbe", L"lblProbe", L"Check", 130,
                             L"How Vivorin asks a running program whether it works"},
                            top, {L"None", L"TCP port", L"HTTP address", L"Heartbeat file"}, FSettings.Probe,
                            [this](int item) { FSettings.Probe = std::max(0, item); });
    top += kDialogRowStep;
    // The hint is empty here because ProbeTargetValid sets it, either to the accepted forms or to
    // the reason for a refusal.
    edtProbe = AddTextRow(tabHealth, {L"edtProbe", L"lblProbeTarget", L"Target", 220, L""}, top, FSettings.ProbeTarget);
    top += kDialogRowStep;
    spnProbeEvery = AddNumberRow(tabHealth, {L"spnProbeEvery", L"Every", L"sec", 60, kProbeEveryLimit.Low, kProbeEveryLimit.High}, top,
                                 FSettings.ProbeEvery);
    spnProbeEvery->SetHint(L"Seconds between two checks of a running program");
    spnProbeTimeout = AddNumberRow(tabHealth, {L"spnProbeTimeout", L"Timeout", L"sec", 50, kProbeTimeoutLimit.Low, kProbeTimeoutLimit.High}, top,
                                   FSettings.ProbeTimeout);
    // AddNumberRow places each row at the left edge; this moves the second one on the line to its
    // own column.
    spnProbeTimeout->SetLeft(kDialogSecondColumn);
    spnProbeTimeout->SetHint(L"How long a check may take; for a heartbeat file, how old it may be");
    top += kDialogRowStep;
    spnProbeFails = AddNumberRow(tabHealth, {L"spnProbeFails", L"Failures", L"in a row", 50, kProbeFailsLimit.Low, kProbeFailsLimit.High}, top,
                                 FSettings.ProbeFails);
    spnProbeFails->SetHint(L"Failed checks in a row after which the program is stopped and started again");
    spnProbeGrace = AddNumberRow(tabHealth, {L"spnProbeGrace", L"Grace", L"sec", 60, kProbeGraceLimit.Low, kProbeGraceLimit.High}, top,
                                 FSettings.ProbeGrace);
    spnProbeGrace->SetLeft(kDialogSecondColumn);
    spnProbeGrace->SetHint(L"Seconds after a start in which failed checks do not count; the first success ends it");
}

void TfrmOptions::AddSchedulePage()
{
    tabSchedule = AddPage(L"tabSchedule", L"Schedule");
    int top = kDialogFirstRowTop;
    edtRestartAt = AddTextRow(tabSchedule,
                              {L"edtRestartAt", L"lblRestartAt", L"Restart daily at", 60,
                               L"HH:MM, local time, when a running program is stopped and started again; empty: never"},
                              top, FSettings.RestartAt);
    top += kDialogRowStep;
    spnRestartEvery = AddNumberRow(tabSchedule, {L"spnRestartEvery", L"Restart every", L"hours", 60, kRestartEveryLimit.Low, kRestartEveryLimit.High}, top,
                                   FSettings.RestartEvery);
    spnRestartEvery->SetHint(L"Hours from its start after which a running program is started again; 0: never");
    top += kDialogRowStep;
    // The other programs by file name, "(none)" first.
    std::vector<std::wstring> items{L"(none)"};
    // `selected` is a position in `items`, which is one ahead of FStartAfterPaths because of
    // "(none)". With programs A, B and C and B being edited, the items are (none), A, C and the
    // paths A, C: C is item 2 and path 1.
    int selected = 0;
    for (size_t i = 0; i < FPrograms.size(); ++i) {
        // A program cannot wait for itself, and one without a path could not be named in
        // StartAfter.
        if (i == FIndex || FPrograms[i].Path.empty()) continue;
        FStartAfterPaths.push_back(FPrograms[i].Path);
        items.push_back(ProgramDisplayName(FPrograms[i].Path));
        // The item was just added, so its position is the size less one. The loop runs on after a
        // match, so of two entries with the same path the later one is selected.
        if (SameProgramPath(FPrograms[i].Path, FSettings.StartAfter)) selected = static_cast<int>(items.size()) - 1;
    }
    // A path that names no program of the list holds nothing up (the log says so once), but it
    // stays shown, and kept, until the user picks another.
    if (selected == 0 && !FSettings.StartAfter.empty()) {
        // Path and item are added together to keep the two lists in step.
        FStartAfterPaths.push_back(FSettings.StartAfter);
        items.push_back(ProgramDisplayName(FSettings.StartAfter) + L" (no such program in the list)");
        selected = static_cast<int>(items.size()) - 1;
    }
    // Item 0 and no item both clear StartAfter; any other item takes the path one position before
    // its own.
    cmbStartAfter = AddChoiceRow(
        tabSchedule,
        {L"cmbStartAfter", L"lblStartAfter", L"Start after", 200,
         L"At Vivorin's start, wait until this program runs (and answers its check)"},
        top, items, selected, [this](int item) {
            FSettings.StartAfter = item > 0 ? FStartAfterPaths[static_cast<size_t>(item) - 1] : std::wstring();
        });
    top += kDialogRowStep;
    spnStartAfterWait = AddNumberRow(tabSchedule, {L"spnStartAfterWait", L"Wait up to", L"sec", 60, kStartAfterWaitLimit.Low, kStartAfterWaitLimit.High}, top,
                                     FSettings.StartAfterWait);
    spnStartAfterWait->SetHint(L"After this long it starts anyway, and the log says so");
}

// Reads the kind and target from FSettings, so both must be stored before this runs. The parser's
// own message becomes the hint when the target is refused.
bool TfrmOptions::ProbeTargetValid()
{
    const TProbeKind kind = static_cast<TProbeKind>(FSettings.Probe);
    const TProbeTarget target = ParseProbeTarget(kind, FSettings.ProbeTarget);
    // With no check chosen the parser's error does not count, so a half-written target may stay in
    // the field without holding OK back.
    const bool valid = kind == TProbeKind::None || target.Error.empty();
    edtProbe->SetColor(valid ? clWindow : clRed);
    edtProbe->SetHint(valid ? std::wstring(L"Port or host:port, http:// or https:// address, or a file path")
                            : L"Cannot be used: " + target.Error);
    return valid;
}

bool TfrmOptions::RestartAtValid()
{
    // An empty text means no daily restart and is valid; anything else has to be read as a time.
    const bool valid = FSettings.RestartAt.empty() || ParseRestartAt(FSettings.RestartAt).has_value();
    edtRestartAt->SetColor(valid ? clWindow : clRed);
    return valid;
}

bool TfrmOptions::OutputFileValid()
{
    if (!pathOutput) return true;
    // Stored as it is meant: "Copy as path" quotes and stray blanks go.
    const std::wstring text = OutputFileText(pathOutput->Text());
    // The cleaned text replaces the raw one that the row's handler stored just before. The edit
    // keeps what was typed, so the caret does not jump while the user is writing.
    FSettings.OutputPath = text;
    // An empty text stands for the default file name and is not put to the rules.
    std::wstring reason = text.empty() ? std::wstring() : OutputFileRefusal(text);
    if (!text.empty() && reason.empty()) {
        // Only a local drive is asked: the dialog never waits on the network (the relay finds out).
        const std::wstring path = IsFullOutputPath(text) ? text : OutputFilePath(text, AppDataFolder());
        // The order of the tests matters: a \\server\share path has a backslash as its second
        // character and a mapped drive is DRIVE_REMOTE, so neither gets as far as FolderExists.
        // For D:\Logs\a.log the first three characters give D:\, the root that GetDriveTypeW
        // expects. A path that is already a folder cannot be the output file.
        if (path[1] == L':' && ::GetDriveTypeW(path.substr(0, 3).c_str()) != DRIVE_REMOTE && FolderExists(path))
            reason = OutputFolderRefusal();
    }
    pathOutput->SetColor(reason.empty() ? clWindow : clRed);
    pathOutput->SetHint(reason.empty() ? std::wstring(kOutputFileHint) : L"Cannot be used: " + reason);
    return reason.empty();
}

bool TfrmOptions::StartAfterValid()
{
    // An index outside the list, as with the default empty `programs`, has no chain to check and
    // passes. The choice is handed over on its own since FPrograms still holds the value from when
    // the dialog opened. If A starts after B, choosing A while editing B closes a circle.
    const bool valid = FIndex >= FPrograms.size() || !StartAfterMakesCircle(FPrograms, FIndex, FSettings.StartAfter);
    cmbStartAfter->SetColor(valid ? clDefault : clRed);
    return valid;
}

void TfrmOptions::AddOutputPage()
{
    tabOutput = AddPage(L"tabOutput", L"Output");
    int top = kDialogFirstRowTop;
    chkCapture = AddCheckBox(tabOutput, L"chkCapture", top + 3, L"Capture output",
                             L"Standard output and error of the program, and of what it starts, go into the output file",
                             FSettings.Capture);
    top += kDialogRowStep;
    // Each change passes through two steps: the row stores the raw text, then UpdateOK calls
    // OutputFileValid, which stores the cleaned one.
    pathOutput = AddTextRow(tabOutput,
                            {L"pathOutput", L"lblOutput", L"Output file", 220, kOutputFileHint},
                            top, FSettings.OutputPath);
    top += kDialogRowStep;
    chkStamp = AddCheckBox(tabOutput, L"chkStamp", top + 3, L"Time on each line",
                           L"Each line with its date and time and out or err; unticked, the bytes go as they come",
                           FSettings.Stamp);
    top += kDialogRowStep;
    spnOutputMB = AddNumberRow(tabOutput, {L"spnOutputMB", L"Roll at", L"MB", 60, kOutputMBLimit.Low, kOutputMBLimit.High}, top,
                               FSettings.OutputMB);
    spnOutputMB->SetHint(L"At this size the file becomes <name>.1.log and a new one begins");
    spnOutputKeep = AddNumberRow(tabOutput, {L"spnOutputKeep", L"Keep", L"files", 50, kOutputKeepLimit.Low, kOutputKeepLimit.High}, top,
                                 FSettings.OutputKeep);
    spnOutputKeep->SetLeft(kDialogSecondColumn);
    spnOutputKeep->SetHint(L"How many rolled files are kept; the oldest goes");
}

void TfrmOptions::AddProcessPage()
{
    tabProcess = AddPage(L"tabProcess", L"Process");
    int top = kDialogFirstRowTop;
    // A choice row gives -1 for no item; the field keeps its value then.
    auto keepItem = [](int& field) {
        // The capture refers to the member of FSettings that was passed in, not to anything local,
        // so the handler stays usable after this function has returned.
        return [&field](int item) {
            if (item >= 0) field = item;
        };
    };
    cmbWindow = AddChoiceRow(tabProcess,
                             {L"cmbWindow", L"lblWindow", L"Window", 150,
                              L"How the program's window shows; Hidden: none, and a console program's console is never "
                              L"shown (it keeps one, so a stop can send it Ctrl+C)"},
                             top, {L"Normal", L"Minimised", L"Hidden"}, FSettings.Window, keepItem(FSettings.Window));
    top += kDialogRowStep;
    // The position is the stored value, from 0 for Low over 2 for Normal to 4 for High; a new item
    // in between would change the meaning of settings already saved. The window choice above works
    // the same way.
    cmbPriority = AddChoiceRow(tabProcess, {L"cmbPriority", L"lblPriority", L"Priority", 150, L""}, top,
                               {L"Low", L"Below normal", L"Normal", L"Above normal", L"High"}, FSettings.Priority,
                               keepItem(FSettings.Priority));
    top += kDialogRowStep;
    AddRowCaption(tabProcess, L"lblEnvironment", L"Environment", top);
    // Built by hand instead of with AddTextRow, because its text is stored only while all its
    // lines are valid and in the joined form.
    edtEnvironment = new TMemo(tabProcess);
    edtEnvironment->SetName(L"edtEnvironment");
    edtEnvironment->SetParent(tabProcess);
    edtEnvironment->SetBounds(kDialogRowLeft + kDialogCaptionWidth, top, 220, 60);
    edtEnvironment->SetText(EnvironmentEditText(FSettings.Environment));
    edtEnvironment->SetHint(L"One NAME=value a line, added to Vivorin's variables; %NAME% takes the value it has "
                            L"before the line: PATH=C:\\tools;%PATH%");
    edtEnvironment->OnChange = [this](TObject*) { EnvironmentChanged(); };
}

void TfrmOptions::EnvironmentChanged()
{
    // The lines are split once, and the same list is both checked and stored.
    const std::vector<std::wstring> lines = SplitEnvironmentLines(edtEnvironment->Text());
    FEnvironmentValid = InvalidEnvironmentLines(lines).empty();
    edtEnvironment->SetColor(FEnvironmentValid ? clWindow : clRed);
    // While a line is invalid the copy keeps the last valid environment. With A=1 stored and a
    // second line so far reading only B, A=1 stays until that line becomes B=2.
    if (FEnvironmentValid) FSettings.Environment = JoinEnvironmentLines(lines);
    UpdateOK();
}

void TfrmOptions::UpdateOK()
{
    // The button is made after all pages, so once it exists the checks below can use their
    // controls without testing each for null.
    if (!btnOK) return;
    // Each check stands left of the &&, so it runs even when an earlier one failed. They also set
    // colours and hints, and the other way round a second wrong field would stay uncoloured until
    // the first was put right.
    bool valid = ProbeTargetValid();
    valid = RestartAtValid() && valid;
    valid = StartAfterValid() && valid;
    valid = FEnvironmentValid && valid;
    valid = OutputFileValid() && valid;
    // Here the loop may stop asking after the first failure, since only the answer of InLimits is
    // used.
    for (const TZelmoSpinEditSplit* row : FNumberRows) valid = valid && row->Spin()->InLimits();
    btnOK->SetEnabled(valid);
}

void TfrmOptions::Finish(int result)
{
    // Enter arrives through WndProc without the button being pressed, so its disabled state has to
    // be tested here as well. Cancel passes in any case.
    if (result == IDOK && !btnOK->Enabled()) return;
    SetModalResult(result);
}

bool TfrmOptions::Execute()
{
    LoadFormStateEx(this);
    // A hook that is set takes the place of ShowModal and must return the same kind of result,
    // IDOK for accepted.
    const auto& show = ModalHooks().ShowModalForm;
    const int result = show ? show(*this) : ShowModal();
    // Place and tab are kept after Cancel too; only the options depend on the result.
    SaveFormStateEx(this);
    return result == IDOK;
}

void TfrmOptions::WndProc(TMessage& msg)
{
    // The modal loop's dialog keys: Esc sends IDCANCEL, Enter IDOK, neither from a control.
    if (msg.Msg == WM_COMMAND && msg.LParam == 0 && (LOWORD(msg.WParam) == IDOK || LOWORD(msg.WParam) == IDCANCEL)) {
        // A button's own command carries its window handle in LParam, so it goes on to the base
        // class and reaches Finish through OnClick instead.
        Finish(LOWORD(msg.WParam));
        msg.Result = 0;
        return;
    }
    TForm::WndProc(msg);
}
