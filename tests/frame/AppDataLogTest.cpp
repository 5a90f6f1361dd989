// The application object's log window and log methods, and the single-instance exchange between
// two processes. Each case runs in a fresh process (see AppDataChild.h).
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "AppDataChild.h"
#include "AppDataTestForms.h"
#include "frame/AppData.h"
#include "log/FormLog.h"
#include "support/ModalRecorder.h"
#include "support/Pump.h"
#include "support/TestFiles.h"
#include "ui/Application.h"

namespace fs = std::filesystem;

namespace {

// Parent and child each build this name from the run tag, so the parent knows which data folder
// and ini file the child will use.
std::wstring LogChildName()
{
    return L"Vivorin Log Child " + AppDataRunTag();
}

// An empty folder is handed back as it is. Appending the file name to it would give a relative
// path, and the ini would be looked for in the current directory.
fs::path ChildIniFile()
{
    const fs::path folder = ChildDataFolder(LogChildName());
    return folder.empty() ? folder : folder / (LogChildName() + L".ini");
}

// A bar follows each row, the last one too, so a row holding a single space shows as "| |" and a
// log without lines gives an empty string.
std::wstring Rows(TRichLog& log)
{
    std::wstring rows;
    for (int i = 0; i < log.LineCount(); ++i) rows += log.Line(i) + L"|";
    return rows;
}

// --- the log window and the log methods ------------------------------------------------------

TEST(AppDataChild, LogMethods)
{
    SKIP_UNLESS_CHILD("AppDataLog");
    TChildReport report;
    TModalRecorder recorder;
    AppData = new TAppData(LogChildName(), L"", true);
    TfrmLog* window = AppData->frmLog();
    report.Set(L"exists", window != nullptr);
    report.Set(L"hidden", !::IsWindowVisible(window->Handle()));
    // Away from where centring would put it.
    window->SetBounds(20, 30, window->Width(), window->Height());
    // The log window exists before this form is created; the notMain value shows that being first
    // did not make it the application's main form.
    TDeferredInitForm* main = nullptr;
    AppData->CreateMainForm(main, false);
    report.Set(L"notMain", Application->MainForm() != window);

    AppData->LogVerb(L"verbose");
    AppData->LogHint(L"hint");
    AppData->LogInfo(L"info");
    AppData->LogImpo(L"important");
    AppData->LogMsg(L"message");
    AppData->LogBold(L"bold");
    AppData->LogClear();
    // The warning has to come before the first error: once an error has opened the window, nothing
    // could be learned about what a warning does to it.
    AppData->LogWarn(L"warning");
    report.Set(L"shownByWarning", ::IsWindowVisible(window->Handle()) != FALSE);
    AppData->LogError(L"error");
    report.Set(L"shownByError", ::IsWindowVisible(window->Handle()) != FALSE);
    RECT shownAt{};
    ::GetWindowRect(window->Handle(), &shownAt);
    report.Set(L"shownAt", std::to_wstring(shownAt.left) + L"," + std::to_wstring(shownAt.top));
    // Hidden again with the box unchecked, so if the window is visible after the next error, that
    // error opened it. The row itself must still reach the log.
    window->Hide();
    window->chkAutoOpen->SetChecked(false);
    AppData->LogError(L"quiet error");
    report.Set(L"shownByQuietError", ::IsWindowVisible(window->Handle()) != FALSE);
    AppData->ShowLog(true);
    RECT centred{};
    ::GetWindowRect(window->Handle(), &centred);
    // Distance between the window's middle and the screen's, in whole pixels. Integer halving can
    // cost one: a window from 659 to 1260 on a 1920 screen gives 1919 / 2 = 959 against 960, so
    // the parent accepts 1.
    report.Set(L"centredOffset", std::to_wstring(std::abs((centred.left + centred.right) / 2 -
                                                           ::GetSystemMetrics(SM_CXSCREEN) / 2)));
    report.Set(L"rows", Rows(*window->Log));
    report.Set(L"boxes", std::to_wstring(recorder.Boxes.size()));

    // The state saved on the way out includes the unchecked box.
    Application->DestroyComponents();
    ReleaseAppData();
}

TEST(AppDataLog, LogMethodsReachTheHiddenLogWindowAndItsStateIsSaved)
{
    TChildFolderCleanup cleanup(LogChildName());
    // The first argument is the name of the AppDataChild case above, which reports its values
    // under the keys read here; a renamed case or key has to be changed on both sides.
    const TChildRun run = RunAppDataChild(L"LogMethods", L"");
    // Ends the case if the child did not finish, before std::stoi below is given a value that may
    // never have been reported.
    ASSERT_TRUE(run.Completed());
    EXPECT_EQ(run.Value(L"exists"), L"1");
    EXPECT_EQ(run.Value(L"hidden"), L"1");
    EXPECT_EQ(run.Value(L"notMain"), L"1");
    EXPECT_EQ(run.Value(L"shownByWarning"), L"0");
    EXPECT_EQ(run.Value(L"shownByError"), L"1");
    // Shown where it was, not centred; never saved before, it was loaded in the middle.
    EXPECT_EQ(run.Value(L"shownAt"), L"20,30");
    EXPECT_EQ(run.Value(L"shownByQuietError"), L"0");
    EXPECT_LE(std::stoi(run.Value(L"centredOffset")), 1) << "ShowLog(true) centres it";
    // Verbose and hint rows are below the log's Info level; LogClear adds a one-space row.
    EXPECT_EQ(run.Value(L"rows"), L"Log|info|important|message|bold| |warning|error|quiet error|");
    EXPECT_EQ(run.Value(L"boxes"), L"0");

    const std::vector<std::wstring> keys = IniSectionKeys(ChildIniFile(), L"frmLog");
    const std::vector<std::wstring> expected = {L"WindowState",   L"Top",          L"Left",         L"Width",
                                                L"Height",        L"FormFont",     L"FormFontName", L"FormFontCharSet",
                                                L"FormFontColor", L"FormFontSize", L"FormFontStyle", L"chkAutoOpen"};
    // Comparing whole vectors checks the order of the keys as well, and fails on an additional key
    // just as on a missing one.
    EXPECT_EQ(keys, expected);
    wchar_t value[16] = {};
    ::GetPrivateProfileStringW(L"frmLog", L"chkAutoOpen", L"", value, 16, ChildIniFile().c_str());
    EXPECT_STREQ(value, L"0");
}

TEST(AppDataChild, ReleaseWhileInitializing)
{
    SKIP_UNLESS_CHILD("AppDataLog");
    TChildReport report;
    TModalRecorder recorder;
    // Without the end signal the application is still initialising when it is released.
    AppData = new TAppData(LogChildName(), L"", false);
    // Shows that the ini was read. Without this, an untouched file at the end could also mean that
    // the child never used it.
    report.Set(L"loadedTop", std::to_wstring(AppData->frmLog()->Top()));
    // Differs from the stored 123, so a save during the release would show up in the file as a
    // changed Top.
    AppData->frmLog()->SetTop(300);
    // The handler below works through this copy of the pointer and so does not depend on what the
    // global holds while the release is under way.
    TAppData* object = AppData;
    // A log call while the log window is being freed: the field is cleared by then. The
    // window's own handler still runs first, so its guarded save is what the file shows.
    const TNotifyEvent ownHandler = AppData->frmLog()->OnDestroy;
    AppData->frmLog()->OnDestroy = [object, ownHandler](TObject* sender) {
        ownHandler(sender);
        object->LogInfo(L"too late");
    };
    // Frees the log window, which runs the handler above; its late LogInfo ends in a message box
    // that the recorder catches instead of a row in the log.
    ReleaseAppData();
    report.Set(L"boxes", std::to_wstring(recorder.Boxes.size()));
    if (!recorder.Boxes.empty()) report.Set(L"box", recorder.Boxes[0].Text);
}

TEST(AppDataLog, ReleaseWhileInitializingKeepsTheSavedStateAndTheLogIsGoneFirst)
{
    TChildFolderCleanup cleanup(LogChildName());
    const fs::path ini = ChildIniFile();
    fs::create_directories(ini.parent_path());
    const std::string saved = "[frmLog]\r\nTop=123\r\nLeft=45\r\n";
    // Has to be on disk before the child starts, since the child loads its window position from
    // it.
    WriteBytes(ini, saved);

    const TChildRun run = RunAppDataChild(L"ReleaseWhileInitializing", L"");
    ASSERT_TRUE(run.Completed());
    EXPECT_EQ(run.Value(L"loadedTop"), L"123");
    // Compared byte for byte, so even a save that kept Top and Left but added another key would
    // fail here.
    EXPECT_EQ(ReadBytes(ini), saved);
    EXPECT_EQ(run.Value(L"boxes"), L"1");
    EXPECT_NE(run.Value(L"box").find(L"The log window is not ready yet!"), std::wstring::npos) << run.Value(L"box");
}

// --- single instance -------------------------------------------------------------------------

// The receiving main window: registered under the single-instance class, it records every
// copy-data message and minimises itself again after each, so the next restore shows.
class TSingleInstanceForm : public TForm {
public:
    explicit TSingleInstanceForm(TComponent* AOwner) : TForm(AOwner) {}

