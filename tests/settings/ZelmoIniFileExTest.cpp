// The store for the library's own controls: their rows on a real form and a real INI file,
// the file list's selection by existence, values that do not parse, and the controls of
// neither table.
#include <windows.h>
#include <gtest/gtest.h>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>
#include "controls/FloatSpinEdit.h"
#include "controls/ZelmoFileList.h"
#include "controls/ZelmoPathEdit.h"
#include "controls/ZelmoSpinEditD.h"
#include "controls/ZelmoSpinEditSplit.h"
#include "frame/AppState.h"
#include "log/RichLog.h"
#include "log/RichLogTrckbr.h"
#include "settings/IniFile.h"
#include "settings/ZelmoIniFileEx.h"
#include "support/DebugOutput.h"
#include "support/ModalRecorder.h"
#include "support/Pump.h"
#include "support/TestFiles.h"
#include "ui/Application.h"
#include "ui/Button.h"
#include "ui/Exceptions.h"
#include "ui/Form.h"
#include "ui/Frame.h"
#include "ui/Panel.h"
#include "ui/TrackBar.h"

namespace fs = std::filesystem;

namespace {

// A form holding one of each own control, a button and a panel, all owned by the form.
class TOwnControlsForm : public TForm {
public:
    // The order of these lines is part of the expected result: keys are written in the order the
    // form owns its controls, and a test compares the whole list. The form's name becomes the INI
    // section and each control's name its key.
    explicit TOwnControlsForm(const std::wstring& folder) : TForm(nullptr)
    {
        SetName(L"FormOwn");
        SetBounds(120, 90, 520, 420);
        verbosity = Placed<TRichLogTrckbr>(L"trkVerb");
        log = Placed<TRichLog>(L"Log");  // a bar without a log complains when moved
        verbosity->SetLog(log);
        ratio = Placed<TFloatSpinEdit>(L"spnRatio");
        ratio->Decimals = 2;
        files = Placed<TZelmoFileList>(L"lstFiles");
        files->SetBounds(10, 100, 200, 120);
        files->SetDirectory(folder);
        delayed = Placed<TZelmoSpinEditD>(L"spnDelayed");
        // The limits leave room for the values the tests store, such as 42 here and up to 13 in
        // the split edit.
        delayed->SetMaxValue(1000);
        split = Placed<TZelmoSpinEditSplit>(L"spnSplit");
        split->Spin()->SetMaxValue(1000);
        path = Placed<TZelmoPathEdit>(L"pathEdit");
        path->SetInputType(itFile);
        button = Placed<TButton>(L"btnGo");
        panel = Placed<TPanel>(L"pnlBottom");
    }

    // Creates a control with the form as its owner and its parent. The form frees it, so the
    // returned pointer must not outlive the form or be deleted.
    template <class T>
    T* Placed(const wchar_t* name)
    {
        auto* control = new T(this);
        control->SetName(name);
        control->SetParent(this);
        return control;
    }

    TRichLogTrckbr* verbosity;
    TRichLog* log;
    TFloatSpinEdit* ratio;
    TZelmoFileList* files;
    TZelmoSpinEditD* delayed;
    TZelmoSpinEditSplit* split;
    TZelmoPathEdit* path;
    TButton* button;
    TPanel* panel;
};

// Gives each test a scratch folder with three files and an INI file of its own. Saving and loading
// go through separate store objects, so a restored value has to travel through the file.
class ZelmoIniFileExTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Application->Initialize();
        // Written before a test body can build a form, so a file list pointed at this folder finds
        // its three rows.
        for (const wchar_t* name : {L"a.txt", L"b.txt", L"c.txt"}) WriteBytes(temp / name, "x");
    }

    std::unique_ptr<TOwnControlsForm> NewForm() { return std::make_unique<TOwnControlsForm>(temp.Path()); }

    std::vector<std::wstring> Keys() const { return IniSectionKeys(file, L"FormOwn"); }

    // The fallback text tells a missing key from one stored with an empty value, which is how the
    // file list records that nothing is selected.
    std::wstring Stored(const wchar_t* key) const { return TIniFile(file).ReadString(L"FormOwn", key, L"(absent)"); }
    void Store(const wchar_t* key, const std::wstring& value) { TIniFile(file).WriteString(L"FormOwn", key, value); }

    // The section is the form's own name. Passing false includes the controls; true would stop
    // after the form's bounds, state and font.
    void Save(TForm* form)
    {
        TZelmoIniFileEx store(form->Name(), file);
        store.SaveForm(form, false);
    }
    void Load(TForm* form)
    {
        TZelmoIniFileEx store(form->Name(), file);
        store.LoadForm(form, false);
    }

    // Must stay above the file path, because members are initialised in the order of their
    // declaration and the path is built from this folder.
    TScratchFolder temp{L"vivorin-own-store"};
    const std::wstring file = temp / L"own.ini";
};

