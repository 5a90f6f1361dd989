/*
 * Checks the store that saves a form and the standard components it owns, and loads them into a
 * second form. A form's section carries its name, and a component's value lies under the
 * component's name in the section of its owner, apart from a few kinds that use the store's own
 * section. The first tests drive the store directly on a scratch file; those on FormStateTest use
 * the free procedures, which find the application's file through the global name and also deal
 * with the main form, its font and the last used folder. Window states and dialogs need real
 * windows, so the application object is initialised first, and message boxes are caught by a
 * recorder.
 */
#include <windows.h>
#include <gtest/gtest.h>
#include <filesystem>
#include <memory>
#include "frame/AppState.h"
#include "io/Executables.h"
#include "io/PathText.h"
#include "settings/ZelmoIniFileVcl.h"
#include "support/DebugOutput.h"
#include "support/ModalRecorder.h"
#include "support/Pump.h"
#include "support/TestFiles.h"
#include "ui/Action.h"
#include "ui/ColorDialog.h"
#include "ui/DirectoryListBox.h"
#include "ui/FileListBox.h"
#include "ui/FilterComboBox.h"
#include "ui/LabeledEdit.h"
#include "ui/MenuItem.h"
#include "ui/NumberBox.h"
#include "ui/PageControl.h"
#include "ui/RadioGroup.h"
#include "ui/ScrollBar.h"
#include "ui/Shape.h"
#include "ui/SpinEdit.h"
#include "ui/TabSheet.h"
#include "ui/ToggleSwitch.h"
#include "ui/TrackBar.h"
#include "ui/FormatSettings.h"
#include <functional>
#include <type_traits>
#include "ui/Application.h"
#include "ui/CheckBox.h"
#include "ui/ComboBox.h"
#include "ui/Edit.h"
#include "ui/Exceptions.h"
#include "ui/FontDialog.h"
#include "ui/Form.h"
#include "ui/Frame.h"
#include "ui/GroupBox.h"
#include "ui/HotKey.h"
#include "ui/MainMenu.h"
#include "ui/OpenDialog.h"
#include "ui/Panel.h"
#include "ui/RadioButton.h"
#include "ui/Screen.h"
#include "ui/Splitter.h"

namespace fs = std::filesystem;

namespace {

// A form as a designer builds one: a check box in a group box, an edit in a frame, a combo box,
// an unsupported panel and two dialogs, all owned by the form.
class TStoredForm : public TForm {
public:
    // Names decide where a value lands in the file, and the order of creation decides the order of
    // the keys. The key lists in the tests depend on both, so a new component here changes them.
    explicit TStoredForm(TComponent* owner = nullptr) : TForm(owner)
    {
        SetName(L"FormTest");
        SetBounds(100, 80, 500, 400);
        group = new TGroupBox(this);
        group->SetName(L"grpOptions");
        group->SetParent(this);
        check = new TCheckBox(this);
        check->SetName(L"chkAuto");
        check->SetParent(group);
        // The third state has to be possible, because one test stores it as 2.
        check->AllowGrayed = true;
        // Counts clicks to show that loading a state goes through the setter, as a user's change
        // would.
        check->OnClick = [this](TObject*) { ++checkClicks; };
        frame = new TFrame(this);
        frame->SetName(L"FrameOptions");
        frame->SetParent(this);
        // Owned by the frame and not by the form, so its value goes to the section FrameOptions.
        frameEdit = new TEdit(frame);
        frameEdit->SetName(L"edtPath");
        frameEdit->SetParent(frame);
        combo = new TComboBox(this);
        combo->SetName(L"cmbMode");
        combo->SetParent(this);
        combo->SetItems({L"one", L"two", L"three"});
        panel = new TPanel(this);
        panel->SetName(L"pnlBottom");
        panel->SetParent(this);
        openDialog = new TOpenDialog(this);
        openDialog->SetName(L"dlgOpen");
        fontDialog = new TFontDialog(this);
        fontDialog->SetName(L"DlgFont");
    }

    TGroupBox* group;
    TCheckBox* check;
    TFrame* frame;
    TEdit* frameEdit;
    TComboBox* combo;
    TPanel* panel;
    TOpenDialog* openDialog;
    TFontDialog* fontDialog;
    // The click handler captures the form and counts here; each form starts again from zero.
    int checkClicks = 0;
};

class ZelmoIniFileVclTest : public ::testing::Test {
protected:
    void SetUp() override { Application->Initialize(); }

    std::vector<std::wstring> Keys(const std::wstring& section) const { return IniSectionKeys(file, section); }

