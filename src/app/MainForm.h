#pragma once
// The main window: the program path with its arguments and start-in folder, the Delay and six
// options, and the watch timer that starts the watched program once after start-up or again
// whenever it is not running; the watch below it answers the program's end at once.
#include <memory>
#include "app/Watch.h"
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
#include "ui/Label.h"
#include "ui/Panel.h"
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
    TTimer* Timer = nullptr;
    TCoolTrayIcon* TrayIcon = nullptr;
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

    // The started processes, their ends, the back-off count and the hang check.
    std::unique_ptr<TWatch> Watch;

    // The start-after-boot step has been done in this run.
    bool BootStarted = false;

    void FormCreate(TObject* Sender);
    void FormDestroy(TObject* Sender);
    void StartTimer(TObject* Sender);
    void TimerTimer(TObject* Sender);
    void btnRunNowClick(TObject* Sender);
    void Button1Click(TObject* Sender);
    void spnDelaySpinChange(TObject* Sender);
    void TrayIconClick(TObject* Sender);
    void AppEventsMinimize(TObject* Sender);
    void chkSelfStartClick(TObject* Sender);
    void WMDeferredInit();

    void WndProc(TMessage& msg) override;

private:
    // `restart`: the start answers the program's end (a check or its exit), and is counted.
    bool StartProgram(bool restart = false);
    void WatchProcessEnded(const TProcessEnd& end);
    // The caption and the record of a start held back by the back-off.
    void ShowBackoff(double waitSeconds, bool record);
    // After a failed start or a quick end: shows and records the back-off when it now holds.
    void RecordBackoffIfHeld();
    // The tray icon's tip: the program and how it fares.
    void UpdateTrayHint(bool running);
    // A setting that shapes the start changed: the back-off starts over.
    void StartSettingChanged();
    // A setting the user changed is saved about a second after the last change, so a killed
    // process or a power cut loses nothing; the save at destruction stays.
    void SettingChanged();
    void SettingsSaveTimerTimer(TObject* Sender);

    TTimer* SettingsSaveTimer = nullptr;
    // Until the saved settings are loaded, nothing may be saved over them.
    bool FSettingsLoaded = false;
    // Starts that answered the program's end, in this run.
    int FRestarts = 0;
    std::wstring FBackoffText;
};

extern TfrmTester* frmTester;
