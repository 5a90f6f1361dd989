/*
 * Drives the application object and the tray icon through their public calls and through window
 * messages, then compares what the objects report with what Windows or a recorder saw. The
 * application cases share the one global Application, so the fixture puts its window state and
 * title back after each case. The tray cases need no form: they build icons without an owner and
 * send the messages the shell would send. Where the shell itself would have to answer, the
 * notification calls are recorded and compared instead.
 */
#include <gtest/gtest.h>
#include "UiFixture.h"
#include "ui/ApplicationEvents.h"
#include "ui/CoolTrayIcon.h"
#include "support/ModalRecorder.h"
#include "support/Processes.h"

namespace {
// Application outlives a single case, so whatever a case changes on it must be undone here or the
// next case starts from it.
class ApplicationWindow : public ShownForm {
protected:
    void TearDown() override
    {
        // Two of the cases end minimised. Restoring is harmless after the title case, since a
        // restore while not minimised announces nothing.
        Application->Restore();
        Application->SetTitle(oldTitle_);
    }
    // Read while the fixture object is constructed, which is before the test body can set another
    // title.
    std::wstring oldTitle_ = Application->Title();
};

// The title is read back twice, from the window and from the object, so a value kept in one place
// and not passed to the other shows up.
TEST_F(ApplicationWindow, TitleIsTheApplicationWindowsText)
{
    Application->SetTitle(L"Zelmo Vivorin_");
    EXPECT_EQ(WindowText(Application->Handle()), L"Zelmo Vivorin_");
    EXPECT_EQ(Application->Title(), L"Zelmo Vivorin_");
}

// Counts the announcements rather than just checking the state: a real change of state must raise
// one event, and a repeated request none.
TEST_F(ApplicationWindow, MinimizeAndRestoreTheWholeApplication)
{
    // Local to the test body, so it is gone before TearDown restores the application, and its
    // handlers cannot run on dead counters.
    TApplicationEvents events(nullptr);
    int minimized = 0, restored = 0;
    events.OnMinimize = [&](TObject* sender) {
        ++minimized;
        EXPECT_EQ(sender, &events);
    };
    events.OnRestore = [&](TObject*) { ++restored; };

    Application->Minimize();
    PumpFor(20);
    EXPECT_EQ(minimized, 1);
    EXPECT_TRUE(::IsIconic(Application->Handle()));
    EXPECT_TRUE(Application->IsMinimized());
    // Windows hides the owned form with its minimised owner; Wine 8 leaves it on screen.
    if (!RunningUnderWine()) {
        EXPECT_FALSE(::IsWindowVisible(form->Handle()));
    }

    Application->Restore();
    PumpFor(20);
    EXPECT_EQ(restored, 1);
    EXPECT_FALSE(::IsIconic(Application->Handle()));
    EXPECT_TRUE(::IsWindowVisible(form->Handle()));
    Application->Restore();  // not minimised: nothing to announce
    EXPECT_EQ(restored, 1);

    // The system menu's Minimize on the application window goes the same way.
    ::SendMessageW(Application->Handle(), WM_SYSCOMMAND, SC_MINIMIZE, 0);
    // No pumping is needed here: SendMessageW returns after the window procedure has handled the
    // command.
    EXPECT_EQ(minimized, 2);
    EXPECT_TRUE(Application->IsMinimized());
    Application->Minimize();  // already minimised: nothing to announce
    EXPECT_EQ(minimized, 2);
}

// The counter lives outside the inner block, so a call to a handler that was wrongly kept would be
// counted instead of touching a dead variable.
TEST_F(ApplicationWindow, FreedEventsComponentHearsNoMore)
{
    int minimized = 0;
    {
        TApplicationEvents events(nullptr);
        events.OnMinimize = [&](TObject*) { ++minimized; };
    }
    Application->Minimize();
    EXPECT_EQ(minimized, 0);
}

// ---------------------------------------------------------------- tray icon

TEST(CoolTrayIcon, HiddenAtStartShownAndHiddenOnRequest)
{
    TCoolTrayIcon tray(nullptr);
    EXPECT_FALSE(tray.IconVisible());
    tray.ShowIcon();
    EXPECT_TRUE(tray.IconVisible());
    tray.SetHint(L"Vivorin");  // changing a shown icon keeps it shown
    EXPECT_TRUE(tray.IconVisible());
    EXPECT_TRUE(tray.HideIcon());
    EXPECT_FALSE(tray.IconVisible());
    EXPECT_TRUE(tray.HideIcon());  // hiding a hidden icon is no failure
}

// Plays the shell's part: the callback message carries the mouse message in its lParam. Of the
// four messages, the left button's release counts as the click and the double-click message as the
// double click; the right button and the mouse move must raise neither, hence one of each at the
// end.
TEST(CoolTrayIcon, LeftClickAndDoubleClickReachTheirEvents)
{
    TCoolTrayIcon tray(nullptr);
    tray.ShowIcon();
    int clicks = 0, doubleClicks = 0;
    tray.OnClick = [&](TObject* sender) {
        ++clicks;
        EXPECT_EQ(sender, &tray);
    };
    tray.OnDblClick = [&](TObject*) { ++doubleClicks; };

    ::SendMessageW(tray.Handle(), TCoolTrayIcon::CallbackMessage, 1, WM_LBUTTONUP);
    ::SendMessageW(tray.Handle(), TCoolTrayIcon::CallbackMessage, 1, WM_LBUTTONDBLCLK);
    ::SendMessageW(tray.Handle(), TCoolTrayIcon::CallbackMessage, 1, WM_RBUTTONUP);
    ::SendMessageW(tray.Handle(), TCoolTrayIcon::CallbackMessage, 1, WM_MOUSEMOVE);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(doubleClicks, 1);
}

// Three icons cover the three histories: shown, never shown, and shown then hidden. The first
// round records three calls, namely two additions and one deletion, and the icon that was never
// shown contributes none.
TEST(CoolTrayIcon, RestartedShellGetsTheShownIconBackAndNoHiddenOne)
{
    // Recorded: Wine need not show a notification area, and a real Explorer restart is no test.
    TModalRecorder recorder;
    // The shell broadcasts this registered message when it has created its taskbar; registering
    // the same text yields the same number, so the test can send it itself.
    const UINT taskbarCreated = ::RegisterWindowMessageW(L"TaskbarCreated");
    TCoolTrayIcon shown(nullptr);
    TCoolTrayIcon hidden(nullptr);
    TCoolTrayIcon hiddenAgain(nullptr);
    ASSERT_TRUE(shown.ShowIcon());
    ASSERT_TRUE(hiddenAgain.ShowIcon());
    ASSERT_TRUE(hiddenAgain.HideIcon());
    ASSERT_EQ(recorder.NotifyIcons.size(), 3u);
    // A copy, because the list it comes from is cleared before the comparison.
    const TRecordedNotifyIcon added = recorder.NotifyIcons[0];
    EXPECT_EQ(added.Message, static_cast<DWORD>(NIM_ADD));
    EXPECT_EQ(added.Window, shown.Handle());
    EXPECT_EQ(recorder.NotifyIcons[2].Message, static_cast<DWORD>(NIM_DELETE));
    recorder.NotifyIcons.clear();

    ::SendMessageW(shown.Handle(), taskbarCreated, 0, 0);
    ::SendMessageW(hidden.Handle(), taskbarCreated, 0, 0);
    ::SendMessageW(hiddenAgain.Handle(), taskbarCreated, 0, 0);
    // The same icon as before (window and ID name it), with its click messages.
    ASSERT_EQ(recorder.NotifyIcons.size(), 1u);
    // A reference into the recorder's list, which a further recorded call may reallocate. Its last
    // use must stay ahead of the HideIcon call below.
    const TRecordedNotifyIcon& readded = recorder.NotifyIcons[0];
    EXPECT_EQ(readded.Message, static_cast<DWORD>(NIM_ADD));
    EXPECT_EQ(readded.Window, shown.Handle());
    EXPECT_EQ(readded.Id, added.Id);
    EXPECT_EQ(readded.Flags, added.Flags);
    EXPECT_TRUE(readded.Flags & NIF_MESSAGE);
    EXPECT_EQ(readded.CallbackMessage, TCoolTrayIcon::CallbackMessage);
    EXPECT_TRUE(shown.IconVisible());
    EXPECT_FALSE(hidden.IconVisible());
    EXPECT_TRUE(shown.HideIcon());
}
}  // namespace