    std::vector<std::wstring> Received;  // "taken|text|iconic afterwards|result"

    void WndProc(TMessage& msg) override
    {
        if (msg.Msg != WM_COPYDATA) {
            TForm::WndProc(msg);
            return;
        }
        std::wstring text;
        // Cleared first, so a result other than 0 in the record was put there by ExtractData.
        msg.Result = 0;
        // Kept as a statement of its own because the record below reads the text, the iconic state
        // and the result, all of which this call can change.
        const bool taken = AppData->ExtractData(msg, text);
        Received.push_back(std::wstring(taken ? L"1" : L"0") + L"|" + text + L"|" +
                           (::IsIconic(Handle()) ? L"1" : L"0") + L"|" + std::to_wstring(msg.Result));
        SetWindowState(wsMinimized);
    }

protected:
    // Uses the global AppData, so the application object must exist before the window handle of
    // this form is created. The class name is set on top of what the base class filled in.
    void CreateParams(TCreateParams& params) override
    {
        TForm::CreateParams(params);
        AppData->SetSingleInstanceName(params);
    }
};

// The parent passes this name to the receiver, which passes it on to the sender. The run tag keeps
// parallel runs from finding each other's window.
std::wstring SingleInstanceClass()
{
    return L"VivorinSingleInstance" + AppDataRunTag();
}

TEST(AppDataChild, Receiver)
{
    SKIP_UNLESS_CHILD("AppDataLog");
    TChildReport report;
    AppData = new TAppData(LogChildName(), AppDataChildArg(), true);
    // Asked before the form exists and again after it has its window: the answer changes from 0 to
    // 1 because this process now owns a window of that class.
    report.Set(L"runningBefore", AppData->InstanceRunning());
    TSingleInstanceForm* main = nullptr;
    AppData->CreateMainForm(main, true);
    wchar_t className[256] = {};
    ::GetClassNameW(main->Handle(), className, 256);
    report.Set(L"className", className);
    report.Set(L"runningAfter", AppData->InstanceRunning());
    main->SetWindowState(wsMinimized);

    // Messages that claim more than they carry, in this process.
    COPYDATASTRUCT noBuffer{AppData->CopyDataID, 8, nullptr};
    TMessage claim{WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&noBuffer), 0};
    std::wstring text = L"old";
    // The old text must be gone as well: the value is 1 if the message is taken or if anything is
    // left in the string.
    report.Set(L"noBuffer", AppData->ExtractData(claim, text) || !text.empty());
    TMessage noStruct{WM_COPYDATA, 0, 0, 0};
    report.Set(L"noStruct", AppData->ExtractData(noStruct, text));
    // Minimised again in case the calls above restored the window; the sender's first message is
    // expected to find it iconic.
    main->SetWindowState(wsMinimized);

