#pragma once
// The application object: one per process, created by the entry code before any window.
// It fixes the application name (title, data folder, INI path), creates the main window and
// the other forms with one font, keeps the still-initialising state, and ties the program to
// Windows (log-on entry, restart, self-deletion, recorded folders, version information).
#include <windows.h>
#include <memory>
#include <string>
#include "frame/AppState.h"
#include "io/OsVersion.h"
#include "ui/Application.h"
#include "ui/Exceptions.h"
#include "ui/Form.h"

// Posted once to the new main window; it loads its settings when the message loop takes it.
constexpr UINT WM_DEFERRED_INIT = WM_APP + 4711;

class TAppData;
class TfrmLog;

// The one application object; null before the entry code assigns it and after shutdown.
// AppName and Initializing, beside it, are in frame/AppState.h.
extern TAppData* AppData;

class TAppData : public TObject {
public:
    TAppData(const std::wstring& aAppName, const std::wstring& WindowClassName, bool aSignalInitEnd);
    ~TAppData() override;

    // Creates the main window through the application, shows it when asked, gives the
    // application its font and posts WM_DEFERRED_INIT to it.
    template <class TFormClass>
    void CreateMainForm(TFormClass*& Reference, bool aShow);
    // Creates a further window owned by the application, with the application's font.
    template <class TFormClass>
    void CreateForm(TFormClass*& Reference, bool aShow);
    // Creates a window and shows it modally; it stays alive, owned by the application.
    template <class TFormClass>
    void CreateFormModal(TFormClass*& Reference);
    template <class TFormClass>
    void CreateFormModal();

    const std::wstring& SingleInstClassName() const { return FSingleInstClassName; }
    bool RunningFirstTime() const { return FRunningFirstTime; }
    UINT CopyDataID = 0;

    // The application font: the main window's own font object (not owned).
    TFont* Font() const { return FFont; }
    void SetFont(TFont* Value);

    // The last folder used in a file dialog; the documents folder until one is stored.
    std::wstring LastUsedFolder() const;
    void SetLastUsedFolder(const std::wstring& folder);

    static std::wstring CurFolder();
    static std::wstring SysDir();
    static bool CheckSysDir();
    static std::wstring AppShortName();
    // These forward to frame/AppState.h: they depend on AppName alone, so they answer after
    // AppData has been cleared.
    static std::wstring AppDataFolder(bool ForceDir = false);
    static std::wstring AppDataFolderAllUsers();
    static std::wstring IniFile();
    static bool RunningHome();
    static void RaiseIfStillInitializing();

    // The log window, created hidden by the constructor and freed by the destructor.
    TfrmLog* frmLog() const { return FfrmLog.get(); }
    // Messages for the log window, at the levels of its log. Each fails the assertion "The log
    // window is not ready yet!" while there is no log window.
    void LogVerb(const std::wstring& Msg);
    void LogHint(const std::wstring& Msg);
    void LogInfo(const std::wstring& Msg);
    void LogImpo(const std::wstring& Msg);
    void LogWarn(const std::wstring& Msg);
    // Also shows the log window while its "Show the log on error" box is checked.
    void LogError(const std::wstring& Msg);
    void LogMsg(const std::wstring& Msg);
    void LogBold(const std::wstring& Msg);
    // Adds an empty row; the log keeps its rows.
    void LogClear();
    void LogEmptyRow();
    void LogSaveAsRtf(const std::wstring& FileName);
    // Shows the log window, in the middle of the screen when asked.
    void ShowLog(bool Center);

    // One running copy: the main window registers its class under SingleInstClassName (from
    // its CreateParams), a second copy finds it and hands it its command line.
    bool InstanceRunning() const;
    // Puts the class name into the create parameters; a name longer than the field's 63 units
    // is cut there, and every lookup uses the same cut name.
    void SetSingleInstanceName(TCreateParams& Params) const;
    // Sends the command line to the running copy and returns when it has taken it; nothing
    // happens when no copy runs.
    void ResurectInstance(const std::wstring& CommandLine) const;
    // For the receiving main window's WM_COPYDATA: the text of a message tagged CopyDataID.
    // False for another tag (nothing else is done) and for a message without text; for a
    // tagged message the main window is restored last.
    bool ExtractData(TMessage& Msg, std::wstring& s);

    void Restore();
    void HideFromTaskbar();
    void SetMaxPriority();

    // Windows integration.
    bool RunFileAtWinStartUp(const std::wstring& FilePath, bool Active);
    bool RunSelfAtWinStartUp(bool Active);
    void Restart();
    void SelfDelete();
    void WriteAppDataFolder();
    std::wstring ReadAppDataFolder(const std::wstring& UninstalledApp);
    void WriteInstalationFolder();
    std::wstring ReadInstalationFolder(const std::wstring& UninstalledApp);
    static std::wstring GetVersionInfo(bool ShowBuildNo);
    std::wstring GetVersionInfoV();
    unsigned short GetVersionInfoMajor();
    unsigned short GetVersionInfoMinor();
    std::wstring GetVersionInfo_();

private:
    void BeforeMainForm(bool aShow);
    void MainFormCreated(TForm* form, bool aShow);
    void BeforeForm();
    void FormCreated(TForm* form, bool aShow);

    // The log window, failing the assertion "The log window is not ready yet!" without one.
    TfrmLog& LogWindow() const;

    std::wstring FSingleInstClassName;
    std::unique_ptr<TfrmLog> FfrmLog;
    bool FRunningFirstTime = false;
    TFont* FFont = nullptr;
    bool FSignalInitEnd = false;
};

// The end of the application-object module: clears AppData, releases the object, then AppName.
void ReleaseAppData();
// The program's shutdown, after its message loop and when Windows ends the session: frees the
// forms (the main window's FormDestroy runs then), then ReleaseAppData. A second call does no harm.
void ShutdownApplication();

template <class TFormClass>
void TAppData::CreateMainForm(TFormClass*& Reference, bool aShow)
{
    BeforeMainForm(aShow);
    Application->CreateForm(Reference);
    MainFormCreated(Reference, aShow);
}

template <class TFormClass>
void TAppData::CreateForm(TFormClass*& Reference, bool aShow)
{
    BeforeForm();
    Application->CreateForm(Reference);
    FormCreated(Reference, aShow);
}

template <class TFormClass>
void TAppData::CreateFormModal(TFormClass*& Reference)
{
    CreateForm(Reference, false);
    Reference->ShowModal();
}

template <class TFormClass>
void TAppData::CreateFormModal()
{
    TFormClass* form = nullptr;
    CreateFormModal(form);
}
