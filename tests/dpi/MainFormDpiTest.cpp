// The main window and the log window on a display scaled to 150 % or 200 %: this program runs
// in a Wine prefix of its own whose LogPixels is the DPI under test (scripts/dpi-test.sh), and
// every designed size is expected in pixels of that DPI.
#include <windows.h>
#include <richedit.h>
#include <commctrl.h>
#include <gtest/gtest.h>
#include <algorithm>
#include <array>
#include <cstdlib>
#include <map>
#include <string>
#include "app/MainForm.h"
#include "frame/AppData.h"
#include "log/FormLog.h"
#include "app/OptionsForm.h"
#include "support/DpiMessages.h"
#include "support/LayoutCheck.h"
#include "support/ListColumnCheck.h"
#include "support/ModalRecorder.h"
#include "support/Pump.h"
#include "ui/Dpi.h"
#include "ui/DpiScale.h"

namespace {
int Dpi() { return SystemDpi(); }
// A size designed at 96 dpi, at the DPI under test.
int S(int designed) { return ScaleFromDesign(designed, Dpi()); }

std::string NameOf(const TControl* c) { return std::string(c->Name().begin(), c->Name().end()); }

// Where the window of a control really is, in its parent's client coordinates.
std::array<int, 4> WindowBounds(HWND hwnd)
{
    RECT r{};
    ::GetWindowRect(hwnd, &r);
    ::MapWindowPoints(nullptr, ::GetParent(hwnd), reinterpret_cast<POINT*>(&r), 2);
    return {r.left, r.top, r.right - r.left, r.bottom - r.top};
}

std::array<int, 4> Bounds(const TControl* c) { return {c->Left(), c->Top(), c->Width(), c->Height()}; }
}  // namespace

class MainFormDpiTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        if (!AppData) {
            AppName = L"Vivorin DPI Test";
            ::DeleteFileW(IniFile().c_str());
            AppData = new TAppData(L"Vivorin DPI Test", L"", true);
            AppData->CreateMainForm(frmTester, true);
        }
    }

    void SetUp() override
    {
        PumpFor(50);
        form_ = frmTester;
        ASSERT_NE(form_, nullptr);
    }

    TfrmTester* form_ = nullptr;
};

TEST_F(MainFormDpiTest, RunsAtTheDpiItsPrefixWasMadeFor)
{
    // Set by scripts/dpi-test.sh: a prefix that lost its LogPixels would test nothing.
    const char* wanted = std::getenv("VIVORIN_TEST_DPI");
    ASSERT_NE(wanted, nullptr);
    EXPECT_EQ(Dpi(), std::atoi(wanted));
    EXPECT_NE(Dpi(), kDesignDpi);
    EXPECT_EQ(WindowDpi(form_->Handle(), 0), Dpi());
    // What Windows 8.1 and early Windows 10 answer for the window, asked of its monitor.
    EXPECT_EQ(MonitorDpi(form_->Handle()), Dpi());
    EXPECT_EQ(form_->CurrentPPI(), Dpi());
    EXPECT_EQ(AppData->frmLog()->CurrentPPI(), Dpi());
}

