#pragma once
// The application object: one per process, created by the entry code before any window.
// It fixes the application name (title, data folder, INI path), creates the main window and
// the other forms with one font, keeps the still-initialising state, and ties the program to
// Windows (log-on entry, restart, self-deletion, recorded folders, version information).
#include <windows.h>
#include <string>
#include "frame/AppState.h"
#include "io/OsVersion.h"
#include "ui/Application.h"
#include "ui/Exceptions.h"
#include "ui/Form.h"

// Posted once to the new main window; it loads its settings when the message loop takes it.
constexpr UINT WM_DEFERRED_INIT = WM_APP + 4711;

class TAppData;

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

    std::wstring FSingleInstClassName;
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
