// The main window and its watch cycle, driven as the user and the timer drive it: check-box
// clicks, ticks, "Run now", the tray. The watched program is the fixture, run for real.
#include <gtest/gtest.h>
#include <windows.h>
#include <algorithm>
#include <array>
#include <atomic>
#include <filesystem>
#include <memory>
#include <regex>
#include <commctrl.h>
#include "app/history/HistoryText.h"
#include "app/MainForm.h"
#include "app/OptionsForm.h"
#include "app/RowStateIcon.h"
#include "app/watch/ProgramSections.h"
#include "frame/AppData.h"
#include "frame/AppState.h"
#include "log/FormLog.h"
#include "log/MessageBoxes.h"
#include "settings/IniFile.h"
#include "settings/ZelmoIniFileEx.h"
#include "ui/Handles.h"
#include "ui/Unicode.h"
#include "support/LayoutCheck.h"
#include "support/ListColumnCheck.h"
#include "support/ModalRecorder.h"
#include "ui/CoolTrayIcon.h"
#include "support/Processes.h"
#include "support/TestFiles.h"
#include "support/Pump.h"

namespace {
const wchar_t kWatched[] = L"vivorin_watched.exe";
const wchar_t kRunKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";

std::wstring ThisExecutable()
{
    wchar_t path[MAX_PATH] = {};
    ::GetModuleFileNameW(nullptr, path, MAX_PATH);
    return path;
}

// The log-on entry is named after the executable: "Vivorin" in Vivorin, "test_app" here.
std::wstring RunValueName() { return std::filesystem::path(ThisExecutable()).stem().wstring(); }

bool ReadRunValue(std::wstring& data)
{
    wchar_t buffer[1024] = {};
    DWORD size = sizeof(buffer);
    if (::RegGetValueW(HKEY_CURRENT_USER, kRunKey, RunValueName().c_str(), RRF_RT_REG_SZ, nullptr, buffer, &size) !=
        ERROR_SUCCESS)
        return false;
    data = buffer;
    return true;
}

void WriteRunValue(const std::wstring& data)
{
    ASSERT_EQ(::RegSetKeyValueW(HKEY_CURRENT_USER, kRunKey, RunValueName().c_str(), REG_SZ, data.c_str(),
                                static_cast<DWORD>((data.size() + 1) * sizeof(wchar_t))),
              ERROR_SUCCESS);
}

void DeleteRunValue() { ::RegDeleteKeyValueW(HKEY_CURRENT_USER, kRunKey, RunValueName().c_str()); }

// One application object and one main window for the whole program, as in Vivorin.
class MainFormTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        if (!AppData) {
            // Every run starts from the designed window: no settings of an earlier run.
            AppName = L"Vivorin Main Form Test";
            ::DeleteFileW(IniFile().c_str());
            AppData = new TAppData(L"Vivorin Main Form Test", L"", true);
            AppData->CreateMainForm(frmTester, true);
        }
        scratch_ = std::make_unique<TScratchFolder>(L"vivorin_mainform");
        watchedPath_ = scratch_->CopyTarget(kWatched);
    }
    static void TearDownTestSuite()
    {
        KillAllNamed(kWatched);
        scratch_.reset();
    }

    void SetUp() override
    {
        // The late initialisation has run before each case starts from the form's defaults.
        PumpFor(50);
        form_ = frmTester;
        KeepOneProgram();
        form_->chkAutoStart->SetChecked(false);
        form_->chkRestart->SetChecked(false);
        KillAllNamed(kWatched);
        // The ends of the case before are recorded before this case counts records.
        PumpUntil([this] { return form_->Selected().Watch().WatchedCount() == 0; }, 5000);
        form_->chkAsAdmin->SetChecked(false);
        form_->Selected().BootStarted = false;
        form_->Path->SetPath(watchedPath_);
        form_->edtArguments->SetText(L"");
        form_->pathStartIn->SetPath(L"");
        form_->chkBackoff->SetChecked(true);
        form_->chkHung->SetChecked(false);
        // Every option of the dialog as a new program has it: none of a case before reaches this one.
        SetOptions([](TProgramSettings& s) { TakeDialogOptions(TProgramSettings{}, s); });
        form_->spnDelay->SetValue(10);
        form_->Selected().Timer().SetEnabled(true);
        form_->Selected().Watch().EndBackoff();
        form_->Selected().Watch().Spans = {};
    }
    void TearDown() override { KillAllNamed(kWatched); }

    // Removes every program but the first, through "Remove" and a "Yes" to its question.
    void KeepOneProgram() const
    {
        TModalRecorder recorder;
        recorder.BoxResult = IDYES;
        while (form_->Programs().size() > 1) {
            form_->SelectProgram(form_->Programs().size() - 1);
            Click(form_->btnRemove);
        }
        form_->SelectProgram(0);
    }

    // The options of the dialog, set on the selected program as its OK sets them.
    void SetOptions(const std::function<void(TProgramSettings&)>& change) const
    {
        TProgramSettings settings = form_->Selected().Settings();
        change(settings);
        form_->Selected().SetSettings(settings);
    }

    static void Click(TWinControl* control)
    {
        ::SendMessageW(control->Handle(), BM_CLICK, 0, 0);
        PumpFor(20);
    }
    bool WatchedRuns() const { return CountProcessesNamed(kWatched) > 0; }
    void StartWatched() const
    {
        STARTUPINFOW si{sizeof(si)};
        PROCESS_INFORMATION pi{};
        std::wstring command = L"\"" + watchedPath_ + L"\" 60";
        ASSERT_TRUE(::CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi));
        ::CloseHandle(pi.hThread);
        ::CloseHandle(pi.hProcess);
        ASSERT_TRUE(PumpUntil([this] { return WatchedRuns(); }, 5000));
    }
    void Tick() { form_->Selected().Tick(); }
    // An elevated start runs off the window's thread: until its prompt is answered.
    void WaitForPrompt() const
    {
        ASSERT_TRUE(PumpUntil([this] { return !form_->Selected().Watch().StartPending(); }, 5000));
    }
    // Pumps until the program's latest start is `seconds` old on the watch's clock: an end from
    // then on counts as a run of that long.
    static void PumpUntilRan(TProgramWatch& program, double seconds)
    {
        const double started = program.Watch().History().LastStartAt;
        ASSERT_TRUE(PumpUntil([&] { return TWatch::Clock() - started >= seconds; },
                              static_cast<unsigned>(seconds * 1000) + 1000));
    }
    void PumpUntilRan(double seconds) const { PumpUntilRan(form_->Selected(), seconds); }

    // Pumps until the end of the program's last process has been answered, or something was
    // started in its place, then checks twice as the timer does.
    void EndAnsweredThenTwoChecks(const std::wstring& fileName)
    {
        ASSERT_TRUE(PumpUntil([&] {
            return form_->Selected().Watch().WatchedCount() == 0 || CountProcessesNamed(fileName) > 0;
        }, 5000));
        Tick();
        Tick();
    }

    static inline std::unique_ptr<TScratchFolder> scratch_;
    static inline std::wstring watchedPath_;
    TfrmTester* form_ = nullptr;
};

// The cases that depend on how soon something happens: started again within a second, at the
// check and not at once, before a check due shortly.
class MainFormTiming : public MainFormTest {};

TEST_F(MainFormTest, OpensWithItsDesignedLookAndDefaults)
{
    EXPECT_EQ(form_->Caption().substr(0, 7) == L"Vivorin" || form_->Caption().find(L" - Starting program") != std::wstring::npos, true);
    // 504 wide unless the minimum outer width asks for more: Wine's frames are thinner than
    // Windows 10's, where 504 plus the frame is exactly the minimum of 520.
    const int frameWidth = form_->Width() - form_->ClientWidth();
    EXPECT_EQ(form_->ClientWidth(), std::max(504, 520 - frameWidth));
    // 223 as designed, the list of programs above the path box (104 and its margin of 6), and
    // the rows of the arguments and the start-in folder (54) and the two options in the Settings
    // box (50) below them. No lower than that: the list takes what the window grows by.
    EXPECT_EQ(form_->ClientHeight(), 437);
    EXPECT_EQ(form_->Constraints.MinWidth, 520);
    EXPECT_EQ(form_->Constraints.MinHeight, form_->Height() - 8);
    const LONG style = ::GetWindowLongW(form_->Handle(), GWL_STYLE);
    EXPECT_TRUE(style & WS_MINIMIZEBOX);
    EXPECT_FALSE(style & WS_MAXIMIZEBOX);
    EXPECT_EQ(form_->Path->Caption(), L"Program path");
    EXPECT_EQ(form_->chkAutoStart->Caption(), L"Start program at Win startup");
    EXPECT_EQ(form_->chkRestart->Caption(), L"Restart program on crash");
    EXPECT_EQ(form_->chkSelfStart->Caption(), L"Autostart");
    EXPECT_EQ(form_->chkAsAdmin->Caption(), L"As admin");
    EXPECT_EQ(form_->chkBackoff->Caption(), L"Back off on repeated crashes");
    EXPECT_EQ(form_->chkHung->Caption(), L"Restart when not responding");
    EXPECT_EQ(form_->btnOptions->Caption(), L"Options...");
    EXPECT_EQ(form_->lblArguments->Caption(), L"Arguments");
    EXPECT_EQ(form_->lblStartIn->Caption(), L"Start in");
    EXPECT_EQ(form_->pathStartIn->InputType(), itFolder);
    EXPECT_FALSE(form_->pathStartIn->ShowFrame());
    EXPECT_FALSE(form_->pathStartIn->btnCreate->Visible());
    EXPECT_FALSE(form_->pathStartIn->ShowApplyBtn());
    EXPECT_EQ(form_->btnRunNow->Caption(), L"Run now");
    EXPECT_FALSE(::IsWindowEnabled(form_->Button1->Handle()));
    EXPECT_EQ(form_->ZelmoGroupBox1->Caption(), L"Settings");
    EXPECT_EQ(form_->spnDelay->Caption1(), L"Check every");
    EXPECT_EQ(form_->spnDelay->Caption2(), L"sec");
    EXPECT_EQ(form_->spnDelay->Spin()->MinValue(), 1);
    EXPECT_EQ(form_->spnDelay->Spin()->MaxValue(), 1000000);
    EXPECT_TRUE(form_->ZelmoGroupBox1->BoldCaption());
    EXPECT_FALSE(form_->TrayIcon->IconVisible());
    EXPECT_EQ(form_->SnapBuffer, 4);
    // The list spans the top with its 6-pixel margins, the path box below it.
    EXPECT_EQ(form_->pnlPrograms->Top(), 6);
    EXPECT_EQ(form_->Path->Left(), 6);
    EXPECT_EQ(form_->Path->Top(), 116);
    EXPECT_EQ(form_->Path->Width(), form_->ClientWidth() - 12);
    const std::vector<std::wstring> columns{L"Program", L"State", L"Restarts", L"Last end"};
    ASSERT_EQ(form_->lvPrograms->ColumnCount(), 4);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(form_->lvPrograms->ColumnCaption(i), columns[i]);
    EXPECT_EQ(form_->btnAdd->Caption(), L"Add");
    EXPECT_EQ(form_->btnRemove->Caption(), L"Remove");
}

TEST_F(MainFormTest, ControlsSitWhereTheyWereDesigned)
{
    // Designed in a client area 504 wide; below the path box everything sits 110 + 54 lower than
    // the first design, for the list of programs and the rows of the arguments and the start-in
    // folder. Wine's thinner frame makes the minimum outer width
    // give 512 there: what is docked follows the client width, the "Settings" box keeps its
    // designed left (its distance to the right edge is 18 on Windows, 26 under Wine).
    // Auto-sized check boxes take the width of their caption in the font in use; Wine has no
    // Segoe UI, so their designed widths (Segoe UI's) are not checked here.
    constexpr int kAuto = -1;
    struct TPlace {
        TControl* Control;
        int Left, Top, Width, Height;
    };
    const int cw = form_->ClientWidth();
    const TPlace places[] = {
        // The window, in screen coordinates: with no saved settings the load centres it.
        {form_, (::GetSystemMetrics(SM_CXSCREEN) - form_->Width()) / 2,
         (::GetSystemMetrics(SM_CYSCREEN) - form_->Height()) / 2, kAuto, kAuto},
        {form_->lblHome, 0, 437 - 15, cw, 15},  // docked at the bottom
        {form_->chkAutoStart, 12, 234, kAuto, 17},  // 194 wide with Segoe UI
        {form_->chkRestart, 12, 265, kAuto, 17},    // 176
        {form_->btnRunNow, 12, 327, 92, 28},
        {form_->Button1, 110, 327, 92, 28},
        // The list and its two buttons, docked at the top with 6-pixel margins.
        {form_->pnlPrograms, 6, 6, cw - 12, 104},
        {form_->lvPrograms, 0, 0, cw - 12 - 86, 104},
        {form_->btnAdd, cw - 12 - 80, 0, 80, 28},
        {form_->btnRemove, cw - 12 - 80, 34, 80, 28},
        {form_->Path, 6, 116, cw - 12, 102},  // below it
        // The two rows at the bottom of the path box, inside its 2-pixel frame.
        {form_->pnlPathRows, 2, 102 - 2 - 54, cw - 12 - 4, 54},
        // The fields start after the wider label (at 70 with Segoe UI); see below.
        {form_->lblArguments, 6, 5, kAuto, kAuto},
        {form_->edtArguments, kAuto, 1, cw - 12 - 4 - 2 - form_->edtArguments->Left(), 24},
        {form_->lblStartIn, 6, 32, kAuto, kAuto},
        {form_->pathStartIn, kAuto, 26, cw - 12 - 4 - 1 - form_->pathStartIn->Left(), 27},
        // Grown downwards by the two new options; caption, Delay and "Autostart" where they were.
        {form_->ZelmoGroupBox1, 239, 233, 247, 178},
        // The Delay's row in the box, as wide as its labels make it (143 with Segoe UI).
        {form_->spnDelay, 34, 38, kAuto, 23},
        {form_->chkSelfStart, 34, 86, kAuto, 17},  // 78
        // Moved into the indent as far as its text needs (Wine's fallback font is wider than
        // Segoe UI), so it stays inside the box.
        {form_->chkBackoff, kAuto, 111, kAuto, 17},
        {form_->chkHung, kAuto, 136, kAuto, 17},
        {form_->chkAsAdmin, 12, 296, kAuto, 17},   // 79
        {form_->btnOptions, 12, 365, 92, 28},
    };
    for (const TPlace& p : places) {
        SCOPED_TRACE(std::string(p.Control->Name().begin(), p.Control->Name().end()));
        const std::array<int, 4> actual{p.Control->Left(), p.Control->Top(), p.Control->Width(), p.Control->Height()};
        const std::array<int, 4> designed{p.Left, p.Top, p.Width, p.Height};
        std::array<int, 4> expected{};
        for (size_t i = 0; i < 4; ++i) expected[i] = designed[i] == kAuto ? actual[i] : designed[i];
        EXPECT_EQ(actual, expected) << "left, top, width, height";
    }
    EXPECT_EQ(form_->ZelmoGroupBox1->Parent(), form_);
    for (TControl* inBox : {static_cast<TControl*>(form_->spnDelay), static_cast<TControl*>(form_->chkSelfStart),
                            static_cast<TControl*>(form_->chkBackoff), static_cast<TControl*>(form_->chkHung)})
        EXPECT_EQ(inBox->Parent(), form_->ZelmoGroupBox1);
    EXPECT_EQ(form_->pnlPathRows->Parent(), form_->Path);
    // No label runs into its field, and both texts start at the same place.
    for (TLabel* label : {form_->lblArguments, form_->lblStartIn})
        EXPECT_GE(form_->edtArguments->Left(), label->Left() + label->Width() + 4) << label->Width();
    EXPECT_EQ(form_->pathStartIn->Left() + form_->pathStartIn->edtPath->Left(), form_->edtArguments->Left());
}

