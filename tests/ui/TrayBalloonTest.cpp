// Balloons from the tray icon, recorded: Wine shows no notification area to look at. A hidden
// icon comes for its balloons and goes after the last; texts are cut as the shell takes them.
#include <windows.h>
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "support/ModalRecorder.h"
#include "support/Pump.h"
#include "ui/CoolTrayIcon.h"
#include "ui/Dpi.h"
#include "ui/Handles.h"

namespace {
// Checks which notification calls the tray icon makes for its balloons and how it acts on the
// shell's answers. The recorder collects each call, so tests read flags, texts and the order of
// add, modify and delete from its list. This helper plays the shell's part by sending the icon's
// callback message to its window, with the report in lParam. Where no report comes, the hold time
// has to remove the icon, which needs the message pump to run. The remaining tests cover text
// limits, refusals and whether notifications are welcome at all.
void SendBalloonReport(const TCoolTrayIcon& tray, UINT report)
{
    ::SendMessageW(tray.Handle(), TCoolTrayIcon::CallbackMessage, 1, report);
}

// Gives 0 when the icon cannot be read, which no expected icon width matches.
int IconWidth(HICON icon)
{
    ICONINFO info{};
    if (!::GetIconInfo(icon, &info)) return 0;
    // GetIconInfo creates both bitmaps for the caller, who has to delete them; the wrappers hold
    // them until the function returns.
    const UniqueGdiObject color(info.hbmColor), mask(info.hbmMask);
    BITMAP bitmap{};
    ::GetObjectW(info.hbmColor ? info.hbmColor : info.hbmMask, sizeof(bitmap), &bitmap);
    // Width works for either bitmap. Height would not, because the mask of a monochrome icon
    // stacks two images and is twice as high.
    return bitmap.bmWidth;
}

TEST(TrayBalloon, ShownFromTheIconWithItsTipIconAndTheLargeIconOfTheDpi)
{
    TModalRecorder recorder;
    TCoolTrayIcon tray(nullptr);
    tray.SetHint(L"Vivorin - notepad.exe: running");
    ASSERT_TRUE(tray.ShowIcon());
    // Drops the record of ShowIcon, so that entry 0 below is the balloon's own call.
    recorder.NotifyIcons.clear();
    int clicks = 0;
    tray.OnBalloonClick = [&](TObject* sender) {
        ++clicks;
        EXPECT_EQ(sender, &tray);
    };

    ASSERT_TRUE(tray.ShowBalloon(L"Vivorin", L"notepad.exe was restarted"));
    ASSERT_EQ(recorder.NotifyIcons.size(), 1u);
    const TRecordedNotifyIcon& balloon = recorder.NotifyIcons[0];
    // The icon is already in the tray, so the balloon modifies it instead of adding a second one.
    EXPECT_EQ(balloon.Message, static_cast<DWORD>(NIM_MODIFY));
    EXPECT_EQ(balloon.Window, tray.Handle());
    EXPECT_EQ(balloon.Flags, static_cast<UINT>(NIF_MESSAGE | NIF_ICON | NIF_TIP | NIF_INFO));
    EXPECT_EQ(balloon.InfoTitle, L"Vivorin");
    EXPECT_EQ(balloon.Info, L"notepad.exe was restarted");
    EXPECT_EQ(balloon.Tip, L"Vivorin - notepad.exe: running");
    EXPECT_EQ(balloon.Icon, tray.Icon());
    EXPECT_EQ(balloon.InfoFlags, static_cast<DWORD>(NIIF_USER | NIIF_LARGE_ICON | NIIF_RESPECT_QUIET_TIME));
    ASSERT_NE(balloon.BalloonIcon, nullptr);
    EXPECT_EQ(IconWidth(balloon.BalloonIcon), SystemMetricForDpi(SM_CXICON, SystemDpi()));
    EXPECT_FALSE(tray.IconOnlyForBalloon());

    // An icon the user put in the tray stays when its balloons are gone.
    SendBalloonReport(tray, NIN_BALLOONTIMEOUT);
    SendBalloonReport(tray, NIN_BALLOONUSERCLICK);
    // Of the two reports only the user's click raises the event; the timeout does not.
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(tray.IconVisible());
    // Still the single balloon call, so neither report led to a delete.
    EXPECT_EQ(recorder.NotifyIcons.size(), 1u);
}

// Balloons are counted: each report accounts for one, and the icon leaves when none is
// outstanding. Every round shows two, so the first report must leave the icon and the second must
// remove it.
TEST(TrayBalloon, AHiddenIconComesForItsBalloonsAndGoesAfterTheLast)
{
    TModalRecorder recorder;
    TCoolTrayIcon tray(nullptr);
    int clicks = 0;
    tray.OnBalloonClick = [&](TObject*) { ++clicks; };

    // Gone when the shell reports its balloons timed out, clicked, or dropped.
    for (const UINT lastReport : {NIN_BALLOONTIMEOUT, NIN_BALLOONUSERCLICK, NIN_BALLOONHIDE}) {
        recorder.NotifyIcons.clear();
        ASSERT_TRUE(tray.ShowBalloon(L"Vivorin", L"notepad.exe failed to start"));
        ASSERT_TRUE(tray.ShowBalloon(L"Vivorin", L"calc.exe failed to start"));
        ASSERT_EQ(recorder.NotifyIcons.size(), 2u);
        EXPECT_EQ(recorder.NotifyIcons[0].Message, static_cast<DWORD>(NIM_ADD));
        EXPECT_TRUE(recorder.NotifyIcons[0].Flags & NIF_INFO);
        // The icon added for the first balloon is reused for the second.
        EXPECT_EQ(recorder.NotifyIcons[1].Message, static_cast<DWORD>(NIM_MODIFY));
        EXPECT_TRUE(tray.IconVisible());
        EXPECT_TRUE(tray.IconOnlyForBalloon());

        SendBalloonReport(tray, NIN_BALLOONTIMEOUT);
        EXPECT_TRUE(tray.IconVisible()) << lastReport;
        SendBalloonReport(tray, lastReport);
        EXPECT_FALSE(tray.IconVisible()) << lastReport;
        EXPECT_FALSE(tray.IconOnlyForBalloon());
        ASSERT_EQ(recorder.NotifyIcons.size(), 3u);
        EXPECT_EQ(recorder.NotifyIcons[2].Message, static_cast<DWORD>(NIM_DELETE));
    }
    // Counted over all three rounds: one of them ends with a click, while timeouts and hides do
    // not count.
    EXPECT_EQ(clicks, 1);
}

TEST(TrayBalloon, TheHoldEndsAnIconTheShellNeverReportedOnAndSparesOneInTheTray)
{
    TModalRecorder recorder;
    TCoolTrayIcon tray(nullptr);
    // Short enough for the test to wait out; the waits of 300 ms below cover three such periods.
    tray.BalloonHoldMilliseconds = 100;
    ASSERT_TRUE(tray.ShowBalloon(L"Vivorin", L"notepad.exe was restarted"));
    // No report is sent here, so the hold alone can take the icon away. The 3000 ms are an upper
    // limit, and the wait ends as soon as the icon is gone.
    EXPECT_TRUE(PumpUntil([&] { return !tray.IconVisible(); }, 3000));
    ASSERT_EQ(recorder.NotifyIcons.size(), 2u);
    EXPECT_EQ(recorder.NotifyIcons[1].Message, static_cast<DWORD>(NIM_DELETE));
    PumpFor(300);  // one-shot: nothing more
    EXPECT_EQ(recorder.NotifyIcons.size(), 2u);

    // Put in the tray while its balloon shows (the window was minimised): it stays.
    ASSERT_TRUE(tray.ShowBalloon(L"Vivorin", L"notepad.exe was restarted"));
    // Turns the balloon's temporary icon into a lasting one, after which neither the hold nor a
    // late report may remove it.
    tray.ShowIcon();
    EXPECT_FALSE(tray.IconOnlyForBalloon());
    PumpFor(300);
    SendBalloonReport(tray, NIN_BALLOONTIMEOUT);
    EXPECT_TRUE(tray.IconVisible());
    EXPECT_NE(recorder.NotifyIcons.back().Message, static_cast<DWORD>(NIM_DELETE));
}

TEST(TrayBalloon, TextsCutBetweenWholeCharactersToWhatTheShellTakes)
{
    TModalRecorder recorder;
    TCoolTrayIcon tray(nullptr);
    // One character outside the basic plane, which takes two wchar_t units on Windows.
    const std::wstring pair = L"\U0001F600";
    struct TCut {
        std::wstring Title, Text, ShownTitle, ShownText;
    };
    // The limits are 63 units for the title and 255 for the text, since the shell's buffers of 64
    // and 256 include the null. A longer title keeps 62 units plus the ellipsis. With 61 letters
    // before the pair, unit 62 would be half of it, so the pair goes and 61 letters plus the
    // ellipsis remain. With 60 letters the pair ends exactly at 62 and stays.
    const std::vector<TCut> cuts = {
        {std::wstring(63, L't'), std::wstring(255, L'x'), std::wstring(63, L't'), std::wstring(255, L'x')},
        {std::wstring(64, L't'), std::wstring(256, L'x'), std::wstring(62, L't') + L"\u2026",
         std::wstring(254, L'x') + L"\u2026"},
        // A pair where the cut falls goes whole.
        {std::wstring(61, L't') + pair + L"tt", std::wstring(253, L'x') + pair + L"xx",
         std::wstring(61, L't') + L"\u2026", std::wstring(253, L'x') + L"\u2026"},
        {std::wstring(60, L't') + pair + L"tt", std::wstring(252, L'x') + pair + L"xx",
         std::wstring(60, L't') + pair + L"\u2026", std::wstring(252, L'x') + pair + L"\u2026"},
    };
    for (const TCut& cut : cuts) {
        recorder.NotifyIcons.clear();
        ASSERT_TRUE(tray.ShowBalloon(cut.Title, cut.Text));
        ASSERT_FALSE(recorder.NotifyIcons.empty());
        // The latest entry is read because the first balloon adds the icon and later ones modify
        // it.
        EXPECT_EQ(recorder.NotifyIcons.back().InfoTitle, cut.ShownTitle);
        EXPECT_EQ(recorder.NotifyIcons.back().Info, cut.ShownText);
    }
}

TEST(TrayBalloon, NothingForAnEmptyTextOrARefusingShell)
{
    TModalRecorder recorder;
    TCoolTrayIcon tray(nullptr);
    EXPECT_FALSE(tray.ShowBalloon(L"Vivorin", L""));
    EXPECT_TRUE(recorder.NotifyIcons.empty());
    EXPECT_FALSE(tray.IconVisible());
    {
        // A copy of the hooks in force with one call replaced. The scope object installs it for
        // this block, so the refusal ends with the block.
        TModalHooks refusing = ModalHooks();
        refusing.ShellNotifyIcon = [](DWORD, NOTIFYICONDATAW&) { return FALSE; };
        TModalHooksScope scope(refusing);
        EXPECT_FALSE(tray.ShowBalloon(L"Vivorin", L"notepad.exe was restarted"));
    }
    // After a failed add the icon must not count as shown, or later balloons would try to modify
    // an icon the shell does not have.
    EXPECT_FALSE(tray.IconVisible());
    EXPECT_FALSE(tray.IconOnlyForBalloon());
}

TEST(TrayBalloon, NotificationsWelcomeOnlyWhenTheShellTakesThem)
{
    TModalRecorder recorder;
    const std::vector<std::pair<QUERY_USER_NOTIFICATION_STATE, bool>> states = {
        {QUNS_ACCEPTS_NOTIFICATIONS, true},  {QUNS_APP, true},
        {QUNS_NOT_PRESENT, false},           {QUNS_BUSY, false},
        {QUNS_RUNNING_D3D_FULL_SCREEN, false}, {QUNS_PRESENTATION_MODE, false},
        {QUNS_QUIET_TIME, false},
    };
    for (const auto& [state, welcome] : states) {
        recorder.NotificationState = state;
        EXPECT_EQ(TCoolTrayIcon::NotificationsWelcome(), welcome) << state;
    }
    // One query per call: the answer is asked for afresh each time and not kept.
    EXPECT_EQ(recorder.NotificationStateQueries, static_cast<int>(states.size()));
    // A shell that cannot tell silences nothing.
    recorder.NotificationState = QUNS_BUSY;
    // The state stays at busy, so the call can return true only by heeding the failed result and
    // ignoring the state.
    recorder.NotificationStateResult = E_FAIL;
    EXPECT_TRUE(TCoolTrayIcon::NotificationsWelcome());
}
}  // namespace