TEST_F(ZelmoIniFileExTest, EveryOwnRowRoundTripsInTheOrderTheFormOwnsItsControls)
{
    auto form = NewForm();
    form->verbosity->TrackBar->SetPosition(4);
    form->ratio->SetValue(2.5);
    form->files->SelectItem(L"b.txt");
    form->delayed->SetValue(42);
    form->split->SetValue(7);
    form->path->SetPath(L"C:\\Tools\\Ünïcode app.exe");
    Save(form.get());

    // Eleven keys of the form itself come first, then one for each of the six stored controls. The
    // log is created between the bar and the ratio edit but leaves no key.
    EXPECT_EQ(Keys(), (std::vector<std::wstring>{L"WindowState", L"Top", L"Left", L"Width", L"Height", L"FormFont",
                                                 L"FormFontName", L"FormFontCharSet", L"FormFontColor",
                                                 L"FormFontSize", L"FormFontStyle", L"trkVerb", L"spnRatio",
                                                 L"lstFiles", L"spnDelayed", L"spnSplit", L"pathEdit"}))
        << "no key for the button, the panel or the controls' inner parts";
    EXPECT_EQ(Stored(L"trkVerb"), L"4");
    EXPECT_EQ(Stored(L"spnRatio"), L"2.5");
    // The list is selected by bare name but stores the full path; after loading, the bare name is
    // expected again.
    EXPECT_EQ(Stored(L"lstFiles"), temp / L"b.txt");
    EXPECT_EQ(Stored(L"spnDelayed"), L"42");
    EXPECT_EQ(Stored(L"spnSplit"), L"7");
    EXPECT_EQ(Stored(L"pathEdit"), L"C:\\Tools\\Ünïcode app.exe");

    // A second form starts from its constructor's values, so what it shows after loading came from
    // the file.
    auto back = NewForm();
    Load(back.get());
    EXPECT_EQ(back->verbosity->TrackBar->Position(), 4);
    EXPECT_DOUBLE_EQ(back->ratio->Value(), 2.5);
    EXPECT_EQ(back->files->SelectedItem(), L"b.txt");
    EXPECT_EQ(back->delayed->Value(), 42);
    EXPECT_EQ(back->split->Value(), 7);
    EXPECT_EQ(back->path->Path(), L"C:\\Tools\\Ünïcode app.exe");
}