TEST_F(MainFormTest, TheDelayRowAndTheCheckBoxesFitTheirTexts)
{
    // "Check every", the spin 9 pixels on (the label's right margin 6, the spin's margin 3),
    // "sec"; the row ends 2 pixels after it. The labels are centred in their heights.
    TZelmoSpinEditSplit* row = form_->spnDelay;
    EXPECT_EQ(row->LabelFront()->Left(), 0);
    EXPECT_EQ(row->Spin()->Left(), row->LabelFront()->Width() + 9);
    EXPECT_EQ(row->Spin()->Width(), 50);
    EXPECT_GT(row->LabelEnd()->Left(), row->Spin()->Left() + 50);
    EXPECT_EQ(row->Width(), row->LabelEnd()->Left() + row->LabelEnd()->Width() + 2);
    EXPECT_TRUE(::GetWindowLongW(row->LabelFront()->Handle(), GWL_STYLE) & SS_CENTERIMAGE);
    EXPECT_TRUE(::GetWindowLongW(row->LabelEnd()->Handle(), GWL_STYLE) & SS_CENTERIMAGE);
    // In the window's font, as the box and the row take it.
    EXPECT_EQ(row->LabelFront()->Font().Height(), -13);

    // Caption width + the check mark's 21 + 4, the designed height kept.
    for (TZelmoCheckBox* box : {form_->chkAutoStart, form_->chkRestart, form_->chkSelfStart, form_->chkAsAdmin,
                                form_->chkBackoff, form_->chkHung}) {
        SCOPED_TRACE(std::string(box->Name().begin(), box->Name().end()));
        EXPECT_TRUE(box->AutoSize());
        EXPECT_EQ(box->Width(), TCanvas(box->Font()).TextWidth(box->Caption()) + 25);
        EXPECT_EQ(box->Height(), 17);
    }
}

TEST_F(MainFormTest, TheLinkLineOpensTheHomePageAndShowsItWasVisited)
{
    TInternetLabel* link = form_->lblHome;
    EXPECT_EQ(link->Caption(), L"https://www.zelmoware.example");
    EXPECT_EQ(link->Link(), L"https://www.zelmoware.example");
    EXPECT_EQ(link->Cursor, IDC_HAND);
    EXPECT_EQ(link->Font().Name(), L"Segoe UI");
    EXPECT_EQ(link->Font().Height(), -12);
    EXPECT_FALSE(link->LinkHint());
    EXPECT_TRUE(link->Hint().empty());
    EXPECT_EQ(link->VisitedColor(), clPurple);
    EXPECT_EQ(link->OverColor(), clRed);

    TModalRecorder recorder;
    recorder.ElevationAccepted = true;  // the recorded shell opens it
    const bool visited = link->Visited();
    link->SetVisited(false);
    EXPECT_EQ(link->Font().Color(), clBlue);
    ::SendMessageW(link->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(3, 3));
    ::SendMessageW(link->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(3, 3));
    ASSERT_EQ(recorder.ShellCalls.size(), 1u);
    EXPECT_EQ(recorder.ShellCalls[0].Verb, L"");
    EXPECT_EQ(recorder.ShellCalls[0].File, L"https://www.zelmoware.example");
    EXPECT_EQ(link->Font().Color(), clPurple);
    link->SetVisited(visited);
}

TEST_F(MainFormTest, TheDisabledKillButtonShowsItsHintUnderTheMouse)
{
    // A disabled window gets no mouse messages; the tip comes all the same.
    form_->Show();
    PumpFor(50);
    RECT r{};
    ::GetWindowRect(form_->Button1->Handle(), &r);
    ::SetCursorPos((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    HWND tips = form_->ToolTipHandle();
    ASSERT_NE(tips, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return ::IsWindowVisible(tips) != FALSE; }, 3000));
    wchar_t text[128] = {};
    TTTOOLINFOW info{sizeof(info)};
    info.lpszText = text;
    ASSERT_TRUE(::SendMessageW(tips, TTM_GETCURRENTTOOLW, 0, reinterpret_cast<LPARAM>(&info)));
    EXPECT_STREQ(text, L"Kill program");
    ::SetCursorPos(0, 0);
    PumpUntil([&] { return !::IsWindowVisible(tips); }, 3000);
}

TEST_F(MainFormTest, TheSettingsBoxKeepsItsDistanceToTheRightEdgeWhenTheWindowIsWidened)
{
    const int width = form_->Width();
    const int gap = form_->ClientWidth() - (form_->ZelmoGroupBox1->Left() + form_->ZelmoGroupBox1->Width());
    const int left = form_->ZelmoGroupBox1->Left();
    // 18 as designed; under Wine 26, as its thinner frame leaves a client 512 wide.
    if (!RunningUnderWine()) {
        EXPECT_EQ(gap, 18);
    }
    const int boxWidth = form_->ZelmoGroupBox1->Width();
    form_->SetBounds(form_->Left(), form_->Top(), width + 100, form_->Height());
    PumpFor(20);
    EXPECT_EQ(form_->ClientWidth() - (form_->ZelmoGroupBox1->Left() + form_->ZelmoGroupBox1->Width()), gap);
    EXPECT_EQ(form_->ZelmoGroupBox1->Left(), left + 100);
    EXPECT_EQ(form_->ZelmoGroupBox1->Top(), 233);
    EXPECT_EQ(form_->ZelmoGroupBox1->Width(), boxWidth);
    EXPECT_EQ(form_->Path->Width(), form_->ClientWidth() - 12);
    EXPECT_EQ(form_->chkAutoStart->Left(), 12);
    form_->SetBounds(form_->Left(), form_->Top(), width, form_->Height());
    PumpFor(20);
    EXPECT_EQ(form_->ZelmoGroupBox1->Left(), left);
}

// Nothing overlaps or reaches out of its box, in the window and on each tab of the dialog; a
// taller, wider window gives the room to the list, and the rows below keep their place at the
// bottom.
TEST_F(MainFormTest, NothingOverlapsAndTheListTakesTheRoomTheWindowGrowsBy)
{
    EXPECT_EQ(LayoutFaults(form_->Handle()), std::vector<std::string>{});
    TModalRecorder recorder;
    recorder.WhileFormShows = [](TForm& form) {
        auto& dialog = dynamic_cast<TfrmOptions&>(form);
        for (int page = 0; page < dialog.pgcOptions->PageCount(); ++page) {
            dialog.pgcOptions->SetActivePageIndex(page);
            EXPECT_EQ(LayoutFaults(dialog.Handle()), std::vector<std::string>{}) << page;
        }
    };
    Click(form_->btnOptions);
    ASSERT_EQ(recorder.ModalForms.size(), 1u);

    const std::vector<TControl*> below{form_->Path, form_->chkAutoStart, form_->btnRunNow, form_->btnOptions,
                                       form_->ZelmoGroupBox1, form_->lblHome};
    auto fromBottom = [&] {
        std::vector<int> gaps;
        for (TControl* c : below) gaps.push_back(form_->ClientHeight() - c->Top());
        return gaps;
    };
    const std::vector<int> gaps = fromBottom();
    const int listWidth = form_->lvPrograms->Width(), listHeight = form_->lvPrograms->Height();
    const int width = form_->Width(), height = form_->Height();
    form_->SetBounds(form_->Left(), form_->Top(), width + 300, height + 80);
    PumpFor(20);
    EXPECT_EQ(form_->lvPrograms->Height(), listHeight + 80);
    EXPECT_EQ(form_->lvPrograms->Width(), listWidth + 300);
    EXPECT_EQ(fromBottom(), gaps);
    EXPECT_EQ(LayoutFaults(form_->Handle()), std::vector<std::string>{});
    // The last column fills the list; the others hold their texts (see the DPI cases), so a
    // window too narrow for all scrolls the list rather than cut a text.
    RECT client{};
    ::GetClientRect(form_->lvPrograms->Handle(), &client);
    int columns = 0;
    for (int c = 0; c < 4; ++c) columns += ListView_GetColumnWidth(form_->lvPrograms->Handle(), c);
    EXPECT_EQ(columns, client.right);
    form_->SetBounds(form_->Left(), form_->Top(), width, height);
    PumpFor(20);
    EXPECT_EQ(form_->lvPrograms->Height(), listHeight);
    form_->SetBounds(form_->Left(), form_->Top(), width, height - 50);
    EXPECT_EQ(form_->Height(), height - 8) << "made smaller than designed";
    EXPECT_EQ(LayoutFaults(form_->Handle()), std::vector<std::string>{});
    form_->SetBounds(form_->Left(), form_->Top(), width, height);
    PumpFor(20);
}

// The list's headers and cells hold the longest texts Vivorin writes, measured with the fonts
// the list shows them in (at 144 and 192 dpi in tests/dpi), also once the window grew.
TEST_F(MainFormTest, TheListsColumnsHoldTheirLongestTexts)
{
    HWND list = form_->lvPrograms->Handle();
    EXPECT_EQ(CutListTexts(list, LongestProgramListTexts(), 1), std::vector<std::string>{});
    const int width = form_->Width();
    form_->SetBounds(form_->Left(), form_->Top(), width + 400, form_->Height());
    PumpFor(20);
    EXPECT_EQ(CutListTexts(list, LongestProgramListTexts(), 1), std::vector<std::string>{});
    // Wide enough for every column: the list scrolls no more.
    EXPECT_FALSE(::GetWindowLongW(list, GWL_STYLE) & WS_HSCROLL);
    form_->SetBounds(form_->Left(), form_->Top(), width, form_->Height());
    PumpFor(20);
}

TEST_F(MainFormTest, AFreshWindowCarriesTheDefaultPathAndDelay)
{
    TfrmTester* fresh = new TfrmTester(nullptr);
    std::unique_ptr<TfrmTester> owner(fresh);
    EXPECT_EQ(fresh->Path->Path(), L"c:\\windows\\NOTEPAD.EXE");
    EXPECT_EQ(fresh->spnDelay->Value(), 10);
    // Its timer waits for the settings to ask for it.
    EXPECT_FALSE(fresh->Selected().Timer().Enabled());
    EXPECT_EQ(fresh->Selected().Timer().Interval(), 10000u);
    for (TZelmoCheckBox* box : {fresh->chkAutoStart, fresh->chkRestart, fresh->chkSelfStart, fresh->chkAsAdmin,
                           fresh->chkHung})
        EXPECT_FALSE(box->Checked()) << box->Name().size();
    EXPECT_TRUE(fresh->chkBackoff->Checked());
    EXPECT_EQ(fresh->edtArguments->Text(), L"");
    EXPECT_EQ(fresh->pathStartIn->Path(), L"");
    // Built inside the loading scope: nothing carries the loading mark afterwards.
    for (TComponent* c : fresh->Components()) EXPECT_FALSE(c->IsLoading());
}

TEST_F(MainFormTest, WithNothingCheckedATickStartsNothingAndStopsTheTimer)
{
    Tick();
    EXPECT_FALSE(WatchedRuns());
    EXPECT_FALSE(form_->Selected().Timer().Enabled());
}

TEST_F(MainFormTest, TheStartAfterBootHappensOnceAndStopsTheTimerWithoutRestart)
{
    Click(form_->chkAutoStart);
    EXPECT_TRUE(form_->Selected().Timer().Enabled());
    Tick();
    EXPECT_TRUE(PumpUntil([this] { return WatchedRuns(); }, 5000));
    EXPECT_TRUE(form_->Selected().BootStarted);
    EXPECT_FALSE(form_->Selected().Timer().Enabled());
    std::wregex caption(LR"(\d\d:\d\d:\d\d - Starting program)");
    EXPECT_TRUE(std::regex_match(form_->Caption(), caption)) << ::testing::PrintToString(form_->Caption());

    // Closed again: without "Restart program on crash" nothing brings it back in this run.
    KillAllNamed(kWatched);
    Tick();
    PumpFor(300);
    EXPECT_FALSE(WatchedRuns());
}

TEST_F(MainFormTest, BothBoxesWithTheProgramRunningStartNothingAndKeepChecking)
{
    StartWatched();
    Click(form_->chkAutoStart);
    Click(form_->chkRestart);
    Tick();
    PumpFor(300);
    EXPECT_EQ(CountProcessesNamed(kWatched), 1);
    EXPECT_TRUE(form_->Selected().BootStarted);
    EXPECT_TRUE(form_->Selected().Timer().Enabled());

    // The restart check from now on: closed, then started at the next tick. Started by Vivorin,
    // its end comes through the wait on it: no check until then.
    KillAllNamed(kWatched);
    Tick();
    EXPECT_TRUE(PumpUntil([this] { return WatchedRuns(); }, 5000));
    EXPECT_FALSE(form_->Selected().Timer().Enabled());
    KillAllNamed(kWatched);
    EXPECT_TRUE(PumpUntil([this] { return form_->Selected().Timer().Enabled(); }, 5000)) << "no check after its end";
}

TEST_F(MainFormTest, CheckingTheBootBoxLateStartsNothingExtra)
{
    StartWatched();
    Click(form_->chkRestart);
    Tick();
    Click(form_->chkAutoStart);
    Tick();
    Tick();
    PumpFor(300);
    EXPECT_EQ(CountProcessesNamed(kWatched), 1);
    EXPECT_TRUE(form_->Selected().Timer().Enabled());
}

TEST_F(MainFormTest, UncheckingRestartAfterTheBootStepStopsTheTimerAtOnce)
{
    Click(form_->chkAutoStart);
    Click(form_->chkRestart);
    StartWatched();
    Tick();
    ASSERT_TRUE(form_->Selected().BootStarted);
    ASSERT_TRUE(form_->Selected().Timer().Enabled());
    Click(form_->chkRestart);
    EXPECT_FALSE(form_->Selected().Timer().Enabled());
    // Before the boot step the boot box alone keeps it on.
    form_->Selected().BootStarted = false;
    form_->Selected().SetSettings(form_->Selected().Settings());
    EXPECT_TRUE(form_->Selected().Timer().Enabled());
}

TEST_F(MainFormTest, TheDelayBecomesTheTimersPeriodOnlyWithinItsLimits)
{
    HWND field = form_->spnDelay->Spin()->Handle();
    ::SetWindowTextW(field, L"60");
    PumpFor(20);
    EXPECT_EQ(form_->Selected().Timer().Interval(), 60000u);
    EXPECT_EQ(form_->spnDelay->Spin()->Color(), clWindow);
    // Outside 1..1000000 the field turns red and the timer keeps its period: no tick every
    // second for a 0, no period of eleven days for 5000000.
    for (const wchar_t* outside : {L"0", L"5000000", L"-3"}) {
        ::SetWindowTextW(field, outside);
        EXPECT_EQ(form_->Selected().Timer().Interval(), 60000u) << outside;
        EXPECT_EQ(form_->spnDelay->Spin()->Color(), clRed) << outside;
    }
    // Leaving the field puts the value inside the limits, and that is applied.
    ::SetWindowTextW(field, L"0");
    ::SendMessageW(field, WM_KILLFOCUS, 0, 0);
    EXPECT_EQ(form_->spnDelay->Value(), 1);
    EXPECT_EQ(form_->Selected().Timer().Interval(), 1000u);
    EXPECT_EQ(form_->spnDelay->Spin()->Color(), clWindow);
}

// Each box on its own, with no other change pending that would write the whole form anyway.
TEST_F(MainFormTest, AClickOnOneCheckBoxIsSavedASecondLater)
{
    auto savedValue = [](const std::wstring& key) {
        wchar_t value[16] = {};
        ::GetPrivateProfileStringW(L"frmTester", key.c_str(), L"(absent)", value, 16, IniFile().c_str());
        return std::wstring(value);
    };
    for (TZelmoCheckBox* box : {form_->chkAutoStart, form_->chkRestart, form_->chkSelfStart, form_->chkAsAdmin}) {
        SCOPED_TRACE(std::string(box->Name().begin(), box->Name().end()));
        ASSERT_TRUE(PumpUntil([&] { return !form_->Supervisor->SavePending(); }, 3000)) << "an earlier save still pending";
        ::DeleteFileW(IniFile().c_str());
        Click(box);
        const std::wstring expected = box->Checked() ? L"1" : L"0";
        EXPECT_TRUE(PumpUntil([&] { return savedValue(box->Name()) == expected; }, 5000))
            << ::testing::PrintToString(savedValue(box->Name()));
    }
    form_->chkSelfStart->SetChecked(false);
    DeleteRunValue();
}