    // Opens a store for this one call, with the form's name as its section. With posOnly the
    // bounds, window state and font are written and the owned components are left out.
    void Save(TForm* form, bool posOnly = false)
    {
        TZelmoIniFileVcl store(form->Name(), file);
        store.SaveForm(form, posOnly);
    }

    void Load(TForm* form, bool posOnly = false)
    {
        TZelmoIniFileVcl store(form->Name(), file);
        store.LoadForm(form, posOnly);
    }

    TScratchFolder temp{L"vivorin-store"};
    // Built from the scratch folder, which must therefore be declared above it.
    const std::wstring file = temp / L"store.ini";
};

TEST_F(ZelmoIniFileVclTest, AFormAndWhatItOwnsInOneWrite)
{
    auto form = std::make_unique<TStoredForm>();
    form->check->SetState(cbGrayed);
    form->frameEdit->SetText(L"C:\\Tools\\x.exe");
    form->combo->SetItemIndex(-1);
    {
        // The count is taken while the store is still alive, so the single write belongs to
        // SaveForm and not to the destructor.
        TZelmoIniFileVcl store(L"FormTest", file);
        store.SaveForm(form.get(), false);
        EXPECT_EQ(store.FileWrites(), 1) << "a whole form is one write of the file";
    }
    EXPECT_EQ(Keys(L"FormTest"),
              (std::vector<std::wstring>{L"WindowState", L"Top", L"Left", L"Width", L"Height", L"FormFont",
                                         L"FormFontName", L"FormFontCharSet", L"FormFontColor", L"FormFontSize",
                                         L"FormFontStyle", L"chkAuto", L"cmbMode", L"DlgFont", L"DlgFontName",
                                         L"DlgFontCharSet", L"DlgFontColor", L"DlgFontSize", L"DlgFontStyle"}))
        << "no key for the group box, the panel, the frame or the open dialog without a file name";
    EXPECT_EQ(Keys(L"FrameOptions"), std::vector<std::wstring>{L"edtPath"});
    const TIniFile ini(file);
    EXPECT_EQ(ini.ReadString(L"FormTest", L"chkAuto", L""), L"2");
    EXPECT_EQ(ini.ReadString(L"FormTest", L"cmbMode", L""), L"-1");
    EXPECT_EQ(ini.ReadString(L"FormTest", L"Top", L""), L"80");
    EXPECT_FALSE(ini.ValueExists(L"FormTest", L"LastUsedFolder")) << "not the main form";

    auto back = std::make_unique<TStoredForm>();
    // Set to a real item first, so that -1 afterwards has to come from the file.
    back->combo->SetItemIndex(1);
    TZelmoIniFileVcl store(L"FormTest", file);
    store.LoadForm(back.get(), false);
    EXPECT_EQ(store.FileReads(), 1) << "a load reads the file once";
    EXPECT_EQ(back->check->State(), cbGrayed);
    // The new box goes from unchecked straight to grayed, which is one change and one click.
    EXPECT_EQ(back->checkClicks, 1) << "restoring goes through the setter and fires the click";
    EXPECT_EQ(back->frameEdit->Text(), L"C:\\Tools\\x.exe");
    EXPECT_EQ(back->combo->ItemIndex(), -1);
    EXPECT_EQ(back->Top(), 80);
    EXPECT_EQ(back->Width(), 500);
}

TEST_F(ZelmoIniFileVclTest, PosOnlyKeepsTheFormsKeysAndSkipsTheComponents)
{
    auto form = std::make_unique<TStoredForm>();
    form->check->SetChecked(true);
    Save(form.get(), true);
    // Five keys for bounds and state plus the six of a font group.
    EXPECT_EQ(Keys(L"FormTest").size(), 11u) << "bounds, state and the font group";
    EXPECT_TRUE(Keys(L"FrameOptions").empty());

    // The file holds a value for the check box too, so its unchanged state shows that loading
    // positions passes over components even when their keys are there.
    WriteBytes(file, "[FormTest]\r\nTop=5\r\nchkAuto=1\r\n");
    auto back = std::make_unique<TStoredForm>();
    Load(back.get(), true);
    EXPECT_EQ(back->Top(), 5);
    EXPECT_EQ(back->check->State(), cbUnchecked);
}

TEST_F(ZelmoIniFileVclTest, MissingKeysKeepTheDesignedValues)
{
    auto form = std::make_unique<TStoredForm>();
    form->frameEdit->SetText(L"designed");
    form->combo->SetItemIndex(2);
    WriteBytes(file, "[FormTest]\r\nchkAuto=1\r\n");
    TZelmoIniFileVcl store(L"FormTest", file);
    // A missing key is no failure: the result is true and the combo box keeps index 2.
    EXPECT_TRUE(store.ReadComp(form->combo));
    EXPECT_EQ(form->combo->ItemIndex(), 2);
    store.LoadForm(form.get(), false);
    EXPECT_EQ(form->frameEdit->Text(), L"designed");
    EXPECT_TRUE(form->check->Checked());
}

TEST_F(ZelmoIniFileVclTest, WindowStates)
{
    auto form = std::make_unique<TStoredForm>();
    form->Show();
    form->SetWindowState(wsMaximized);
    // Lets the messages of the state change be handled before the form is saved.
    PumpFor(20);
    Save(form.get());
    // Saving has a visible effect on a maximised form: it goes back to normal before its bounds
    // are written. That is why the file gets state 0 and the designed width of 500 rather than the
    // size of the screen.
    EXPECT_EQ(form->WindowState(), wsNormal) << "saving a maximised form restores it";
    const TIniFile ini(file);
    EXPECT_EQ(ini.ReadInteger(L"FormTest", L"WindowState", -1), 0);
    EXPECT_EQ(ini.ReadInteger(L"FormTest", L"Width", -1), 500) << "the normal bounds";
    EXPECT_EQ(ini.ReadInteger(L"FormTest", L"Left", -1), 100);

    form->SetWindowState(wsMinimized);
    PumpFor(20);
    Save(form.get());
    // Unlike the maximised form, a minimised one is stored with its state, 1, and it comes back
    // minimised.
    EXPECT_EQ(TIniFile(file).ReadInteger(L"FormTest", L"WindowState", -1), 1);
    EXPECT_EQ(TIniFile(file).ReadInteger(L"FormTest", L"Top", -1), 80) << "a minimised form keeps its normal bounds";

    auto back = std::make_unique<TStoredForm>();
    Load(back.get());
    EXPECT_EQ(back->WindowState(), wsMinimized);
}

TEST_F(ZelmoIniFileVclTest, BorderStyleDecidesWhetherTheSizeIsRestored)
{
    WriteBytes(file, "[FormTest]\r\nTop=11\r\nLeft=12\r\nWidth=613\r\nHeight=414\r\n");
    for (const TFormBorderStyle border : {bsSizeable, bsSingle, bsSizeToolWin, bsDialog, bsToolWindow, bsNone}) {
        auto form = std::make_unique<TStoredForm>();
        form->SetBorderStyle(border);
        // Differs from the stored bounds in all four values, so each expectation below shows
        // whether that value was taken from the file.
        form->SetBounds(0, 0, 300, 200);
        Load(form.get(), true);
        // Position is restored for all six border styles, but width and height just for these
        // three. A dialog, for instance, moves to 11 and 12 and stays 300 by 200.
        const bool sized = border == bsSizeable || border == bsSingle || border == bsSizeToolWin;
        EXPECT_EQ(form->Top(), 11) << border;
        EXPECT_EQ(form->Left(), 12) << border;
        EXPECT_EQ(form->Width(), sized ? 613 : 300) << border;
        EXPECT_EQ(form->Height(), sized ? 414 : 200) << border;
    }
}

TEST_F(ZelmoIniFileVclTest, AFormNeverSavedIsCentredByItsSizeBeforeLoading)
{
    // Size is stored but position is not, which is what makes the store centre the form.
    WriteBytes(file, "[FormTest]\r\nWidth=700\r\nHeight=500\r\n");
    auto form = std::make_unique<TStoredForm>();
    form->SetBounds(0, 0, 300, 400);
    Load(form.get(), true);
    // Centring uses the size the form has before loading. On a screen 1080 high the top becomes
    // (1080 - 400) / 2 = 340, not the 290 that the stored height of 500 would give.
    EXPECT_EQ(form->Top(), (Screen->Height() - 400) / 2);
    EXPECT_EQ(form->Left(), (Screen->Width() - 300) / 2);
    EXPECT_EQ(form->Height(), 500);

    // Taller than the screen: a negative top, which keeping it on the desktop corrects later.
    WriteBytes(file, "");
    form->SetBounds(0, 0, 300, Screen->Height() + 60);
    // Makes sure the window really took the oversized height; otherwise the negative top expected
    // below could not arise.
    ASSERT_GT(form->Height(), Screen->Height());
    Load(form.get(), true);
    // Sixty pixels too many put the top at -30, and LoadForm leaves it there.
    EXPECT_LT(form->Top(), 0);
}

TEST_F(ZelmoIniFileVclTest, APlacementRuleOtherThanDesignedFailsAfterTheBoundsAndBeforeTheState)
{
    WriteBytes(file, "[FormTest]\r\nTop=33\r\nWindowState=1\r\n");
    auto form = std::make_unique<TStoredForm>();
    // The store insists on poDesigned while ShowPositionWarn is on.
    form->Position = poScreenCenter;
    TZelmoIniFileVcl store(L"FormTest", file);
    try {
        store.LoadForm(form.get(), true);
        FAIL() << "no error";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), L"Position is not 'poDesigned' for form FormTest!");
    }
    // The exception leaves a form that is half loaded: its bounds are already applied, its window
    // state is not. A caller that catches the error has to expect this.
    EXPECT_EQ(form->Top(), 33);
    EXPECT_EQ(form->WindowState(), wsNormal);

    // Turning the check off lets the same store load the same form to the end.
    store.ShowPositionWarn = false;
    store.LoadForm(form.get(), true);
    EXPECT_EQ(form->WindowState(), wsMinimized);
}