TEST_F(ZelmoIniFileExTest, TheFileListSelectsAStoredFileOnlyWhileItExists)
{
    struct Case {
        const char* what;
        std::wstring stored;
        std::wstring selected;  // empty: no row selected
    };
    const std::vector<Case> cases = {
        {"an existing file, by its name in any case of A-Z", temp / L"C.TXT", L"c.txt"},
        {"a file deleted between runs", temp / L"gone.txt", L""},
        {"nothing was selected", L"", L""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Stored before the form exists, and each pass overwrites the value of the one before.
        Store(L"lstFiles", c.stored);
        auto form = NewForm();
        Load(form.get());
        EXPECT_EQ(form->files->SelectedItem(), c.selected);
    }

    auto form = NewForm();
    Save(form.get());
    EXPECT_EQ(Stored(L"lstFiles"), L"") << "no selection is stored as an empty value";
}

TEST_F(ZelmoIniFileExTest, ValuesThatDoNotParseGiveTheRowsDefault)
{
    // The controls first get values other than their defaults. The zeros expected below therefore
    // show that an unreadable value replaces what the control held, unlike a missing key, which
    // leaves it alone.
    auto form = NewForm();
    form->verbosity->TrackBar->SetPosition(3);
    form->ratio->SetValue(1.5);
    form->split->SetValue(9);
    for (const wchar_t* key : {L"trkVerb", L"spnRatio", L"spnSplit"}) Store(key, L"many");
    Store(L"pathEdit", L"not: a path?");
    Load(form.get());
    EXPECT_EQ(form->verbosity->TrackBar->Position(), 0);
    EXPECT_DOUBLE_EQ(form->ratio->Value(), 0.0);
    EXPECT_EQ(form->split->Spin()->TypedValue(), 0) << "the setter takes the default, the limits mark it";
    EXPECT_EQ(form->path->Path(), L"not: a path?") << "a path is taken as it stands";
}

TEST_F(ZelmoIniFileExTest, AControlOfNeitherTableIsRefusedByName)
{
    auto form = NewForm();
    TZelmoIniFileEx store(L"FormOwn", file);
    EXPECT_FALSE(store.IsSupported(form->button));
    EXPECT_FALSE(store.IsSupported(form->panel));
    for (TComponent* own : std::vector<TComponent*>{form->verbosity, form->ratio, form->files, form->delayed,
                                                    form->split, form->path})
        EXPECT_TRUE(store.IsSupported(own)) << own->Name();

    // Returns the message of the library's exception, or a marker when nothing was thrown, so that
    // a call which wrongly succeeds fails the comparison. Exceptions of other types pass through
    // to the test framework.
    auto unsupportedText = [](const std::function<void()>& action) -> std::wstring {
        try {
            action();
        } catch (const Exception& e) {
            return e.Message();
        }
        return L"(none)";
    };
    EXPECT_EQ(unsupportedText([&] { store.WriteComp(form->button); }), L"Unsupported control: TButton, btnGo");
    // The refused write above left no key for the button, and a missing key ends the read before
    // the control's type matters.
    EXPECT_TRUE(store.ReadComp(form->button)) << "an absent key reads nothing and raises nothing";
    Store(L"btnGo", L"1");
    // Opened after the key is in the file, so this read does not depend on what the first store
    // already holds.
    TZelmoIniFileEx reader(L"FormOwn", file);
    EXPECT_EQ(unsupportedText([&] { reader.ReadComp(form->button); }), L"Unsupported control: TButton, btnGo");

    // WriteGroup hands a frame to WriteComp, which has no row for it (only the walk over a
    // form enters frames).
    form->Placed<TFrame>(L"FrameInner");
    EXPECT_EQ(unsupportedText([&] { store.WriteGroup(form.get()); }), L"Unsupported control: TFrame, FrameInner");

    // The results are the standard table's: true only where it took the component.
    EXPECT_TRUE(store.WriteComp(form->delayed));
    EXPECT_TRUE(store.WriteComp(form->files));
    // False does not mean that nothing was stored: the split and path edits are handled by the
    // second table, and a control found in neither would have thrown.
    EXPECT_FALSE(store.WriteComp(form->split));
    EXPECT_FALSE(store.WriteComp(form->path));
}

// The free procedures on the application's INI file, under a name of this process. With no
// application object here, a failure goes to the debugger; the log line is checked on the
// program itself.
class FormStateExTest : public ZelmoIniFileExTest {
protected:
    // The application's folder follows from its name, so the name is changed before the folder is
    // cleared. The process id keeps runs in parallel apart, and clearing removes leftovers of an
    // earlier run with the same id.
    void SetUp() override
    {
        ZelmoIniFileExTest::SetUp();
        previousName_ = AppName;
        AppName = L"Vivorin Own Store Test " + std::to_wstring(::GetCurrentProcessId());
        fs::remove_all(AppDataFolder(false));
    }
    // The read-only mark is taken off first, since Windows refuses to delete such a file. The name
    // goes back last, because the path of the folder to remove depends on it.
    void TearDown() override
    {
        ::SetFileAttributesW(IniFile().c_str(), FILE_ATTRIBUTE_NORMAL);
        fs::remove_all(AppDataFolder(false));
        AppName = previousName_;
    }

private:
    // The application's name is global, so the value from before the test is kept here and put
    // back.
    std::wstring previousName_;
};

TEST_F(FormStateExTest, SavesAndLoadsTheOwnControlsAndReportsARefusedWriteWithoutABox)
{
    auto form = NewForm();
    form->split->SetValue(12);
    SaveFormStateEx(form.get());
    EXPECT_EQ(TIniFile(IniFile()).ReadString(L"FormOwn", L"spnSplit", L""), L"12");
    auto back = NewForm();
    LoadFormStateEx(back.get());
    EXPECT_EQ(back->split->Value(), 12);

    // The file's exact bytes are kept, to show later that the failed save neither truncated nor
    // partly replaced it.
    const std::string before = ReadBytes(IniFile());
    ASSERT_TRUE(::SetFileAttributesW(IniFile().c_str(), FILE_ATTRIBUTE_READONLY));
    TDebugOutputCapture debug;
    TModalRecorder recorder;
    // Differs from the stored 12, so a write that slipped through would show in the bytes.
    form->split->SetValue(13);
    EXPECT_NO_THROW(SaveFormStateEx(form.get()));
    EXPECT_EQ(debug.Take(), L"Cannot save INI file: " + IniFile());
    EXPECT_TRUE(recorder.Boxes.empty());
    EXPECT_EQ(ReadBytes(IniFile()), before) << "the earlier settings stay whole";
}

}  // namespace
