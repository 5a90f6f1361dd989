#include "app/OptionsForm.h"
#include "app/output/OutputRules.h"
#include "app/process/EnvironmentRules.h"
#include "app/process/ProcessMatch.h"
#include "settings/ZelmoIniFileEx.h"
#include "ui/ModalHooks.h"

namespace {
// The designed client area and the page control and buttons in it, at 96 dpi.
constexpr int kDialogClientWidth = 380;
constexpr int kDialogClientHeight = 230;
constexpr int kDialogMargin = 8;
constexpr int kDialogButtonWidth = 80;
constexpr int kDialogButtonHeight = 28;
// The first row on a page and the distance between rows.
constexpr int kDialogRowLeft = 12;
constexpr int kDialogFirstRowTop = 14;
constexpr int kDialogRowStep = 32;
// The labels before the fields of the Process tab, and where their fields begin.
constexpr int kDialogLabelWidth = 92;
constexpr int kDialogFieldLeft = kDialogRowLeft + kDialogLabelWidth;

// The environment as the edit shows it: one line each.
std::wstring EnvironmentEditText(const std::wstring& stored)
{
    std::wstring text;
    for (const std::wstring& line : SplitEnvironmentLines(stored)) {
        if (!text.empty()) text += L"\r\n";
        text += line;
    }
    return text;
}
}  // namespace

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
}

std::wstring ProgramDisplayName(const std::wstring& path)
{
    const std::wstring_view name = ExeFileNamePart(path);
    return name.empty() ? std::wstring(L"(no path)") : std::wstring(name);
}

TfrmOptions::TfrmOptions(TForm* owner, const TProgramSettings& settings)
    : TForm(nullptr), FOwnerForm(owner), FSettings(settings)
{
    TLoadingScope loading(this);
    SetName(L"frmOptions");
    SetCaption(L"Program options - " + ProgramDisplayName(settings.Path));
    SetBorderStyle(bsDialog);
    SetBorderIcons(biSystemMenu);
    // The main window's font as designed; both are scaled to their DPI alike.
    Font().SetName(L"Segoe UI");
    Font().SetHeight(-13);
    Font().SetCharset(ANSI_CHARSET);
    SetShowHint(true);
    SetClientSize(kDialogClientWidth, kDialogClientHeight);

    pgcOptions = new TPageControl(this);
    pgcOptions->SetName(L"pgcOptions");
    pgcOptions->SetParent(this);
    pgcOptions->SetBounds(kDialogMargin, kDialogMargin, kDialogClientWidth - 2 * kDialogMargin,
                          kDialogClientHeight - 3 * kDialogMargin - kDialogButtonHeight);
    pgcOptions->SetTabStop(true);
    AddStopPage();
    AddLimitsPage();
    AddNotifyPage();
    AddOutputPage();
    AddProcessPage();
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
    btnCancel = addButton(L"btnCancel", kDialogClientWidth - kDialogMargin - kDialogButtonWidth, L"Cancel");
    btnOK = addButton(L"btnOK", btnCancel->Left() - 6 - kDialogButtonWidth, L"OK");
    btnOK->OnClick = [this](TObject*) { Finish(IDOK); };
    btnCancel->OnClick = [this](TObject*) { Finish(IDCANCEL); };
    loading.End();
}