TEST_F(ZelmoIniFileVclTest, ADialogFormWithAMenuIsWarnedAboutAndLoaded)
{
    TModalRecorder recorder;
    WriteBytes(file, "[FormTest]\r\nTop=44\r\n");
    auto form = std::make_unique<TStoredForm>();
    auto* menu = new TMainMenu(form.get());
    menu->SetName(L"mnuMain");
    form->SetMenu(menu);
    // A window with a dialog border shows no menu bar, hence the warning when both are set.
    form->SetBorderStyle(bsDialog);
    // The box is a warning and nothing more, and the stored top is still applied afterwards.
    Load(form.get(), true);
    ASSERT_EQ(recorder.Boxes.size(), 1u);
    EXPECT_EQ(recorder.Boxes[0].Text, L"FormTest\r\nThe main menu will not appear because the form is set to bsDialog!");
    EXPECT_EQ(form->Top(), 44);
}

TEST_F(ZelmoIniFileVclTest, ComponentsWithoutANameAreRefused)
{
    auto form = std::make_unique<TStoredForm>();
    // Created after the designed components, so the walk reaches it once the check box has been
    // stored.
    auto* unnamed = new TCheckBox(form.get());
    unnamed->SetParent(form->group);
    TZelmoIniFileVcl store(L"FormTest", file);
    try {
        store.SaveForm(form.get(), false);
        FAIL() << "no error";
    } catch (const Exception& e) {
        // The message names the class and the parent, since there is no name to find the control
        // by.
        EXPECT_EQ(e.Message(), L"TZelmoIniFileEx. The control has no name! Class: TCheckBox. Parent: grpOptions");
    }
    // A save that fails halfway is not rolled back: the unchecked box is in the file as 0.
    EXPECT_EQ(TIniFile(file).ReadString(L"FormTest", L"chkAuto", L""), L"0") << "what came before stays written";
    try {
        // Reading treats a missing name as a failed assertion, a different exception type and
        // wording from saving.
        store.ReadComp(unnamed);
        FAIL() << "no assertion";
    } catch (const EAssertionFailed& e) {
        EXPECT_EQ(e.Text(), L"TZelmoIniFileEx-The control has no name! Class: TCheckBox");
    }
    EXPECT_THROW(store.SaveForm(nullptr, false), EAssertionFailed);
}

