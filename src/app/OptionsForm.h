#pragma once
// "Program options - notepad.exe": a program's options beyond the main window's fields, on
// tabs, bound to one copy of its settings. OK hands the copy back; Cancel and Esc keep nothing.
// The dialog's own section [frmOptions] holds its place and its last tab; the options are
// written with the program's other keys.
#include <functional>
#include <vector>
#include "app/FieldRows.h"
#include "app/watch/ProgramSettings.h"
#include "app/watch/StartAfterRules.h"
#include "ui/Button.h"
#include "ui/ComboBox.h"
#include "ui/Edit.h"
#include "ui/Label.h"
#include "ui/Form.h"
#include "ui/Memo.h"
#include "ui/PageControl.h"
#include "ui/TabSheet.h"

class TfrmOptions : public TForm {
public:
    // `owner`'s window owns the dialog's, so the dialog stays in front of it. `programs`: every
    // program of the list in order (their paths and "Start after"), the one edited at `index`:
    // the others are what it may start after.
    TfrmOptions(TForm* owner, const TProgramSettings& settings, std::vector<TStartOrder> programs = {},
                size_t index = 0);

    // The settings as the fields have them: those given, with each valid change.
    const TProgramSettings& Settings() const { return FSettings; }
    // Restores the dialog's place and tab, shows it modally (through the modal seam), keeps
    // them again; true when it was closed with OK.
    bool Execute();

    TPageControl* pgcOptions = nullptr;
    TButton* btnOK = nullptr;
    TButton* btnCancel = nullptr;
    // "Stop": how long a stopped program may take to close, and leaving it closed after exit code 0.
    TTabSheet* tabStop = nullptr;
    TZelmoSpinEditSplit* spnStopWait = nullptr;
    TZelmoCheckBox* chkCleanExit = nullptr;
    // "Limits": the memory above which it is restarted.
    TTabSheet* tabLimits = nullptr;
    TZelmoSpinEditSplit* spnMemLimit = nullptr;
    // "Notify": notifications from the tray icon.
    TTabSheet* tabNotify = nullptr;
    TZelmoCheckBox* chkNotify = nullptr;
    // "Output": the program's output captured into a file that rolls over.
    TTabSheet* tabOutput = nullptr;
    TZelmoCheckBox* chkCapture = nullptr;
    TEdit* pathOutput = nullptr;  // empty: the default name
    TZelmoCheckBox* chkStamp = nullptr;
    TZelmoSpinEditSplit* spnOutputMB = nullptr;
    TZelmoSpinEditSplit* spnOutputKeep = nullptr;
    // "Process": its window, priority and own variables.
    TTabSheet* tabProcess = nullptr;
    TComboBox* cmbWindow = nullptr;
    TComboBox* cmbPriority = nullptr;
    TMemo* edtEnvironment = nullptr;  // red, and OK disabled, while a line is not NAME=value
    // "Health": the check, its target (red while it cannot be read), its period, timeout,
    // failures in a row and grace after a start.
    TTabSheet* tabHealth = nullptr;
    TComboBox* cmbProbe = nullptr;
    TEdit* edtProbe = nullptr;
    TZelmoSpinEditSplit* spnProbeEvery = nullptr;
    TZelmoSpinEditSplit* spnProbeTimeout = nullptr;
    TZelmoSpinEditSplit* spnProbeFails = nullptr;
    TZelmoSpinEditSplit* spnProbeGrace = nullptr;
    // "Schedule": the daily time (red while it is no HH:MM), every N hours, the program it starts
    // after (red when that would close a circle) and how long it waits for it.
    TTabSheet* tabSchedule = nullptr;
    TEdit* edtRestartAt = nullptr;
    TZelmoSpinEditSplit* spnRestartEvery = nullptr;
    TComboBox* cmbStartAfter = nullptr;
    TZelmoSpinEditSplit* spnStartAfterWait = nullptr;

    void WndProc(TMessage& msg) override;

protected:
    void CreateParams(TCreateParams& params) override;

private:
    // A new last tab; the fields on it belong to it, so the store leaves them out of [frmOptions].
    TTabSheet* AddPage(const wchar_t* name, const wchar_t* caption);
    // One function per tab.
    void AddStopPage();
    void AddLimitsPage();
    void AddNotifyPage();
    void AddOutputPage();
    void AddProcessPage();
    void EnvironmentChanged();
    void AddHealthPage();
    void AddSchedulePage();
    // The rows that are no number: a caption at the row's left and a control right of it. A text
    // row's every change goes into `field`; a choice row hands the item chosen to `chosen`.
    struct TTextRowSpec {
        const wchar_t* Name;
        const wchar_t* LabelName;
        const wchar_t* Caption;
        int Width;  // at 96 dpi
        const wchar_t* Hint;
    };
    void AddRowCaption(TTabSheet* page, const wchar_t* name, const wchar_t* caption, int top);
    TEdit* AddTextRow(TTabSheet* page, const TTextRowSpec& spec, int top, std::wstring& field);
    TComboBox* AddChoiceRow(TTabSheet* page, const TTextRowSpec& spec, int top, const std::vector<std::wstring>& items,
                            int selected, std::function<void(int item)> chosen);
    // Whether the texts and choices that are no number can be used; they turn red when not.
    bool ProbeTargetValid();
    bool RestartAtValid();
    bool StartAfterValid();
    bool OutputFileValid();
    // A number row on `page` whose valid values go into `field`; while it is red, OK is disabled.
    TZelmoSpinEditSplit* AddNumberRow(TTabSheet* page, const TNumberRowSpec& spec, int top, int& field);
    TZelmoCheckBox* AddCheckBox(TTabSheet* page, const wchar_t* name, int top, const wchar_t* caption,
                                const wchar_t* hint, bool& field);
    void UpdateOK();
    void Finish(int result);

    TForm* FOwnerForm;
    TProgramSettings FSettings;
    std::vector<TZelmoSpinEditSplit*> FNumberRows;
    std::vector<TStartOrder> FPrograms;
    size_t FIndex;
    // The paths behind the items of cmbStartAfter after "(none)".
    std::vector<std::wstring> FStartAfterPaths;
    bool FEnvironmentValid = true;
};

// The options the dialog edits, taken from `from` into `to`; the rest of `to` stays as it is.
// One place to name them, for the main window, which has no fields of its own for them.
void TakeDialogOptions(const TProgramSettings& from, TProgramSettings& to);

// "notepad.exe" for a program's path, "(no path)" for a program without one.
std::wstring ProgramDisplayName(const std::wstring& path);