    // The sender's SendMessageW calls return only once this thread has handled them, so messages
    // must be served while this call waits. When it returns, Received is complete.
    const TChildRun sender = RunAppDataChild(L"Sender", AppDataChildArg());
    report.Set(L"senderCompleted", static_cast<bool>(sender.Completed()));
    report.Set(L"senderRunning", sender.Value(L"running"));
    for (size_t i = 0; i < main->Received.size(); ++i) report.Set(L"msg" + std::to_wstring(i), main->Received[i]);
    report.Set(L"count", std::to_wstring(main->Received.size()));
}

TEST(AppDataChild, Sender)
{
    SKIP_UNLESS_CHILD("AppDataLog");
    TChildReport report;
    AppData = new TAppData(LogChildName() + L" sender", AppDataChildArg(), true);
    report.Set(L"running", AppData->InstanceRunning());
    // Looks the window up by class alone, with the name cut to 63 characters as it is when the
    // class is registered.
    HWND running = ::FindWindowW(AppDataChildArg().substr(0, 63).c_str(), nullptr);
    // Another tag first: ignored, the running copy stays minimised.
    const std::wstring other = L"other tag";
    // The size counts bytes, not characters: nine characters make 18, and no terminating null is
    // sent.
    COPYDATASTRUCT foreign{AppData->CopyDataID + 1, static_cast<DWORD>(other.size() * 2),
                           const_cast<wchar_t*>(other.data())};
    ::SendMessageW(running, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&foreign));
    // Quotes, a backslash path, an accented letter and a character that takes two UTF-16 units
    // must all arrive unchanged.
    AppData->ResurectInstance(L"\"C:\\My Files\\caf\u00E9.txt\" /x \U0001F600");
    // An odd size: the half unit at the end is not read.
    const wchar_t odd[] = L"ABC";
    // Five bytes are two whole characters and half of the third, so the receiver should read "AB".
    COPYDATASTRUCT oddSize{AppData->CopyDataID, 5, const_cast<wchar_t*>(odd)};
    ::SendMessageW(running, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&oddSize));
    AppData->ResurectInstance(L"");
}