TEST_F(ZelmoIniFileVclTest, OpenDialogsKeepTheFolderOfTheirFile)
{
    auto form = std::make_unique<TStoredForm>();
    // The two umlaut letters lie below 256 and are kept, while U+0416 lies above and becomes an
    // underscore.
    form->openDialog->SetFileName(temp.Path() + L"Gr\u00FC\u00DFe \u0416.txt");
    Save(form.get());
    EXPECT_EQ(TIniFile(file).ReadString(L"FormTest", L"dlgOpen", L""), temp.Path() + L"Gr\u00FC\u00DFe _.txt")
        << "characters above 255 are stored as _";

    auto back = std::make_unique<TStoredForm>();
    Load(back.get());
    // The folder part of the stored path is what comes back, and it is used while it exists.
    EXPECT_EQ(back->openDialog->InitialDir(), temp.Path());
    EXPECT_EQ(back->openDialog->FileName(), L"") << "the file name itself does not come back";

    WriteBytes(file, "[FormTest]\r\ndlgOpen=C:\\no\\such\\folder\\x.txt\r\n");
    back->openDialog->SetInitialDir(L"C:\\before\\");
    Load(back.get());
    // The stored folder does not exist, so the folder set before the load stays.
    EXPECT_EQ(back->openDialog->InitialDir(), L"C:\\before\\");
}