TEST_F(MainFormTest, TheRealTimerRestartsAClosedProgramEveryDelay)
{
    form_->spnDelay->SetValue(1);
    Click(form_->chkRestart);
    EXPECT_TRUE(PumpUntil([this] { return WatchedRuns(); }, 4000));
    KillAllNamed(kWatched);
    EXPECT_TRUE(PumpUntil([this] { return WatchedRuns(); }, 4000));
    EXPECT_EQ(CountProcessesNamed(kWatched), 1);
}

TEST_F(MainFormTest, RunNowSaysSoWhenTheProgramRunsAndStartsItOtherwise)
{
    TModalRecorder recorder;
    StartWatched();
    Click(form_->btnRunNow);
    ASSERT_EQ(recorder.Boxes.size(), 1u);
    EXPECT_EQ(recorder.Boxes[0].Text, L"The program is already running!");
    EXPECT_EQ(recorder.Boxes[0].Caption, L"Vivorin Main Form Test");
    EXPECT_EQ(recorder.Boxes[0].Flags, static_cast<UINT>(MB_ICONINFORMATION));
    EXPECT_EQ(CountProcessesNamed(kWatched), 1);

    KillAllNamed(kWatched);
    const bool timerBefore = form_->Selected().Timer().Enabled();
    Click(form_->btnRunNow);
    EXPECT_TRUE(PumpUntil([this] { return WatchedRuns(); }, 5000));
    EXPECT_EQ(recorder.Boxes.size(), 1u);
    EXPECT_EQ(form_->Selected().Timer().Enabled(), timerBefore);
}

TEST_F(MainFormTest, RunNowAsAdminGivesTheTimerBackTheStateItHad)
{
    // "Run now" leaves the timer as the options have it: it is off only while the elevation
    // prompt is up.
    for (const bool timerOn : {false, true}) {
        SCOPED_TRACE(timerOn ? "timer on" : "timer off");
        TModalRecorder recorder;
        recorder.ElevationAccepted = true;
        std::atomic<bool> timerDuringPrompt = true;
        auto recording = ModalHooks().ShellExecuteEx;
        ModalHooks().ShellExecuteEx = [&](SHELLEXECUTEINFOW& info) {
            timerDuringPrompt = form_->Selected().Timer().Enabled();
            return recording(info);
        };
        if (!form_->chkAsAdmin->Checked()) Click(form_->chkAsAdmin);
        // The timer follows the restart option (the prompt's start hands over no process here).
        if (form_->chkRestart->Checked() != timerOn) Click(form_->chkRestart);
        Click(form_->btnRunNow);
        WaitForPrompt();
        ASSERT_EQ(recorder.ShellCalls.size(), 1u);
        EXPECT_EQ(recorder.ShellCalls[0].Verb, L"runas");
        EXPECT_FALSE(timerDuringPrompt);
        EXPECT_EQ(form_->Selected().Timer().Enabled(), timerOn);
    }
}

TEST_F(MainFormTest, AFailedStartBringsTheWindowBackAndPlaysTheTwoTones)
{
    TModalRecorder recorder;
    form_->Path->SetPath(scratch_->Path() + L"missing.exe");
    Click(form_->chkRestart);
    Application->Minimize();
    PumpFor(50);
    Tick();
    EXPECT_TRUE(recorder.Boxes.empty());
    ASSERT_TRUE(SettleErrorBeeps(5000));
    const std::vector<std::pair<DWORD, DWORD>> tones{{700, 70}, {300, 300}};
    EXPECT_EQ(recorder.Tones, tones);
    EXPECT_EQ(recorder.Pauses, std::vector<DWORD>{50});
    EXPECT_TRUE(::IsWindowVisible(form_->Handle()));
    EXPECT_FALSE(::IsIconic(Application->Handle()));
    EXPECT_TRUE(form_->Selected().Timer().Enabled());  // the next tick tries again
    EXPECT_NE(form_->Caption().find(L" - Starting program"), std::wstring::npos);
    // Back out of the tray the minimise sent it to.
    form_->TrayIconClick(form_->TrayIcon);
}

TEST_F(MainFormTest, AsAdminStopsTheTimerForThePromptAndARefusalIsAFailedStart)
{
    TModalRecorder recorder;
    std::atomic<bool> timerDuringPrompt = true;
    TModalHooks hooks = ModalHooks();
    auto recording = hooks.ShellExecuteEx;
    ModalHooks().ShellExecuteEx = [&](SHELLEXECUTEINFOW& info) {
        timerDuringPrompt = form_->Selected().Timer().Enabled();
        return recording(info);
    };
    Click(form_->chkRestart);
    Click(form_->chkAsAdmin);
    Tick();
    WaitForPrompt();
    ASSERT_EQ(recorder.ShellCalls.size(), 1u);
    EXPECT_EQ(recorder.ShellCalls[0].Verb, L"runas");
    EXPECT_EQ(recorder.ShellCalls[0].File, watchedPath_);
    EXPECT_EQ(recorder.ShellCalls[0].Parameters, L"");
    // Owned by the main window, so the prompt comes up in front of it.
    EXPECT_EQ(recorder.ShellCalls[0].Owner, form_->Handle());
    EXPECT_FALSE(timerDuringPrompt);
    EXPECT_TRUE(form_->Selected().Timer().Enabled());
    ASSERT_TRUE(SettleErrorBeeps(5000));
    EXPECT_EQ(recorder.Tones.size(), 2u);

    // Accepted: no tones, and the timer is back on.
    recorder.ElevationAccepted = true;
    Tick();
    WaitForPrompt();
    EXPECT_EQ(recorder.ShellCalls.size(), 2u);
    ASSERT_TRUE(SettleErrorBeeps(5000));
    EXPECT_EQ(recorder.Tones.size(), 2u);
    EXPECT_TRUE(form_->Selected().Timer().Enabled());
}

TEST_F(MainFormTest, TheLateInitialisationResetsTheBootStepAppliesTheDelayAndAlignsTheLogOnEntry)
{
    // The message as the loop delivers it at start, to the window with a Delay of 25 s that its
    // timer does not know yet and an entry under the Run key that "Autostart" does not match.
    struct TCase {
        bool Autostart;
        const wchar_t* EntryBefore;  // nullptr: none
    };
    const std::wstring quotedSelf = L"\"" + ThisExecutable() + L"\"";
    const TCase cases[] = {
        {false, L"\"C:\\Old Place\\test_app.exe\""},  // left from an earlier run: removed
        {true, nullptr},                                // missing: written
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Autostart ? "Autostart ticked" : "Autostart unticked");
        form_->chkSelfStart->SetChecked(c.Autostart);
        DeleteRunValue();
        if (c.EntryBefore) WriteRunValue(c.EntryBefore);
        form_->spnDelay->SetValue(25);
        form_->Selected().Timer().SetInterval(10000);
        form_->Selected().BootStarted = true;
        // No saved settings (the earlier cases' changes were saved): the window keeps its own.
        ::DeleteFileW(IniFile().c_str());

        ::PostMessageW(form_->Handle(), WM_DEFERRED_INIT, 0, 0);
        PumpFor(50);

        EXPECT_FALSE(form_->Selected().BootStarted);
        EXPECT_EQ(form_->Selected().Timer().Interval(), 25000u);
        std::wstring entry;
        EXPECT_EQ(ReadRunValue(entry), c.Autostart);
        if (c.Autostart) {
            EXPECT_EQ(entry, quotedSelf);
        }
    }
    form_->chkSelfStart->SetChecked(false);
    DeleteRunValue();
}

TEST_F(MainFormTest, MinimisingGoesToTheTrayAndATrayClickBringsItBack)
{
    ::SendMessageW(form_->Handle(), WM_SYSCOMMAND, SC_MINIMIZE, 0);
    PumpFor(50);
    EXPECT_TRUE(form_->TrayIcon->IconVisible());
    EXPECT_FALSE(::IsWindowVisible(Application->Handle()));  // no taskbar button
    EXPECT_FALSE(::IsWindowVisible(form_->Handle()));
    EXPECT_FALSE(Application->ShowMainForm);

    ::SendMessageW(form_->TrayIcon->Handle(), TCoolTrayIcon::CallbackMessage, 1, WM_LBUTTONUP);
    PumpFor(50);
    EXPECT_FALSE(form_->TrayIcon->IconVisible());
    EXPECT_TRUE(::IsWindowVisible(Application->Handle()));
    EXPECT_FALSE(::IsIconic(Application->Handle()));
    EXPECT_TRUE(::IsWindowVisible(form_->Handle()));
    EXPECT_FALSE(::IsIconic(form_->Handle()));
}

TEST_F(MainFormTest, AFailedStartFromTheTrayLeavesTheTrayIconAndNoTaskbarButton)
{
    TModalRecorder recorder;
    ::SendMessageW(form_->Handle(), WM_SYSCOMMAND, SC_MINIMIZE, 0);
    PumpFor(50);
    form_->Path->SetPath(scratch_->Path() + L"missing.exe");
    Click(form_->btnRunNow);
    EXPECT_TRUE(::IsWindowVisible(form_->Handle()));
    EXPECT_TRUE(form_->TrayIcon->IconVisible());
    EXPECT_FALSE(::IsWindowVisible(Application->Handle()));
    form_->TrayIconClick(form_->TrayIcon);
    PumpFor(50);
    EXPECT_TRUE(::IsWindowVisible(Application->Handle()));
}

TEST_F(MainFormTest, TheDisabledKillButtonCannotBeClicked)
{
    Click(form_->Button1);
    EXPECT_FALSE(form_->Button1->Enabled());
}

// The program path is the path editor's: a file path, no Create button, Apply on the first
// change; what the user types there is what a tick checks and starts.
TEST_F(MainFormTest, TheProgramPathIsThePathEditorsPath)
{
    EXPECT_EQ(form_->Path->InputType(), itFile);
    EXPECT_FALSE(form_->Path->btnCreate->Visible());
    EXPECT_TRUE(form_->Path->ShowApplyBtn());
    EXPECT_EQ(form_->Path->Height(), 102);

    HWND edit = form_->Path->edtPath->Handle();
    ::SetWindowTextW(edit, L"");
    for (wchar_t c : watchedPath_) ::SendMessageW(edit, WM_CHAR, c, 1);
    EXPECT_EQ(form_->Path->Path(), watchedPath_);
    EXPECT_TRUE(form_->Path->btnApply->Visible());
    EXPECT_EQ(form_->Path->edtPath->Color(), kPathExistsColor);
    form_->chkRestart->SetChecked(true);
    Tick();
    EXPECT_TRUE(PumpUntil([this] { return WatchedRuns(); }, 5000));
}

// The start history of this program lies beside its INI file: its records, event and details.
std::vector<std::pair<std::wstring, std::wstring>> History() { return HistoryRecords(HistoryPathFor(IniFile())); }

// The records after the first `count`.
std::vector<std::pair<std::wstring, std::wstring>> HistoryRecordsSince(size_t count)
{
    const auto all = History();
    return {all.begin() + static_cast<std::ptrdiff_t>(std::min(count, all.size())), all.end()};
}

// A program that ran at least the Delay is started again as soon as it ends; one that ended
// sooner waits for the next check, so no two starts come closer than the Delay.
TEST_F(MainFormTiming, AnEndIsAnsweredAtOnceAfterARunOfTheDelayAndAtTheCheckOtherwise)
{
    form_->spnDelay->SetValue(2);
    Click(form_->chkRestart);
    Tick();
    ASSERT_TRUE(PumpUntil([this] { return WatchedRuns(); }, 5000));
    PumpUntilRan(2.1);
    // A full period to the next check, so only the end itself can bring a start within it.
    form_->Selected().Timer().Restart();
    KillAllNamed(kWatched);
    const ULONGLONG killed = ::GetTickCount64();
    ASSERT_TRUE(PumpUntil([this] { return WatchedRuns(); }, 1500)) << "not started at once";
    const ULONGLONG latency = ::GetTickCount64() - killed;
    RecordProperty("RestartMilliseconds", static_cast<int>(latency));
    EXPECT_LT(latency, 1000u);
    EXPECT_NE(form_->Caption().find(L" - Starting program"), std::wstring::npos);

    // Ended 0.3 s after that start: the check a Delay after it starts it, not the end.
    PumpFor(300);
    KillAllNamed(kWatched);
    PumpFor(1200);
    EXPECT_FALSE(WatchedRuns()) << "started again sooner than the Delay";
    EXPECT_TRUE(PumpUntil([this] { return WatchedRuns(); }, 2500)) << "not started at the check";
    EXPECT_NE(form_->TrayIcon->Hint().find(L"Vivorin - vivorin_watched.exe: running since "), std::wstring::npos)
        << ::testing::PrintToString(form_->TrayIcon->Hint());
}

TEST_F(MainFormTest, AnotherProcessOfTheSameNameHoldsTheRestartAfterAnEnd)
{
    form_->spnDelay->SetValue(1);
    Click(form_->chkRestart);
    Tick();
    ASSERT_TRUE(PumpUntil([this] { return WatchedRuns(); }, 5000));
    const std::vector<unsigned long> ours = ProcessIdsNamed(kWatched);
    StartWatched();
    PumpUntilRan(1.2);  // past the Delay: its end would be answered at once
    for (unsigned long id : ours) KillProcess(id);
    // Its end answered (a start in its place would keep one watched), then two checks.
    PumpUntil([this] { return form_->Selected().Watch().WatchedCount() == 0; }, 2000);
    Tick();
    Tick();
    EXPECT_EQ(CountProcessesNamed(kWatched), 1) << "started although one of that name runs";
}

// A start that keeps failing: five tries at the Delay, then the window says it waits, and a
// failed start comes only with each try. "Run now" ends the back-off; unticked, every check starts.
TEST_F(MainFormTest, TheBackOffHoldsAProgramThatKeepsFailingUntilRunNow)
{
    TModalRecorder recorder;
    const size_t historyBefore = History().size();
    form_->Path->SetPath(scratch_->Path() + L"missing.exe");
    Click(form_->chkRestart);
    // Counted in the history: the tones of failures close together come once.
    auto failures = [&] {
        const auto records = HistoryRecordsSince(historyBefore);
        return std::count_if(records.begin(), records.end(), [](const auto& r) { return r.first == L"Start failed"; });
    };
    for (int i = 0; i < 5; ++i) Tick();
    EXPECT_EQ(failures(), 5);
    std::wregex waiting(LR"(\d\d:\d\d:\d\d - Program keeps ending: next start in 20 s)");
    EXPECT_TRUE(std::regex_match(form_->Caption(), waiting)) << ::testing::PrintToString(form_->Caption());
    // The restarts of the earlier cases follow.
    EXPECT_EQ(form_->TrayIcon->Hint().rfind(L"Vivorin - missing.exe: Program keeps ending: next start in 20 s", 0), 0u)
        << ::testing::PrintToString(form_->TrayIcon->Hint());
    Tick();
    Tick();
    EXPECT_EQ(failures(), 5) << "started during the back-off";

    const auto records = HistoryRecordsSince(historyBefore);
    ASSERT_EQ(records.size(), 6u);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(records[i].first, L"Start failed");
    EXPECT_EQ(records[5], std::make_pair(std::wstring(L"Back-off"),
                                         std::wstring(L"Program keeps ending: next start in 20 s")));
    // Warnings only: the log window stays where it was.
    TfrmLog* log = AppData->frmLog();
    EXPECT_FALSE(log->HandleAllocated() && ::IsWindowVisible(log->Handle()));

    Click(form_->btnRunNow);
    EXPECT_EQ(failures(), 6);
    Tick();
    EXPECT_EQ(failures(), 7) << "the back-off did not end with Run now";

    Click(form_->chkBackoff);
    for (int i = 0; i < 6; ++i) Tick();
    EXPECT_EQ(failures(), 13) << "without the back-off every check starts";
    form_->TrayIconClick(form_->TrayIcon);
}

