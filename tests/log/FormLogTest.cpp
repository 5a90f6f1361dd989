/*
 * Drives the log window and its verbosity bar through real window handles and messages. A key
 * press moves the slider, whose change sets the linked log's level, rewrites the label and raises
 * OnVerbChanged, which both fixtures count. LogWindowTest builds the complete window, including
 * the Clear button and the box that lets errors open it. VerbosityBarTest puts a bar and a log on
 * a plain form, so that the order of linking, parenting and window creation can be varied.
 */
#include <windows.h>
#include <commctrl.h>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include "log/FormLog.h"
#include "support/ModalRecorder.h"
#include "support/Pump.h"
#include "ui/Application.h"
#include "ui/UiFixture.h"

namespace {

// The user's keys on the slider: the track bar moves and tells its parent as a drag would.
void PressKey(TTrackBar* trackBar, UINT key)
{
    ::SendMessageW(trackBar->Handle(), WM_KEYDOWN, key, 0);
    ::SendMessageW(trackBar->Handle(), WM_KEYUP, key, 0);
}

// Reads the caption from the label's window and not from a property, so it shows what the user
// would see.
std::wstring LabelText(TRichLogTrckbr* bar)
{
    // The label is the bar's first child.
    for (TControl* child : bar->Controls()) {
        if (auto* label = dynamic_cast<TLabel*>(child)) return ShownForm::WindowText(label->Handle());
    }
    // Matches no expected caption, so a missing label fails the comparison instead of crashing the
    // test.
    return L"<no label>";
}

class LogWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Application->Initialize();
        window = std::make_unique<TfrmLog>(nullptr);
        // Set before the handles are made, so an event raised while the window is being created is
        // counted as well; the first test expects none.
        window->trkLogVerb->OnVerbChanged = [this](TObject* sender) {
            EXPECT_EQ(sender, window->trkLogVerb);
            ++verbChanges;
        };
        // Creates the window without showing it, which the tests of hiding and opening rely on.
        window->HandleNeeded();
        PumpFor(10);
    }

    std::unique_ptr<TfrmLog> window;
    int verbChanges = 0;
};

TEST_F(LogWindowTest, StartsHiddenAtInfoLaidOutAsDesigned)
{
    EXPECT_FALSE(::IsWindowVisible(window->Handle()));
    EXPECT_EQ(window->Name(), L"frmLog");
    EXPECT_EQ(ShownForm::WindowText(window->Handle()), L"Log");
    EXPECT_EQ(window->ClientWidth(), 722);
    EXPECT_EQ(window->ClientHeight(), 515);
    // Compares the whole set, so an added minimize button would fail too.
    EXPECT_EQ(window->BorderIcons(), static_cast<TBorderIcons>(biSystemMenu | biMaximize));
    EXPECT_TRUE(::GetWindowLongW(window->Handle(), GWL_EXSTYLE) & WS_EX_LAYERED);

    EXPECT_EQ(ShownForm::WindowText(window->chkAutoOpen->Handle()), L"Show the log on error");
    EXPECT_TRUE(window->chkAutoOpen->Checked());
    EXPECT_EQ(ShownForm::WindowText(window->btnClear->Handle()), L"Clear");

    // Bottom row, right to left: the button at the edge, then the 260-wide bar.
    const RECT button = ShownForm::WindowRectInParent(window->btnClear->Handle());
    const RECT bar = ShownForm::WindowRectInParent(window->trkLogVerb->Handle());
    // The button keeps a gap of 3 pixels to the panel's edge.
    EXPECT_EQ(button.right, window->pnlBottom->ClientWidth() - 3);
    EXPECT_EQ(button.right - button.left, 68);
    EXPECT_EQ(bar.right - bar.left, 260);
    EXPECT_LT(bar.right, button.left);
    EXPECT_EQ(window->pnlBottom->Height(), 31);

    TTrackBar* slider = window->trkLogVerb->TrackBar;
    EXPECT_EQ(slider->Name(), L"VerbosityTrackbar");
    // Positions run from 0, Verbose, to 5, Errors; Info is 2.
    EXPECT_EQ(slider->Max(), 5);
    EXPECT_EQ(slider->Position(), 2);
    // Asks the control itself as well, since the property could hold 2 while the slider stood
    // elsewhere.
    EXPECT_EQ(::SendMessageW(slider->Handle(), TBM_GETPOS, 0, 0), 2);
    EXPECT_EQ(slider->Width(), 150);
    // The slider ends at the bar's right edge; with 150 of 260 pixels taken, at most 110 remain
    // for the label.
    EXPECT_EQ(ShownForm::WindowRectInParent(slider->Handle()).right, window->trkLogVerb->ClientWidth());
    EXPECT_EQ(LabelText(window->trkLogVerb), L"Log verbosity: Info");

    TRichLog* log = window->Log;
    EXPECT_EQ(log->Verbosity, lvInfos);
    EXPECT_EQ(log->Line(0), L"Log");
    EXPECT_TRUE(log->PlainText);
    EXPECT_EQ(log->Font().Name(), L"Tahoma");
    EXPECT_EQ(verbChanges, 0);
}