TEST_F(MainFormDpiTest, TheMainWindowAndItsControlsAreTheDesignedOnesScaled)
{
    // As at 96 dpi, the client area is its designed width unless the scaled minimum outer
    // width asks for more (Wine's frames are thinner than Windows').
    const int frameWidth = form_->Width() - form_->ClientWidth();
    const int cw = form_->ClientWidth();
    EXPECT_EQ(cw, std::max(S(504), S(520) - frameWidth));
    EXPECT_EQ(form_->ClientHeight(), S(437));
    EXPECT_EQ(form_->Constraints.MinWidth, S(520));
    // The fields of the path box's rows start after the wider label, measured in the window's
    // font at 96 dpi when the window is built.
    TFont designFont = form_->Font();
    designFont.SetPixelsPerInch(kDesignDpi);
    const int fieldsLeft = 12 + std::max(TCanvas(designFont).TextWidth(L"Arguments"),
                                         TCanvas(designFont).TextWidth(L"Start in"));
    const int rowsWidth = cw - 2 * S(6) - 4;  // inside the box's 2-pixel frame

    constexpr int kAuto = -1;  // a check box or row as wide as its text makes it
    struct TPlace {
        TControl* Control;
        int Left, Top, Width, Height;
    };
    const TPlace places[] = {
        {form_->lblHome, 0, S(437) - S(15), cw, S(15)},
        {form_->chkAutoStart, S(12), S(234), kAuto, S(17)},
        {form_->chkRestart, S(12), S(265), kAuto, S(17)},
        {form_->btnRunNow, S(12), S(327), S(92), S(28)},
        {form_->Button1, S(110), S(327), S(92), S(28)},
        {form_->lvPrograms, 0, 0, cw - 2 * S(6) - S(86), S(104)},
        {form_->Path, S(6), S(116), cw - 2 * S(6), S(102)},
        {form_->pnlPathRows, 2, S(102) - 2 - S(54), rowsWidth, S(54)},
        {form_->lblArguments, S(6), S(5), kAuto, kAuto},
        {form_->edtArguments, S(fieldsLeft), S(1), kAuto, S(24)},
        {form_->lblStartIn, S(6), S(32), kAuto, kAuto},
        {form_->pathStartIn, S(fieldsLeft - 3), S(26), kAuto, S(27)},
        {form_->ZelmoGroupBox1, S(239), S(233), S(247), S(178)},
        {form_->btnOptions, S(12), S(365), S(92), S(28)},
        // Indented by 34 unless the text needs the room (the layout case checks that).
        {form_->spnDelay, kAuto, S(38), kAuto, S(23)},
        {form_->chkSelfStart, kAuto, S(86), kAuto, S(17)},
        {form_->chkBackoff, kAuto, S(111), kAuto, S(17)},
        {form_->chkHung, kAuto, S(136), kAuto, S(17)},
        {form_->chkAsAdmin, S(12), S(296), kAuto, S(17)},
    };
    for (const TPlace& p : places) {
        SCOPED_TRACE(NameOf(p.Control));
        const std::array<int, 4> actual = Bounds(p.Control);
        const std::array<int, 4> designed{p.Left, p.Top, p.Width, p.Height};
        std::array<int, 4> expected{};
        for (size_t i = 0; i < 4; ++i) expected[i] = designed[i] == kAuto ? actual[i] : designed[i];
        EXPECT_EQ(actual, expected) << "left, top, width, height";
        // The window is where the control says it is.
        EXPECT_EQ(WindowBounds(static_cast<TWinControl*>(p.Control)->Handle()), actual);
    }
    // The two fields end 2 and 1 pixels (at 96 dpi) before the rows' right edge, give or take
    // the rounding of their scaled parts; the texts in both start at the same place.
    EXPECT_NEAR(rowsWidth - (form_->edtArguments->Left() + form_->edtArguments->Width()), S(2), 1);
    EXPECT_NEAR(rowsWidth - (form_->pathStartIn->Left() + form_->pathStartIn->Width()), S(1), 1);
    EXPECT_NEAR(form_->pathStartIn->Left() + form_->pathStartIn->edtPath->Left(), form_->edtArguments->Left(), 1);
    for (TLabel* label : {form_->lblArguments, form_->lblStartIn})
        EXPECT_GE(form_->edtArguments->Left(), label->Left() + label->Width() + S(4)) << NameOf(label);
}

TEST_F(MainFormDpiTest, FontsInPixelsScaleAndKeepTheirSizeInPoints)
{
    EXPECT_EQ(form_->Font().Height(), S(-13));
    EXPECT_EQ(form_->Font().Size(), 10);
    EXPECT_EQ(form_->lblHome->Font().Height(), S(-12));
    for (TWinControl* c : {static_cast<TWinControl*>(form_->chkAutoStart), static_cast<TWinControl*>(form_->btnRunNow),
                           static_cast<TWinControl*>(form_->spnDelay->Spin()),
                           static_cast<TWinControl*>(form_->Path->edtPath), static_cast<TWinControl*>(form_->edtArguments),
                           static_cast<TWinControl*>(form_->pathStartIn->edtPath)}) {
        SCOPED_TRACE(NameOf(c));
        EXPECT_EQ(FontHeightOnWindow(c->Handle()), S(-13));
    }
    EXPECT_EQ(FontHeightOnWindow(form_->lblHome->Handle()), S(-12));
}

TEST_F(MainFormDpiTest, TheCheckBoxesAndTheDelayRowFitTheirTextsAtThisDpi)
{
    // Caption width in the scaled font + the check mark's 21 + 4, scaled.
    for (TZelmoCheckBox* box : {form_->chkAutoStart, form_->chkRestart, form_->chkSelfStart, form_->chkAsAdmin,
                                form_->chkBackoff, form_->chkHung}) {
        SCOPED_TRACE(NameOf(box));
        EXPECT_EQ(box->Width(), TCanvas(box->Font()).TextWidth(box->Caption()) + S(25));
    }
    TZelmoSpinEditSplit* row = form_->spnDelay;
    EXPECT_EQ(row->LabelFront()->Width(), TCanvas(row->Font()).TextWidth(row->Caption1()));
    EXPECT_EQ(row->Spin()->Left(), row->LabelFront()->Width() + S(6) + S(3));
    EXPECT_EQ(row->Spin()->Width(), S(50));
    EXPECT_EQ(row->Width(), row->LabelEnd()->Left() + row->LabelEnd()->Width() + S(2));
    // The spin's arrows: their designed 17 pixels, scaled, at the edit's right end.
    const std::array<int, 4> arrows = WindowBounds(row->Spin()->UpDownHandle());
    EXPECT_EQ(arrows[2], S(17));
    EXPECT_EQ(arrows[0] + arrows[2], row->Spin()->Left() + row->Spin()->Width());
}