// The arguments as typed and the start-in folder reach the program, plainly and through the
// elevation prompt.
TEST_F(MainFormTest, TheProgramGetsItsArgumentsAndStartsInItsFolder)
{
    const std::wstring probe = scratch_->CopyProgram(ProbeExe(), L"vivorin_mainform_probe.exe");
    const std::wstring record = scratch_->Path() + L"seen by the program.txt";
    const std::wstring arguments = L"record=\"" + record + L"\" --name \"two words\"";
    form_->Path->SetPath(probe);
    ::SetWindowTextW(form_->edtArguments->Handle(), arguments.c_str());
    ::SetWindowTextW(form_->pathStartIn->edtPath->Handle(), scratch_->Path().c_str());
    Click(form_->btnRunNow);
    ASSERT_TRUE(PumpUntil([&] { return !ReadBytes(record).empty(); }, 5000));
    PumpFor(100);
    const std::wstring folder = scratch_->Path().substr(0, scratch_->Path().size() - 1);
    EXPECT_EQ(Utf16FromUtf8(ReadBytes(record)), L"\"" + probe + L"\" " + arguments + L"\n" + folder + L"\n");
    KillAllNamed(L"vivorin_mainform_probe.exe");

    TModalRecorder recorder;
    recorder.ElevationAccepted = true;
    Click(form_->chkAsAdmin);
    Click(form_->btnRunNow);
    WaitForPrompt();
    ASSERT_EQ(recorder.ShellCalls.size(), 1u);
    EXPECT_EQ(recorder.ShellCalls[0].File, probe);
    EXPECT_EQ(recorder.ShellCalls[0].Parameters, arguments);
    EXPECT_EQ(recorder.ShellCalls[0].Directory, scratch_->Path());
}

// A window that stops answering: left alone with the option off; with it on, its process is
// ended after the hang span of checks and started again at once.
TEST_F(MainFormTest, AProgramThatStopsRespondingIsEndedAndStartedAgainOnlyWithTheOption)
{
    const wchar_t name[] = L"vivorin_hung.exe";
    form_->Path->SetPath(scratch_->CopyProgram(ProbeExe(), name));
    // It stops answering at once, so it counts as hung 5 s after it is up.
    ::SetWindowTextW(form_->edtArguments->Handle(), L"hang answer=0");
    form_->spnDelay->SetValue(1);
    // The shipped 15 s are seen in the watch's own test. Here a span shorter than the Delay: two
    // checks in a row that find it hung end it.
    form_->Selected().Watch().Spans.HungSeconds = 0.5;
    Click(form_->chkRestart);
    Tick();
    ASSERT_TRUE(PumpUntil([&] { return CountProcessesNamed(name) == 1; }, 5000));
    const unsigned long first = ProcessIdsNamed(name)[0];
    const size_t historyBefore = History().size();
    // Windows (and Wine) call a window hung about 5 s after its thread stopped taking messages.
    HWND window = nullptr;
    ASSERT_TRUE(PumpUntil([&] {
        window = ::FindWindowW(L"VivorinProbe", nullptr);
        return window && ::IsHungAppWindow(window);
    }, 10000));
    // With the option these two checks, a span apart, would end it.
    Tick();
    PumpFor(600);
    Tick();
    EXPECT_EQ(ProcessIdsNamed(name), std::vector<unsigned long>{first}) << "ended without the option";
    // Recorded at once, even while its process is still on its way out.
    const auto withoutOption = HistoryRecordsSince(historyBefore);
    EXPECT_TRUE(std::none_of(withoutOption.begin(), withoutOption.end(),
                             [](const auto& r) { return r.first == L"Not responding"; }))
        << "ended without the option";

    Click(form_->chkHung);
    Tick();
    PumpFor(600);
    Tick();
    ASSERT_TRUE(PumpUntil([&] {
        const auto ids = ProcessIdsNamed(name);
        return ids.size() == 1 && ids[0] != first;
    }, 20000)) << "not ended and started again";
    const auto records = HistoryRecordsSince(historyBefore);
    const std::wstring ended = L"process " + std::to_wstring(first) + L" did not respond for ";
    EXPECT_TRUE(std::any_of(records.begin(), records.end(), [&](const auto& r) {
        return r.first == L"Not responding" && r.second.rfind(ended, 0) == 0;
    }));
    KillAllNamed(name);
}

// A file written before the new options existed: they keep their defaults.
TEST_F(MainFormTest, SettingsFromBeforeTheNewOptionsLoadWithTheirDefaults)
{
    const std::wstring path = L"C:\\Tools\\old.exe";
    ::DeleteFileW(IniFile().c_str());
    for (const auto& [key, value] : {std::pair<const wchar_t*, const wchar_t*>{L"chkRestart", L"1"},
                                     {L"Path", path.c_str()}, {L"spnDelay", L"30"}})
        ASSERT_TRUE(::WritePrivateProfileStringW(L"frmTester", key, value, IniFile().c_str()));
    auto fresh = std::make_unique<TfrmTester>(nullptr);
    LoadFormStateEx(fresh.get(), false);
    EXPECT_EQ(fresh->Path->Path(), path);
    EXPECT_EQ(fresh->spnDelay->Value(), 30);
    EXPECT_TRUE(fresh->chkRestart->Checked());
    EXPECT_TRUE(fresh->chkBackoff->Checked());
    EXPECT_FALSE(fresh->chkHung->Checked());
    EXPECT_EQ(ReadProgram(TIniFile(IniFile()), L"frmTester"), (TProgramSettings{path, L"", L"", 30, false, true}));
    EXPECT_EQ(fresh->edtArguments->Text(), L"");
    EXPECT_EQ(fresh->pathStartIn->Path(), L"");
    fresh.reset();
    ::DeleteFileW(IniFile().c_str());
}
// Log-off: once Windows asks whether the session may end, a program that ends (as the watched
// one does on its own WM_ENDSESSION) is not started again; when the log-off is called off,
// watching goes on.
TEST_F(MainFormTest, TheLogOffHoldsEveryStartUntilTheSessionGoesOn)
{
    form_->spnDelay->SetValue(1);
    Click(form_->chkRestart);
    Tick();
    ASSERT_TRUE(PumpUntil([this] { return WatchedRuns(); }, 5000));
    PumpUntilRan(1.1);  // long enough for a start at once after its end
    EXPECT_EQ(::SendMessageW(form_->Handle(), WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF), TRUE);
    KillAllNamed(kWatched);
    EndAnsweredThenTwoChecks(kWatched);
    EXPECT_FALSE(WatchedRuns()) << "started while the session was ending";

    ::SendMessageW(form_->Handle(), WM_ENDSESSION, FALSE, ENDSESSION_LOGOFF);
    EXPECT_TRUE(PumpUntil([this] { return WatchedRuns(); }, 5000)) << "watching did not go on";
}

// Every start begins a full period to the next check: "Run now" late in a period, or a start at
// once after a long run, followed by a quick end, is not followed by a start within the Delay.
TEST_F(MainFormTiming, AfterEveryStartTheNextCheckIsAFullDelayAway)
{
    form_->spnDelay->SetValue(2);
    Click(form_->chkRestart);
    TModalRecorder recorder;

    // "Run now" 1.5 s into a period of 2 s, and the program ends at once.
    form_->Selected().Timer().Restart();
    PumpFor(1500);
    Click(form_->btnRunNow);
    ASSERT_TRUE(PumpUntil([this] { return WatchedRuns(); }, 2000));
    KillAllNamed(kWatched);
    PumpFor(1200);
    EXPECT_FALSE(WatchedRuns()) << "started again within the Delay after Run now";
    ASSERT_TRUE(PumpUntil([this] { return WatchedRuns(); }, 2000)) << "not started at the check";

    // It runs past the Delay and ends shortly before a check: started at once, then it ends at once.
    PumpFor(3700);
    KillAllNamed(kWatched);
    ASSERT_TRUE(PumpUntil([this] { return WatchedRuns(); }, 1000)) << "not started at once";
    KillAllNamed(kWatched);
    PumpFor(1200);
    EXPECT_FALSE(WatchedRuns()) << "started again within the Delay after a start at once";
    EXPECT_TRUE(PumpUntil([this] { return WatchedRuns(); }, 2000));
    EXPECT_TRUE(recorder.Boxes.empty());
}

// The tray tip counts only the starts that answered the program's end, and says the program is
// not running as soon as it has ended.
TEST_F(MainFormTiming, TheTrayTipCountsRestartsAndFollowsTheEnd)
{
    auto tip = [this] { return form_->TrayIcon->Hint(); };
    const int before = form_->Selected().Restarts();
    Click(form_->btnRunNow);
    ASSERT_TRUE(PumpUntil([this] { return WatchedRuns(); }, 5000));
    EXPECT_EQ(form_->Selected().Restarts(), before) << "Run now counted as a restart";
    EXPECT_EQ(tip().rfind(L"Vivorin - vivorin_watched.exe: running since ", 0), 0u) << ::testing::PrintToString(tip());

    KillAllNamed(kWatched);
    EXPECT_TRUE(PumpUntil([&] { return tip().rfind(L"Vivorin - vivorin_watched.exe: not running", 0) == 0; }, 1000))
        << ::testing::PrintToString(tip());

    Click(form_->chkAutoStart);
    Tick();  // the start after boot
    ASSERT_TRUE(PumpUntil([this] { return WatchedRuns(); }, 5000));
    EXPECT_EQ(form_->Selected().Restarts(), before) << "the start after boot counted as a restart";
    KillAllNamed(kWatched);
    Click(form_->chkRestart);
    Tick();  // a check that finds it ended
    ASSERT_TRUE(PumpUntil([this] { return WatchedRuns(); }, 5000));
    EXPECT_EQ(form_->Selected().Restarts(), before + 1);
    const std::wstring count = std::to_wstring(before + 1) + (before + 1 == 1 ? L" restart" : L" restarts");
    EXPECT_NE(tip().find(L", " + count), std::wstring::npos) << ::testing::PrintToString(tip());
}

// An elevated start hands over its process like a plain one: its end is recorded with its exit
// code and answered at once.
TEST_F(MainFormTiming, AnElevatedProgramsEndIsRecordedAndAnsweredAtOnce)
{
    TModalRecorder recorder;
    recorder.ElevationAccepted = true;
    recorder.ElevationStartsProcess = true;
    const std::wstring name = L"vivorin_elevated.exe";
    form_->Path->SetPath(scratch_->CopyProgram(ProbeExe(), name));
    // Ends 2.6 s after its start, between the checks at 2 s and 4 s: only its end can start it.
    ::SetWindowTextW(form_->edtArguments->Handle(), L"exit=2600 code=4");
    form_->spnDelay->SetValue(2);
    Click(form_->chkAsAdmin);
    Click(form_->chkRestart);
    const size_t historyBefore = History().size();
    Tick();
    WaitForPrompt();
    ASSERT_EQ(recorder.ShellCalls.size(), 1u);
    auto endRecorded = [&] {
        const auto records = HistoryRecordsSince(historyBefore);
        return std::any_of(records.begin(), records.end(), [](const auto& r) { return r.first == L"Ended"; });
    };
    ASSERT_TRUE(PumpUntil(endRecorded, 5000)) << "the end was not recorded";
    ASSERT_TRUE(PumpUntil([&] { return recorder.ShellCalls.size() == 2; }, 1000)) << "the end was not answered at once";
    WaitForPrompt();
    const auto records = HistoryRecordsSince(historyBefore);
    EXPECT_TRUE(std::any_of(records.begin(), records.end(), [](const auto& r) {
        return r.first == L"Ended" && r.second.find(L", exit code 4 (0x00000004), ran 2.") != std::wstring::npos;
    }));
    KillAllNamed(name);
}
// "Leave it closed when it exits normally": an end with exit code 0 holds the program until
// "Run now"; any other exit code is answered as before.
TEST_F(MainFormTest, AProgramThatExitsNormallyIsLeftClosedWhenSoAsked)
{
    const wchar_t name[] = L"vivorin_clean.exe";
    form_->Path->SetPath(scratch_->CopyProgram(ProbeExe(), name));
    ::SetWindowTextW(form_->edtArguments->Handle(), L"exit=1200 code=0");
    form_->spnDelay->SetValue(1);
    SetOptions([](TProgramSettings& s) { s.CleanExit = true; });
    Click(form_->chkRestart);
    const size_t historyBefore = History().size();
    Tick();
    ASSERT_TRUE(PumpUntil([&] { return CountProcessesNamed(name) == 1; }, 3000));
    ASSERT_TRUE(PumpUntil([&] { return CountProcessesNamed(name) == 0; }, 5000));
    EndAnsweredThenTwoChecks(name);
    EXPECT_EQ(CountProcessesNamed(name), 0) << "started again after a normal exit";
    EXPECT_EQ(form_->lvPrograms->Cell(0, 1), L"closed normally");
    // The hold's record may reach the file a moment after the row shows it.
    ASSERT_TRUE(PumpUntil([&] { return HistoryRecordsSince(historyBefore).size() >= 3; }, 2000));
    const auto records = HistoryRecordsSince(historyBefore);
    EXPECT_EQ(records[records.size() - 2].first, L"Ended");
    EXPECT_EQ(records.back().first, L"Held");

    // Run now ends the hold; an exit code other than 0 is restarted as before.
    ::SetWindowTextW(form_->edtArguments->Handle(), L"exit=1200 code=3");
    Click(form_->btnRunNow);
    ASSERT_TRUE(PumpUntil([&] { return CountProcessesNamed(name) == 1; }, 3000));
    const unsigned long first = ProcessIdsNamed(name)[0];
    EXPECT_TRUE(PumpUntil([&] {
        const auto ids = ProcessIdsNamed(name);
        return ids.size() == 1 && ids[0] != first;
    }, 4000)) << "exit code 3 was not answered";
    KillAllNamed(name);
}

// "Kill program" stops the selected program: asked to close first, ended with what it started
// after the Stop wait, and then held until "Run now" or the restart option is ticked again.
TEST_F(MainFormTest, StopClosesOrEndsTheProgramWithItsChildrenAndHoldsIt)
{
    struct TCase {
        const wchar_t* Arguments;
        const wchar_t* Detail;  // how the history says it ended
    };
    const TCase cases[] = {
        {L"window", L"closed after "},
        {L"noclose spawn=1", L"ended by force after 1 s, 2 processes ended"},
    };
    const wchar_t name[] = L"vivorin_stopped.exe";
    form_->Path->SetPath(scratch_->CopyProgram(ProbeExe(), name));
    form_->spnDelay->SetValue(1);
    SetOptions([](TProgramSettings& s) { s.StopWait = 1; });
    Click(form_->chkRestart);
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Arguments);
        ::SetWindowTextW(form_->edtArguments->Handle(), c.Arguments);
        const size_t historyBefore = History().size();
        Tick();
        const int expected = std::wstring(c.Arguments).find(L"spawn=1") != std::wstring::npos ? 2 : 1;
        ASSERT_TRUE(PumpUntil([&] { return CountProcessesNamed(name) == expected; }, 5000));
        PumpUntilRan(1.2);  // past the Delay: an end would be answered at once
        ASSERT_TRUE(::IsWindowEnabled(form_->Button1->Handle()));
        Click(form_->Button1);
        EXPECT_FALSE(::IsWindowEnabled(form_->Button1->Handle())) << "a second Stop while stopping";
        ASSERT_TRUE(PumpUntil([&] { return CountProcessesNamed(name) == 0; }, 4000)) << "not stopped";
        EndAnsweredThenTwoChecks(name);
        EXPECT_EQ(CountProcessesNamed(name), 0) << "started again while held";
        EXPECT_EQ(form_->lvPrograms->Cell(0, 1), L"stopped");
        const auto records = HistoryRecordsSince(historyBefore);
        const auto stopped = std::find_if(records.begin(), records.end(), [](const auto& r) { return r.first == L"Stopped"; });
        ASSERT_NE(stopped, records.end());
        EXPECT_EQ(stopped->second.rfind(c.Detail, 0), 0u) << ::testing::PrintToString(stopped->second);
        // Ticking the restart option again ends the hold.
        Click(form_->chkRestart);
        Click(form_->chkRestart);
    }
    ASSERT_TRUE(PumpUntil([&] { return CountProcessesNamed(name) >= 1; }, 3000)) << "the hold did not end";
    KillAllNamed(name);
}

