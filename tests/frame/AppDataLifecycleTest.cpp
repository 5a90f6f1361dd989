// The application object's construction and start-up, each case in a fresh process of this
// program: a process may construct the object only once. The AppDataChild tests do the work in
// the child and are skipped in a normal run; the AppDataLifecycle tests start them and check.
#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "AppDataChild.h"
#include "AppDataTestForms.h"
#include "frame/AppData.h"
#include "support/Pump.h"
#include "ui/Application.h"
#include "ui/Exceptions.h"

namespace fs = std::filesystem;

namespace {

std::wstring LifecycleChildName()
{
    return L"Vivorin Frame Child " + AppDataRunTag();
}

// --- in the child: record how an action ended ---------------------------------------------


// The end of the child's program, in the order the entry code keeps; before the report ends it.
struct TChildShutdown {
    ~TChildShutdown()
    {
        Application->DestroyComponents();
        ReleaseAppData();
    }
};

// --- construction of a name that works -----------------------------------------------------

TEST(AppDataChild, Construct)
{
    SKIP_UNLESS_CHILD("AppDataLifecycle");
    TChildReport report;
    TChildShutdown shutdown;
    Observe(report, L"create", [] { AppData = new TAppData(LifecycleChildName(), AppDataChildArg(), true); });
    if (!AppData) return;
    report.Set(L"firstTime", AppData->RunningFirstTime());
    report.Set(L"folderExists", fs::is_directory(TAppData::AppDataFolder(false)));
    report.Set(L"iniFile", TAppData::IniFile());
    report.Set(L"title", Application->Title());
    report.Set(L"singleInstClassName", AppData->SingleInstClassName());
    report.Set(L"initializing", Initializing);
}

struct TFirstRunCase {
    bool IniBefore;
    const wchar_t* WindowClassName;
};

class AppDataLifecycleFirstRun : public ::testing::TestWithParam<TFirstRunCase> {};

TEST_P(AppDataLifecycleFirstRun, FirstTimeExactlyWhenNoIniExisted)
{
    const TFirstRunCase& c = GetParam();
    TChildFolderCleanup cleanup(LifecycleChildName());
    const fs::path folder = ChildDataFolder(LifecycleChildName());
    ASSERT_FALSE(folder.empty());
    const fs::path ini = folder / (LifecycleChildName() + L".ini");
    if (c.IniBefore) {
        fs::create_directories(folder);
        std::ofstream(ini) << "[Main]\n";
    }

    const TChildRun run = RunAppDataChild(L"Construct", c.WindowClassName);
    ASSERT_TRUE(run.Completed());
    ASSERT_EQ(run.Value(L"create.kind"), L"none") << std::string(run.Log.begin(), run.Log.end());
    EXPECT_EQ(run.Value(L"firstTime"), c.IniBefore ? L"0" : L"1");
    // The constructor creates the data folder at once, also when nothing was there.
    EXPECT_EQ(run.Value(L"folderExists"), L"1");
    EXPECT_TRUE(fs::is_directory(folder));
    EXPECT_TRUE(fs::equivalent(fs::path(run.Value(L"iniFile")).parent_path(), folder));
    EXPECT_EQ(fs::path(run.Value(L"iniFile")).filename().wstring(), LifecycleChildName() + L".ini");
    EXPECT_EQ(run.Value(L"title"), LifecycleChildName());
    EXPECT_EQ(run.Value(L"singleInstClassName"),
              *c.WindowClassName ? std::wstring(c.WindowClassName) : LifecycleChildName());
    EXPECT_EQ(run.Value(L"initializing"), L"1") << "no main window yet";
}

INSTANTIATE_TEST_SUITE_P(Cases, AppDataLifecycleFirstRun,
                         ::testing::Values(TFirstRunCase{false, L""}, TFirstRunCase{true, L""},
                                           TFirstRunCase{false, L"VivorinChildWindowClass"}));

// --- names the constructor refuses ---------------------------------------------------------

struct TRefusedName {
    const char* Label;
    const wchar_t* Name;
    const wchar_t* Text;
};

// The constructor checks the path-invalid set itself; colon and backslash pass that check and
// fail at its first INI lookup instead.
const TRefusedName RefusedNames[] = {
    {"LessThan", L"a<b", L"Invalid characters in AppNamea<b"},
    {"Pipe", L"a|b", L"Invalid characters in AppNamea|b"},
    {"ControlCode", L"a\tb", L"Invalid characters in AppNamea\tb"},
    {"Colon", L"a:b", L"Invalid chars in AppName: a:b"},
    {"Backslash", L"a\\b", L"Invalid chars in AppName: a\\b"},
    {"Empty", L"", L"AppName is empty!"},
};

TEST(AppDataChild, RefusedName)
{
    SKIP_UNLESS_CHILD("AppDataLifecycle");
    TChildReport report;
    TChildShutdown shutdown;
    const size_t index = std::stoul(AppDataChildArg());
    Observe(report, L"create", [&] { AppData = new TAppData(RefusedNames[index].Name, L"", true); });
}

class AppDataLifecycleRefusedName : public ::testing::TestWithParam<size_t> {};

TEST_P(AppDataLifecycleRefusedName, ConstructionFailsTheAssertion)
{
    const TRefusedName& c = RefusedNames[GetParam()];
    TChildFolderCleanup cleanup(LifecycleChildName());
    const TChildRun run = RunAppDataChild(L"RefusedName", std::to_wstring(GetParam()));
    ASSERT_TRUE(run.Completed());
    EXPECT_EQ(run.Value(L"create.kind"), L"assertion");
    EXPECT_EQ(run.Value(L"create.text"), c.Text);
}

INSTANTIATE_TEST_SUITE_P(Names, AppDataLifecycleRefusedName, ::testing::Range<size_t>(0, std::size(RefusedNames)),
                         [](const ::testing::TestParamInfo<size_t>& info) { return RefusedNames[info.param].Label; });

// --- start-up without the end-of-initialisation signal -------------------------------------

TEST(AppDataChild, WithoutInitEndSignal)
{
    SKIP_UNLESS_CHILD("AppDataLifecycle");
    TChildReport report;
    TChildShutdown shutdown;
    AppData = new TAppData(LifecycleChildName(), L"", false);
    report.Set(L"initializing.afterCreate", Initializing);

    TDeferredInitForm* early = nullptr;
    Observe(report, L"formBeforeMain", [&] { AppData->CreateForm(early, true); });
    report.Set(L"formBeforeMain.created", early != nullptr);

    TDeferredInitForm* main = nullptr;
    AppData->CreateMainForm(main, false);
    report.Set(L"initializing.afterMainForm", Initializing);
    report.Set(L"main.isMainForm", Application->MainForm() == main);
    report.Set(L"main.visible", ::IsWindowVisible(main->Handle()) != FALSE);
    report.Set(L"showMainForm", Application->ShowMainForm);
    PumpUntil([&] { return main->DeferredInits > 0; }, 5000);
    PumpFor(100);
    report.Set(L"main.deferredInits", std::to_wstring(main->DeferredInits));

    Observe(report, L"raiseWhileInitializing", [] { TAppData::RaiseIfStillInitializing(); });
    // The program ends the initialisation itself when it did not leave that to CreateMainForm.
    Initializing = false;
    Observe(report, L"raiseAfterClear", [] { TAppData::RaiseIfStillInitializing(); });

    // With the main window gone, the font it lent the application is still assigned.
    delete main;
    TDeferredInitForm* again = nullptr;
    Observe(report, L"mainFormAgain", [&] { AppData->CreateMainForm(again, true); });
    report.Set(L"mainFormAgain.created", again != nullptr);
}

TEST(AppDataLifecycle, WithoutInitEndSignalInitializingStaysUntilTheProgramEndsIt)
{
    TChildFolderCleanup cleanup(LifecycleChildName());
    const TChildRun run = RunAppDataChild(L"WithoutInitEndSignal", L"");
    ASSERT_TRUE(run.Completed());
    EXPECT_EQ(run.Value(L"initializing.afterCreate"), L"1");

    EXPECT_EQ(run.Value(L"formBeforeMain.kind"), L"assertion");
    EXPECT_EQ(run.Value(L"formBeforeMain.text"),
              L"Probably you forgot to create the main form with AppData.CreateMainForm!");
    EXPECT_EQ(run.Value(L"formBeforeMain.created"), L"0");

    EXPECT_EQ(run.Value(L"main.isMainForm"), L"1");
    EXPECT_EQ(run.Value(L"initializing.afterMainForm"), L"1");
    EXPECT_EQ(run.Value(L"main.visible"), L"0") << "created with aShow false";
    EXPECT_EQ(run.Value(L"showMainForm"), L"0");
    EXPECT_EQ(run.Value(L"main.deferredInits"), L"1") << "posted also to a hidden main window";

    EXPECT_EQ(run.Value(L"raiseWhileInitializing.kind"), L"error");
    EXPECT_EQ(run.Value(L"raiseWhileInitializing.text"),
              L"Application not properly initialized.\r\n\r\nPLEASE REPORT the steps necessary to reproduce this bug "
              L"and restart the application.");
    EXPECT_EQ(run.Value(L"raiseAfterClear.kind"), L"none");

    EXPECT_EQ(run.Value(L"mainFormAgain.kind"), L"assertion");
    EXPECT_EQ(run.Value(L"mainFormAgain.text"), L"AppData.Font already assigned!");
    EXPECT_EQ(run.Value(L"mainFormAgain.created"), L"0");
}

// --- one application object per process ----------------------------------------------------

TEST(AppDataChild, SecondConstruction)
{
    SKIP_UNLESS_CHILD("AppDataLifecycle");
    TChildReport report;
    TChildShutdown shutdown;
    AppData = new TAppData(LifecycleChildName(), L"", true);
    Initializing = false;  // as after CreateMainForm
    Observe(report, L"whileAlive", [] { delete new TAppData(L"Vivorin Frame Other", L"", true); });
    report.Set(L"initializingAfterRefusal", Initializing);
    report.Set(L"appNameAfterRefusal", AppName);
    report.Set(L"titleAfterRefusal", Application->Title());

    ReleaseAppData();
    report.Set(L"appNameAfterRelease", AppName);
    Observe(report, L"afterRelease", [] { AppData = new TAppData(LifecycleChildName(), L"", true); });
    report.Set(L"appDataAfterRelease", AppData != nullptr);
}

TEST(AppDataLifecycle, SecondConstructionIsRefusedAlsoAfterTheFirstWasReleased)
{
    TChildFolderCleanup cleanup(LifecycleChildName());
    const TChildRun run = RunAppDataChild(L"SecondConstruction", L"");
    ASSERT_TRUE(run.Completed());
    EXPECT_EQ(run.Value(L"whileAlive.kind"), L"error");
    EXPECT_EQ(run.Value(L"whileAlive.text"), L"Error! AppData aready constructed!");
    // The refused object renames nothing.
    EXPECT_EQ(run.Value(L"appNameAfterRefusal"), LifecycleChildName());
    EXPECT_EQ(run.Value(L"titleAfterRefusal"), LifecycleChildName());
    // Nor does it put the running application back into its initialising state.
    EXPECT_EQ(run.Value(L"initializingAfterRefusal"), L"0");

    EXPECT_EQ(run.Value(L"appNameAfterRelease"), L"");
    EXPECT_EQ(run.Value(L"afterRelease.kind"), L"error");
    EXPECT_EQ(run.Value(L"afterRelease.text"), L"Error! AppData aready constructed!");
    EXPECT_EQ(run.Value(L"appDataAfterRelease"), L"0");
}

// --- the end of the session --------------------------------------------------------------

// What the shutdown sees, in the order it happens.
std::wstring ShutdownState()
{
    return std::wstring(L"AppData=") + (AppData ? L"set" : L"null") + L" AppName=" + AppName;
}

// Notes when the object itself is released, and what the module's state was then.
class TObservedAppData : public TAppData {
public:
    explicit TObservedAppData(std::wstring& trace) : TAppData(LifecycleChildName(), L"", true), trace_(trace) {}
    ~TObservedAppData() override { trace_ += L"release: " + ShutdownState() + L"\n"; }

private:
    std::wstring& trace_;
};

TEST(AppDataChild, EndSession)
{
    SKIP_UNLESS_CHILD("AppDataLifecycle");
    // Not ended by the report: the exit code tells whether the process ends cleanly afterwards.
    TChildReport report(false);
    std::wstring trace;
    AppData = new TObservedAppData(trace);
    TForm* main = nullptr;
    // Hidden: Wine without a window manager spends seconds destroying a visible window.
    AppData->CreateMainForm(main, false);
    main->OnDestroy = [&](TObject*) { trace += L"form destroy: " + ShutdownState() + L"\n"; };

    // The session goes on: nothing is shut down.
    ::SendMessageW(Application->Handle(), WM_ENDSESSION, FALSE, 0);
    report.Set(L"afterFalse", trace + ShutdownState());

    ::SendMessageW(Application->Handle(), WM_ENDSESSION, TRUE, 0);
    report.Set(L"afterTrue", trace + ShutdownState());
    report.Set(L"mainFormAfterTrue", Application->MainForm() == nullptr ? L"null" : L"set");
    report.Set(L"formsAfterTrue", std::to_wstring(Application->ComponentCount()));

    // The entry code shuts down once more after its message loop; that must change nothing.
    Observe(report, L"again", [] { ShutdownApplication(); });
    report.Set(L"afterAgain", trace + ShutdownState());
}

TEST(AppDataLifecycle, EndSessionRunsTheShutdownInOrderAndTheProcessEndsCleanly)
{
    TChildFolderCleanup cleanup(LifecycleChildName());
    const TChildRun run = RunAppDataChild(L"EndSession", L"");
    ASSERT_TRUE(run.Completed());
    const std::wstring alive = L"AppData=set AppName=" + LifecycleChildName();
    EXPECT_EQ(run.Value(L"afterFalse"), alive);
    // The form sees the whole application; the object goes after AppData was cleared and
    // before AppName, so its log window could still save under the application's name.
    const std::wstring shutdown = L"form destroy: " + alive + L"\n" + L"release: AppData=null AppName=" +
                                  LifecycleChildName() + L"\n" + L"AppData=null AppName=";
    EXPECT_EQ(run.Value(L"afterTrue"), shutdown);
    EXPECT_EQ(run.Value(L"mainFormAfterTrue"), L"null");
    EXPECT_EQ(run.Value(L"formsAfterTrue"), L"0");
    EXPECT_EQ(run.Value(L"again.kind"), L"none");
    EXPECT_EQ(run.Value(L"afterAgain"), shutdown);
}

}  // namespace