TEST_F(MainFormDpiTest, ThePathEditorsButtonsAndFolderImagesHaveTheSizesOfThisDpi)
{
    EXPECT_EQ(form_->pathStartIn->imgList->Width(), S(16));
    EXPECT_EQ(form_->pathStartIn->btnExplore->Width(), S(28));
    TZelmoPathEdit* path = form_->Path;
    EXPECT_EQ(path->btnExplore->Width(), S(28));
    EXPECT_EQ(path->btnApply->Width(), S(48));
    EXPECT_EQ(path->btnExplore->Margins(), (TMargins{S(1), S(1), S(1), S(1)}));
    EXPECT_EQ(path->edtPath->Margins(), (TMargins{S(3), S(2), S(1), S(1)}));
    EXPECT_EQ(path->imgList->Width(), SystemMetricForDpi(SM_CXSMICON, Dpi()));
    EXPECT_EQ(path->imgList->Width(), S(16));
    EXPECT_EQ(path->edtPath->RightButtonControl()->Width(), S(16) + S(4));
    // The edit sits in the box below the caption and ends where the Explore button begins.
    const TControl* edit = path->edtPath;
    EXPECT_EQ(edit->Left() + edit->Width() + S(1) + S(1), path->btnExplore->Left());
    EXPECT_LE(edit->Top() + edit->Height(), path->ClientHeight());
}

TEST_F(MainFormDpiTest, TheWindowAndTrayIconsHaveTheSizesOfThisDpi)
{
    auto iconWidth = [](HICON icon) {
        ICONINFO info{};
        if (!icon || !::GetIconInfo(icon, &info)) return 0;
        BITMAP bm{};
        ::GetObjectW(info.hbmColor, sizeof(bm), &bm);
        ::DeleteObject(info.hbmColor);
        ::DeleteObject(info.hbmMask);
        return static_cast<int>(bm.bmWidth);
    };
    HWND hwnd = form_->Handle();
    EXPECT_EQ(iconWidth(reinterpret_cast<HICON>(::SendMessageW(hwnd, WM_GETICON, ICON_SMALL, 0))), S(16));
    EXPECT_EQ(iconWidth(reinterpret_cast<HICON>(::SendMessageW(hwnd, WM_GETICON, ICON_BIG, 0))),
              SystemMetricForDpi(SM_CXICON, Dpi()));
    EXPECT_EQ(iconWidth(form_->TrayIcon->Icon()), S(16));
}

TEST_F(MainFormDpiTest, TheLogWindowsControlsAreScaledAndFit)
{
    TfrmLog* log = AppData->frmLog();
    log->HandleNeeded();
    PumpFor(10);
    EXPECT_EQ(log->ClientWidth(), S(722));
    EXPECT_EQ(log->ClientHeight(), S(515));
    EXPECT_EQ(log->pnlBottom->Height(), S(31));
    EXPECT_EQ(log->pnlBottom->Width(), log->ClientWidth());
    EXPECT_EQ(Bounds(log->chkAutoOpen), (std::array<int, 4>{S(7), S(9), S(156), S(14)}));
    EXPECT_EQ(log->btnClear->Width(), S(68));
    EXPECT_EQ(log->btnClear->Left() + log->btnClear->Width() + S(3), log->pnlBottom->ClientWidth());
    EXPECT_EQ(log->trkLogVerb->Width(), S(260));
    EXPECT_EQ(log->trkLogVerb->TrackBar->Width(), S(150));
    EXPECT_EQ(log->Log->Font().Height(), S(-11));
    // The rich edit takes its font in twips; they give back the scaled pixels at this DPI.
    CHARFORMAT2W format{};
    format.cbSize = sizeof(format);
    ::SendMessageW(log->Log->Handle(), EM_GETCHARFORMAT, SCF_DEFAULT, reinterpret_cast<LPARAM>(&format));
    EXPECT_EQ(::MulDiv(format.yHeight, Dpi(), 1440), S(11));
    // The check box's text fits beside its mark.
    const int mark = SystemMetricForDpi(SM_CXMENUCHECK, Dpi());
    EXPECT_LE(TCanvas(log->chkAutoOpen->Font()).TextWidth(log->chkAutoOpen->Caption()) + mark,
              log->chkAutoOpen->Width());
    // Nothing in the bottom row overlaps another or runs out of the panel.
    EXPECT_LE(log->chkAutoOpen->Left() + log->chkAutoOpen->Width(), log->trkLogVerb->Left());
    EXPECT_LE(log->trkLogVerb->Left() + log->trkLogVerb->Width(), log->btnClear->Left());
}