// An elevated program's tree is out of reach: Stop ends its own process alone and says so once.
TEST_F(MainFormTest, StoppingAnElevatedProgramEndsItsProcessAloneAndSaysSoOnce)
{
    TModalRecorder recorder;
    recorder.ElevationAccepted = true;
    recorder.ElevationStartsProcess = true;
    const wchar_t name[] = L"vivorin_elevated_stop.exe";
    form_->Path->SetPath(scratch_->CopyProgram(ProbeExe(), name));
    ::SetWindowTextW(form_->edtArguments->Handle(), L"noclose");
    SetOptions([](TProgramSettings& s) { s.StopWait = 1; });
    Click(form_->chkAsAdmin);
    TfrmLog* log = AppData->frmLog();
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        const size_t historyBefore = History().size();
        auto notes = [&] {
            const std::wstring text = log->Log->LinesText();
            int count = 0;
            for (size_t at = 0; (at = text.find(L"Stop ends its own process alone", at)) != std::wstring::npos; ++at) ++count;
            return count;
        };
        const int notesBefore = notes();
        Click(form_->btnRunNow);
        WaitForPrompt();
        ASSERT_TRUE(PumpUntil([&] { return CountProcessesNamed(name) == 1; }, 3000));
        Click(form_->Button1);
        ASSERT_TRUE(PumpUntil([&] { return CountProcessesNamed(name) == 0; }, 4000));
        ASSERT_TRUE(PumpUntil([&] {
            const auto records = HistoryRecordsSince(historyBefore);
            return std::any_of(records.begin(), records.end(), [](const auto& r) { return r.first == L"Stopped"; });
        }, 2000));
        EXPECT_EQ(notes() - notesBefore, round == 0 ? 1 : 0);
    }
}

// The tray icon's right-click menu: "Show Vivorin" first and default, each program with "Run now"
// and "Stop" as they apply, "Options...", "Open output" and its state, then "Exit"; its picks act on their
// program. A name is shown as it is, "&" and all; a program without a path says so.
TEST_F(MainFormTest, TheTrayMenuListsEachProgramAndActsOnIt)
{
    TModalRecorder recorder;
    Click(form_->btnAdd);
    form_->Path->SetPath(scratch_->CopyTarget(L"vivorin_tray_second.exe"));
    Click(form_->btnAdd);
    form_->Path->SetPath(L"C:\\Tools\\a&b.exe");
    Click(form_->btnAdd);
    form_->SelectProgram(0);
    // The fixture has no window to close: its Stop waits this out in full.
    SetOptions([](TProgramSettings& s) { s.StopWait = 1; });
    StartWatched();
    auto rightClick = [&] {
        ::SendMessageW(form_->TrayIcon->Handle(), TCoolTrayIcon::CallbackMessage, 1, WM_RBUTTONUP);
        PumpFor(50);
    };
    rightClick();
    ASSERT_EQ(recorder.PopupMenus.size(), 1u);
    const auto& items = recorder.PopupMenus[0].Items;
    ASSERT_EQ(items.size(), 8u);
    EXPECT_EQ(items[0].Text, L"Show Vivorin");
    EXPECT_TRUE(items[0].Default);
    EXPECT_TRUE(items[1].Separator);
    EXPECT_EQ(items[2].Text, L"vivorin_watched.exe");
    ASSERT_EQ(items[2].Items.size(), 5u);
    EXPECT_EQ(items[2].Items[0].Text, L"Run now");
    EXPECT_FALSE(items[2].Items[0].Enabled);
    EXPECT_EQ(items[2].Items[1].Text, L"Stop");
    EXPECT_TRUE(items[2].Items[1].Enabled);
    EXPECT_EQ(items[2].Items[2].Text, L"Options...");
    EXPECT_TRUE(items[2].Items[2].Enabled);
    EXPECT_EQ(items[2].Items[3].Text, L"Open output");
    EXPECT_FALSE(items[2].Items[3].Enabled);  // nothing captured: no file to open
    EXPECT_EQ(items[2].Items[4].Text, L"running");  // started by hand: since when is not known
    EXPECT_FALSE(items[2].Items[4].Enabled);
    EXPECT_EQ(items[3].Text, L"vivorin_tray_second.exe");
    ASSERT_EQ(items[3].Items.size(), 5u);
    EXPECT_TRUE(items[3].Items[0].Enabled);
    EXPECT_FALSE(items[3].Items[1].Enabled);
    EXPECT_EQ(items[3].Items[4].Text, L"not watched");
    EXPECT_EQ(items[4].Text, L"a&&b.exe");  // Windows shows "&&" as one "&"
    EXPECT_EQ(items[5].Text, L"(no path)");
    EXPECT_TRUE(items[6].Separator);
    EXPECT_EQ(items[7].Text, L"Exit");

    // "Options..." brings the window back with that program's dialog.
    recorder.PopupChoice = {L"vivorin_tray_second.exe", L"Options..."};
    rightClick();
    EXPECT_EQ(recorder.ModalForms, std::vector<std::wstring>{L"Program options - vivorin_tray_second.exe"});
    EXPECT_EQ(form_->SelectedIndex(), 1u);
    form_->SelectProgram(0);

    // "Run now" of the second program starts it; "Stop" of the first stops it.
    recorder.PopupChoice = {L"vivorin_tray_second.exe", L"Run now"};
    rightClick();
    EXPECT_TRUE(PumpUntil([] { return CountProcessesNamed(L"vivorin_tray_second.exe") == 1; }, 5000));
    recorder.PopupChoice = {L"vivorin_watched.exe", L"Stop"};
    rightClick();
    EXPECT_TRUE(PumpUntil([this] { return !WatchedRuns(); }, 8000)) << "not stopped from the tray";
    KillAllNamed(L"vivorin_tray_second.exe");
}

// "Restart above N MB": a program over the limit at 3 checks in a row is stopped and started
// again, with the figure in the history; under the limit it is left alone; the row shows the
// last figure read.
TEST_F(MainFormTest, AProgramOverItsMemoryLimitAtThreeChecksIsRestarted)
{
    const wchar_t name[] = L"vivorin_leaking.exe";
    form_->Path->SetPath(scratch_->CopyProgram(ProbeExe(), name));
    ::SetWindowTextW(form_->edtArguments->Handle(), L"alloc=60 window");
    SetOptions([](TProgramSettings& s) { s.StopWait = 1; });
    Click(form_->chkRestart);
    SetOptions([](TProgramSettings& s) { s.MemLimit = 500; });
    Tick();
    ASSERT_TRUE(PumpUntil([&] { return CountProcessesNamed(name) == 1; }, 5000));
    const unsigned long first = ProcessIdsNamed(name)[0];
    {
        // Its memory is taken before it first waits for messages.
        const UniqueHandle probe(::OpenProcess(SYNCHRONIZE | PROCESS_QUERY_INFORMATION, FALSE, first));
        ASSERT_TRUE(probe);
        ASSERT_EQ(::WaitForInputIdle(probe.get(), 10000), 0u);
    }
    for (int check = 0; check < 4; ++check) Tick();
    EXPECT_EQ(ProcessIdsNamed(name), std::vector<unsigned long>{first}) << "restarted under its limit";
    const std::wstring row = form_->lvPrograms->Cell(0, 1);
    EXPECT_NE(row.find(L", 6"), std::wstring::npos) << "no figure: " << ::testing::PrintToString(row);
    EXPECT_NE(row.find(L" MB"), std::wstring::npos) << ::testing::PrintToString(row);

    const size_t historyBefore = History().size();
    SetOptions([](TProgramSettings& s) { s.MemLimit = 50; });
    Tick();
    Tick();
    PumpFor(200);
    EXPECT_EQ(ProcessIdsNamed(name), std::vector<unsigned long>{first}) << "restarted at 2 checks";
    Tick();
    ASSERT_TRUE(PumpUntil([&] {
        const auto ids = ProcessIdsNamed(name);
        return ids.size() == 1 && ids[0] != first;
    }, 5000)) << "not restarted at the third check";
    const auto records = HistoryRecordsSince(historyBefore);
    const auto limit = std::find_if(records.begin(), records.end(), [](const auto& r) { return r.first == L"Memory limit"; });
    ASSERT_NE(limit, records.end());
    EXPECT_TRUE(std::regex_match(limit->second, std::wregex(LR"(6\d MB over 50 MB at 3 checks)")))
        << ::testing::PrintToString(limit->second);
    EXPECT_TRUE(std::any_of(records.begin(), records.end(), [](const auto& r) { return r.first == L"Stopped"; }));
    KillAllNamed(name);
}

// "Notify me": a balloon from the tray icon for what the user would want to know, at most one a
// minute per program; none while the shell is quiet, none with the option unticked.
TEST_F(MainFormTest, NotificationsComeOneAMinuteOnlyWhenAskedFor)
{
    TModalRecorder recorder;
    auto balloons = [&] {
        std::vector<std::wstring> texts;
        for (const auto& icon : recorder.NotifyIcons)
            if ((icon.Flags & NIF_INFO) && !icon.Info.empty()) texts.push_back(icon.Info);
        return texts;
    };
    form_->Path->SetPath(scratch_->Path() + L"vivorin_absent.exe");
    Click(form_->chkRestart);
    Tick();  // fails, not asked for
    EXPECT_TRUE(balloons().empty());
    form_->Selected().Watch().EndBackoff();

    recorder.NotificationState = QUNS_BUSY;  // a full-screen program runs
    SetOptions([](TProgramSettings& s) { s.Notify = true; });
    Tick();
    EXPECT_TRUE(balloons().empty()) << "shown during the quiet state";

    recorder.NotificationState = QUNS_ACCEPTS_NOTIFICATIONS;
    // A fresh program's notices: the held one of the quiet minute waits for its minute.
    SetOptions([](TProgramSettings& s) { s.Notify = false; });
    SetOptions([](TProgramSettings& s) { s.Notify = true; });
    Tick();
    ASSERT_EQ(balloons().size(), 1u);
    EXPECT_EQ(balloons()[0], L"vivorin_absent.exe failed to start");
    Tick();
    EXPECT_EQ(balloons().size(), 1u) << "two within a minute";
    form_->TrayIconClick(form_->TrayIcon);
}

// Several programs: three from the INI file, each started and watched on its own.
class SeveralProgramsTest : public MainFormTest {
protected:
    void SetUp() override
    {
        MainFormTest::SetUp();
        for (const wchar_t* name : kNames) paths_.push_back(scratch_->CopyTarget(name));
    }
    void TearDown() override
    {
        KeepOneProgram();
        // The one left must not start its program again the moment it is ended below.
        form_->chkRestart->SetChecked(false);
        for (const wchar_t* name : kNames) KillAllNamed(name);
        MainFormTest::TearDown();
    }
    // The three programs in an INI file of their own: the first in [frmTester], the others in
    // their sections; `first` and `second` are their arguments' Delay and options.
    void WriteThreePrograms(const wchar_t* secondPath = nullptr) const
    {
        ::DeleteFileW(IniFile().c_str());
        const std::wstring ini = IniFile();
        auto write = [&](const wchar_t* section, const wchar_t* key, const std::wstring& value) {
            ASSERT_TRUE(::WritePrivateProfileStringW(section, key, value.c_str(), ini.c_str()));
        };
        write(L"frmTester", L"Path", paths_[0]);
        write(L"frmTester", L"chkRestart", L"1");
        write(L"frmTester", L"spnDelay", L"1");
        write(L"Program2", L"Path", secondPath ? secondPath : paths_[1].c_str());
        write(L"Program2", L"chkRestart", L"1");
        write(L"Program2", L"spnDelay", L"1");
        write(L"Program3", L"Path", paths_[2]);
        write(L"Program3", L"chkRestart", L"1");
        write(L"Program3", L"spnDelay", L"1");
        ::PostMessageW(form_->Handle(), WM_DEFERRED_INIT, 0, 0);
        PumpFor(50);
    }
    std::vector<std::wstring> Ids(size_t program) const
    {
        std::vector<std::wstring> ids;
        for (unsigned long id : ProcessIdsNamed(kNames[program])) ids.push_back(std::to_wstring(id));
        return ids;
    }

    RECT RowRect(int row) const
    {
        RECT r{LVIR_BOUNDS};
        ::SendMessageW(form_->lvPrograms->Handle(), LVM_GETITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&r));
        return r;
    }
    // A right click as the mouse brings it: the pointer is there, so the menu's place (the
    // message's position) is the click's; the release is queued before the press is taken.
    void RightClickAt(int x, int y) const
    {
        HWND list = form_->lvPrograms->Handle();
        POINT screen{x, y};
        ::ClientToScreen(list, &screen);
        ::SetCursorPos(screen.x, screen.y);
        ::PostMessageW(list, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(x, y));
        ::PostMessageW(list, WM_RBUTTONUP, 0, MAKELPARAM(x, y));
        PumpFor(100);
        // Off every window again: a resting pointer over a button costs Wine a timer.
        ::SetCursorPos(0, 0);
    }
    void RightClickRow(int row) const
    {
        const RECT r = RowRect(row);
        RightClickAt(r.left + 40, (r.top + r.bottom) / 2);
    }
    void PressListKey(WPARAM key) const
    {
        HWND list = form_->lvPrograms->Handle();
        ::SetFocus(list);
        ::SendMessageW(list, WM_KEYDOWN, key, 1);
        ::SendMessageW(list, WM_KEYUP, key, 0xC0000001);
        PumpFor(50);
    }

    static constexpr const wchar_t* kNames[] = {L"vivorin_first.exe", L"vivorin_second.exe", L"vivorin_third.exe"};
    std::vector<std::wstring> paths_;
};

// The cases that depend on how soon a program is started again.
class SeveralProgramsTiming : public SeveralProgramsTest {};

// "Start after" follows the program it names: a new path typed for that program is the one the
// other program waits for.
TEST_F(SeveralProgramsTest, StartAfterFollowsAPathTypedForTheProgramItNames)
{
    WriteThreePrograms();
    ASSERT_EQ(form_->Programs().size(), 3u);
    TProgramSettings second = form_->Programs()[1]->Settings();
    second.StartAfter = paths_[0];
    form_->Programs()[1]->SetSettings(second);
    form_->SelectProgram(0);
    const std::wstring moved = scratch_->Path() + L"vivorin_moved.exe";
    ::SetWindowTextW(form_->Path->edtPath->Handle(), L"");
    ::SetWindowTextW(form_->Path->edtPath->Handle(), moved.c_str());
    PumpFor(20);
    ASSERT_EQ(form_->Programs()[0]->Settings().Path, moved);
    EXPECT_EQ(form_->Programs()[1]->Settings().StartAfter, moved);
}

// A list applied to the supervisor (a file, the INI changed from outside): the rows follow its
// order, the selection stays on its program, and the fields follow that program's change.
TEST_F(SeveralProgramsTest, AnAppliedListRedrawsTheRowsAndKeepsTheSelectedProgram)
{
    WriteThreePrograms();
    ASSERT_EQ(form_->Programs().size(), 3u);
    form_->SelectProgram(1);
    const std::vector<TProgramSettings> before = form_->Supervisor->Settings();
    TProgramSettings added;
    added.Path = scratch_->Path() + L"vivorin_fourth.exe";
    std::vector<TProgramSettings> wanted{before[2], before[1], added};
    wanted[1].Delay = 4;
    form_->Supervisor->Apply(PlanApply(before, wanted), false);
    PumpFor(50);
    ASSERT_EQ(form_->lvPrograms->RowCount(), 3);
    const wchar_t* const rows[] = {L"vivorin_third.exe", L"vivorin_second.exe", L"vivorin_fourth.exe"};
    for (int i = 0; i < 3; ++i) EXPECT_EQ(form_->lvPrograms->Cell(i, 0), rows[i]) << i;
    EXPECT_EQ(form_->SelectedIndex(), 1u);
    EXPECT_EQ(form_->lvPrograms->ItemIndex(), 1);
    EXPECT_EQ(form_->Path->Path(), paths_[1]);
    EXPECT_EQ(form_->spnDelay->Value(), 4);
}

