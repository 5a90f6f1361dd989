// The application object of this test process: built once, on first use, with a test name,
// then given a real main window and further forms. Cases that need a process of their own are
// in AppDataLifecycleTest.cpp.
#include <gtest/gtest.h>
#include <windows.h>
#include <shlobj.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "AppDataTestForms.h"
#include "frame/AppData.h"
#include "io/OsVersion.h"
#include "support/ModalRecorder.h"
#include "support/Pump.h"
#include "ui/Application.h"
#include "ui/Exceptions.h"
#include "ui/Screen.h"
#include "support/Processes.h"

namespace fs = std::filesystem;

namespace {

// Unique to this process, so test runs at the same time keep to their own folders and keys.
const std::wstring TestAppName = L"Vivorin Frame Test " + std::to_wstring(::GetCurrentProcessId());

// A shell folder as Windows reports it, without the code under test; no trailing backslash.
std::wstring ShellFolder(int csidl)
{
    // The buffer starts zeroed and holds MAX_PATH characters, the size SHGetFolderPathW requires
    // of its caller.
    wchar_t path[MAX_PATH] = {};
    // A failed lookup gives an empty string, so callers assert that the result is not empty before
    // they build expected paths from it.
    if (FAILED(::SHGetFolderPathW(nullptr, csidl, nullptr, SHGFP_TYPE_CURRENT, path))) return L"";
    return path;
}

// The text of the assertion `action` fails, or a marker when it fails none.
std::wstring AssertionText(const std::function<void()>& action)
{
    // Only the assertion exception is turned into text. Another exception type passes through to
    // the test framework and fails the test there.
    try {
        action();
    } catch (const EAssertionFailed& e) {
        return e.Text();
    }
    return L"<no assertion>";
}

// What the one application object of this process saw while it was being set up.
struct TSharedApp {
    // Guards the one construction, and tells TearDown whether there is anything to end.
    bool Created = false;
    bool IniExistedBefore = false;
    bool FolderExistedAfter = false;
    TDeferredInitForm* Main = nullptr;
    // These starting values are the opposite of what the tests expect (true for false, -1 for 0,
    // false for true), so a snapshot that was not taken fails the test instead of passing by
    // chance.
    bool InitializingAfterMainForm = true;
    int DeferredInitsBeforePump = -1;
    bool ShownAfterMainForm = false;
};

// Filled by SharedApp and SharedMainForm below and read again by the environment's TearDown, so it
// has to outlive the single tests.
TSharedApp shared;

// Builds the application object on the first call and returns the same record on later ones.
// Whichever test runs first pays for the construction, so a test can also be run alone through a
// filter.
TSharedApp& SharedApp()
{
    if (!shared.Created) {
        const std::wstring folder = ShellFolder(CSIDL_APPDATA) + L"\\" + TestAppName + L"\\";
        // This has to be read before the constructor runs. RunningFirstTime is later compared with
        // it, and by then the state of the disk may have changed.
        shared.IniExistedBefore = fs::exists(folder + TestAppName + L".ini");
        // Set before the constructor call, so a constructor that throws is not tried again by the
        // next test.
        shared.Created = true;
        AppData = new TAppData(TestAppName, L"", true);
        // Recorded at once because a later test deletes this folder to check how it is created
        // again.
        shared.FolderExistedAfter = fs::is_directory(folder);
    }
    return shared;
}

// Creates the main form on the first call, on top of SharedApp. Tests that need no window leave it
// out, and those that do can run in any order.
TDeferredInitForm* SharedMainForm()
{
    TSharedApp& app = SharedApp();
    if (!app.Main) {
        // CreateMainForm stores the new form through the reference, and that non-null pointer is
        // what stops a second creation here.
        AppData->CreateMainForm(app.Main, true);
        // Seen before anything pumps the queue, as the entry code sees it before the message loop.
        app.InitializingAfterMainForm = Initializing;
        app.DeferredInitsBeforePump = app.Main->DeferredInits;
        app.ShownAfterMainForm = app.Main->Showing();
    }
    return app.Main;
}

// Ends the shared object the way the entry code does, and removes the test's empty folders.
class TAppDataEnvironment : public ::testing::Environment {
public:
    void TearDown() override
    {
        // With a filter that selects none of the tests using the object, nothing was built, so
        // nothing may be released or deleted.
        if (!shared.Created) return;
        // The forms are owned by Application, so they go first, while AppData still exists.
        // Releasing AppData comes second.
        Application->DestroyComponents();
        ReleaseAppData();
        // One error code serves both removals below, so a file that is still locked does not turn
        // the end of the run into an exception.
        std::error_code ignored;
        // The log window saved its state there on the way out.
        fs::remove_all(ShellFolder(CSIDL_APPDATA) + L"\\" + TestAppName, ignored);
        // Plain remove deletes a folder only when it is empty. Unlike the roaming folder above, a
        // shared folder with content would be left in place.
        fs::remove(ShellFolder(CSIDL_COMMON_APPDATA) + L"\\" + TestAppName, ignored);
    }
};

// The initialiser registers the environment before main runs, and so before the tests start.
// GoogleTest takes ownership of the object and deletes it; the variable exists only to make the
// call happen.
[[maybe_unused]] ::testing::Environment* const environment =
    ::testing::AddGlobalTestEnvironment(new TAppDataEnvironment);

class AppDataTest : public ::testing::Test {
protected:
    // Makes AppData and AppName valid before a test body touches them. The main form is not
    // created here, so tests that need it call SharedMainForm.
    void SetUp() override { SharedApp(); }
};

// --- the name and the folders derived from it ----------------------------------------------

TEST_F(AppDataTest, ConstructionNamesTheApplicationAndItsDataFolder)
{
    EXPECT_EQ(AppName, TestAppName);
    EXPECT_EQ(Application->Title(), TestAppName);
    EXPECT_EQ(AppData->SingleInstClassName(), TestAppName) << "no window class name given";
    // RegisterWindowMessageW returns zero on failure, so zero would mean that no message was
    // registered.
    EXPECT_NE(AppData->CopyDataID, 0u);
    // Windows returns the same number for the same string throughout a session, so registering the
    // name again here reveals the expected value.
    EXPECT_EQ(AppData->CopyDataID, ::RegisterWindowMessageW(L"ZelmoCopyDataID"));

    const std::wstring roaming = ShellFolder(CSIDL_APPDATA);
    ASSERT_FALSE(roaming.empty());
    // The expected path ends in a backslash, as file names are appended to it directly, like the
    // ini file below.
    const std::wstring folder = roaming + L"\\" + TestAppName + L"\\";
    EXPECT_EQ(TAppData::AppDataFolder(false), folder);
    EXPECT_TRUE(shared.FolderExistedAfter) << "created by the constructor";
    EXPECT_EQ(TAppData::IniFile(), folder + TestAppName + L".ini");
    // Compared with the state before construction, since the ini file may have been written in the
    // meantime.
    EXPECT_EQ(AppData->RunningFirstTime(), !shared.IniExistedBefore);
}

// Deletes the real data folder, then calls the functions in an order where each check relies on
// the folder still being absent. Only the last call may create it, which also puts the folder back
// for later tests.
TEST_F(AppDataTest, AppDataFolderCreatesTheFolderOnlyWhenAsked)
{
    const fs::path folder = TAppData::AppDataFolder(false);
    std::error_code error;
    // The error is not looked at; the assertion on the next line decides whether the folder is
    // really gone.
    fs::remove_all(folder, error);
    ASSERT_FALSE(fs::exists(folder));

    // The path is the same whether or not the folder exists, trailing backslash included.
    EXPECT_EQ(TAppData::AppDataFolder(false), folder.wstring());
    EXPECT_FALSE(fs::exists(folder));
    TAppData::IniFile();
    EXPECT_FALSE(fs::exists(folder)) << "IniFile does not create it either";
    EXPECT_EQ(TAppData::AppDataFolder(true), folder.wstring());
    EXPECT_TRUE(fs::is_directory(folder));
}

TEST_F(AppDataTest, AllUsersFolderIsCreatedWhenMissing)
{
    const std::wstring common = ShellFolder(CSIDL_COMMON_APPDATA);
    ASSERT_FALSE(common.empty());
    const std::wstring folder = common + L"\\" + TestAppName + L"\\";
    std::error_code error;
    // Removes the folder only if it is empty. If it holds something, the assertion below ends the
    // test rather than deleting the content.
    fs::remove(folder, error);
    ASSERT_FALSE(fs::exists(folder));

    EXPECT_EQ(TAppData::AppDataFolderAllUsers(), folder);
    EXPECT_TRUE(fs::is_directory(folder));
    EXPECT_EQ(TAppData::AppDataFolderAllUsers(), folder) << "an existing folder is fine";
}

// Puts the application name back whatever a test did to it.
struct TAppNameRestore {
    // The name is captured when the guard is constructed, so the guard must be declared before a
    // test changes AppName. The destructor also runs when an assertion leaves the test early.
    std::wstring saved = AppName;
    ~TAppNameRestore() { AppName = saved; }
};

TEST_F(AppDataTest, FolderFunctionsRefuseANameThatCannotBeAFileName)
{
    TAppNameRestore restore;
    // The three functions that build a path from AppName. The index into this array is printed on
    // failure to tell them apart.
    const std::function<void()> functions[] = {
        [] { TAppData::AppDataFolder(false); },
        [] { TAppData::AppDataFolderAllUsers(); },
        [] { TAppData::IniFile(); },
    };
    // Nine punctuation characters Windows forbids in file names, then the control characters 1 and
    // 31, the two ends of that range. Those two are built from single characters because a hex
    // escape such as \x1 followed by b would be read as the one character 0x1B.
    const std::wstring badNames[] = {
        L"a\"b", L"a*b", L"a/b", L"a:b", L"a<b", L"a>b", L"a?b", L"a\\b", L"a|b",
        std::wstring{L'a', wchar_t(1), L'b'}, std::wstring{L'a', wchar_t(31), L'b'},
    };
    for (const std::wstring& name : badNames) {
        AppName = name;
        // With eleven names and three functions this makes 33 checks. The message must quote the
        // complete name, not just the offending character.
        for (size_t i = 0; i < std::size(functions); ++i)
            EXPECT_EQ(AssertionText(functions[i]), L"Invalid chars in AppName: " + name) << "function " << i;
    }
    // An empty name has a message of its own, so it is tested apart from the invalid characters.
    AppName = L"";
    for (const auto& function : functions) EXPECT_EQ(AssertionText(function), L"AppName is empty!");

    // Blanks and underscores are fine.
    AppName = L"Zelmo Vivorin_";
    // Asking for the ini path creates no folder, so this made-up name leaves nothing behind on
    // disk.
    EXPECT_EQ(TAppData::IniFile(), ShellFolder(CSIDL_APPDATA) + L"\\Zelmo Vivorin_\\Zelmo Vivorin_.ini");
}

TEST_F(AppDataTest, FoldersStillAnswerWhenTheObjectIsGone)
{
    // As at shutdown, when the log window saves its state after AppData was cleared.
    const std::wstring ini = TAppData::IniFile();
    // The answers with the object in place are the reference for the same three calls without it.
    const std::wstring folder = TAppData::AppDataFolder(false);
    const std::wstring common = TAppData::AppDataFolderAllUsers();
    TAppData* const saved = AppData;
    // Only the global pointer is cleared. The object itself stays alive, so putting the pointer
    // back restores everything.
    AppData = nullptr;
    std::wstring iniWithout, folderWithout, commonWithout;
    // The pointer must be back before an exception leaves the test, otherwise later tests and the
    // final clean-up would meet a null AppData.
    try {
        iniWithout = TAppData::IniFile();
        folderWithout = TAppData::AppDataFolder(false);
        commonWithout = TAppData::AppDataFolderAllUsers();
    } catch (...) {
        AppData = saved;
        throw;
    }
    AppData = saved;
    // The comparisons wait until the pointer is restored, so a failing one cannot leave it null.
    EXPECT_EQ(iniWithout, ini);
    EXPECT_EQ(folderWithout, folder);
    EXPECT_EQ(commonWithout, common);
}

TEST_F(AppDataTest, LastUsedFolderIsTheDocumentsFolderUntilOneIsStored)
{
    const std::wstring documents = ShellFolder(CSIDL_PERSONAL);
    ASSERT_FALSE(documents.empty());
    // The documents folder is returned with a trailing backslash added to what Windows reports.
    EXPECT_EQ(AppData->LastUsedFolder(), documents + L"\\");

    const std::wstring gone = L"C:\\Vivorin no such folder\\sub\\";
    // The folder must really be absent, or the next check would not show that a missing folder is
    // accepted.
    ASSERT_FALSE(fs::exists(gone));
    AppData->SetLastUsedFolder(gone);
    EXPECT_EQ(AppData->LastUsedFolder(), gone) << "kept even though it does not exist";
    // An empty string clears the stored folder and brings the default back, which also resets the
    // shared object for other tests.
    AppData->SetLastUsedFolder(L"");
    EXPECT_EQ(AppData->LastUsedFolder(), documents + L"\\");
}

// --- the executable and its folder ---------------------------------------------------------

TEST_F(AppDataTest, ExecutableFolderAndName)
{
    const std::wstring own = BinFolder();
    EXPECT_EQ(TAppData::CurFolder(), own);
    EXPECT_EQ(TAppData::CurFolder().back(), L'\\');
    EXPECT_EQ(TAppData::SysDir(), own + L"system\\");
    // The short name is the executable's file name without its extension: test_frame.exe gives
    // test_frame.
    EXPECT_EQ(TAppData::AppShortName(), L"test_frame");
}

TEST_F(AppDataTest, CheckSysDirComplainsOnlyWhenTheSystemFolderIsMissing)
{
    const fs::path system = TAppData::SysDir();
    // The test creates and deletes this folder itself, so it stops here if one already exists.
    ASSERT_FALSE(fs::exists(system)) << "nothing of the test program's should be named system";
    // Collects the message boxes in Boxes, so the test can check text, caption and flags without
    // anyone closing a window.
    TModalRecorder recorder;

    EXPECT_FALSE(TAppData::CheckSysDir());
    ASSERT_EQ(recorder.Boxes.size(), 1u);
    EXPECT_EQ(recorder.Boxes[0].Text, L"The program was not properly installed! The \"System\" folder is missing.");
    EXPECT_EQ(recorder.Boxes[0].Caption, TestAppName + L" - Error");
    // The mask keeps only the icon bits, so the choice of buttons does not affect the comparison.
    EXPECT_EQ(recorder.Boxes[0].Flags & MB_ICONMASK, static_cast<UINT>(MB_ICONERROR));

    ASSERT_TRUE(fs::create_directory(system));
    // The result is kept and checked after the folder is removed, so a failing check does not
    // leave the folder beside the executable.
    const bool found = TAppData::CheckSysDir();
    std::error_code ignored;
    fs::remove(system, ignored);
    EXPECT_TRUE(found);
    // The count is still the one box from the first call, so the second call added none.
    EXPECT_EQ(recorder.Boxes.size(), 1u) << "no box when the folder exists";
}

TEST_F(AppDataTest, RunningHomeWhenTheProjectFileLiesBesideTheExecutable)
{
    const fs::path project = BinFolder() + L"test_frame.dpr";
    // A project file already present would make the first check fail and would then be overwritten
    // and deleted, so the test ends here instead.
    ASSERT_FALSE(fs::exists(project));
    EXPECT_FALSE(TAppData::RunningHome());

    // The temporary stream is closed at the end of this statement, so the file is complete on disk
    // before RunningHome looks for it.
    std::ofstream(project) << "program test_frame;\n";
    const bool home = TAppData::RunningHome();
    std::error_code ignored;
    fs::remove(project, ignored);
    EXPECT_TRUE(home);
    // The answer follows the disk at each call and is not remembered from the call before.
    EXPECT_FALSE(TAppData::RunningHome());
}

TEST_F(AppDataTest, VersionForwardersReadTheOwnExecutable)
{
    EXPECT_EQ(TAppData::GetVersionInfo(true), L"1.0.0.0");
    EXPECT_EQ(TAppData::GetVersionInfo(false), L"1.0.0");
    // The text starts with a blank, so it can be appended straight to a program name.
    EXPECT_EQ(AppData->GetVersionInfoV(), L" v1.0.0");
    EXPECT_EQ(AppData->GetVersionInfoMajor(), 1);
    EXPECT_EQ(AppData->GetVersionInfoMinor(), 0);
    EXPECT_EQ(AppData->GetVersionInfo_(), L"1.0.0.0");
}

// --- folders recorded for other programs -----------------------------------------------------

class AppDataRegistryTest : public AppDataTest {
protected:
    // The base class goes first so that the application object exists. Cleaning then removes keys
    // an interrupted run may have left, so that the first read in a test finds nothing.
    void SetUp() override
    {
        AppDataTest::SetUp();
        Clean();
    }
    void TearDown() override { Clean(); }