void TfrmOptions::CreateParams(TCreateParams& params)
{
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

TZelmoSpinEditSplit* TfrmOptions::AddNumberRow(TTabSheet* page, const TNumberRowSpec& spec, int top, int& field)
{
    TZelmoSpinEditSplit* row =
        MakeNumberRow(page, page, spec, kDialogRowLeft, top, field, [&field](int value) { field = value; });
    row->Spin()->OnTyped = [this](TObject*) { UpdateOK(); };
    FNumberRows.push_back(row);
    return row;
}

TZelmoCheckBox* TfrmOptions::AddCheckBox(TTabSheet* page, const wchar_t* name, int top, const wchar_t* caption,
                                         const wchar_t* hint, bool& field)
{
    TZelmoCheckBox* box = MakeCheckBox(page, page, name, kDialogRowLeft, top, caption, hint);
    box->SetChecked(field);
    box->OnClick = [box, &field](TObject*) { field = box->Checked(); };
    return box;
}

void TfrmOptions::AddStopPage()
{
    tabStop = AddPage(L"tabStop", L"Stop");
    spnStopWait = AddNumberRow(tabStop, {L"spnStopWait", L"Stop wait", L"sec", 50, 1, 300}, kDialogFirstRowTop,
                               FSettings.StopWait);
    spnStopWait->SetHint(L"How long a stopped program may take to close before it is ended");
    chkCleanExit = AddCheckBox(tabStop, L"chkCleanExit", kDialogFirstRowTop + kDialogRowStep + 3,
                               L"Leave it closed when it exits normally",
                               L"An end with exit code 0 that Vivorin did not cause is not answered with a start",
                               FSettings.CleanExit);
}

void TfrmOptions::AddLimitsPage()
{
    tabLimits = AddPage(L"tabLimits", L"Limits");
    spnMemLimit = AddNumberRow(tabLimits, {L"spnMemLimit", L"Restart above", L"MB", 70, 0, 1000000}, kDialogFirstRowTop,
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

void TfrmOptions::AddOutputPage()
{
    tabOutput = AddPage(L"tabOutput", L"Output");
    chkCapture = AddCheckBox(tabOutput, L"chkCapture", kDialogFirstRowTop + 3, L"Capture output",
                             L"Standard output and error of the program, and of what it starts, go into the output file",
                             FSettings.Capture);
    AddLabel(tabOutput, kDialogFirstRowTop + kDialogRowStep + 4, L"Output file");
    pathOutput = new TEdit(tabOutput);
    pathOutput->SetName(L"pathOutput");
    pathOutput->SetParent(tabOutput);
    pathOutput->SetBounds(kDialogFieldLeft, kDialogFirstRowTop + kDialogRowStep, 240, 23);
    pathOutput->SetText(FSettings.OutputPath);
    pathOutput->SetHint(L"Empty: <file name>.log in the Output folder of Vivorin's data folder, fixed when saved");
    pathOutput->OnChange = [this](TObject*) { FSettings.OutputPath = pathOutput->Text(); };
    chkStamp = AddCheckBox(tabOutput, L"chkStamp", kDialogFirstRowTop + 2 * kDialogRowStep + 3, L"Time on each line",
                           L"Each line with its date and time and out or err; unticked, the bytes go as they come",
                           FSettings.Stamp);
    const int rowsTop = kDialogFirstRowTop + 3 * kDialogRowStep;
    spnOutputMB = AddNumberRow(tabOutput, {L"spnOutputMB", L"Roll at", L"MB", 60, kOutputMinMB, kOutputMaxMB}, rowsTop,
                               FSettings.OutputMB);
    spnOutputMB->SetHint(L"At this size the file becomes <name>.1.log and a new one begins");
    spnOutputKeep = AddNumberRow(tabOutput, {L"spnOutputKeep", L"Keep", L"files", 50, 0, kOutputMaxKeep}, rowsTop,
                                 FSettings.OutputKeep);
    spnOutputKeep->SetLeft(kDialogFieldLeft + 100);
    spnOutputKeep->SetHint(L"How many rolled files are kept; the oldest goes");
}

TLabel* TfrmOptions::AddLabel(TTabSheet* page, int top, const wchar_t* caption)
{
    auto* label = new TLabel(page);
    label->SetParent(page);
    label->SetBounds(kDialogRowLeft, top, kDialogLabelWidth - 6, 15);
    label->SetCaption(caption);
    return label;
}

TComboBox* TfrmOptions::AddChoice(TTabSheet* page, const wchar_t* name, int top, std::vector<std::wstring> items,
                                  int& field)
{
    auto* box = new TComboBox(page);
    box->SetName(name);
    box->SetParent(page);
    box->SetBounds(kDialogFieldLeft, top, 150, 23);
    box->SetItems(items);
    box->SetItemIndex(field);
    box->OnChange = [box, &field](TObject*) {
        if (box->ItemIndex() >= 0) field = box->ItemIndex();
    };
    return box;
}

void TfrmOptions::AddProcessPage()
{
    tabProcess = AddPage(L"tabProcess", L"Process");
    AddLabel(tabProcess, kDialogFirstRowTop + 4, L"Window");
    cmbWindow = AddChoice(tabProcess, L"cmbWindow", kDialogFirstRowTop, {L"Normal", L"Minimised", L"Hidden"},
                          FSettings.Window);
    cmbWindow->SetHint(L"How the program's window shows; Hidden: none, and a console program gets no console window");
    AddLabel(tabProcess, kDialogFirstRowTop + kDialogRowStep + 4, L"Priority");
    cmbPriority = AddChoice(tabProcess, L"cmbPriority", kDialogFirstRowTop + kDialogRowStep,
                            {L"Low", L"Below normal", L"Normal", L"Above normal", L"High"}, FSettings.Priority);
    AddLabel(tabProcess, kDialogFirstRowTop + 2 * kDialogRowStep + 4, L"Environment");
    edtEnvironment = new TMemo(tabProcess);
    edtEnvironment->SetName(L"edtEnvironment");
    edtEnvironment->SetParent(tabProcess);
    edtEnvironment->SetBounds(kDialogFieldLeft, kDialogFirstRowTop + 2 * kDialogRowStep, 240, 60);
    edtEnvironment->SetText(EnvironmentEditText(FSettings.Environment));
    edtEnvironment->SetHint(L"One NAME=value a line, added to Vivorin's variables; %NAME% takes the value it has "
                            L"before the line: PATH=C:\\tools;%PATH%");
    edtEnvironment->OnChange = [this](TObject*) { EnvironmentChanged(); };
}

void TfrmOptions::EnvironmentChanged()
{
    const std::vector<std::wstring> lines = SplitEnvironmentLines(edtEnvironment->Text());
    FEnvironmentValid = InvalidEnvironmentLines(lines).empty();
    edtEnvironment->SetColor(FEnvironmentValid ? clWindow : clRed);
    if (FEnvironmentValid) FSettings.Environment = JoinEnvironmentLines(lines);
    UpdateOK();
}

void TfrmOptions::UpdateOK()
{
    bool valid = FEnvironmentValid;
    for (const TZelmoSpinEditSplit* row : FNumberRows) valid = valid && row->Spin()->InLimits();
    btnOK->SetEnabled(valid);
}

void TfrmOptions::Finish(int result)
{
    if (result == IDOK && !btnOK->Enabled()) return;
    SetModalResult(result);
}

bool TfrmOptions::Execute()
{
    LoadFormStateEx(this);
    const auto& show = ModalHooks().ShowModalForm;
    const int result = show ? show(*this) : ShowModal();
    SaveFormStateEx(this);
    return result == IDOK;
}

void TfrmOptions::WndProc(TMessage& msg)
{
    // The modal loop's dialog keys: Esc sends IDCANCEL, Enter IDOK, neither from a control.
    if (msg.Msg == WM_COMMAND && msg.LParam == 0 && (LOWORD(msg.WParam) == IDOK || LOWORD(msg.WParam) == IDCANCEL)) {
        Finish(LOWORD(msg.WParam));
        msg.Result = 0;
        return;
    }
    TForm::WndProc(msg);
}
