#pragma once
// The main window: a face of the supervisor, which owns the watched programs. It shows their list
// with their states, and below it the fields of the selected one: its path, arguments and
// start-in folder, the Delay and six options, and "Options..." for the rest. It shows the
// programs' states in their rows, the caption and the tray tip; the supervisor keeps them in the
// INI file, with the window's own state beside them.
#include <memory>
#include <vector>
#include "app/control/ControlService.h"
#include "app/supervisor/Supervisor.h"
#include "app/watch/ProgramWatch.h"
#include "app/FieldRows.h"
#include "controls/InternetLabel.h"
#include "controls/ZelmoCheckBox.h"
#include "controls/ZelmoGroupBox.h"
#include "controls/ZelmoPathEdit.h"
#include "controls/ZelmoSpinEditSplit.h"
#include "ui/ApplicationEvents.h"
#include "ui/Button.h"
#include "ui/CoolTrayIcon.h"
#include "ui/Edit.h"
#include "ui/Form.h"
#include "ui/ImageList.h"
#include "ui/Label.h"
#include "ui/ListView.h"
#include "ui/MenuItem.h"
#include "ui/Panel.h"
#include "ui/PopupMenu.h"
#include "ui/Timer.h"

class TfrmTester : public TForm {
public:
    explicit TfrmTester(TComponent* AOwner);
    ~TfrmTester() override;

    TInternetLabel* lblHome = nullptr;
    TZelmoCheckBox* chkAutoStart = nullptr;
    TZelmoCheckBox* chkRestart = nullptr;
    TButton* btnRunNow = nullptr;
    TButton* Button1 = nullptr;
    TZelmoPathEdit* Path = nullptr;
    TZelmoGroupBox* ZelmoGroupBox1 = nullptr;
    TZelmoSpinEditSplit* spnDelay = nullptr;
    TZelmoCheckBox* chkSelfStart = nullptr;
    TZelmoCheckBox* chkAsAdmin = nullptr;
    TCoolTrayIcon* TrayIcon = nullptr;
    // The tray icon's right-click menu, built anew each time it shows.
    TPopupMenu* TrayMenu = nullptr;
    // The list's menu for the selected program, built anew each time it shows.
    TPopupMenu* ListMenu = nullptr;
    TApplicationEvents* AppEvents = nullptr;
    // Inside the "Program path" box, below the path: the program's arguments and the folder it
    // starts in. Made after the components above, so their keys follow.
    TPanel* pnlPathRows = nullptr;
    TLabel* lblArguments = nullptr;
    TEdit* edtArguments = nullptr;
    TLabel* lblStartIn = nullptr;
    TZelmoPathEdit* pathStartIn = nullptr;
    // In the Settings box, below "Autostart".
    TZelmoCheckBox* chkBackoff = nullptr;
    TZelmoCheckBox* chkHung = nullptr;
    // Below "Run now": the selected program's options dialog.
    TButton* btnOptions = nullptr;

    // Above the "Program path" box: the watched programs, one row each, and Add and Remove.
    TPanel* pnlPrograms = nullptr;
    TListView* lvPrograms = nullptr;
    // The state's image in each row, in the order of TRowStateIcon.
    TImageList* StateImages = nullptr;
    TButton* btnAdd = nullptr;
    TButton* btnRemove = nullptr;

    // The watched programs, their sections and the relations between them: what this window
    // shows and edits.
    std::unique_ptr<TSupervisor> Supervisor;
    // The watched programs in list order; the first is the one of [frmTester].
    const std::vector<std::unique_ptr<TProgramWatch>>& Programs() const { return Supervisor->Programs(); }
    // vivorinctl's requests and the metrics file, another client of the supervisor, from the saved
    // settings on; made after the supervisor, so it goes first.
    std::unique_ptr<TControlService> Control;
    // The program the fields show.
    TProgramWatch& Selected() const { return Supervisor->Program(FSelected); }
    size_t SelectedIndex() const { return FSelected; }
    void SelectProgram(size_t index);
    void btnAddClick(TObject* Sender);
    void btnRemoveClick(TObject* Sender);
    // Stops watching the program at `index` (never the last one); its process keeps running.
    void RemoveProgram(size_t index);
    // "Program options - <file name>" for the program at `index`: OK hands its settings to that
    // program and saves them soon.
    void OpenOptions(size_t index);
    // "Run now" and "Stop" of a program, from the buttons and both menus alike.
    void RunNow(TProgramWatch& program);
    void StopProgram(TProgramWatch& program);

    void FormCreate(TObject* Sender);
    void FormDestroy(TObject* Sender);
    void btnRunNowClick(TObject* Sender);
    void Button1Click(TObject* Sender);
    void TrayIconClick(TObject* Sender);
    void AppEventsMinimize(TObject* Sender);
    void chkSelfStartClick(TObject* Sender);
    void WMDeferredInit();

    void WndProc(TMessage& msg) override;
    // The list takes the room the window has over its design; the Settings box fits its rows.
    void AlignControls() override;

private:
    void FitSettingsBox();
    // Serves vivorinctl and writes the metrics into the supervisor's metrics folder.
    void StartControl();
    // The fields, as the program's settings, and the other way round.
    TProgramSettings FieldSettings() const;
    void ShowFields(const TProgramSettings& settings);
    // A field changed: the selected program takes it, and it is saved soon.
    void FieldChanged();
    // Something happened in the list: its rows, the selection, and the caption and tray tip.
    void SupervisorEvent(const TSupervisorEvent& event);
    void ShowRow(size_t index);
    void ShowCaptionAndTip();
    // "Show Vivorin", each program with "Run now", "Stop", "Options...", "Open output" and its
    // state, "Exit".
    void BuildTrayMenu();
    // "Run now", "Stop", "Options...", "Open history", "Open output", "Open the program's folder".
    void BuildListMenu();
    TMenuItem* AddMenuItem(TMenuItem* parent, const std::wstring& caption, bool enabled, TNotifyEvent click);
    // The widest texts the list's columns show.
    void FitListColumns();
    // Writes the window and every program; nothing until the saved settings were loaded.
    void SaveSettings();
    // A setting the user changed is saved about a second after the last change, so a killed
    // process or a power cut loses nothing; the save at destruction stays.
    void SettingChanged();
    // While the window is shown: whether the programs that no check looks at run.
    static constexpr unsigned kLookSeconds = 5;
    TTimer* LookTimer = nullptr;
    void LookAtUnwatched();
    size_t FSelected = 0;
    // The Delay as last reported by its field, which reports only values inside its limits.
    int FDelay = 10;
    // An options dialog is up: a second one (from the tray) waits for it.
    bool FOptionsOpen = false;
    // The fields are being filled from a program: their events change nothing.
    bool FShowingFields = false;
    // The items of the last menu shown (the tray's or the list's); freed when one is built anew.
    std::vector<std::unique_ptr<TMenuItem>> FMenuItems;
};

extern TfrmTester* frmTester;