TEST_F(LogWindowTest, SliderSetsTheLogsVerbosity)
{
    TRichLog* log = window->Log;
    // The level is still Info, so this row is dropped when it is added.
    log->AddVerb(L"hidden verbose");
    PressKey(window->trkLogVerb->TrackBar, VK_END);
    EXPECT_EQ(log->Verbosity, lvErrors);
    EXPECT_EQ(LabelText(window->trkLogVerb), L"Log verbosity: Errors");
    // The jump from 2 to 5 is one change and raises one event, although a key down and a key up
    // were sent.
    EXPECT_EQ(verbChanges, 1);

    PressKey(window->trkLogVerb->TrackBar, VK_HOME);
    EXPECT_EQ(log->Verbosity, lvVerbose);
    EXPECT_EQ(LabelText(window->trkLogVerb), L"Log verbosity: Verbose");
    log->AddVerb(L"shown verbose");
    // What was filtered before does not come back.
    ASSERT_EQ(log->LineCount(), 2);
    // Row 0 is the "Log" line the window starts with.
    EXPECT_EQ(log->Line(1), L"shown verbose");
}

TEST_F(LogWindowTest, ClearEmptiesTheLogAndClosingHides)
{
    // Shown first, so that the hiding at the end is a real change.
    window->Show();
    PumpFor(10);
    window->Log->AddInfo(L"row");
    ::SendMessageW(window->btnClear->Handle(), BM_CLICK, 0, 0);
    // The starting "Log" line goes as well.
    EXPECT_EQ(window->Log->LineCount(), 0);
    EXPECT_EQ(window->Log->Text(), L"");

    ::SendMessageW(window->Handle(), WM_CLOSE, 0, 0);
    PumpFor(10);
    EXPECT_FALSE(::IsWindowVisible(window->Handle()));
    // Closing must not destroy the window: the handle is still there afterwards.
    EXPECT_NE(window->HandleIfAllocated(), nullptr);
}

// A watchdog logs every start and end for months: the window keeps the newest rows only, the
// oldest going a block at a time, and Clear still takes everything.
TEST_F(LogWindowTest, KeepsTheNewestThousandRowsInOrder)
{
    TRichLog* log = window->Log;
    ASSERT_EQ(log->MaxRows(), kLogWindowRows);
    // Just below the limit, at it, one above, and far enough above for many blocks to be dropped.
    for (const int added : {999, 1000, 1001, 5000}) {
        SCOPED_TRACE(testing::Message() << added << " rows added");
        ::SendMessageW(window->btnClear->Handle(), BM_CLICK, 0, 0);
        ASSERT_EQ(log->LineCount(), 0);
        for (int i = 1; i <= added; ++i) log->AddInfo(L"row " + std::to_wstring(i));
        const int kept = log->LineCount();
        if (added <= kLogWindowRows)
            EXPECT_EQ(kept, added);
        else
            EXPECT_GE(kept, kLogWindowRows * 9 / 10);
        // Above the limit the count varies, because rows leave in blocks: at most a tenth may be
        // missing from a full log.
        ASSERT_LE(kept, kLogWindowRows);
        // The newest, one after the other: the first kept row follows the last dropped.
        for (int row = 0; row < kept; ++row) {
            // If 950 of 5000 rows are kept, row 0 must be 5000 - 950 + 1 = "row 4051" and the last
            // one "row 5000".
            const std::wstring expected = L"row " + std::to_wstring(added - kept + 1 + row);
            if (log->Line(row) != expected) {
                ADD_FAILURE() << "row " << row << " of " << kept << " is not " << std::string(expected.begin(), expected.end());
                // One shifted row shifts all that follow, so the first mismatch is enough.
                break;
            }
        }
    }
    ::SendMessageW(window->btnClear->Handle(), BM_CLICK, 0, 0);
    EXPECT_EQ(log->LineCount(), 0);
    EXPECT_EQ(log->Text(), L"");
    // The log must still take rows after trimming and clearing, starting again at row 0.
    log->AddError(L"after clearing");
    EXPECT_EQ(log->LineCount(), 1);
    EXPECT_EQ(log->Line(0), L"after clearing");
}