TEST_F(SeveralProgramsTiming, EachProgramFromTheFileIsStartedAndRestartedOnItsOwn)
{
    WriteThreePrograms();
    ASSERT_EQ(form_->Programs().size(), 3u);
    ASSERT_EQ(form_->lvPrograms->RowCount(), 3);
    EXPECT_TRUE(form_->btnRemove->Enabled());
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(form_->lvPrograms->Cell(i, 0), kNames[i]);
        EXPECT_EQ(form_->lvPrograms->RowHint(i), paths_[i]);
    }
    ASSERT_TRUE(PumpUntil([&] { return Ids(0).size() == 1 && Ids(1).size() == 1 && Ids(2).size() == 1; }, 4000))
        << "each is started at its first check";
    EXPECT_EQ(form_->TrayIcon->Hint(), L"Vivorin - 3 programs: 3 running");
    EXPECT_EQ(form_->lvPrograms->Cell(1, 1).rfind(L"running since ", 0), 0u) << ::testing::PrintToString(form_->lvPrograms->Cell(1, 1));
    // Each ran its Delay: its end is answered at once.
    for (const auto& program : form_->Programs()) PumpUntilRan(*program, 1.1);
    for (size_t killed = 0; killed < 3; ++killed) {
        SCOPED_TRACE(killed);
        const auto before = std::array{Ids(0), Ids(1), Ids(2)};
        const int restarts = form_->Programs()[killed]->Restarts();
        KillAllNamed(kNames[killed]);
        ASSERT_TRUE(PumpUntil([&] { return Ids(killed).size() == 1; }, 1000)) << "not back within a second";
        for (size_t other = 0; other < 3; ++other)
            if (other != killed) {
                EXPECT_EQ(Ids(other), before[other]) << "another program was touched";
            }
        EXPECT_EQ(form_->Programs()[killed]->Restarts(), restarts + 1);
        EXPECT_EQ(form_->lvPrograms->Cell(static_cast<int>(killed), 2), std::to_wstring(restarts + 1));
        EXPECT_EQ(form_->lvPrograms->Cell(static_cast<int>(killed), 3).rfind(L"exit code ", 0), 0u);
    }
    // The history names each program by its full path.
    const auto programs = HistoryPrograms(HistoryPathFor(IniFile()));
    for (const std::wstring& path : paths_)
        EXPECT_NE(std::find(programs.begin(), programs.end(), path), programs.end()) << ::testing::PrintToString(path);
}

// A program that keeps failing backs off; the others are started at once all the same.
TEST_F(SeveralProgramsTiming, ACrasherBacksOffWhileAnotherRestartsAtOnce)
{
    TModalRecorder recorder;
    const std::wstring missing = scratch_->Path() + L"vivorin_missing.exe";
    WriteThreePrograms(missing.c_str());
    ASSERT_EQ(form_->Programs().size(), 3u);
    ASSERT_TRUE(PumpUntil([&] { return form_->Programs()[1]->Watch().History().QuickInRow >= 5; }, 9000));
    EXPECT_EQ(form_->lvPrograms->Cell(1, 1).rfind(L"next start in ", 0), 0u) << ::testing::PrintToString(form_->lvPrograms->Cell(1, 1));
    ASSERT_TRUE(PumpUntil([&] { return Ids(0).size() == 1 && Ids(2).size() == 1; }, 2000));
    PumpUntilRan(*form_->Programs()[2], 1.1);  // its end is answered at once
    KillAllNamed(kNames[2]);
    EXPECT_TRUE(PumpUntil([&] { return Ids(2).size() == 1; }, 1000)) << "held up by the crasher";
    EXPECT_EQ(form_->TrayIcon->Hint(), L"Vivorin - 3 programs: 2 running, 1 not running");
}

// The fields show and edit the selected program alone; nothing typed is lost on a switch.
TEST_F(SeveralProgramsTest, TheFieldsEditTheSelectedProgramOnly)
{
    WriteThreePrograms();
    ASSERT_EQ(form_->Programs().size(), 3u);
    form_->SelectProgram(1);
    EXPECT_EQ(form_->Path->Path(), paths_[1]);
    ::SetWindowTextW(form_->spnDelay->Spin()->Handle(), L"7");
    ::SetWindowTextW(form_->edtArguments->Handle(), L"--second");
    Click(form_->chkHung);
    form_->SelectProgram(2);
    EXPECT_EQ(form_->spnDelay->Value(), 1);
    EXPECT_EQ(form_->edtArguments->Text(), L"");
    EXPECT_FALSE(form_->chkHung->Checked());
    form_->SelectProgram(1);
    EXPECT_EQ(form_->spnDelay->Value(), 7);
    EXPECT_EQ(form_->edtArguments->Text(), L"--second");
    EXPECT_TRUE(form_->chkHung->Checked());
    for (size_t i : {0u, 2u}) {
        EXPECT_EQ(form_->Programs()[i]->Settings().Delay, 1);
        EXPECT_FALSE(form_->Programs()[i]->Settings().Hung);
    }
    EXPECT_EQ(form_->Programs()[1]->Timer().Interval(), 7000u);
    EXPECT_EQ(form_->Programs()[0]->Timer().Interval(), 1000u);
}

// Add: the designed defaults, selected, with the focus in its path. Remove asks first, never
// ends the program, and the last program cannot be removed.
TEST_F(SeveralProgramsTest, AddAndRemoveAskFirstAndLeaveTheProgramRunning)
{
    form_->SetFocus();
    Click(form_->btnAdd);
    ASSERT_EQ(form_->Programs().size(), 2u);
    EXPECT_EQ(form_->SelectedIndex(), 1u);
    EXPECT_EQ(form_->lvPrograms->ItemIndex(), 1);
    EXPECT_EQ(form_->Path->Path(), L"");
    EXPECT_EQ(form_->spnDelay->Value(), 10);
    for (TZelmoCheckBox* box : {form_->chkAutoStart, form_->chkRestart, form_->chkAsAdmin, form_->chkHung})
        EXPECT_FALSE(box->Checked());
    EXPECT_TRUE(form_->chkBackoff->Checked());
    EXPECT_EQ(::GetFocus(), form_->Path->edtPath->Handle());
    EXPECT_TRUE(form_->btnRemove->Enabled());

    form_->Path->SetPath(paths_[1]);
    Click(form_->btnRunNow);
    ASSERT_TRUE(PumpUntil([&] { return Ids(1).size() == 1; }, 5000));
    TModalRecorder recorder;
    recorder.BoxResult = IDNO;
    Click(form_->btnRemove);
    ASSERT_EQ(recorder.Boxes.size(), 1u);
    EXPECT_EQ(recorder.Boxes[0].Text, L"Stop watching vivorin_second.exe? The program itself keeps running.");
    EXPECT_EQ(recorder.Boxes[0].Flags, static_cast<UINT>(MB_YESNO | MB_ICONQUESTION));
    EXPECT_EQ(form_->Programs().size(), 2u);
    recorder.BoxResult = IDYES;
    Click(form_->btnRemove);
    EXPECT_EQ(form_->Programs().size(), 1u);
    EXPECT_EQ(form_->lvPrograms->RowCount(), 1);
    EXPECT_EQ(form_->SelectedIndex(), 0u);
    EXPECT_EQ(form_->Path->Path(), watchedPath_);
    EXPECT_FALSE(::IsWindowEnabled(form_->btnRemove->Handle()));
    PumpFor(300);
    EXPECT_EQ(Ids(1).size(), 1u) << "removing a program ended it";
}

// "Options...": the dialog shows the selected program's own options, and OK hands what was
// changed to that program alone, which is saved as its keys.
TEST_F(SeveralProgramsTest, TheOptionsDialogEditsTheSelectedProgramOnly)
{
    WriteThreePrograms();
    ASSERT_EQ(form_->Programs().size(), 3u);
    {
        TProgramSettings second = form_->Programs()[1]->Settings();
        second.StopWait = 7;
        second.CleanExit = true;
        form_->Programs()[1]->SetSettings(second);
    }
    TModalRecorder recorder;
    std::vector<std::pair<int, bool>> shown;  // Stop wait and "Leave it closed" as the dialog showed them
    recorder.WhileFormShows = [&](TForm& form) {
        auto& dialog = dynamic_cast<TfrmOptions&>(form);
        shown.emplace_back(dialog.spnStopWait->Value(), dialog.chkCleanExit->Checked());
        if (dialog.Caption() != L"Program options - vivorin_second.exe") return;
        ::SetWindowTextW(dialog.spnMemLimit->Spin()->Handle(), L"300");
        Click(dialog.chkNotify);
        Click(dialog.btnOK);
    };
    form_->SelectProgram(2);
    Click(form_->btnOptions);
    form_->SelectProgram(1);
    Click(form_->btnOptions);
    EXPECT_EQ(recorder.ModalForms,
              (std::vector<std::wstring>{L"Program options - vivorin_third.exe", L"Program options - vivorin_second.exe"}));
    EXPECT_EQ(shown, (std::vector<std::pair<int, bool>>{{5, false}, {7, true}}));
    EXPECT_EQ(form_->Programs()[1]->Settings().MemLimit, 300);
    EXPECT_TRUE(form_->Programs()[1]->Settings().Notify);
    EXPECT_EQ(form_->Programs()[1]->Settings().StopWait, 7);
    for (size_t other : {0u, 2u}) {
        EXPECT_EQ(form_->Programs()[other]->Settings().MemLimit, 0);
        EXPECT_FALSE(form_->Programs()[other]->Settings().Notify);
    }
    // Saved within a second or so, under the program's own keys; the dialog's section holds
    // only its place and tab.
    EXPECT_TRUE(PumpUntil([] { return TIniFile(IniFile()).ReadInteger(L"Program2", L"spnMemLimit", 0) == 300; }, 3000));
    EXPECT_EQ(TIniFile(IniFile()).ReadInteger(L"Program2", L"chkNotify", 0), 1);
    for (const std::wstring& key : IniSectionKeys(IniFile(), L"frmOptions"))
        EXPECT_TRUE(key == L"pgcOptions" || key == L"WindowState" || key == L"Top" || key == L"Left" ||
                    key == L"Width" || key == L"Height" || key.rfind(L"FormFont", 0) == 0)
            << ::testing::PrintToString(key);
}

// The Health and Schedule tabs: a target or time that cannot be read, and a "Start after" that
// would close a circle, turn red and disable OK; what is valid goes to the program on OK. Removing
// the program another starts after clears that choice.
TEST_F(SeveralProgramsTest, TheHealthAndScheduleTabsRefuseWhatCannotBeUsed)
{
    WriteThreePrograms();
    ASSERT_EQ(form_->Programs().size(), 3u);
    {
        TProgramSettings second = form_->Programs()[1]->Settings();
        second.StartAfter = paths_[0];
        form_->Programs()[1]->SetSettings(second);
    }
    TModalRecorder recorder;
    std::vector<std::wstring> items;
    recorder.WhileFormShows = [&](TForm& form) {
        auto& d = dynamic_cast<TfrmOptions&>(form);
        auto okEnabled = [&] { return ::IsWindowEnabled(d.btnOK->Handle()) != FALSE; };
        d.cmbProbe->SetItemIndex(static_cast<int>(TProbeKind::Http));
        ::SetWindowTextW(d.edtProbe->Handle(), L"127.0.0.1:8080");
        EXPECT_EQ(d.edtProbe->Color(), clRed);
        EXPECT_FALSE(okEnabled()) << "an HTTP check needs an address";
        ::SetWindowTextW(d.edtProbe->Handle(), L"http://127.0.0.1:8080/health");
        EXPECT_EQ(d.edtProbe->Color(), clWindow);
        EXPECT_TRUE(okEnabled());
        ::SetWindowTextW(d.edtRestartAt->Handle(), L"24:00");
        EXPECT_EQ(d.edtRestartAt->Color(), clRed);
        EXPECT_FALSE(okEnabled());
        ::SetWindowTextW(d.edtRestartAt->Handle(), L"03:30");
        EXPECT_TRUE(okEnabled());
        items = d.cmbStartAfter->Items();
        d.cmbStartAfter->SetItemIndex(1);  // the second program, which starts after this one
        EXPECT_EQ(d.cmbStartAfter->Color(), clRed);
        EXPECT_FALSE(okEnabled()) << "a circle was taken";
        d.cmbStartAfter->SetItemIndex(2);
        EXPECT_TRUE(okEnabled());
        ::SetWindowTextW(d.spnProbeFails->Spin()->Handle(), L"2");
        Click(d.btnOK);
    };
    form_->SelectProgram(0);
    Click(form_->btnOptions);
    ASSERT_EQ(recorder.ModalForms.size(), 1u);
    EXPECT_EQ(items, (std::vector<std::wstring>{L"(none)", L"vivorin_second.exe", L"vivorin_third.exe"}));
    const TProgramSettings first = form_->Programs()[0]->Settings();
    EXPECT_EQ(first.Probe, static_cast<int>(TProbeKind::Http));
    EXPECT_EQ(first.ProbeTarget, L"http://127.0.0.1:8080/health");
    EXPECT_EQ(first.ProbeFails, 2);
    EXPECT_EQ(first.RestartAt, L"03:30");
    EXPECT_EQ(first.StartAfter, paths_[2]);

    recorder.BoxResult = IDYES;
    form_->SelectProgram(2);
    Click(form_->btnRemove);
    ASSERT_EQ(form_->Programs().size(), 2u);
    EXPECT_EQ(form_->Programs()[0]->Settings().StartAfter, L"") << "still waits for a removed program";
    EXPECT_EQ(form_->Programs()[1]->Settings().StartAfter, paths_[0]);

    // A "Start after" naming no program of the list (from the file) is shown as it is, and an OK
    // that changes something else keeps it.
    {
        TProgramSettings second = form_->Programs()[1]->Settings();
        second.StartAfter = L"C:\\nowhere\\vivorin_gone.exe";
        form_->Programs()[1]->SetSettings(second);
    }
    std::wstring shown;
    recorder.WhileFormShows = [&](TForm& form) {
        auto& d = dynamic_cast<TfrmOptions&>(form);
        shown = d.cmbStartAfter->Items()[static_cast<size_t>(d.cmbStartAfter->ItemIndex())];
        Click(d.btnOK);
    };
    form_->SelectProgram(1);
    Click(form_->btnOptions);
    EXPECT_EQ(shown, L"vivorin_gone.exe (no such program in the list)");
    EXPECT_EQ(form_->Programs()[1]->Settings().StartAfter, L"C:\\nowhere\\vivorin_gone.exe");
}

// A circle of "Start after" in the file: broken at the later program, with an error row.
TEST_F(SeveralProgramsTest, ACircleReadFromTheFileIsBrokenAtTheLaterProgram)
{
    WriteThreePrograms();
    const std::wstring ini = IniFile();
    ::WritePrivateProfileStringW(L"frmTester", L"StartAfter", paths_[1].c_str(), ini.c_str());
    ::WritePrivateProfileStringW(L"Program2", L"StartAfter", paths_[0].c_str(), ini.c_str());
    ::PostMessageW(form_->Handle(), WM_DEFERRED_INIT, 0, 0);
    ASSERT_TRUE(PumpUntil([&] { return form_->Programs().size() == 3; }, 3000));
    PumpFor(50);
    EXPECT_EQ(form_->Programs()[0]->Settings().StartAfter, paths_[1]);
    EXPECT_EQ(form_->Programs()[1]->Settings().StartAfter, L"");
    EXPECT_NE(AppData->frmLog()->Log->LinesText().find(
                  L"vivorin_second.exe - Start after: vivorin_first.exe waits for it in turn"),
              std::wstring::npos);
}

