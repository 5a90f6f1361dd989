// The four message boxes and the error tones, recorded through the modal seam.
#include <gtest/gtest.h>
#include <windows.h>
#include <atomic>
#include <functional>
#include "log/MessageBoxes.h"
#include "support/ModalRecorder.h"
#include "ui/Application.h"
#include "ui/Handles.h"

namespace {
class MessageBoxes : public ::testing::Test {
protected:
    // ShowInfo, ShowWarning and ShowError build their captions from the application title, so it
    // is fixed before each test. The expected "Vivorin Box Test - Warning" is this title plus a
    // suffix.
    void SetUp() override { Application->SetTitle(L"Vivorin Box Test"); }
    // GoogleTest builds a new fixture for each test, so the recorded boxes, tones and pauses of
    // one test do not reach the next.
    TModalRecorder recorder;
};

TEST_F(MessageBoxes, EachKindHasItsCaptionAndIcon)
{
    struct Case {
        std::function<void()> show;
        std::wstring caption;
        UINT flags;
    };
    // An empty caption falls back to the title alone, without a suffix even for a warning icon; a
    // caption of its own replaces the title.
    const Case cases[] = {
        {[] { ShowInfo(L"The program is already running!"); }, L"Vivorin Box Test", MB_ICONINFORMATION},
        {[] { ShowInfo(L"text", L"Own caption"); }, L"Own caption", MB_ICONINFORMATION},
        {[] { ShowWarning(L"text"); }, L"Vivorin Box Test - Warning", MB_ICONWARNING},
        {[] { ShowError(L"text"); }, L"Vivorin Box Test - Error", MB_ICONERROR},
        {[] { ShowMessageBox(L"text", L"", MB_ICONWARNING); }, L"Vivorin Box Test", MB_ICONWARNING},
    };
    for (const Case& c : cases) {
        // One recorder serves all the cases; without this the second case would already find two
        // boxes.
        recorder.Boxes.clear();
        c.show();
        ASSERT_EQ(recorder.Boxes.size(), 1u) << ::testing::PrintToString(c.caption);
        EXPECT_EQ(recorder.Boxes[0].Caption, c.caption);
        EXPECT_EQ(recorder.Boxes[0].Flags, c.flags);
    }
}

TEST_F(MessageBoxes, AnEmptyTextShowsNothing)
{
    // 0 is the id of no button (IDOK is 1), so a caller can tell that no box was shown.
    EXPECT_EQ(ShowMessageBox(L"", L"caption", MB_ICONERROR), 0);
    EXPECT_EQ(ShowInfo(L""), 0);
    ShowWarning(L"");
    ShowError(L"");
    EXPECT_TRUE(recorder.Boxes.empty());
}

TEST_F(MessageBoxes, ReturnsThePressedButton)
{
    EXPECT_EQ(ShowInfo(L"text"), IDOK);
}

TEST_F(MessageBoxes, CrlfMarkersInTheTextBecomeLineBreaksButNotInTheCaption)
{
    ShowMessageBox(L"First line CRLF second line", L"a CRLF b", MB_ICONINFORMATION);
    ASSERT_EQ(recorder.Boxes.size(), 1u);
    EXPECT_EQ(recorder.Boxes[0].Text, L"First line\r\nsecond line");
    EXPECT_EQ(recorder.Boxes[0].Caption, L"a CRLF b");
}

TEST_F(MessageBoxes, AnErrorReportAsksForAReportEvenForAnEmptyText)
{
    ShowErrorReport(L"", L"Setup");
    ASSERT_EQ(recorder.Boxes.size(), 1u);
    EXPECT_EQ(recorder.Boxes[0].Caption, L"Error in Setup");
    EXPECT_EQ(recorder.Boxes[0].Flags, static_cast<UINT>(MB_ICONERROR));
    EXPECT_EQ(recorder.Boxes[0].Text,
              L"\r\n\r\nPlease report this error to us and the exact steps to reproduce it and we will fix it.\r\n"
              L"Hint: press Control+C to copy this message to clipboard.");
}

// Frequency and milliseconds, in the order of the Beep hook's arguments and in the order of
// playing.
const std::vector<std::pair<DWORD, DWORD>> kTones{{700, 70}, {300, 300}};

TEST_F(MessageBoxes, ErrorBeepPlaysTwoTonesWithAPause)
{
    ErrorBeep();
    // ErrorBeep does not wait for its tones, so the recorder is read only after they have settled.
    ASSERT_TRUE(SettleErrorBeeps(5000));
    EXPECT_EQ(recorder.Tones, kTones);
    EXPECT_EQ(recorder.Pauses, std::vector<DWORD>{50});
}

// Several programs fail together: one pair of tones, and no caller waits for it. The first tone
// cannot end before every caller has gone on, so a caller held for the tones would stall it.
TEST_F(MessageBoxes, FailuresTogetherGiveOnePairWithoutHoldingTheCaller)
{
    // Manual reset: once set, the event stays set and lets the second tone through as well.
    const UniqueHandle callersDone(::CreateEventW(nullptr, TRUE, FALSE, nullptr));
    std::atomic<bool> callerHeld = false;
    TModalHooks& hooks = ModalHooks();
    // The recorder's own hook is copied into the lambda before the assignment replaces it, so the
    // tones are still recorded. The wait has a limit, so a caller that is held gives a failed
    // check and not a deadlock.
    hooks.Beep = [&, recording = hooks.Beep](DWORD frequency, DWORD milliseconds) {
        if (::WaitForSingleObject(callersDone.get(), 3000) != WAIT_OBJECT_0) callerHeld = true;
        recording(frequency, milliseconds);
    };
    for (int i = 0; i < 4; ++i) ErrorBeep();
    ::SetEvent(callersDone.get());
    // This wait also protects the locals: the hook refers to callersDone and callerHeld, which
    // must outlive the last tone.
    ASSERT_TRUE(SettleErrorBeeps(10000));
    EXPECT_FALSE(callerHeld);
    EXPECT_EQ(recorder.Tones, kTones);
    EXPECT_EQ(recorder.Pauses, std::vector<DWORD>{50});
}
}  // namespace
