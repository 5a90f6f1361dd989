// The popup menu: built from its items at each showing, the pick clicked after the menu is gone,
// and the tray icon that shows it on a right click as Windows asks of a tray menu.
#include <gtest/gtest.h>
#include <windows.h>
#include <memory>
#include <string>
#include <vector>
#include "support/ModalRecorder.h"
#include "support/Pump.h"
#include "ui/CoolTrayIcon.h"
#include "ui/MenuItem.h"
#include "ui/PopupMenu.h"

namespace {
// "Show" (default), a separator, "notepad.exe" with "Run now" and "Stop" (disabled), a disabled
// state line, "Exit"; every click noted by caption.
class PopupMenuTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        menu_ = std::make_unique<TPopupMenu>(nullptr);
        show_ = Add(menu_->Items(), L"Show Vivorin");
        show_->SetDefault(true);
        Add(menu_->Items(), L"-");
        program_ = Add(menu_->Items(), L"notepad.exe");
        runNow_ = Add(program_, L"Run now");
        stop_ = Add(program_, L"Stop");
        stop_->SetEnabled(false);
        state_ = Add(program_, L"not running");
        state_->SetEnabled(false);
        exit_ = Add(menu_->Items(), L"Exit");
    }

    TMenuItem* Add(TMenuItem* parent, const std::wstring& caption)
    {
        auto* item = new TMenuItem(menu_.get());
        item->SetCaption(caption);
        item->OnClick = [this](TObject* sender) {
            clicks_.push_back(static_cast<TMenuItem*>(sender)->Caption());
            // Clicked after the menu was destroyed, not from inside its modal loop.
            if (!recorder_.PopupMenus.empty()) {
                EXPECT_FALSE(::IsMenu(recorder_.PopupMenus.back().Menu));
            }
        };
        parent->Add(item);
        return item;
    }

    TModalRecorder recorder_;
    std::unique_ptr<TPopupMenu> menu_;
    TMenuItem *show_, *program_, *runNow_, *stop_, *state_, *exit_;
    std::vector<std::wstring> clicks_;
};

TEST_F(PopupMenuTest, ShowsTheItemsAsOnPopupLeftThemAndClicksThePickAfterTheMenuIsGone)
{
    // The owner brings the items up to date as the menu comes up.
    menu_->OnPopup = [&](TObject* sender) {
        EXPECT_EQ(sender, menu_.get());
        EXPECT_TRUE(recorder_.PopupMenus.empty()) << "fired after the menu was built";
        stop_->SetEnabled(true);
        state_->SetCaption(L"running since 14:03");
    };
    recorder_.PopupChoice = {L"notepad.exe", L"Stop"};
    const HWND owner = ::GetDesktopWindow();
    menu_->Popup(120, 80, owner);

    ASSERT_EQ(recorder_.PopupMenus.size(), 1u);
    const TRecordedPopupMenu& shown = recorder_.PopupMenus[0];
    EXPECT_EQ(shown.X, 120);
    EXPECT_EQ(shown.Y, 80);
    EXPECT_EQ(shown.Owner, owner);
    EXPECT_TRUE(shown.Flags & TPM_RETURNCMD) << "the pick must come back, not as a WM_COMMAND";
    ASSERT_EQ(shown.Items.size(), 4u);
    EXPECT_EQ(shown.Items[0].Text, L"Show Vivorin");
    EXPECT_TRUE(shown.Items[0].Default);
    EXPECT_TRUE(shown.Items[1].Separator);
    EXPECT_FALSE(shown.Items[3].Default);
    const std::vector<TRecordedMenuItem>& program = shown.Items[2].Items;
    ASSERT_EQ(program.size(), 3u);
    EXPECT_TRUE(program[1].Enabled);
    EXPECT_EQ(program[2].Text, L"running since 14:03");
    EXPECT_FALSE(program[2].Enabled);
    EXPECT_EQ(clicks_, std::vector<std::wstring>{L"Stop"});

    // Built anew each time: the next showing has what the items say then.
    menu_->OnPopup = nullptr;
    show_->SetDefault(false);
    exit_->SetDefault(true);
    recorder_.PopupChoice = {};
    menu_->Popup(0, 0, owner);
    ASSERT_EQ(recorder_.PopupMenus.size(), 2u);
    EXPECT_FALSE(recorder_.PopupMenus[1].Items[0].Default);
    EXPECT_TRUE(recorder_.PopupMenus[1].Items[3].Default);
    EXPECT_EQ(clicks_.size(), 1u) << "a dismissed menu clicks nothing";
}

struct PickCase {
    const char* name;
    std::vector<std::wstring> choice;
    std::vector<std::wstring> clicks;
};

class PopupPick : public PopupMenuTest, public ::testing::WithParamInterface<PickCase> {};

TEST_P(PopupPick, OnlyAnEnabledCommandIsClicked)
{
    recorder_.PopupChoice = GetParam().choice;
    menu_->Popup(10, 10, ::GetDesktopWindow());
    EXPECT_EQ(clicks_, GetParam().clicks);
}