    static void Clean()
    {
        ::RegDeleteTreeW(HKEY_CURRENT_USER, (L"Software\\Zelmoware\\" + TestAppName).c_str());
        ::RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\Zelmoware\\Never Written App");
    }

    // Reads the value straight from the registry instead of through AppData, so a mistake shared
    // by its write and read functions would still show.
    static std::wstring RegText(const std::wstring& value)
    {
        const std::wstring key = L"Software\\Zelmoware\\" + TestAppName;
        wchar_t data[1024] = {};
        // The size is in bytes, not characters: 1024 two-byte characters make 2048.
        DWORD bytes = sizeof(data);
        // The type filter accepts plain strings only, so a value written with another type also
        // reads as missing. The marker keeps that apart from a value that exists but is empty.
        if (::RegGetValueW(HKEY_CURRENT_USER, key.c_str(), value.c_str(), RRF_RT_REG_SZ, nullptr, data, &bytes) !=
            ERROR_SUCCESS)
            return L"<missing>";
        return data;
    }
};

TEST_F(AppDataRegistryTest, AppDataFolderRoundTrip)
{
    // A value that was not written reads as an empty string, not as an error.
    EXPECT_EQ(AppData->ReadAppDataFolder(TestAppName), L"");
    AppData->WriteAppDataFolder();
    EXPECT_EQ(RegText(L"App data path"), TAppData::AppDataFolder(false));
    EXPECT_EQ(AppData->ReadAppDataFolder(TestAppName), TAppData::AppDataFolder(false));
    EXPECT_EQ(AppData->ReadAppDataFolder(L"Never Written App"), L"");
    EXPECT_EQ(AppData->ReadInstalationFolder(TestAppName), L"") << "the other value stays unwritten";
}

TEST_F(AppDataRegistryTest, InstallationFolderRoundTrip)
{
    EXPECT_EQ(AppData->ReadInstalationFolder(TestAppName), L"");
    AppData->WriteInstalationFolder();
    // Checked under the literal value name first, because other programs find the folder by
    // exactly that name.
    EXPECT_EQ(RegText(L"Install path"), TAppData::CurFolder());
    EXPECT_EQ(AppData->ReadInstalationFolder(TestAppName), TAppData::CurFolder());
    EXPECT_EQ(AppData->ReadInstalationFolder(L"Never Written App"), L"");
    EXPECT_EQ(AppData->ReadAppDataFolder(TestAppName), L"");
}

// --- the main window and the further forms ---------------------------------------------------

TEST_F(AppDataTest, CreateMainFormShowsItLendsItsFontAndPostsTheDeferredInit)
{
    ASSERT_TRUE(IsVersion6Build2OrNewer()) << "4 pixels is the distance on Windows 7 and later (Wine: 6.1 build 7601)";
    TDeferredInitForm* main = SharedMainForm();
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(Application->MainForm(), main);
    EXPECT_TRUE(shared.ShownAfterMainForm);
    EXPECT_TRUE(Application->ShowMainForm);
    EXPECT_FALSE(Application->MainFormOnTaskbar);
    // Compares addresses: the application holds a pointer to the form's font, so a change to that
    // font is a change to the application font. The tests below rely on this.
    EXPECT_EQ(AppData->Font(), &main->Font()) << "the main window's own font object, not a copy";
    // The form's constructor set 7, so reading 4 shows that the application object wrote its own
    // value after construction.
    EXPECT_EQ(main->SnapBuffer, 4) << "whatever the form itself set";
    EXPECT_FALSE(shared.InitializingAfterMainForm);

    // Posted, not sent: it waits for the message loop, then arrives once.
    EXPECT_EQ(shared.DeferredInitsBeforePump, 0);
    // If an earlier test already pumped the queue, the count is 1 by now and the wait ends at
    // once.
    EXPECT_TRUE(PumpUntil([&] { return main->DeferredInits > 0; }, 5000));
    // A further 200 milliseconds give a second message the time to arrive, which would raise the
    // count to 2.
    PumpFor(200);
    EXPECT_EQ(main->DeferredInits, 1);
    EXPECT_TRUE(main->DeferredInitArgsZero);
}

TEST_F(AppDataTest, SecondMainFormIsRefused)
{
    TDeferredInitForm* main = SharedMainForm();
    // The number of forms before the refused call. An equal number afterwards shows that no
    // half-made second form stays on the screen list.
    const int forms = Screen->CustomFormCount();
    TDeferredInitForm* second = nullptr;
    EXPECT_EQ(AssertionText([&] { AppData->CreateMainForm(second, true); }), L"MainForm already exists!");
    // The caller's pointer is left null, so nothing can mistake it for a created form.
    EXPECT_EQ(second, nullptr);
    EXPECT_EQ(Application->MainForm(), main);
    EXPECT_EQ(Screen->CustomFormCount(), forms);
    EXPECT_EQ(AppData->Font(), &main->Font());
}

// Gives the application the main window's font back, whatever a font test did.
struct TAppFontRestore {
    ~TAppFontRestore()
    {
        // Until the main form has been created there is no font to lend, so the guard does
        // nothing.
        if (shared.Main) AppData->SetFont(&shared.Main->Font());
    }
};

TEST_F(AppDataTest, FurtherFormsGetACopyOfTheApplicationFontAndWritingFontReachesAll)
{
    TDeferredInitForm* main = SharedMainForm();
    TAppFontRestore restore;
    // Because the application font is this very object, these two lines set what the forms created
    // below will copy.
    main->Font().SetName(L"Courier New");
    main->Font().SetHeight(-17);

    TForm* hidden = nullptr;
    AppData->CreateForm(hidden, false);
    TForm* shown = nullptr;
    AppData->CreateForm(shown, true);
    ASSERT_NE(hidden, nullptr);
    ASSERT_NE(shown, nullptr);
    // Owned by Application, so the form outlives this test and is destroyed in TearDown. Later
    // tests therefore compare form counts with a starting number instead of a fixed one.
    EXPECT_EQ(hidden->Owner(), Application);
    EXPECT_EQ(Application->MainForm(), main);
    EXPECT_FALSE(hidden->Showing());
    EXPECT_TRUE(shown->Showing());
    for (TForm* form : {hidden, shown}) {
        EXPECT_EQ(form->Font().Name(), L"Courier New");
        EXPECT_EQ(form->Font().Height(), -17);
    }
    // A copy: a later change of the application font does not reach it by itself.
    main->Font().SetHeight(-19);
    EXPECT_EQ(hidden->Font().Height(), -17);

    TFont replacement;
    replacement.SetName(L"Tahoma");
    replacement.SetHeight(-15);
    AppData->SetFont(&replacement);
    EXPECT_EQ(AppData->Font(), &replacement);
    // At least the main form and the two created here. Forms left by other tests may add to this,
    // so the check is a lower bound.
    ASSERT_GE(Screen->CustomFormCount(), 3);
    // Walks the whole screen list, so the main form and forms of earlier tests must have taken
    // over the new font too.
    for (TForm* form : Screen->CustomForms()) {
        EXPECT_EQ(form->Font().Name(), L"Tahoma");
        EXPECT_EQ(form->Font().Height(), -15);
    }
}

// Wine without a window manager spends two seconds on each hiding of a visible captioned
// window, so the next two tests take seconds there; Windows hides at once.
TEST_F(AppDataTest, CreateFormModalKeepsTheFormAlive)
{
    TDeferredInitForm* main = SharedMainForm();
    // The starting number, to which the two modal runs below add one form each.
    const int forms = Screen->CustomFormCount();
    TSelfClosingForm* modal = nullptr;
    AppData->CreateFormModal(modal);
    ASSERT_NE(modal, nullptr);
    // The form closes itself in its show handler, so the modal call returns without input. One
    // showing proves that it really ran.
    EXPECT_EQ(modal->Shown, 1);
    EXPECT_FALSE(modal->Showing());
    EXPECT_EQ(modal->Owner(), Application);
    EXPECT_EQ(modal->Font().Name(), AppData->Font()->Name());
    EXPECT_TRUE(::IsWindowEnabled(main->Handle())) << "the main window is enabled again";

    // This overload hands back no pointer, so the form count is the only trace of the second form.
    AppData->CreateFormModal<TSelfClosingForm>();
    EXPECT_EQ(Screen->CustomFormCount(), forms + 2);
    // The first form is still listed after its modal run and after the second one, so closing hid
    // it without destroying it.
    EXPECT_NE(std::find(Screen->CustomForms().begin(), Screen->CustomForms().end(), modal),
              Screen->CustomForms().end());
}

TEST_F(AppDataTest, RestoreBringsBackTheHiddenMainWindow)
{
    TDeferredInitForm* main = SharedMainForm();
    // Minimised through the application window (the taskbar button), or the window itself.
    const std::function<void()> minimizers[] = {
        [] { Application->Minimize(); },
        [&] { main->SetWindowState(wsMinimized); },
    };
    // Both ways of minimising go through the same steps: show, minimise, hide, restore. The short
    // pumps let the window messages of one step be handled before the next begins.
    for (size_t i = 0; i < std::size(minimizers); ++i) {
        SCOPED_TRACE("minimiser " + std::to_string(i));
        // Brings the window back to a shown state, whatever an earlier test or round left.
        main->Show();
        PumpFor(50);
        minimizers[i]();
        PumpFor(50);
        main->Hide();
        PumpFor(50);
        // Without a hidden window at this point, the checks after Restore would prove nothing.
        ASSERT_FALSE(::IsWindowVisible(main->Handle()));

        AppData->Restore();
        PumpFor(50);
        // The form's own flag and the state Windows reports are checked separately, as one could
        // change without the other.
        EXPECT_TRUE(main->Visible());
        EXPECT_TRUE(::IsWindowVisible(main->Handle()));
        EXPECT_FALSE(::IsIconic(main->Handle()));
        EXPECT_NE(main->WindowState(), wsMinimized);
        // The application keeps a minimised state besides that of the form, and Restore has to
        // clear both.
        EXPECT_FALSE(Application->IsMinimized());
    }
}

}  // namespace
