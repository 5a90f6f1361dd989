#include <windows.h>
#include <memory>
#include <vector>
#include "UiFixture.h"
#include "ui/Action.h"
#include "ui/Edit.h"
#include "ui/Frame.h"
#include "ui/MainMenu.h"
#include "ui/MenuItem.h"
#include "ui/Panel.h"
#include "ui/Shape.h"
#include "ui/ToggleSwitch.h"

namespace {
class StoredControls : public ShownForm {
protected:
    template <class T>
    T* Place(TWinControl* parent, int left, int top, TComponent* owner = nullptr)
    {
        auto* control = new T(owner ? owner : form.get());
        control->SetParent(parent);
        control->SetBounds(left, top, control->Width(), control->Height());
        return control;
    }

    // The window's client area as it paints itself into a bitmap of ours.
    static COLORREF PaintedPixel(HWND hwnd, int x, int y)
    {
        RECT r{};
        ::GetClientRect(hwnd, &r);
        HDC screen = ::GetDC(nullptr);
        HDC dc = ::CreateCompatibleDC(screen);
        HBITMAP bitmap = ::CreateCompatibleBitmap(screen, r.right, r.bottom);
        ::ReleaseDC(nullptr, screen);
        HGDIOBJ old = ::SelectObject(dc, bitmap);
        ::SendMessageW(hwnd, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT);
        const COLORREF pixel = ::GetPixel(dc, x, y);
        ::SelectObject(dc, old);
        ::DeleteObject(bitmap);
        ::DeleteDC(dc);
        return pixel;
    }

    static bool NeedsPaint(HWND hwnd) { return ::GetUpdateRect(hwnd, nullptr, FALSE) != FALSE; }
};

TEST_F(StoredControls, ActionExecutesOnlyWhileEnabled)
{
    auto* action = new TAction(form.get());
    int runs = 0;
    EXPECT_FALSE(action->Execute());  // nothing to run
    action->OnExecute = [&](TObject* sender) {
        EXPECT_EQ(sender, action);
        ++runs;
    };
    EXPECT_TRUE(action->Execute());
    action->SetEnabled(false);
    EXPECT_FALSE(action->Execute());
    EXPECT_EQ(runs, 1);
    action->SetChecked(true);
    EXPECT_TRUE(action->Checked());
}

TEST_F(StoredControls, MenuItemStateReachesTheLiveMenuAndCommandsReachOnClick)
{
    auto* menu = new TMainMenu(form.get());
    auto* file = new TMenuItem(form.get());
    file->SetCaption(L"&File");
    auto* wrap = new TMenuItem(form.get());
    wrap->SetCaption(L"&Wrap lines");
    auto* quit = new TMenuItem(form.get());
    quit->SetCaption(L"&Quit");
    menu->Items()->Add(file);
    file->Add(wrap);
    file->Add(quit);
    EXPECT_NE(wrap->Command(), quit->Command());

    const int clientBefore = form->ClientHeight();
    form->SetMenu(menu);
    HMENU bar = ::GetMenu(form->Handle());
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar, menu->Handle());
    ASSERT_EQ(::GetMenuItemCount(bar), 1);
    HMENU popup = ::GetSubMenu(bar, 0);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(::GetMenuItemID(popup, 0), wrap->Command());
    EXPECT_LT(form->ClientHeight(), clientBefore);  // the bar takes room from the client area

    wrap->SetChecked(true);
    EXPECT_TRUE(::GetMenuState(popup, wrap->Command(), MF_BYCOMMAND) & MF_CHECKED);
    wrap->SetChecked(false);
    EXPECT_FALSE(::GetMenuState(popup, wrap->Command(), MF_BYCOMMAND) & MF_CHECKED);
    quit->SetEnabled(false);
    EXPECT_TRUE(::GetMenuState(popup, quit->Command(), MF_BYCOMMAND) & MF_GRAYED);
    quit->SetEnabled(true);

    // What Windows sends when the user picks an item.
    std::vector<TObject*> clicked;
    wrap->OnClick = [&](TObject* sender) { clicked.push_back(sender); };
    quit->OnClick = [&](TObject* sender) { clicked.push_back(sender); };
    ::SendMessageW(form->Handle(), WM_COMMAND, MAKEWPARAM(quit->Command(), 0), 0);
    ::PostMessageW(form->Handle(), WM_COMMAND, MAKEWPARAM(wrap->Command(), 0), 0);
    PumpFor(20);
    EXPECT_EQ(clicked, (std::vector<TObject*>{quit, wrap}));

    // An item added later is on the bar at once, in the state it already has.
    auto* extra = new TMenuItem(form.get());
    extra->SetCaption(L"E&xtra");
    extra->SetChecked(true);
    file->Add(extra);
    popup = ::GetSubMenu(::GetMenu(form->Handle()), 0);
    ASSERT_EQ(::GetMenuItemCount(popup), 3);
    EXPECT_TRUE(::GetMenuState(popup, extra->Command(), MF_BYCOMMAND) & MF_CHECKED);