// The list's menu is for the row it was opened on, with what applies to that row's program:
// "Run now" while it does not run, "Stop" while it does, its folder while its file is there, the
// history once there is one. Its picks act on that program.
TEST_F(SeveralProgramsTest, TheListsMenuOffersWhatAppliesToItsRowsProgram)
{
    // A running program (started by hand, not watched), one that does not run, one whose file is gone.
    form_->SelectProgram(0);
    SetOptions([](TProgramSettings& s) { s.StopWait = 1; });
    StartWatched();
    Click(form_->btnAdd);
    form_->Path->SetPath(paths_[1]);
    Click(form_->btnAdd);
    form_->Path->SetPath(L"C:\\nowhere\\vivorin_gone.exe");
    form_->SelectProgram(0);
    TModalRecorder recorder;
    const std::wstring history = HistoryPathFor(IniFile());
    ::DeleteFileW(history.c_str());

    // Run now, Stop, Options..., a separator, Open history, Open output, the program's folder:
    // whether each item but the separator is enabled.
    const std::vector<std::wstring> captions{L"Run now", L"Stop", L"Options...", L"-", L"Open history",
                                             L"Open output", L"Open the program's folder"};
    auto menuEnabling = [&](const TRecordedPopupMenu& menu) {
        std::vector<std::wstring> texts;
        std::vector<bool> enabled;
        for (const TRecordedMenuItem& item : menu.Items) {
            texts.push_back(item.Separator ? L"-" : item.Text);
            if (!item.Separator) enabled.push_back(item.Enabled);
        }
        EXPECT_EQ(texts, captions);
        return enabled;
    };
    struct TCase {
        int Row;
        std::vector<bool> Enabled;
        TRowStateIcon Image;  // beside the row's state
    };
    const TCase cases[] = {
        {0, {false, true, true, false, false, true}, TRowStateIcon::Running},
        {1, {true, false, true, false, false, true}, TRowStateIcon::NotWatched},
        {2, {true, false, true, false, false, false}, TRowStateIcon::NotWatched},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Row);
        recorder.PopupMenus.clear();
        RightClickRow(c.Row);
        EXPECT_EQ(form_->SelectedIndex(), static_cast<size_t>(c.Row)) << "the click selects the row first";
        ASSERT_EQ(recorder.PopupMenus.size(), 1u);
        EXPECT_EQ(menuEnabling(recorder.PopupMenus[0]), c.Enabled);
        EXPECT_TRUE(recorder.PopupMenus[0].Items[2].Default);
        EXPECT_EQ(form_->lvPrograms->RowImage(c.Row), static_cast<int>(c.Image));
    }

    // From the keyboard's menu key: for the selected row, below it.
    recorder.PopupMenus.clear();
    recorder.PopupChoice = {L"Options..."};
    form_->SelectProgram(1);
    ::SendMessageW(form_->lvPrograms->Handle(), WM_CONTEXTMENU,
                   reinterpret_cast<WPARAM>(form_->lvPrograms->Handle()), MAKELPARAM(-1, -1));
    PumpFor(20);
    ASSERT_EQ(recorder.PopupMenus.size(), 1u);
    RECT row = RowRect(1);
    ::MapWindowPoints(form_->lvPrograms->Handle(), nullptr, reinterpret_cast<POINT*>(&row), 2);
    EXPECT_EQ(recorder.PopupMenus[0].Y, row.bottom);
    EXPECT_EQ(recorder.ModalForms, std::vector<std::wstring>{L"Program options - vivorin_second.exe"});

    // "Run now" starts the second program, and then the history is there to open; "Stop" ends
    // the first and holds it.
    recorder.PopupChoice = {L"Run now"};
    RightClickRow(1);
    ASSERT_TRUE(PumpUntil([&] { return Ids(1).size() == 1; }, 5000));
    recorder.PopupChoice = {L"Open history"};
    RightClickRow(1);
    ASSERT_EQ(recorder.ShellCalls.size(), 1u);
    EXPECT_EQ(recorder.ShellCalls[0].Verb, L"open");
    EXPECT_EQ(recorder.ShellCalls[0].File, history);
    // Once its output file is there, "Open output" opens it.
    TProgramSettings captured = form_->Programs()[1]->Settings();
    captured.OutputPath = scratch_->Path() + L"second.log";
    form_->Programs()[1]->SetSettings(captured);
    const std::wstring output = OutputFileOf(captured);
    WriteBytes(output, "");
    recorder.PopupChoice = {L"Open output"};
    RightClickRow(1);
    ::DeleteFileW(output.c_str());
    ASSERT_EQ(recorder.ShellCalls.size(), 2u);
    EXPECT_EQ(recorder.ShellCalls[1].File, output);
    recorder.PopupChoice = {L"Stop"};
    RightClickRow(0);
    ASSERT_TRUE(PumpUntil([&] { return !WatchedRuns() && !form_->Programs()[0]->Stopping(); }, 5000));
    recorder.PopupMenus.clear();
    recorder.PopupChoice = {};
    RightClickRow(0);
    ASSERT_EQ(recorder.PopupMenus.size(), 1u);
    EXPECT_EQ(menuEnabling(recorder.PopupMenus[0]), (std::vector<bool>{true, false, true, true, false, true}))
        << "held after Stop";
    EXPECT_EQ(form_->lvPrograms->RowImage(0), static_cast<int>(TRowStateIcon::Held));

    // A right click on no row shows no menu and keeps the selected row.
    recorder.PopupMenus.clear();
    RightClickAt(form_->lvPrograms->ClientWidth() / 2, form_->lvPrograms->ClientHeight() - 3);
    EXPECT_TRUE(recorder.PopupMenus.empty());
    EXPECT_EQ(form_->lvPrograms->ItemIndex(), 0);
}

// Delete asks as "Remove" does: Yes removes the selected program, No keeps it; with one program
// left there is nothing to remove and nothing is asked.
TEST_F(SeveralProgramsTest, DeleteOnTheListAsksToRemoveTheSelectedProgram)
{
    WriteThreePrograms();
    ASSERT_EQ(form_->Programs().size(), 3u);
    TModalRecorder recorder;
    struct TCase {
        int Answer;
        size_t ProgramsAfter;
    };
    for (const TCase& c : {TCase{IDNO, 3}, TCase{IDYES, 2}}) {
        SCOPED_TRACE(c.Answer);
        recorder.Boxes.clear();
        recorder.BoxResult = c.Answer;
        form_->SelectProgram(1);
        PressListKey(VK_DELETE);
        ASSERT_EQ(recorder.Boxes.size(), 1u);
        EXPECT_EQ(recorder.Boxes[0].Text, L"Stop watching vivorin_second.exe? The program itself keeps running.");
        EXPECT_EQ(recorder.Boxes[0].Flags & (MB_YESNO | MB_ICONQUESTION), static_cast<UINT>(MB_YESNO | MB_ICONQUESTION));
        EXPECT_EQ(form_->Programs().size(), c.ProgramsAfter);
    }
    EXPECT_EQ(form_->Programs()[1]->Settings().Path, paths_[2]);
    EXPECT_EQ(form_->lvPrograms->RowCount(), 2);

    KeepOneProgram();
    recorder.Boxes.clear();
    PressListKey(VK_DELETE);
    EXPECT_TRUE(recorder.Boxes.empty());
    EXPECT_EQ(form_->Programs().size(), 1u);
}

// Enter on the selected row and a double click on any row open that row's options.
TEST_F(SeveralProgramsTest, EnterOrADoubleClickOnARowOpensItsOptions)
{
    WriteThreePrograms();
    TModalRecorder recorder;
    form_->SelectProgram(1);
    PressListKey(VK_RETURN);
    const RECT third = RowRect(2);
    const LPARAM at = MAKELPARAM(third.left + 40, (third.top + third.bottom) / 2);
    // As the mouse brings a double click: press, release, the second press as a double click, release.
    for (UINT message : {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_LBUTTONUP})
        ::PostMessageW(form_->lvPrograms->Handle(), message, message == WM_LBUTTONUP ? 0 : MK_LBUTTON, at);
    PumpFor(100);
    EXPECT_EQ(recorder.ModalForms, (std::vector<std::wstring>{L"Program options - vivorin_second.exe",
                                                              L"Program options - vivorin_third.exe"}));
    EXPECT_EQ(form_->SelectedIndex(), 2u);
}

