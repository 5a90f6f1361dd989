/*
 * Drives a form through its own setters and through plain Win32 calls, then compares what the
 * object reports with what its real window shows. ShownForm supplies the form and the message
 * pump. Two suites derive from it to run one test body over a table of cases, and the other tests
 * use it directly under the alias Form. Between them they cover sizes and limits, window styles,
 * snapping, the form's lifetime and its hint tool tips.
 */
#include <gtest/gtest.h>
#include <algorithm>
#include "UiFixture.h"
#include <commctrl.h>
#include "ui/Button.h"
#include "ui/Screen.h"

namespace {
using Form = ShownForm;

struct ClientSizeCase {
    const char* name;
    TFormBorderStyle border;
    int width, height;
};
// GoogleTest finds this overload by argument type and prints the case's name in a failure instead
// of the struct's raw bytes.
void PrintTo(const ClientSizeCase& c, std::ostream* os) { *os << c.name; }

class FormClientSize : public ShownForm, public ::testing::WithParamInterface<ClientSizeCase> {};

TEST_P(FormClientSize, GivesExactlyThatClientRect)
{
    form->SetBorderStyle(GetParam().border);
    form->SetClientSize(GetParam().width, GetParam().height);
    // Queued messages are handled first, so the sizes read below are the settled ones.
    PumpFor(10);
    RECT client{};
    ::GetClientRect(form->Handle(), &client);
    EXPECT_EQ(client, (RECT{0, 0, GetParam().width, GetParam().height}));
    EXPECT_EQ(form->ClientWidth(), GetParam().width);
    EXPECT_EQ(form->ClientHeight(), GetParam().height);
    // The object knows the window's outer size.
    RECT outer{};
    ::GetWindowRect(form->Handle(), &outer);
    EXPECT_EQ(form->Width(), outer.right - outer.left);
    EXPECT_EQ(form->Height(), outer.bottom - outer.top);
}

// The frame around the client area depends on the border style, so one client size needs a
// different outer size for each style. The names become part of the test names, where GoogleTest
// takes only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Table, FormClientSize,
                         ::testing::Values(ClientSizeCase{"Sizeable", bsSizeable, 504, 223},
                                           ClientSizeCase{"Single", bsSingle, 300, 100},
                                           ClientSizeCase{"Dialog", bsDialog, 250, 180},
                                           ClientSizeCase{"ToolWindow", bsToolWindow, 200, 90}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Form, ConstraintsLimitTheSize)
{
    form->Constraints.MinWidth = 520;
    form->Constraints.MinHeight = 210;
    form->Constraints.MaxWidth = 900;

    // What Windows asks while the user drags the border.
    MINMAXINFO info{};
    ::SendMessageW(form->Handle(), WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
    // The structure was sent zeroed, so these values can only come from the handling of the
    // message.
    EXPECT_EQ(info.ptMinTrackSize.x, 520);
    EXPECT_EQ(info.ptMinTrackSize.y, 210);
    EXPECT_EQ(info.ptMaxTrackSize.x, 900);

    // Windows applies the same limits when a program sizes the window.
    ::SetWindowPos(form->Handle(), nullptr, 0, 0, 100, 100, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    RECT r{};
    ::GetWindowRect(form->Handle(), &r);
    EXPECT_EQ(r.right - r.left, 520);
    EXPECT_EQ(r.bottom - r.top, 210);
    EXPECT_EQ(form->Width(), 520);
    EXPECT_EQ(form->Height(), 210);

    // The width of 2000 is cut to the maximum of 900. The height of 300 is above the minimum of
    // 210 and no MaxHeight is set here, so it stays.
    form->SetBounds(form->Left(), form->Top(), 2000, 300);
    EXPECT_EQ(form->Width(), 900);
    EXPECT_EQ(form->Height(), 300);
}

TEST_F(Form, BorderIconsAndDoubleBufferingShapeTheWindowStyles)
{
    // Both lambdas ask for the handle on each call, so they read the current window even if a
    // restyling makes a new one.
    auto style = [&] { return static_cast<DWORD>(::GetWindowLongW(form->Handle(), GWL_STYLE)); };
    auto exStyle = [&] { return static_cast<DWORD>(::GetWindowLongW(form->Handle(), GWL_EXSTYLE)); };
    EXPECT_TRUE(style() & WS_MAXIMIZEBOX);

    // The set replaces the earlier one: the maximize box is not in it and goes, the two named
    // icons stay.
    form->SetBorderIcons(biSystemMenu | biMinimize);
    EXPECT_FALSE(style() & WS_MAXIMIZEBOX);
    EXPECT_TRUE(style() & WS_MINIMIZEBOX);
    EXPECT_TRUE(style() & WS_SYSMENU);
    EXPECT_TRUE(::IsWindowVisible(form->Handle()));  // restyling keeps it on screen

    EXPECT_FALSE(exStyle() & WS_EX_COMPOSITED);
    form->SetDoubleBuffered(true);
    EXPECT_TRUE(exStyle() & WS_EX_COMPOSITED);
    form->SetDoubleBuffered(false);
    EXPECT_FALSE(exStyle() & WS_EX_COMPOSITED);

    // Set before the window exists, the styles are there from the start.
    TForm early(nullptr);
    // The window is first asked for by Handle() below, so the form has to remember both settings
    // and apply them when it creates it.
    early.SetBorderIcons(biSystemMenu);
    early.SetDoubleBuffered(true);
    EXPECT_FALSE(::GetWindowLongW(early.Handle(), GWL_STYLE) & (WS_MAXIMIZEBOX | WS_MINIMIZEBOX));
    EXPECT_TRUE(::GetWindowLongW(early.Handle(), GWL_EXSTYLE) & WS_EX_COMPOSITED);
}

enum TEdge { edLeft, edRight, edTop, edBottom };

struct SnapCase {
    const char* name;
    bool snap;
    TEdge edge;
    // A negative gap puts the window past the edge, partly outside the work area.
    int gap;      // the requested distance of the window from that edge of the work area
    // 0 where the window snaps, otherwise the same as gap.
    int wantGap;  // the distance it ends up with
};
void PrintTo(const SnapCase& c, std::ostream* os) { *os << c.name; }

class FormSnap : public ShownForm, public ::testing::WithParamInterface<SnapCase> {};

TEST_P(FormSnap, MovedWindowSnapsToTheWorkAreaEdgeWithinTheBuffer)
{
    const SnapCase& c = GetParam();
    form->ScreenSnap = c.snap;
    // The limit is inclusive: a gap of 4 still ends at 0, a gap of 5 stays 5.
    form->SnapBuffer = 4;
    // The first member is cbSize. GetMonitorInfoW fails unless it holds the structure's size.
    MONITORINFO mi{sizeof(mi)};
    ASSERT_TRUE(::GetMonitorInfoW(::MonitorFromWindow(form->Handle(), MONITOR_DEFAULTTONEAREST), &mi));
    const RECT area = mi.rcWork;
    RECT r{};
    ::GetWindowRect(form->Handle(), &r);
    const int w = r.right - r.left, h = r.bottom - r.top;
    // The window's top-left corner for a gap to the edge; 100 px from the other edges.
    auto corner = [&](int gap) -> POINT {
        switch (c.edge) {
        case edLeft: return {area.left + gap, area.top + 100};
        // With area.right 1920 and a window 400 wide, a gap of 3 asks for left 1517, and snapping
        // ends at 1520.
        case edRight: return {area.right - w - gap, area.top + 100};
        case edTop: return {area.left + 100, area.top + gap};
        default: return {area.left + 100, area.bottom - h - gap};
        }
    };

    const POINT to = corner(c.gap);
    ::SetWindowPos(form->Handle(), nullptr, to.x, to.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    ::GetWindowRect(form->Handle(), &r);
    // The same lambda turns the wanted gap into a corner. The other coordinate is 100 px from its
    // edge, far outside the buffer, so it must come back unchanged.
    const POINT want = corner(c.wantGap);
    EXPECT_EQ(r.left, want.x);
    EXPECT_EQ(r.top, want.y);
    // Snapping shifts the window as a whole; moving only the near edge would change the width.
    EXPECT_EQ(r.right - r.left, w);
    EXPECT_EQ(form->Left(), r.left);
    EXPECT_EQ(form->Top(), r.top);
}

INSTANTIATE_TEST_SUITE_P(Table, FormSnap,
                         ::testing::Values(SnapCase{"LeftWithin", true, edLeft, 3, 0},
                                           SnapCase{"LeftOnTheBuffer", true, edLeft, 4, 0},
                                           SnapCase{"LeftJustOutside", true, edLeft, 5, 5},
                                           SnapCase{"LeftFar", true, edLeft, 20, 20},
                                           SnapCase{"LeftBeyondTheEdge", true, edLeft, -3, 0},
                                           SnapCase{"RightWithin", true, edRight, 3, 0},
                                           SnapCase{"RightFar", true, edRight, 20, 20},
                                           SnapCase{"TopWithin", true, edTop, 2, 0},
                                           SnapCase{"BottomWithin", true, edBottom, 3, 0},
                                           SnapCase{"SnapOff", false, edLeft, 3, 3}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Form, BelongsToTheApplicationWindowAndTheScreenWhileItLives)
{
    EXPECT_EQ(::GetWindow(form->Handle(), GW_OWNER), Application->Handle());
    const auto& forms = Screen->CustomForms();
    EXPECT_NE(std::find(forms.begin(), forms.end(), form.get()), forms.end());

    TForm* second = new TForm(nullptr);
    EXPECT_EQ(Screen->CustomForms().back(), second);
    // Taken before the delete, because afterwards the form can no longer be asked which window it
    // had.
    HWND hwnd = second->Handle();
    delete second;
    // Only the pointer's value is compared here; the deleted form is not touched.
    EXPECT_EQ(std::find(forms.begin(), forms.end(), second), forms.end());
    EXPECT_FALSE(::IsWindow(hwnd));
}

TEST_F(Form, OnDestroyRunsWhileItsControlsStillExist)
{
    auto* other = new TForm(nullptr);
    auto* button = new TButton(other);
    button->SetParent(other);
    button->SetCaption(L"Run now");
    std::wstring seen;
    // The text is read from the button's window, so the handler needs both the button object and
    // its window alive when it runs.
    other->OnDestroy = [&](TObject*) { seen = WindowText(button->Handle()); };
    TComponent::Free(other);
    EXPECT_EQ(seen, L"Run now");
}
TEST_F(Form, HintsShowAsOneToolTipPerControlWhileTheFormShowsHints)
{
    auto hintText = [&](TWinControl* control) {
        wchar_t text[256] = {};
        TTTOOLINFOW info{sizeof(info)};
        // The tool tip identifies a tool by hwnd and uId together: the form's window and, as the
        // ID, the control's own handle. A query with another pair would not find the tool.
        info.hwnd = form->Handle();
        info.uId = reinterpret_cast<UINT_PTR>(control->Handle());
        info.lpszText = text;
        ::SendMessageW(form->ToolTipHandle(), TTM_GETTEXTW, 256, reinterpret_cast<LPARAM>(&info));
        return std::wstring(text);
    };
    auto toolCount = [&] { return ::SendMessageW(form->ToolTipHandle(), TTM_GETTOOLCOUNT, 0, 0); };

    // The button's own ShowHint is left alone until later, so its first tool depends on this
    // setting reaching it from the form.
    form->SetShowHint(true);
    auto* button = new TButton(form.get());
    button->SetParent(form.get());
    button->SetHint(L"Start the program now");
    ASSERT_NE(form->ToolTipHandle(), nullptr);
    EXPECT_EQ(toolCount(), 1);
    EXPECT_EQ(hintText(button), L"Start the program now");

    button->SetHint(L"Changed");
    // Still one: the new text goes into the existing tool instead of adding a second.
    EXPECT_EQ(toolCount(), 1);
    EXPECT_EQ(hintText(button), L"Changed");

    // A control that does not show hints has no tool.
    button->SetShowHint(false);
    EXPECT_EQ(toolCount(), 0);
    button->SetShowHint(true);
    // The hint is not set again, so the tool returns from what the button kept.
    EXPECT_EQ(toolCount(), 1);
    delete button;
    // A tool left behind would name a window that no longer exists.
    EXPECT_EQ(toolCount(), 0);
}
}  // namespace
