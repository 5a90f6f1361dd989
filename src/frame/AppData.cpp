#include "frame/AppData.h"
#include <algorithm>
#include <cstring>
#include <exception>
#include <iterator>
#include "frame/VersionInfo.h"
#include "frame/WindowsIntegration.h"
#include "io/Executables.h"
#include "io/Files.h"
#include "io/Folders.h"
#include "io/PathText.h"
#include "io/SpecialFolders.h"
#include "log/FormLog.h"
#include "log/FormPlacement.h"
#include "log/MessageBoxes.h"
#include "settings/ZelmoIniFileVcl.h"
#include "ui/Screen.h"

TAppData* AppData = nullptr;

namespace {
// Set by the first construction and never reset: one application object per process.
bool constructed = false;

// The tag of the copy-data messages between two copies of a program.
const wchar_t kCopyDataMessageName[] = L"ZelmoCopyDataID";
// What ExtractData answers the sender of a message it took.
constexpr LRESULT kCopyDataTaken = 2006;

// The window class name as it fits the create parameters' field (63 units and a terminator),
// never ending in half a surrogate pair. Registration and lookup both use it.
std::wstring SingleInstanceWindowClass(const std::wstring& name)
{
    constexpr size_t kMax = std::size(TCreateParams{}.WinClassName) - 1;
    if (name.size() <= kMax) return name;
    size_t length = kMax;
    if (IS_HIGH_SURROGATE(name[length - 1])) --length;
    return name.substr(0, length);
}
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
    CopyDataID = ::RegisterWindowMessageW(kCopyDataMessageName);
    CheckAppName(aAppName, TAppNameUse::Path);
    AppName = aAppName;
    Application->SetTitle(aAppName);
    FRunningFirstTime = !FileExists(IniFile());
    ForceDirectories(AppDataFolder(false));

    Assert(!FfrmLog, L"Log already created!");
    FfrmLog = std::make_unique<TfrmLog>(nullptr);
    Assert(Application->MainForm() != FfrmLog.get(), L"The Log should not be the MainForm");
    LoadFormState(FfrmLog.get(), false);
}

TAppData::~TAppData()
{
    // The field is cleared first; freeing the window saves its state, which asks for the INI
    // path by the application name alone.
    std::unique_ptr<TfrmLog> logWindow = std::move(FfrmLog);
    try {
        if (logWindow) TComponent::Free(logWindow.release());
    } catch (...) {
        Application->HandleException(std::current_exception());
    }
}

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
    if (form != Application->MainForm() && FFont) form->Font().AssignScaled(*FFont);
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
        if (&form->Font() != FFont) form->Font().AssignScaled(*FFont);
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

// ---------------------------------------------------------------- log

TfrmLog& TAppData::LogWindow() const
{
    Assert(FfrmLog != nullptr, L"The log window is not ready yet!");
    return *FfrmLog;
}

void TAppData::LogVerb(const std::wstring& Msg)
{
    LogWindow().Log->AddVerb(Msg);
}

void TAppData::LogHint(const std::wstring& Msg)
{
    LogWindow().Log->AddHint(Msg);
}

void TAppData::LogInfo(const std::wstring& Msg)
{
    LogWindow().Log->AddInfo(Msg);
}

void TAppData::LogImpo(const std::wstring& Msg)
{
    LogWindow().Log->AddImpo(Msg);
}

void TAppData::LogWarn(const std::wstring& Msg)
{
    LogWindow().Log->AddWarn(Msg);
}

void TAppData::LogError(const std::wstring& Msg)
{
    TfrmLog& window = LogWindow();
    window.Log->AddError(Msg);
    if (window.chkAutoOpen->Checked()) ShowLog(false);
}

void TAppData::LogMsg(const std::wstring& Msg)
{
    LogWindow().Log->AddMsg(Msg);
}

void TAppData::LogBold(const std::wstring& Msg)
{
    LogWindow().Log->AddBold(Msg);
}

void TAppData::LogClear()
{
    LogWindow().Log->AddEmptyRow();
}

void TAppData::LogEmptyRow()
{
    LogWindow().Log->AddEmptyRow();
}

void TAppData::LogSaveAsRtf(const std::wstring& FileName)
{
    LogWindow().Log->SaveAsRtf(FileName);
}

void TAppData::ShowLog(bool Center)
{
    TfrmLog& window = LogWindow();
    window.Show();
    if (Center) CenterFormOnScreen(window);
}

// ---------------------------------------------------------------- single instance

bool TAppData::InstanceRunning() const
{
    return ::FindWindowW(SingleInstanceWindowClass(FSingleInstClassName).c_str(), nullptr) != nullptr;
}

void TAppData::SetSingleInstanceName(TCreateParams& Params) const
{
    const std::wstring name = SingleInstanceWindowClass(FSingleInstClassName);
    std::fill(std::begin(Params.WinClassName), std::end(Params.WinClassName), L'\0');
    std::copy(name.begin(), name.end(), Params.WinClassName);
}

void TAppData::ResurectInstance(const std::wstring& CommandLine) const
{
    HWND running = ::FindWindowW(SingleInstanceWindowClass(FSingleInstClassName).c_str(), nullptr);
    if (!running) return;
    COPYDATASTRUCT data{};
    data.dwData = CopyDataID;
    data.cbData = static_cast<DWORD>(CommandLine.size() * sizeof(wchar_t));
    data.lpData = const_cast<wchar_t*>(CommandLine.data());
    ::SendMessageW(running, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data));
}

bool TAppData::ExtractData(TMessage& Msg, std::wstring& s)
{
    s.clear();
    // Sent by any process: nothing in it is trusted beyond what Windows copied for us.
    const auto* data = reinterpret_cast<const COPYDATASTRUCT*>(Msg.LParam);
    if (!data || data->dwData != CopyDataID) return false;
    // Whole UTF-16 units only; a missing buffer carries no text whatever size it claims.
    const size_t units = data->lpData ? data->cbData / sizeof(wchar_t) : 0;
    const bool taken = units > 0;
    if (taken) {
        s.resize(units);
        std::memcpy(s.data(), data->lpData, units * sizeof(wchar_t));
        Msg.Result = kCopyDataTaken;
    }
    Restore();
    return taken;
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