// Moved over monitors of other scalings and back, the window is at each DPI what that DPI makes
// of its design, whatever came before: each size scales from its 96-dpi value, and a DPI
// visited again gives the very pixels of the visit before.
TEST_F(MainFormDpiTest, ARoadOverOtherDpisAndBackPutsEverySizeBackExactly)
{
    RECT home{};
    ::GetWindowRect(form_->Handle(), &home);
    std::map<int, std::map<std::string, int>> seen{{Dpi(), ScaledSizes(*form_)}};
    for (const int dpi : {120, 192, 96, 144, 120, Dpi()}) {
        SCOPED_TRACE(testing::Message() << "moved to " << dpi);
        // Windows suggests the window's rectangle scaled for the new monitor.
        SendDpiChanged(*form_, dpi, ScaledRect(home, dpi, Dpi()));
        ASSERT_EQ(form_->CurrentPPI(), dpi);
        auto S = [dpi](int designed) { return ScaleFromDesign(designed, dpi); };
        EXPECT_EQ(form_->Constraints.MinWidth, S(520));
        EXPECT_EQ(form_->Font().Height(), S(-13));
        EXPECT_EQ(FontHeightOnWindow(form_->chkAutoStart->Handle()), S(-13));
        EXPECT_EQ(form_->lblHome->Font().Height(), S(-12));
        EXPECT_EQ(form_->Path->Height(), S(102));
        EXPECT_EQ(form_->Path->Margins(), (TMargins{S(6), S(6), S(6), S(6)}));
        EXPECT_EQ(form_->Path->edtPath->Margins(), (TMargins{S(3), S(2), S(1), S(1)}));
        EXPECT_EQ(form_->pnlPathRows->Height(), S(54));
        // Kept at the bottom, where the client height the suggested rectangle gives puts it.
        EXPECT_EQ(Bounds(form_->btnRunNow),
                  (std::array<int, 4>{S(12), form_->ClientHeight() - S(437 - 327 - 28) - S(28), S(92), S(28)}));
        EXPECT_EQ(form_->ZelmoGroupBox1->Width(), S(247));
        EXPECT_EQ(form_->ZelmoGroupBox1->Height(), S(178));
        // The controls with sizes of their own work them out at this DPI.
        EXPECT_EQ(form_->Path->imgList->Width(), S(16));
        EXPECT_EQ(form_->Path->btnExplore->Width(), S(28));
        EXPECT_EQ(form_->chkAutoStart->Width(),
                  TCanvas(form_->chkAutoStart->Font()).TextWidth(form_->chkAutoStart->Caption()) + S(25));
        EXPECT_EQ(form_->spnDelay->Spin()->Width(), S(50));
        EXPECT_EQ(WindowBounds(form_->spnDelay->Spin()->UpDownHandle())[2], S(17));
        const auto [visit, first] = seen.try_emplace(dpi, ScaledSizes(*form_));
        if (!first) ExpectSameSizes(ScaledSizes(*form_), visit->second);
    }
    RECT again{};
    ::GetWindowRect(form_->Handle(), &again);
    EXPECT_EQ(again.right - again.left, home.right - home.left);
    EXPECT_EQ(again.bottom - again.top, home.bottom - home.top);
}

// At this DPI too: nothing overlaps or reaches out of its box in the window or the dialog, and
// the list's columns hold the longest texts Vivorin writes, headers and cells alike.
TEST_F(MainFormDpiTest, NothingOverlapsAndTheColumnsHoldTheirLongestTexts)
{
    EXPECT_EQ(LayoutFaults(form_->Handle()), std::vector<std::string>{});
    TModalRecorder recorder;
    recorder.WhileFormShows = [](TForm& form) {
        auto& dialog = dynamic_cast<TfrmOptions&>(form);
        EXPECT_EQ(dialog.CurrentPPI(), Dpi());
        for (int page = 0; page < dialog.pgcOptions->PageCount(); ++page) {
            dialog.pgcOptions->SetActivePageIndex(page);
            EXPECT_EQ(LayoutFaults(dialog.Handle()), std::vector<std::string>{}) << page;
        }
    };
    form_->OpenOptions(0);
    ASSERT_EQ(recorder.ModalForms.size(), 1u);

    EXPECT_EQ(CutListTexts(form_->lvPrograms->Handle(), LongestProgramListTexts(), 1), std::vector<std::string>{});
    // The state's images are drawn for this DPI, not stretched from 16 pixels.
    int cx = 0, cy = 0;
    ::ImageList_GetIconSize(ListView_GetImageList(form_->lvPrograms->Handle(), LVSIL_SMALL), &cx, &cy);
    EXPECT_EQ(cx, S(16));
}