// A splitter stores one number, and its alignment decides whether that is the left or the top
// edge, both when writing and when reading.
TEST_F(ZelmoIniFileVclTest, SplittersKeepTheEdgeTheirAlignmentNames)
{
    auto form = std::make_unique<TStoredForm>();
    auto* left = new TPanel(form.get());
    left->SetName(L"pnlLeft");
    left->SetParent(form.get());
    left->SetAlign(alLeft);
    left->SetWidth(120);
    auto* splitter = new TSplitter(form.get());
    splitter->SetName(L"splMain");
    splitter->SetParent(form.get());
    splitter->SetAlign(alLeft);
    TZelmoIniFileVcl store(L"FormTest", file);
    store.WriteComp(splitter);
    EXPECT_EQ(TIniFile(file).ReadInteger(L"FormTest", L"splMain", -1), splitter->Left());

    WriteBytes(file, "[FormTest]\r\nsplMain=77\r\n");
    // Releases the left edge before the splitter is aligned to the top.
    splitter->SetAlign(alNone);
    splitter->SetAlign(alTop);
    TZelmoIniFileVcl(L"FormTest", file).ReadComp(splitter);
    // The same key now sets the top: nothing in the file says which edge the number was taken
    // from.
    EXPECT_EQ(splitter->Top(), 77);

    // This alignment names no edge to keep, so nothing is written. The file is emptied first, or
    // the earlier 77 would still be found.
    splitter->SetAlign(alClient);
    WriteBytes(file, "");
    TZelmoIniFileVcl(L"FormTest", file).WriteComp(splitter);
    EXPECT_FALSE(TIniFile(file).ValueExists(L"FormTest", L"splMain"));
}

TEST_F(ZelmoIniFileVclTest, ValuesTheControlsCannotTake)
{
    auto form = std::make_unique<TStoredForm>();
    auto* hotKey = new THotKey(form.get());
    hotKey->SetName(L"hkShow");
    hotKey->SetParent(form.get());
    auto* radio = new TRadioButton(form.get());
    radio->SetName(L"rbOne");
    radio->SetParent(form->group);

    // Three kinds of trouble: 70000 is above 65535, the most a 16-bit shortcut can hold; 7 is no
    // check box state, as those run from 0 to 2; and 1 is a valid value for the radio button,
    // whose TabStop gets in the way.
    WriteBytes(file, "[FormTest]\r\nhkShow=70000\r\nchkAuto=7\r\nrbOne=1\r\n");
    TZelmoIniFileVcl store(L"FormTest", file);
    EXPECT_THROW(store.ReadComp(hotKey), ERangeError);
    form->check->SetState(cbChecked);
    // The result is still true although nothing was applied, so it cannot be used to tell whether
    // the control changed.
    EXPECT_TRUE(store.ReadComp(form->check));
    EXPECT_EQ(form->check->State(), cbChecked) << "a state the check box does not have is left alone";

    // With TabStop on, reading throws before the button is checked. Once it is off, the same store
    // reads the same key without trouble.
    radio->SetTabStop(true);
    try {
        store.ReadComp(radio);
        FAIL() << "no error";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), L"TabStop should not be true for rbOne on FormTest");
    }
    EXPECT_FALSE(radio->Checked());
    radio->SetTabStop(false);
    store.ReadComp(radio);
    EXPECT_TRUE(radio->Checked());
}

// The free procedures work on the application's INI file, under a name of this process.
class FormStateTest : public ZelmoIniFileVclTest {
protected:
    // The name is changed before the folder is cleared, because the folder's path is derived from
    // it.
    void SetUp() override
    {
        ZelmoIniFileVclTest::SetUp();
        previousName_ = AppName;
        AppName = L"Vivorin Store Test " + std::to_wstring(::GetCurrentProcessId());
        fs::remove_all(AppDataFolder(false));
    }
    // Also resets the flag that one test raises, so a test that stops early does not leave the
    // program looking as if it were starting up.
    void TearDown() override
    {
        fs::remove_all(AppDataFolder(false));
        AppName = previousName_;
        Initializing = false;
    }

private:
    std::wstring previousName_;
};

TEST_F(FormStateTest, SaveAndLoadThroughTheApplicationsFile)
{
    auto form = std::make_unique<TStoredForm>();
    form->check->SetChecked(true);
    form->Font().SetName(L"Tahoma");
    SaveFormState(form.get());
    EXPECT_EQ(TIniFile(IniFile()).ReadString(L"FormTest", L"chkAuto", L""), L"1");

    auto back = std::make_unique<TStoredForm>();
    back->SetBounds(-3000, 90, 500, 400);
    // Overwrites the saved position with one far to the left of the desktop, as if a second screen
    // had been removed.
    TIniFile(IniFile()).WriteInteger(L"FormTest", L"Left", -3000);
    LoadFormState(back.get());
    EXPECT_TRUE(back->check->Checked());
    EXPECT_EQ(back->Font().Name(), L"Tahoma");
    // LoadFormState moves the form back into view as a further step; LoadForm by itself leaves an
    // off-screen position as it is.
    EXPECT_GE(back->Left(), 0) << "pulled onto the desktop";
}