INSTANTIATE_TEST_SUITE_P(Picks, PopupPick,
                         ::testing::Values(PickCase{"Default", {L"Show Vivorin"}, {L"Show Vivorin"}},
                                           PickCase{"InSubmenu", {L"notepad.exe", L"Run now"}, {L"Run now"}},
                                           PickCase{"Disabled", {L"notepad.exe", L"Stop"}, {}},
                                           PickCase{"StateLine", {L"notepad.exe", L"not running"}, {}},
                                           PickCase{"SubmenuItself", {L"notepad.exe"}, {}},
                                           PickCase{"Dismissed", {}, {}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PopupMenuTest, ChangesWhileTheMenuIsUp)
{
    // A state change reaches the live menu: "Stop", enabled meanwhile, can be picked.
    recorder_.PopupChoice = {L"notepad.exe", L"Stop"};
    recorder_.WhilePopupShows = [&] { stop_->SetEnabled(true); };
    menu_->Popup(0, 0, ::GetDesktopWindow());
    EXPECT_EQ(clicks_, std::vector<std::wstring>{L"Stop"});

    // An item removed (and another made, which may take its command) voids the pick.
    clicks_.clear();
    recorder_.PopupChoice = {L"Exit"};
    recorder_.WhilePopupShows = [&] {
        delete exit_;
        Add(menu_->Items(), L"Later");
    };
    menu_->Popup(0, 0, ::GetDesktopWindow());
    EXPECT_TRUE(clicks_.empty());

    // The menu freed while it is up: nothing is clicked and nothing touches it afterwards.
    recorder_.PopupChoice = {L"Show Vivorin"};
    recorder_.WhilePopupShows = [&] { menu_.reset(); };
    TPopupMenu* menu = menu_.get();
    menu->Popup(0, 0, ::GetDesktopWindow());
    EXPECT_TRUE(clicks_.empty());
}

TEST_F(PopupMenuTest, TheRealMenuComesUpAndGoesWithoutAPick)
{
    // Windows' own modal loop, ended from a timer inside it as a click elsewhere would.
    TModalHooksScope real(DefaultModalHooks());
    HWND owner = ::CreateWindowExW(0, L"STATIC", L"owner", WS_POPUP | WS_VISIBLE, 10, 10, 50, 50, nullptr, nullptr,
                                   nullptr, nullptr);
    ASSERT_TRUE(owner);
    ::SetForegroundWindow(owner);
    static bool sawMenu;
    sawMenu = false;
    const UINT_PTR timer = ::SetTimer(nullptr, 0, 200, [](HWND, UINT, UINT_PTR id, DWORD) {
        sawMenu = ::FindWindowW(L"#32768", nullptr) != nullptr;
        ::EndMenu();
    });
    menu_->Popup(100, 100, owner);
    ::KillTimer(nullptr, timer);
    ::DestroyWindow(owner);
    EXPECT_TRUE(sawMenu);
    EXPECT_TRUE(clicks_.empty());
    EXPECT_FALSE(menu_->Showing());
}

TEST_F(PopupMenuTest, TrayIconShowsItOnARightClickInFrontAndPostsANullMessageAfter)
{
    TCoolTrayIcon tray(nullptr);
    tray.ShowIcon();
    int leftClicks = 0;
    tray.OnClick = [&](TObject*) { ++leftClicks; };

    // Without a menu a right click does nothing; a left click never shows the menu.
    ::SendMessageW(tray.Handle(), TCoolTrayIcon::CallbackMessage, 1, WM_RBUTTONUP);
    tray.SetPopupMenu(menu_.get());
    ::SendMessageW(tray.Handle(), TCoolTrayIcon::CallbackMessage, 1, WM_LBUTTONUP);
    EXPECT_TRUE(recorder_.PopupMenus.empty());
    EXPECT_EQ(leftClicks, 1);

    int popups = 0;
    menu_->OnPopup = [&](TObject*) { ++popups; };
    ::SetCursorPos(300, 200);
    recorder_.PopupChoice = {L"Show Vivorin"};
    MSG pending;
    while (::PeekMessageW(&pending, tray.Handle(), WM_NULL, WM_NULL, PM_REMOVE)) {
    }
    // The mouse's right button, and the keyboard's menu as a newer callback version sends it.
    for (const UINT event : {WM_RBUTTONUP, WM_CONTEXTMENU}) {
        ::SendMessageW(tray.Handle(), TCoolTrayIcon::CallbackMessage, 1, event);
        const TRecordedPopupMenu& shown = recorder_.PopupMenus.back();
        EXPECT_EQ(shown.Owner, tray.Handle());
        EXPECT_EQ(shown.Foreground, tray.Handle()) << "its owner must be in front, or the menu stays up";
        EXPECT_EQ(shown.X, 300);
        EXPECT_EQ(shown.Y, 200);
        EXPECT_TRUE(::PeekMessageW(&pending, tray.Handle(), WM_NULL, WM_NULL, PM_REMOVE)) << "no WM_NULL after it";
    }
    EXPECT_EQ(recorder_.PopupMenus.size(), 2u);
    EXPECT_EQ(popups, 2);
    EXPECT_EQ(clicks_, (std::vector<std::wstring>{L"Show Vivorin", L"Show Vivorin"}));
    EXPECT_EQ(leftClicks, 1);
}

TEST_F(PopupMenuTest, AnExitThatFreesTheTrayIconAndTheMenuIsSafe)
{
    auto tray = std::make_unique<TCoolTrayIcon>(nullptr);
    tray->SetPopupMenu(menu_.get());
    bool exited = false;
    exit_->OnClick = [&](TObject*) {
        tray.reset();
        menu_.reset();
        exited = true;
    };
    recorder_.PopupChoice = {L"Exit"};
    ::SendMessageW(tray->Handle(), TCoolTrayIcon::CallbackMessage, 1, WM_RBUTTONUP);
    EXPECT_TRUE(exited);
    EXPECT_FALSE(tray);
}
}  // namespace
