#pragma once
// The main window: the program path, the Delay and four options, and the watch timer that
// starts the watched program once after start-up or again whenever it is not running.
#include "controls/InternetLabel.h"
#include "controls/ZelmoCheckBox.h"
#include "controls/ZelmoGroupBox.h"
#include "controls/ZelmoPathEdit.h"
#include "controls/ZelmoSpinEditSplit.h"
#include "ui/ApplicationEvents.h"
#include "ui/Button.h"
#include "ui/CoolTrayIcon.h"
#include "ui/Form.h"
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
    bool StartProgram();
    // A setting the user changed is saved about a second after the last change, so a killed
    // process or a power cut loses nothing; the save at destruction stays.
    void SettingChanged();
    void SettingsSaveTimerTimer(TObject* Sender);

    TTimer* SettingsSaveTimer = nullptr;
    // Until the saved settings are loaded, nothing may be saved over them.
    bool FSettingsLoaded = false;
};

extern TfrmTester* frmTester;