TEST_F(FormStateTest, AReadOnlyFileIsReportedToTheDebuggerOnly)
{
    auto form = std::make_unique<TStoredForm>();
    SaveFormState(form.get());
    const std::string before = ReadBytes(IniFile());
    ASSERT_TRUE(::SetFileAttributesW(IniFile().c_str(), FILE_ATTRIBUTE_READONLY));
    TDebugOutputCapture debug;
    TModalRecorder recorder;
    // Changes the value to be saved, so the comparison of bytes at the end would notice a write.
    form->check->SetChecked(true);
    EXPECT_NO_THROW(SaveFormState(form.get()));
    EXPECT_EQ(debug.Take(), L"Cannot save INI file: " + IniFile());
    EXPECT_TRUE(recorder.Boxes.empty());
    EXPECT_EQ(ReadBytes(IniFile()), before);
    ::SetFileAttributesW(IniFile().c_str(), FILE_ATTRIBUTE_NORMAL);
}

TEST_F(FormStateTest, TheMainFormIsNotSavedWhileTheApplicationIsStillInitialising)
{
    TStoredForm* main = nullptr;
    // The first form made this way becomes the main form, which the assertion below confirms; the
    // rules for the main form apply to nothing else.
    Application->CreateForm(main);
    ASSERT_EQ(Application->MainForm(), main);
    // The test takes over deletion, so the form is gone before TearDown restores the application's
    // name.
    const std::unique_ptr<TStoredForm> owner(main);
    Initializing = true;
    {
        TModalRecorder recorder;
        SaveFormState(main);
        // Refusing means that not even an empty file is made.
        EXPECT_FALSE(fs::exists(IniFile()));
        EXPECT_TRUE(recorder.Boxes.empty()) << "no box away from the development folder";

        // Beside a project file of the same name the program runs where it is developed.
        const std::wstring project = ExtractFolderPath(ExecutablePath(), true) + L"test_settings.dpr";
        WriteBytes(project, "");
        SaveFormState(main);
        // Removed before the assertions, since a failing ASSERT leaves the function at once and
        // would leave the project file beside the program, where it changes how later saves
        // behave.
        fs::remove(project);
        ASSERT_EQ(recorder.Boxes.size(), 1u);
        EXPECT_EQ(recorder.Boxes[0].Text, L"Closing application while still initializing!");
        EXPECT_FALSE(fs::exists(IniFile()));
    }
    Initializing = false;
    // Global state that is stored with the main form alone; another test expects no such key for
    // an ordinary form.
    SetLastUsedFolder(L"C:\\Work\\");
    SaveFormState(main);
    EXPECT_EQ(TIniFile(IniFile()).ReadString(L"FormTest", L"LastUsedFolder", L""), L"C:\\Work\\");

    // Cleared so that the value expected at the end can come from nowhere but the file.
    SetLastUsedFolder(L"");
    auto other = std::make_unique<TStoredForm>();
    // No section of this name has been saved, which sends LoadFormState to the main form's font.
    other->SetName(L"FormOther");
    main->Font().SetName(L"Courier New");
    LoadFormState(other.get());
    EXPECT_EQ(other->Font().Name(), L"Courier New") << "a form without a font of its own takes the main form's";
    LoadFormState(main);
    EXPECT_EQ(LastUsedFolder(), L"C:\\Work\\");
}

}  // namespace