TEST_F(LogWindowTest, AnErrorBringsTheWindowUpWhileTheBoxIsChecked)
{
    // Warnings do not open the window, even with the box checked.
    window->Log->AddWarn(L"a warning");
    EXPECT_FALSE(::IsWindowVisible(window->Handle()));
    window->Log->AddError(L"an error");
    EXPECT_TRUE(::IsWindowVisible(window->Handle()));

    // Hidden again, so that the second error would have something to show.
    window->Hide();
    ::SendMessageW(window->chkAutoOpen->Handle(), BM_CLICK, 0, 0);
    ASSERT_FALSE(window->chkAutoOpen->Checked());
    window->Log->AddError(L"another error");
    EXPECT_FALSE(::IsWindowVisible(window->Handle()));
}

class VerbosityBarTest : public ShownForm {
protected:
    void SetUp() override
    {
        ShownForm::SetUp();
        log = new TRichLog(form.get());
        log->SetParent(form.get());
        // The bar gets no parent here and so has no window yet; each test decides whether the log
        // is linked before that.
        bar = new TRichLogTrckbr(form.get());
        bar->OnVerbChanged = [this](TObject*) { ++verbChanges; };
    }

    TRichLog* log = nullptr;
    TRichLogTrckbr* bar = nullptr;
    int verbChanges = 0;
};

TEST_F(VerbosityBarTest, LinkingCopiesTheLevelWithoutAnEvent)
{
    bar->SetVerbosity(lvWarnings);
    bar->SetLog(log);
    // The level goes from the bar to the log, so a level set before linking is not lost.
    EXPECT_EQ(log->Verbosity, lvWarnings);
    EXPECT_EQ(verbChanges, 0);
}

TEST_F(VerbosityBarTest, FirstWindowPutsTheSliderOnInfoAndANewWindowAppliesIt)
{
    bar->SetVerbosity(lvWarnings);
    bar->SetLog(log);
    bar->SetParent(form.get());
    // Made while the creating mark is on: the slider shows Info, the log keeps its level.
    EXPECT_EQ(bar->TrackBar->Position(), 2);
    EXPECT_EQ(log->Verbosity, lvWarnings);
    EXPECT_EQ(verbChanges, 0);
    EXPECT_EQ(bar->Width(), 260);
    EXPECT_EQ(bar->Height(), 27);

    // Moves the log away from Info, so that the return to Info below can be seen.
    PressKey(bar->TrackBar, VK_END);
    ASSERT_EQ(log->Verbosity, lvErrors);
    ASSERT_EQ(verbChanges, 1);
    // The window made again: back to Info, and this time the log and the label follow.
    bar->SetParent(nullptr);
    // Losing the parent dropped the old window; this call makes a new one.
    bar->SetParent(form.get());
    EXPECT_EQ(bar->TrackBar->Position(), 2);
    EXPECT_EQ(log->Verbosity, lvInfos);
    EXPECT_EQ(LabelText(bar), L"Log verbosity: Info");
    // One event for the key and one for the new window.
    EXPECT_EQ(verbChanges, 2);
}

TEST_F(VerbosityBarTest, ChangeWithoutALogReportsAndStillApplies)
{
    // Must exist before the key press: it records the message box, which would otherwise wait for
    // a user.
    TModalRecorder recorder;
    bar->SetParent(form.get());
    PressKey(bar->TrackBar, VK_END);
    ASSERT_EQ(recorder.Boxes.size(), 1u);
    EXPECT_EQ(recorder.Boxes[0].Text, L"No log assigned!");
    // The mask leaves only the icon bits, so the box's buttons do not matter.
    EXPECT_EQ(recorder.Boxes[0].Flags & MB_ICONMASK, static_cast<UINT>(MB_ICONERROR));
    // The missing log is reported but stops nothing: the label changes and the event is raised.
    EXPECT_EQ(LabelText(bar), L"Log verbosity: Errors");
    EXPECT_EQ(verbChanges, 1);
}

}  // namespace
