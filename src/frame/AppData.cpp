#include "frame/AppData.h"
#include <exception>
#include "frame/VersionInfo.h"
#include "frame/WindowsIntegration.h"
#include "io/Executables.h"
#include "io/Files.h"
#include "io/Folders.h"
#include "io/PathText.h"
#include "io/SpecialFolders.h"
#include "log/MessageBoxes.h"
#include "ui/Screen.h"

TAppData* AppData = nullptr;

namespace {
// Set by the first construction and never reset: one application object per process.
bool constructed = false;
}  // namespace

TAppData::TAppData(const std::wstring& aAppName, const std::wstring& WindowClassName, bool aSignalInitEnd)
{
    // Refused before anything is touched: a second object must not reset the running one's state.
    if (constructed) throw Exception(L"Error! AppData aready constructed!");
    constructed = true;
    Application->Initialize();
    // Windows ends the process once WM_ENDSESSION returns: shut down as at the end of the loop.
    Application->OnEndSession = ShutdownApplication;
    FSignalInitEnd = aSignalInitEnd;
    Initializing = true;
    FSingleInstClassName = WindowClassName.empty() ? aAppName : WindowClassName;
    CopyDataID = ::RegisterWindowMessageW(L"ZelmoCopyDataID");
    CheckAppName(aAppName, TAppNameUse::Path);
    AppName = aAppName;
    Application->SetTitle(aAppName);
    FRunningFirstTime = !FileExists(IniFile());
    ForceDirectories(AppDataFolder(false));
    // The log window is created and its saved state loaded here, once the log exists.
}

TAppData::~TAppData() = default;

void ReleaseAppData()
{
    TAppData* object = AppData;
    AppData = nullptr;
    delete object;
    AppName.clear();
}

void ShutdownApplication()
{
    // The object is released even when freeing a form fails: its destructor must still run.
    std::exception_ptr failure;
    try {
        Application->DestroyComponents();
    } catch (...) {
        failure = std::current_exception();
    }
    ReleaseAppData();
    if (failure) std::rethrow_exception(failure);
}

void TAppData::BeforeMainForm(bool aShow)
{
    Assert(Application->MainForm() == nullptr, L"MainForm already exists!");
    Assert(FFont == nullptr, L"AppData.Font already assigned!");
    // Always off: the application window carries the taskbar button, which the tray relies on.
    Application->MainFormOnTaskbar = false;
    Application->ShowMainForm = aShow;
}

void TAppData::MainFormCreated(TForm* form, bool aShow)
{
    if (aShow) form->Show();
    SetFont(&form->Font());
    form->SnapBuffer = IsVersion6Build2OrNewer() ? 4 : 10;
    ::PostMessageW(form->Handle(), WM_DEFERRED_INIT, 0, 0);
    if (FSignalInitEnd) Initializing = false;
}

void TAppData::BeforeForm()
{
    Assert(Application->MainForm() != nullptr,
           L"Probably you forgot to create the main form with AppData.CreateMainForm!");
}

void TAppData::FormCreated(TForm* form, bool aShow)
{
    if (form != Application->MainForm() && FFont) form->Font() = *FFont;
    if (aShow) form->Show();
}

void TAppData::SetFont(TFont* Value)
{
    if (!FFont) {
        FFont = Value;
        return;
    }
    FFont = Value;
    if (!FFont) return;
    for (TForm* form : std::vector<TForm*>(Screen->CustomForms())) {
        if (&form->Font() != FFont) form->Font() = *FFont;
    }
}

std::wstring TAppData::LastUsedFolder() const
{
    return ::LastUsedFolder();
}

void TAppData::SetLastUsedFolder(const std::wstring& folder)
{
    ::SetLastUsedFolder(folder);
}

std::wstring TAppData::CurFolder()
{
    return ExtractFolderPath(ExecutablePath(), true);
}

std::wstring TAppData::SysDir()
{
    return CurFolder() + L"system\\";
}

bool TAppData::CheckSysDir()
{
    if (FolderExists(SysDir())) return true;
    ShowError(L"The program was not properly installed! The \"System\" folder is missing.");
    return false;
}

std::wstring TAppData::AppShortName()
{
    return ExtractNameOnly(ExecutablePath());
}

std::wstring TAppData::AppDataFolder(bool ForceDir)
{
    return ::AppDataFolder(ForceDir);
}

std::wstring TAppData::AppDataFolderAllUsers()
{
    return ::AppDataFolderAllUsers();
}

std::wstring TAppData::IniFile()
{
    return ::IniFile();
}

bool TAppData::RunningHome()
{
    return ::RunningHome();
}

void TAppData::RaiseIfStillInitializing()
{
    ::RaiseIfStillInitializing();
}

void TAppData::Restore()
{
    TForm* main = Application->MainForm();
    if (!main) return;
    main->SetVisible(true);
    if (main->WindowState() == wsMinimized) main->SetWindowState(wsNormal);
    Application->Restore();
    ::SetForegroundWindow(main->Handle());
    Application->BringToFront();
}

void TAppData::HideFromTaskbar()
{
    ::ShowWindow(Application->Handle(), SW_HIDE);
}

void TAppData::SetMaxPriority()
{
    ::SetPriorityClass(::GetCurrentProcess(), REALTIME_PRIORITY_CLASS);
}

// ---------------------------------------------------------------- Windows integration

bool TAppData::RunFileAtWinStartUp(const std::wstring& FilePath, bool Active)
{
    return ::RunFileAtWinStartUp(FilePath, Active);
}

bool TAppData::RunSelfAtWinStartUp(bool Active)
{
    return ::RunFileAtWinStartUp(ExecutablePath(), Active);
}

void TAppData::Restart()
{
    RestartExecutable(ExecutablePath());
    Application->Terminate();
}

void TAppData::SelfDelete()
{
    // A script that cannot be written raises here and the program goes on.
    StartSelfDeleteScript(ExecutablePath());
    Application->Terminate();
}

void TAppData::WriteAppDataFolder()
{
    WriteAppFolder(AppName, AppDataPathValue, AppDataFolder(false));
}

std::wstring TAppData::ReadAppDataFolder(const std::wstring& UninstalledApp)
{
    return ReadAppFolder(UninstalledApp, AppDataPathValue);
}

void TAppData::WriteInstalationFolder()
{
    WriteAppFolder(AppName, InstallPathValue, CurFolder());
}

std::wstring TAppData::ReadInstalationFolder(const std::wstring& UninstalledApp)
{
    return ReadAppFolder(UninstalledApp, InstallPathValue);
}

std::wstring TAppData::GetVersionInfo(bool ShowBuildNo)
{
    return VersionText(ExecutablePath(), ShowBuildNo);
}

std::wstring TAppData::GetVersionInfoV()
{
    return L" v" + GetVersionInfo(false);
}

unsigned short TAppData::GetVersionInfoMajor()
{
    return VersionMajor(ExecutablePath());
}

unsigned short TAppData::GetVersionInfoMinor()
{
    return VersionMinor(ExecutablePath());
}

std::wstring TAppData::GetVersionInfo_()
{
    return FileVersionString(ExecutablePath());
}