namespace {

// One row of the table of stored kinds: how to make the component on a form, give it a value,
// the text that value has in the file, and how to tell that a fresh one got it back.
struct TKindCase {
    const wchar_t* Name;
    // Called twice in each row, for the form that is saved and for the fresh one, so it must not
    // keep anything between calls.
    std::function<TComponent*(TForm*)> Make;
    std::function<void(TComponent*)> Set;
    // Compared with the text in the file, which fixes the format on disk and not just the way
    // there and back.
    std::wstring Stored;
    std::function<bool(TComponent*)> Restored;
    bool OwnSection = false;  // kept in the store's section rather than the owner's
};

// Makes a named component that the form owns. Actions, menu items and dialogs have no parent, so
// for them the SetParent call is dropped at compile time, where it would not even build.
template <class T>
T* Placed(TForm* form, const wchar_t* name)
{
    auto* control = new T(form);
    control->SetName(name);
    if constexpr (std::is_base_of_v<TControl, T>) control->SetParent(form);
    return control;
}

// Gives null for a wrong type, and the rows use the result unchecked, so the type here must match
// the one that Make creates.
template <class T>
T* As(TComponent* component)
{
    return dynamic_cast<T*>(component);
}

TEST_F(ZelmoIniFileVclTest, EveryStoredKindRoundTrips)
{
    // The number box is expected as 2.5, so the decimal separator is fixed for the length of the
    // test.
    const TFormatSettingsScope locale({L'.', L"M/d/yyyy"});
    // The values differ from what a new component shows, or the last check would pass without a
    // load. The hot key's number is Ctrl, 16384, plus the letter K, 75, which gives 16459.
    const std::vector<TKindCase> cases = {
        {L"act", [](TForm* f) { return Placed<TAction>(f, L"act"); },
         [](TComponent* c) { As<TAction>(c)->SetChecked(true); }, L"1",
         [](TComponent* c) { return As<TAction>(c)->Checked(); }},
        {L"rb", [](TForm* f) { return Placed<TRadioButton>(f, L"rb"); },
         [](TComponent* c) { As<TRadioButton>(c)->SetChecked(true); }, L"1",
         [](TComponent* c) { return As<TRadioButton>(c)->Checked(); }},
        {L"num", [](TForm* f) { return Placed<TNumberBox>(f, L"num"); },
         [](TComponent* c) { As<TNumberBox>(c)->SetValue(2.5); }, L"2.5",
         [](TComponent* c) { return As<TNumberBox>(c)->Value() == 2.5; }},
        {L"led", [](TForm* f) { return Placed<TLabeledEdit>(f, L"led"); },
         [](TComponent* c) { As<TLabeledEdit>(c)->SetText(L"labelled"); }, L"labelled",
         [](TComponent* c) { return As<TLabeledEdit>(c)->Text() == L"labelled"; }},
        {L"spn", [](TForm* f) { auto* s = Placed<TSpinEdit>(f, L"spn"); s->SetMaxValue(100); return s; },
         [](TComponent* c) { As<TSpinEdit>(c)->SetValue(42); }, L"42",
         [](TComponent* c) { return As<TSpinEdit>(c)->Value() == 42; }},
        {L"pgc",
         [](TForm* f) {
             auto* pages = Placed<TPageControl>(f, L"pgc");
             // Three pages are needed for index 2 to exist; the form owns them.
             for (int i = 0; i < 3; ++i) (new TTabSheet(f))->SetPageControl(pages);
             return pages;
         },
         [](TComponent* c) { As<TPageControl>(c)->SetActivePageIndex(2); }, L"2",
         [](TComponent* c) { return As<TPageControl>(c)->ActivePageIndex() == 2; }},
        {L"hk", [](TForm* f) { return Placed<THotKey>(f, L"hk"); },
         [](TComponent* c) { As<THotKey>(c)->SetHotKey(scCtrl | 'K'); }, L"16459",
         [](TComponent* c) { return As<THotKey>(c)->HotKey() == (scCtrl | 'K'); }},
        {L"rg", [](TForm* f) { auto* g = Placed<TRadioGroup>(f, L"rg"); g->SetItems({L"a", L"b", L"c"}); return g; },
         [](TComponent* c) { As<TRadioGroup>(c)->SetItemIndex(1); }, L"1",
         [](TComponent* c) { return As<TRadioGroup>(c)->ItemIndex() == 1; }},
        {L"trk", [](TForm* f) { auto* t = Placed<TTrackBar>(f, L"trk"); t->SetRange(0, 20); return t; },
         [](TComponent* c) { As<TTrackBar>(c)->SetPosition(7); }, L"7",
         [](TComponent* c) { return As<TTrackBar>(c)->Position() == 7; }},
        {L"shp", [](TForm* f) { return Placed<TShape>(f, L"shp"); },
         [](TComponent* c) { As<TShape>(c)->Brush().SetColor(clRed); }, L"clRed",
         [](TComponent* c) { return As<TShape>(c)->Brush().Color() == clRed; }, true},
        {L"dlgColor", [](TForm* f) { return Placed<TColorDialog>(f, L"dlgColor"); },
         [](TComponent* c) { As<TColorDialog>(c)->SetColor(0x00030201); }, L"$00030201",
         [](TComponent* c) { return As<TColorDialog>(c)->Color() == 0x00030201; }, true},
        {L"scb", [](TForm* f) { auto* s = Placed<TScrollBar>(f, L"scb"); s->SetRange(0, 50); return s; },
         [](TComponent* c) { As<TScrollBar>(c)->SetPosition(9); }, L"9",
         [](TComponent* c) { return As<TScrollBar>(c)->Position() == 9; }},
        {L"mnu", [](TForm* f) { return Placed<TMenuItem>(f, L"mnu"); },
         [](TComponent* c) { As<TMenuItem>(c)->SetChecked(true); }, L"1",
         [](TComponent* c) { return As<TMenuItem>(c)->Checked(); }},
        {L"tgl", [](TForm* f) { return Placed<TToggleSwitch>(f, L"tgl"); },
         [](TComponent* c) { As<TToggleSwitch>(c)->SetState(tssOn); }, L"1",
         [](TComponent* c) { return As<TToggleSwitch>(c)->State() == tssOn; }},
    };
    for (const TKindCase& c : cases) {
        // Emptied for each row, so a key cannot be left over from the kind before.
        WriteBytes(file, "");
        auto form = std::make_unique<TStoredForm>();
        TComponent* component = c.Make(form.get());
        c.Set(component);
        {
            TZelmoIniFileVcl store(L"Store", file);
            EXPECT_TRUE(store.IsSupported(component)) << c.Name;
            EXPECT_TRUE(store.WriteComp(component)) << c.Name;
        }
        // The store was opened on the section Store, yet most kinds appear under FormTest, the
        // name of their owner. The shape and the colour dialog are the two rows that stay in the
        // store's section.
        EXPECT_EQ(TIniFile(file).ReadString(c.OwnSection ? L"Store" : L"FormTest", c.Name, L"<none>"), c.Stored) << c.Name;

        auto fresh = std::make_unique<TStoredForm>();
        TComponent* back = c.Make(fresh.get());
        // The presence test looks in the owner's section; the free procedures make both one.
        if (c.OwnSection) TIniFile(file).WriteString(L"FormTest", c.Name, c.Stored);
        TZelmoIniFileVcl reader(c.OwnSection ? L"Store" : L"FormTest", file);
        // The result alone proves little, as it is also true for a missing key; the check after it
        // looks at the value.
        EXPECT_TRUE(reader.ReadComp(back)) << c.Name;
        EXPECT_TRUE(c.Restored(back)) << c.Name;
    }
}

TEST_F(ZelmoIniFileVclTest, FileAndFolderLists)
{
    fs::create_directories(temp.Path() + L"sub");
    WriteBytes(temp / L"a.txt", "");
    WriteBytes(temp / L"b.log", "");
    auto form = std::make_unique<TStoredForm>();
    auto* files = Placed<TFileListBox>(form.get(), L"lstFiles");
    // The two log and text files exist by now, so the list has something to show and select.
    files->SetDirectory(temp.Path());
    auto* filter = Placed<TFilterComboBox>(form.get(), L"cmbFilter");
    filter->SetFilter(L"Text (*.txt)|*.txt|Logs (*.log)|*.log");
    auto* folders = Placed<TDirectoryListBox>(form.get(), L"lstFolders");
    folders->SetDirectory(temp.Path() + L"sub");

    TZelmoIniFileVcl store(L"FormTest", file);
    EXPECT_FALSE(store.IsSupported(files)) << "a file list box is written, never read, by this store";
    EXPECT_FALSE(store.IsSupported(form.get()));
    EXPECT_TRUE(store.IsSupported(form->frame));
    EXPECT_FALSE(store.IsSupported(form->panel));
    files->SetFileName(temp / L"a.txt");
    EXPECT_TRUE(store.WriteComp(files));
    EXPECT_EQ(TIniFile(file).ReadString(L"FormTest", L"lstFiles", L""), temp / L"a.txt");
    // Reading reports false here where the library's extended store would select the file, so a
    // file list needs that store to be restored.
    EXPECT_FALSE(store.ReadComp(files)) << "its key is present but this store has no reading row for it";

    WriteBytes(file, "[FormTest]\r\ncmbFilter=1\r\nlstFolders=C:\\no\\such\\folder\\\r\n");
    // Linked before the read, because the mask reaches the list through the combo box when its
    // index changes. Index 1 is the second pair of the filter, *.log.
    filter->SetFileList(files);
    files->SetMask(L"*.*");
    TZelmoIniFileVcl reader(L"FormTest", file);
    reader.ReadComp(filter);
    EXPECT_EQ(filter->ItemIndex(), 1);
    EXPECT_EQ(files->Mask(), L"*.log") << "the linked file list takes the filter's mask";
    reader.ReadComp(folders);
    EXPECT_EQ(folders->Directory(), temp.Path() + L"sub\\") << "a folder that is gone changes nothing";
    TIniFile(file).WriteString(L"FormTest", L"lstFolders", temp.Path());
    // A new store picks up the changed key; this time the folder exists and is taken.
    TZelmoIniFileVcl(L"FormTest", file).ReadComp(folders);
    EXPECT_EQ(folders->Directory(), temp.Path());
}

}  // namespace