TEST(AppDataLog, TwoProcessesExchangeACommandLine)
{
    TChildFolderCleanup cleanup(LogChildName());
    const TChildRun run = RunAppDataChild(L"Receiver", SingleInstanceClass());
    ASSERT_TRUE(run.Completed());
    EXPECT_EQ(run.Value(L"runningBefore"), L"0");
    EXPECT_EQ(run.Value(L"className"), SingleInstanceClass());
    EXPECT_EQ(run.Value(L"runningAfter"), L"1");
    EXPECT_EQ(run.Value(L"noBuffer"), L"0");
    EXPECT_EQ(run.Value(L"noStruct"), L"0");
    EXPECT_EQ(run.Value(L"senderCompleted"), L"1");
    EXPECT_EQ(run.Value(L"senderRunning"), L"1");
    // One record for each message of the sender, in sending order: the other tag, the command
    // line, the odd size and the empty text. An assertion, because the msg values below exist only
    // if they arrived.
    ASSERT_EQ(run.Value(L"count"), L"4");
    // taken | text | still minimised | result
    EXPECT_EQ(run.Value(L"msg0"), L"0||1|0");
    EXPECT_EQ(run.Value(L"msg1"), L"1|\"C:\\My Files\\caf\u00E9.txt\" /x \U0001F600|0|2006");
    EXPECT_EQ(run.Value(L"msg2"), L"1|AB|0|2006");
    EXPECT_EQ(run.Value(L"msg3"), L"0||0|0") << "an empty text still restores the window";
}

TEST(AppDataChild, LongClassName)
{
    SKIP_UNLESS_CHILD("AppDataLog");
    TChildReport report;
    AppData = new TAppData(LogChildName(), AppDataChildArg(), true);
    TSingleInstanceForm* main = nullptr;
    AppData->CreateMainForm(main, false);
    wchar_t className[256] = {};
    ::GetClassNameW(main->Handle(), className, 256);
    report.Set(L"className", className);
    // The window found here is this process's own. InstanceRunning is still given the full name,
    // so it must cut it the same way as the registration did.
    report.Set(L"running", AppData->InstanceRunning());
}

TEST(AppDataLog, ALongClassNameIsCutToTheFieldEverywhere)
{
    TChildFolderCleanup cleanup(LogChildName());
    // The 80 added characters take the name past 63 whatever the length of the run tag.
    const std::wstring name = SingleInstanceClass() + std::wstring(80, L'x');
    const TChildRun run = RunAppDataChild(L"LongClassName", name);
    ASSERT_TRUE(run.Completed());
    EXPECT_EQ(run.Value(L"className"), name.substr(0, 63));
    EXPECT_EQ(run.Value(L"running"), L"1");
}

}  // namespace