// A change of the clock and a resume from sleep reach each program: its schedule's next time is
// worked out again from the wall clock then.
TEST_F(MainFormTest, AClockChangeOrAResumeWorksTheScheduleOutAgain)
{
    // Shared with the program, which may outlive a case that stops early.
    const auto now = std::make_shared<long long>(2'000'000'000);
    form_->Selected().WallClock = [now] { return *now; };
    SetOptions([](TProgramSettings& s) { s.RestartEvery = 2; });
    StartWatched();
    ASSERT_TRUE(form_->Selected().RefreshRunning());
    const long long started = *now;
    ASSERT_EQ(form_->Selected().ScheduledRestartAt(), started + 2 * 3600);
    *now += 5 * 3600;
    ::SendMessageW(form_->Handle(), WM_TIMECHANGE, 0, 0);
    EXPECT_EQ(form_->Selected().ScheduledRestartAt(), started + 6 * 3600);
    *now += 3600;
    ::SendMessageW(form_->Handle(), WM_POWERBROADCAST, PBT_APMRESUMEAUTOMATIC, 0);
    EXPECT_EQ(form_->Selected().ScheduledRestartAt(), started + 8 * 3600);
    form_->Selected().WallClock = nullptr;
    KillAllNamed(kWatched);
}

// The Output and Process tabs: each field reaches the program; a line of the environment that is
// not NAME=value turns the field red and disables OK. Capture ticked and saved fixes the default
// file, numbered for a second program of the same file name; an invalid line read from the INI
// file is left out with an error row.
TEST_F(MainFormTest, TheOutputAndProcessTabsSetTheirOptionsAndFixADistinctOutputFile)
{
    form_->Path->SetPath(L"C:\\Games\\server.exe");
    Click(form_->btnAdd);
    form_->Path->SetPath(L"D:\\Other\\server.exe");
    TModalRecorder recorder;
    auto select = [](TComboBox* box, int index) {
        ::SendMessageW(box->Handle(), CB_SETCURSEL, static_cast<WPARAM>(index), 0);
        ::SendMessageW(::GetParent(box->Handle()), WM_COMMAND, MAKEWPARAM(box->ControlId(), CBN_SELCHANGE),
                       reinterpret_cast<LPARAM>(box->Handle()));
    };
    // A multi-line edit reports no change for WM_SETTEXT: the text is typed over the old one.
    auto type = [](TMemo* edit, const wchar_t* text) {
        ::SendMessageW(edit->Handle(), EM_SETSEL, 0, -1);
        ::SendMessageW(edit->Handle(), EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(text));
    };
    recorder.WhileFormShows = [&](TForm& form) {
        auto& d = dynamic_cast<TfrmOptions&>(form);
        Click(d.chkCapture);
        if (d.Caption() == L"Program options - server.exe" && form_->SelectedIndex() == 1) {
            Click(d.chkStamp);
            ::SetWindowTextW(d.spnOutputMB->Spin()->Handle(), L"2");
            ::SetWindowTextW(d.spnOutputKeep->Spin()->Handle(), L"0");
            select(d.cmbWindow, 2);
            select(d.cmbPriority, 4);
            type(d.edtEnvironment, L"A=1\r\noops");
            EXPECT_EQ(d.edtEnvironment->Color(), clRed);
            EXPECT_FALSE(::IsWindowEnabled(d.btnOK->Handle()));
            type(d.edtEnvironment, L"A=1\r\n\r\nPATH=C:\\x;%PATH%");
            EXPECT_NE(d.edtEnvironment->Color(), clRed);
            EXPECT_TRUE(::IsWindowEnabled(d.btnOK->Handle()));
            // An Output file that names no file, or a folder, is refused; one pasted with quotes is not.
            for (const wchar_t* refused : {L"C:\\logs\\CON.log", L"C:\\logs\\a|b.log", L"C:\\windows"}) {
                ::SetWindowTextW(d.pathOutput->Handle(), refused);
                EXPECT_EQ(d.pathOutput->Color(), clRed) << testing::PrintToString(std::wstring(refused));
                EXPECT_FALSE(::IsWindowEnabled(d.btnOK->Handle()));
            }
            ::SetWindowTextW(d.pathOutput->Handle(), L" \"C:\\logs\\srv.log\" ");
            EXPECT_NE(d.pathOutput->Color(), clRed);
            EXPECT_TRUE(::IsWindowEnabled(d.btnOK->Handle()));
            ::SetWindowTextW(d.pathOutput->Handle(), L"");
        }
        Click(d.btnOK);
    };
    form_->SelectProgram(0);
    Click(form_->btnOptions);
    form_->SelectProgram(1);
    Click(form_->btnOptions);
    const TProgramSettings& first = form_->Programs()[0]->Settings();
    const TProgramSettings& second = form_->Programs()[1]->Settings();
    EXPECT_TRUE(first.Capture);
    EXPECT_EQ(first.OutputPath, DefaultOutputFolder() + L"server.exe.log");
    EXPECT_EQ(second.OutputPath, DefaultOutputFolder() + L"server.exe-2.log");
    EXPECT_EQ(OutputFileOf(second), second.OutputPath);
    EXPECT_FALSE(second.Stamp);
    EXPECT_EQ(second.OutputMB, 2);
    EXPECT_EQ(second.OutputKeep, 0);
    EXPECT_EQ(second.Window, 2);
    EXPECT_EQ(second.Priority, 4);
    EXPECT_EQ(second.Environment, L"A=1\tPATH=C:\\x;%PATH%");
    // The first keeps its file when a third of that name comes.
    Click(form_->btnAdd);
    form_->Path->SetPath(L"E:\\server.exe");
    Click(form_->btnOptions);
    EXPECT_EQ(form_->Programs()[2]->Settings().OutputPath, DefaultOutputFolder() + L"server.exe-3.log");
    EXPECT_EQ(form_->Programs()[0]->Settings().OutputPath, DefaultOutputFolder() + L"server.exe.log");

    // From the file: capture without a file gets one; a bad line goes, with an error row.
    form_->FormDestroy(form_);
    ASSERT_TRUE(::WritePrivateProfileStringW(L"Program2", L"pathOutput", L"", IniFile().c_str()));
    ASSERT_TRUE(::WritePrivateProfileStringW(L"Program2", L"edtEnvironment", L"B=2\tnot a variable", IniFile().c_str()));
    ::PostMessageW(form_->Handle(), WM_DEFERRED_INIT, 0, 0);
    PumpFor(50);
    ASSERT_EQ(form_->Programs().size(), 3u);
    EXPECT_EQ(form_->Programs()[1]->Settings().OutputPath, DefaultOutputFolder() + L"server.exe-2.log");
    EXPECT_EQ(form_->Programs()[1]->Settings().Environment, L"B=2");
    EXPECT_NE(AppData->frmLog()->Log->LinesText().find(L"server.exe - Environment: not NAME=value, left out: not a variable"),
              std::wstring::npos);
}

// Cancel, Esc and a red field keep nothing; the tab last shown comes back.
TEST_F(MainFormTest, TheOptionsDialogKeepsNothingUnlessOKAndRemembersItsTab)
{
    const TProgramSettings before = form_->Selected().Settings();
    TModalRecorder recorder;
    struct TCase {
        const char* Name;
        std::function<void(TfrmOptions&)> Act;
    };
    const TCase cases[] = {
        {"Cancel", [](TfrmOptions& d) {
             ::SetWindowTextW(d.spnStopWait->Spin()->Handle(), L"9");
             Click(d.btnCancel);
         }},
        {"Esc", [](TfrmOptions& d) {
             Click(d.chkCleanExit);
             // What the dialog's key handling sends for Esc.
             ::SendMessageW(d.Handle(), WM_COMMAND, IDCANCEL, 0);
         }},
        {"red field", [](TfrmOptions& d) {
             ::SetWindowTextW(d.spnMemLimit->Spin()->Handle(), L"1000001");
             EXPECT_EQ(d.spnMemLimit->Spin()->Color(), clRed);
             EXPECT_FALSE(::IsWindowEnabled(d.btnOK->Handle()));
             Click(d.btnOK);
             ::SendMessageW(d.Handle(), WM_COMMAND, IDOK, 0);  // Enter
             EXPECT_EQ(d.ModalResult(), 0) << "closed with a red field";
             ::SetWindowTextW(d.spnMemLimit->Spin()->Handle(), L"10");
             EXPECT_TRUE(::IsWindowEnabled(d.btnOK->Handle()));
             ::SetWindowTextW(d.spnStopWait->Spin()->Handle(), L"0");
             EXPECT_FALSE(::IsWindowEnabled(d.btnOK->Handle()));
             d.pgcOptions->SetActivePageIndex(2);
             d.Close();
         }},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        recorder.WhileFormShows = [&](TForm& form) { c.Act(dynamic_cast<TfrmOptions&>(form)); };
        Click(form_->btnOptions);
        EXPECT_EQ(form_->Selected().Settings(), before);
    }
    std::vector<std::wstring> tabs;
    recorder.WhileFormShows = [&](TForm& form) {
        auto& dialog = dynamic_cast<TfrmOptions&>(form);
        for (int i = 0; i < dialog.pgcOptions->PageCount(); ++i) tabs.push_back(dialog.pgcOptions->Pages(i)->Caption());
        tabs.push_back(dialog.pgcOptions->ActivePage()->Caption());
    };
    Click(form_->btnOptions);
    EXPECT_EQ(tabs, (std::vector<std::wstring>{L"Stop", L"Limits", L"Notify", L"Output", L"Process", L"Health", L"Schedule", L"Notify"}));
    EXPECT_EQ(TIniFile(IniFile()).ReadInteger(L"frmOptions", L"pgcOptions", -1), 2);
}

// The file: the first program under [frmTester]'s keys, the others in [Program2] ... in list
// order and key order; sections past the last program go; one program writes no section.
TEST_F(SeveralProgramsTest, ProgramsAreSavedInTheirSectionsAndReadBack)
{
    const std::vector<std::wstring> keys{L"Path",       L"edtArguments", L"pathStartIn", L"spnDelay",
                                         L"chkAutoStart", L"chkRestart",  L"chkAsAdmin",  L"chkBackoff",
                                         L"chkHung",      L"spnStopWait", L"chkCleanExit", L"spnMemLimit",
                                         L"chkNotify",    L"cmbWindow",   L"cmbPriority", L"edtEnvironment",
                                         L"chkCapture",   L"pathOutput",  L"chkStamp",    L"spnOutputMB",
                                         L"spnOutputKeep", L"cmbProbe",    L"edtProbe",     L"spnProbeEvery",
                                         L"spnProbeTimeout", L"spnProbeFails", L"spnProbeGrace", L"edtRestartAt",
                                         L"spnRestartEvery", L"StartAfter", L"spnStartAfterWait"};
    WriteThreePrograms();
    // A fresh file, but for a section left from a fourth program.
    ::DeleteFileW(IniFile().c_str());
    ASSERT_TRUE(::WritePrivateProfileStringW(L"Program4", L"Path", L"C:\\left\\over.exe", IniFile().c_str()));
    form_->SelectProgram(2);  // the fields show the third; [frmTester] still gets the first
    ::SetWindowTextW(form_->edtArguments->Handle(), L"a \"b c\"");
    form_->FormDestroy(form_);
    EXPECT_EQ(IniSectionKeys(IniFile(), L"Program2"), keys);
    EXPECT_EQ(IniSectionKeys(IniFile(), L"Program3"), keys);
    EXPECT_TRUE(IniSectionKeys(IniFile(), L"Program4").empty()) << "a section past the last program was kept";
    const TIniFile file(IniFile());
    EXPECT_EQ(file.ReadString(L"frmTester", L"Path", L""), paths_[0]);
    EXPECT_EQ(file.ReadString(L"Program3", L"Path", L""), paths_[2]);
    EXPECT_EQ(file.ReadString(L"Program3", L"edtArguments", L""), L"a \"b c\"");
    EXPECT_EQ(file.ReadInteger(L"Program2", L"spnDelay", 0), 1);
    EXPECT_EQ(file.ReadInteger(L"Program2", L"chkBackoff", 0), 1);

    // Read back as written; then down to one program, which writes no section at all.
    ::PostMessageW(form_->Handle(), WM_DEFERRED_INIT, 0, 0);
    PumpFor(50);
    ASSERT_EQ(form_->Programs().size(), 3u);
    EXPECT_EQ(form_->Programs()[2]->Settings().Arguments, L"a \"b c\"");
    EXPECT_EQ(form_->Programs()[0]->Settings().Path, paths_[0]);
    KeepOneProgram();
    form_->FormDestroy(form_);
    EXPECT_TRUE(IniSectionKeys(IniFile(), L"Program2").empty());
    EXPECT_TRUE(IniSectionKeys(IniFile(), L"Program3").empty());
}

// Two programs fail to start at one check: one pair of tones, which plays while the window's
// thread goes on (the first tone cannot end until the checks have returned).
TEST_F(SeveralProgramsTest, ProgramsFailingTogetherGiveOnePairOfTonesWithoutHoldingTheWindow)
{
    TModalRecorder recorder;
    form_->Path->SetPath(scratch_->Path() + L"missing.exe");
    Click(form_->chkRestart);
    Click(form_->btnAdd);
    form_->Path->SetPath(scratch_->Path() + L"missing too.exe");
    Click(form_->chkRestart);
    const UniqueHandle checksDone(::CreateEventW(nullptr, TRUE, FALSE, nullptr));
    std::atomic<bool> windowHeld = false;
    ModalHooks().Beep = [&, recording = ModalHooks().Beep](DWORD frequency, DWORD milliseconds) {
        if (::WaitForSingleObject(checksDone.get(), 3000) != WAIT_OBJECT_0) windowHeld = true;
        recording(frequency, milliseconds);
    };
    const size_t historyBefore = History().size();
    for (const auto& program : form_->Programs()) program->Tick();
    ::SetEvent(checksDone.get());
    ASSERT_TRUE(SettleErrorBeeps(10000));
    const auto records = HistoryRecordsSince(historyBefore);
    EXPECT_EQ(std::count_if(records.begin(), records.end(), [](const auto& r) { return r.first == L"Start failed"; }),
              2);
    EXPECT_FALSE(windowHeld);
    EXPECT_EQ(recorder.Tones.size(), 2u);
}

// A log-off right after the start: the window goes before its settings were read, and the file
// stays as it was, the further programs' sections too.
TEST_F(MainFormTest, AWindowClosedBeforeItsSettingsAreReadWritesNothing)
{
    ::DeleteFileW(IniFile().c_str());
    for (const auto& [section, path] : {std::pair{L"frmTester", L"C:\\Tools\\first.exe"},
                                        {L"Program2", L"C:\\Tools\\second.exe"},
                                        {L"Program3", L"C:\\Tools\\third.exe"}})
        ASSERT_TRUE(::WritePrivateProfileStringW(section, L"Path", path, IniFile().c_str()));
    const std::string before = ReadBytes(IniFile());
    auto* early = new TfrmTester(nullptr);
    early->Handle();
    TComponent::Free(early);  // as the end of the session frees it: its destroy event runs
    EXPECT_EQ(ReadBytes(IniFile()), before);
    ::DeleteFileW(IniFile().c_str());
}

// At log-off every program is held, not only the selected one: none is started again.
TEST_F(SeveralProgramsTest, AtLogOffNoProgramIsStartedAgain)
{
    WriteThreePrograms();
    for (size_t i = 0; i < 3; ++i) form_->Programs()[i]->Tick();
    ASSERT_TRUE(PumpUntil([&] { return Ids(0).size() == 1 && Ids(1).size() == 1 && Ids(2).size() == 1; }, 5000));
    ASSERT_EQ(::SendMessageW(form_->Handle(), WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF), TRUE);
    for (const wchar_t* name : kNames) KillAllNamed(name);
    for (const auto& program : form_->Programs()) {
        ASSERT_TRUE(PumpUntil([&] { return program->Watch().WatchedCount() == 0; }, 5000));
        program->Tick();
        program->Tick();
    }
    for (size_t i = 0; i < 3; ++i) EXPECT_TRUE(Ids(i).empty()) << kNames[i] << " started during the log-off";
    ::SendMessageW(form_->Handle(), WM_ENDSESSION, FALSE, ENDSESSION_LOGOFF);
}

// A stop under way is not undone nor asked again: "Run now" and "Stop" are disabled in the window
// and the tray menu, and "Run now" asked for all the same says why.
TEST_F(MainFormTest, RunNowIsRefusedWhileTheProgramIsBeingStopped)
{
    TModalRecorder recorder;
    const wchar_t name[] = L"vivorin_stopping.exe";
    form_->Path->SetPath(scratch_->CopyProgram(ProbeExe(), name));
    ::SetWindowTextW(form_->edtArguments->Handle(), L"noclose");
    SetOptions([](TProgramSettings& s) { s.StopWait = 1; });
    Click(form_->btnRunNow);
    ASSERT_TRUE(PumpUntil([&] { return CountProcessesNamed(name) == 1; }, 5000));
    Click(form_->Button1);
    ASSERT_TRUE(form_->Selected().Stopping());
    EXPECT_FALSE(::IsWindowEnabled(form_->btnRunNow->Handle()));
    ::SendMessageW(form_->TrayIcon->Handle(), TCoolTrayIcon::CallbackMessage, 1, WM_RBUTTONUP);
    PumpFor(50);
    ASSERT_EQ(recorder.PopupMenus.size(), 1u);
    ASSERT_EQ(recorder.PopupMenus[0].Items.at(2).Items.at(0).Text, L"Run now");
    EXPECT_FALSE(recorder.PopupMenus[0].Items[2].Items[0].Enabled);
    // Nor is the stop offered twice.
    ASSERT_EQ(recorder.PopupMenus[0].Items[2].Items.at(1).Text, L"Stop");
    EXPECT_FALSE(recorder.PopupMenus[0].Items[2].Items[1].Enabled);
    EXPECT_FALSE(::IsWindowEnabled(form_->Button1->Handle()));
    form_->btnRunNowClick(form_->btnRunNow);
    ASSERT_EQ(recorder.Boxes.size(), 1u);
    EXPECT_EQ(recorder.Boxes[0].Text, L"vivorin_stopping.exe is being stopped");

    ASSERT_TRUE(PumpUntil([&] { return !form_->Selected().Stopping(); }, 4000));
    PumpFor(100);
    EXPECT_EQ(CountProcessesNamed(name), 0) << "the stop was undone";
    EXPECT_EQ(form_->lvPrograms->Cell(0, 1), L"stopped");
    EXPECT_TRUE(::IsWindowEnabled(form_->btnRunNow->Handle()));
}

// Several programs: the tray tip counts those running and those not, none of them a dangling one.
TEST_F(MainFormTest, TheTrayTipOfSeveralProgramsCountsThoseRunningAndNot)
{
    Click(form_->btnAdd);
    form_->Path->SetPath(scratch_->Path() + L"missing.exe");
    EXPECT_TRUE(PumpUntil([&] { return form_->TrayIcon->Hint() == L"Vivorin - 2 programs: 2 not running"; }, 3000))
        << testing::PrintToString(form_->TrayIcon->Hint());
    StartWatched();
    form_->SelectProgram(0);
    EXPECT_TRUE(PumpUntil([&] { return form_->TrayIcon->Hint() == L"Vivorin - 2 programs: 1 running, 1 not running"; }, 3000))
        << testing::PrintToString(form_->TrayIcon->Hint());
    KeepOneProgram();
}

// A program with neither start option: selecting it learns that it runs, and its end shows in
// its row without any check.
TEST_F(MainFormTest, AnUnwatchedProgramsRowFollowsItsProcess)
{
    // The added second program watches the fixture; the first another file.
    Click(form_->btnAdd);
    form_->Path->SetPath(watchedPath_);
    form_->SelectProgram(0);
    form_->Path->SetPath(scratch_->CopyTarget(L"vivorin_other.exe"));
    StartWatched();
    form_->SelectProgram(1);
    EXPECT_EQ(form_->lvPrograms->Cell(1, 1), L"running");
    EXPECT_TRUE(::IsWindowEnabled(form_->Button1->Handle()));
    KillAllNamed(kWatched);
    EXPECT_TRUE(PumpUntil([&] { return form_->lvPrograms->Cell(1, 1) == L"not watched"; }, 3000));
    EXPECT_FALSE(::IsWindowEnabled(form_->Button1->Handle()));
    KeepOneProgram();
}
// Selecting a program shows its own value in every field, and in the dialog's: two programs whose
// every setting differs, each selected after the other.
TEST_F(SeveralProgramsTest, SelectingAProgramShowsItsOwnValueInEveryField)
{
    Click(form_->btnAdd);
    ASSERT_EQ(form_->Programs().size(), 2u);
    // Folders as the folder box gives them, with their closing backslash.
    const std::wstring folders[] = {scratch_->Path() + L"first\\", scratch_->Path() + L"second\\"};
    TProgramSettings settings[2];
    for (int i = 0; i < 2; ++i) {
        const bool odd = i == 1;
        // A Delay long enough that no check comes while the case runs.
        settings[i].Path = scratch_->Path() + (odd ? L"second.exe" : L"first.exe");
        settings[i].Arguments = odd ? L"--second" : L"--first";
        settings[i].StartIn = folders[i];
        settings[i].Delay = odd ? 700 : 600;
        settings[i].StartAtBoot = odd;
        settings[i].Restart = !odd;
        settings[i].AsAdmin = odd;
        settings[i].Backoff = !odd;
        settings[i].Hung = odd;
        settings[i].StopWait = odd ? 9 : 8;
        settings[i].CleanExit = !odd;
        settings[i].MemLimit = odd ? 300 : 200;
        settings[i].Notify = odd;
        form_->Programs()[static_cast<size_t>(i)]->SetSettings(settings[i]);
    }
    using TShown = std::function<std::wstring(TfrmTester&)>;
    auto flag = [](bool checked) { return std::wstring(checked ? L"1" : L"0"); };
    const std::pair<const char*, TShown> fields[] = {
        {"path", [](TfrmTester& f) { return f.Path->Path(); }},
        {"arguments", [](TfrmTester& f) { return f.edtArguments->Text(); }},
        {"start in", [](TfrmTester& f) { return f.pathStartIn->Path(); }},
        {"delay", [](TfrmTester& f) { return std::to_wstring(f.spnDelay->Value()); }},
        {"at startup", [&](TfrmTester& f) { return flag(f.chkAutoStart->Checked()); }},
        {"restart", [&](TfrmTester& f) { return flag(f.chkRestart->Checked()); }},
        {"as admin", [&](TfrmTester& f) { return flag(f.chkAsAdmin->Checked()); }},
        {"back off", [&](TfrmTester& f) { return flag(f.chkBackoff->Checked()); }},
        {"not responding", [&](TfrmTester& f) { return flag(f.chkHung->Checked()); }},
    };
    auto expected = [&](const char* field, const TProgramSettings& s) -> std::wstring {
        const std::string name = field;
        if (name == "path") return s.Path;
        if (name == "arguments") return s.Arguments;
        if (name == "start in") return s.StartIn;
        if (name == "delay") return std::to_wstring(s.Delay);
        if (name == "at startup") return flag(s.StartAtBoot);
        if (name == "restart") return flag(s.Restart);
        if (name == "as admin") return flag(s.AsAdmin);
        if (name == "back off") return flag(s.Backoff);
        return flag(s.Hung);
    };
    for (const size_t selected : {0u, 1u, 0u}) {
        SCOPED_TRACE(selected);
        form_->SelectProgram(selected);
        for (const auto& [name, shown] : fields) EXPECT_EQ(shown(*form_), expected(name, settings[selected])) << name;
        std::vector<std::wstring> dialog;
        TModalRecorder recorder;
        recorder.WhileFormShows = [&](TForm& form) {
            auto& d = dynamic_cast<TfrmOptions&>(form);
            dialog = {std::to_wstring(d.spnStopWait->Value()), flag(d.chkCleanExit->Checked()),
                      std::to_wstring(d.spnMemLimit->Value()), flag(d.chkNotify->Checked())};
            Click(d.btnCancel);
        };
        Click(form_->btnOptions);
        const TProgramSettings& s = settings[selected];
        EXPECT_EQ(dialog, (std::vector<std::wstring>{std::to_wstring(s.StopWait), flag(s.CleanExit),
                                                     std::to_wstring(s.MemLimit), flag(s.Notify)}));
        // Showing the fields gave the program nothing back.
        EXPECT_EQ(form_->Programs()[selected]->Settings(), s);
    }
}
}  // namespace
