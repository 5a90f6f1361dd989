#pragma once
// The main window: the program path with its arguments and start-in folder, the Delay and six
// options, bound to the watched program (TProgramWatch), whose state it shows in the caption
// and the tray tip.
#include <memory>
#include "app/ProgramWatch.h"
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

    // The watched program: its settings as the fields show them, its timer and its watch.
    std::unique_ptr<TProgramWatch> Program;

    void FormCreate(TObject* Sender);
    void FormDestroy(TObject* Sender);
    void btnRunNowClick(TObject* Sender);
    void Button1Click(TObject* Sender);
    void TrayIconClick(TObject* Sender);
    void AppEventsMinimize(TObject* Sender);
    void chkSelfStartClick(TObject* Sender);
    void WMDeferredInit();

    void WndProc(TMessage& msg) override;

private:
    // The fields, as the program's settings.
    TProgramSettings FieldSettings() const;
    // A field changed: the program takes it, and it is saved soon.
    void FieldChanged();
    // The caption and the tray icon's tip: the program and how it fares.
    void ShowProgramState();
    // A setting the user changed is saved about a second after the last change, so a killed
    // process or a power cut loses nothing; the save at destruction stays.
    void SettingChanged();
    void SettingsSaveTimerTimer(TObject* Sender);

    TTimer* SettingsSaveTimer = nullptr;
    // Until the saved settings are loaded, nothing may be saved over them.
    bool FSettingsLoaded = false;
};

extern TfrmTester* frmTester;