    // A freed item leaves the menu; a freed menu leaves the form.
    TComponent::Free(quit);
    EXPECT_EQ(::GetMenuItemCount(::GetSubMenu(::GetMenu(form->Handle()), 0)), 2);
    TComponent::Free(menu);
    EXPECT_EQ(form->Menu(), nullptr);
    EXPECT_EQ(::GetMenu(form->Handle()), nullptr);
}

TEST_F(StoredControls, FrameOwnsItsControlsAndTheirNotificationsReachThem)
{
    auto* frame = Place<TFrame>(form.get(), 10, 10);
    frame->SetName(L"FrameOptions");
    auto* panel = Place<TPanel>(frame, 0, 0, frame);
    auto* edit = Place<TEdit>(panel, 10, 10, frame);
    edit->SetName(L"edtName");

    EXPECT_EQ(edit->Owner(), frame);
    EXPECT_EQ(edit->Parent(), panel);
    EXPECT_EQ(frame->FindComponent(L"edtName"), edit);
    EXPECT_EQ(form->FindComponent(L"edtName"), nullptr);
    EXPECT_EQ(::GetParent(::GetParent(panel->Handle())), form->Handle());

    int changes = 0;
    edit->OnChange = [&](TObject*) { ++changes; };
    ::SendMessageW(edit->Handle(), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"typed"));
    EXPECT_EQ(changes, 1);

    HWND editWindow = edit->Handle();
    TComponent::Free(frame);
    EXPECT_FALSE(::IsWindow(editWindow));
    EXPECT_EQ(form->ComponentCount(), 0);
}

TEST_F(StoredControls, ShapePaintsWithItsBrushAndRepaintsWhenItChanges)
{
    auto* shape = Place<TShape>(form.get(), 10, 10);
    shape->SetBounds(10, 10, 60, 40);
    ::UpdateWindow(shape->Handle());
    EXPECT_FALSE(NeedsPaint(shape->Handle()));
    EXPECT_EQ(PaintedPixel(shape->Handle(), 30, 20), RGB(255, 255, 255));  // the default brush
    EXPECT_EQ(PaintedPixel(shape->Handle(), 0, 20), RGB(0, 0, 0));        // the outline

    shape->Brush().SetColor(clRed);
    EXPECT_TRUE(NeedsPaint(shape->Handle()));
    ::UpdateWindow(shape->Handle());
    EXPECT_EQ(PaintedPixel(shape->Handle(), 30, 20), RGB(255, 0, 0));

    // A circle leaves the corners to the background.
    shape->SetShape(stCircle);
    EXPECT_TRUE(NeedsPaint(shape->Handle()));
    EXPECT_EQ(PaintedPixel(shape->Handle(), 30, 20), RGB(255, 0, 0));
    EXPECT_EQ(PaintedPixel(shape->Handle(), 1, 1), ::GetSysColor(COLOR_BTNFACE));

    shape->Brush().SetStyle(bsClear);
    EXPECT_EQ(PaintedPixel(shape->Handle(), 30, 20), ::GetSysColor(COLOR_BTNFACE));
}

TEST_F(StoredControls, ToggleSwitchFlipsOnClickAndSpaceAndFiresOnClickOnEveryChange)
{
    auto* toggle = Place<TToggleSwitch>(form.get(), 10, 10);
    std::vector<TToggleSwitchState> seen;
    toggle->OnClick = [&](TObject*) { seen.push_back(toggle->State()); };
    HWND hwnd = toggle->Handle();
    const LPARAM inside = MAKELPARAM(10, 10);

    ::SendMessageW(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, inside);
    ::SendMessageW(hwnd, WM_LBUTTONUP, 0, inside);
    EXPECT_EQ(toggle->State(), tssOn);
    ::SendMessageW(hwnd, WM_KEYDOWN, VK_SPACE, 0);
    EXPECT_EQ(toggle->State(), tssOff);

    // Released outside the switch: no change.
    ::SendMessageW(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, inside);
    ::SendMessageW(hwnd, WM_LBUTTONUP, 0, MAKELPARAM(500, 10));
    EXPECT_EQ(toggle->State(), tssOff);

    toggle->SetState(tssOn);
    toggle->SetState(tssOn);  // no change, no event
    EXPECT_EQ(seen, (std::vector<TToggleSwitchState>{tssOn, tssOff, tssOn}));

    // A disabled switch still gets sent messages; it must not flip.
    toggle->SetEnabled(false);
    ::SendMessageW(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, inside);
    ::SendMessageW(hwnd, WM_LBUTTONUP, 0, inside);
    ::SendMessageW(hwnd, WM_KEYDOWN, VK_SPACE, 0);
    EXPECT_EQ(toggle->State(), tssOn);
    EXPECT_EQ(seen.size(), 3u);
}
}  // namespace
