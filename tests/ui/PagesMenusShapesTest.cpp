/*
 * Drives actions, menus, frames, shapes, toggle switches, page controls and splitters on a live
 * form, and compares what the objects report with what Windows holds for the same handles. Input
 * comes as window messages, most of them sent and so handled before the next line; posted messages
 * and those a control may pass on need the message pump first. A shared fixture places controls
 * and reads painted pixels from a bitmap, so those colours do not depend on what covers the
 * window. The splitter test runs from a table of drags with the expected sizes.
 */
#include <windows.h>
#include <commctrl.h>
#include <memory>
#include <vector>
#include "UiFixture.h"
#include "ui/Action.h"
#include "ui/Edit.h"
#include "ui/Frame.h"
#include "ui/MainMenu.h"
#include "ui/MenuItem.h"
#include "ui/PageControl.h"
#include "ui/Panel.h"
#include "ui/Shape.h"
#include "ui/Splitter.h"
#include "ui/TabSheet.h"
#include "ui/ToggleSwitch.h"

namespace {
class PagesMenusShapes : public ShownForm {
protected:
    // Owner and parent are separate: the parent holds the window, while the owner frees the
    // control, and is the form unless another is given. Only the position is set; the control
    // keeps the size it was made with.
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
        // Made to match the screen, not the memory DC: a new memory DC holds a monochrome bitmap,
        // and a bitmap matching that would lose the colours.
        HBITMAP bitmap = ::CreateCompatibleBitmap(screen, r.right, r.bottom);
        ::ReleaseDC(nullptr, screen);
        // The old bitmap is kept so that ours can be selected out again before it is deleted; GDI
        // does not delete a bitmap that is still selected into a DC.
        HGDIOBJ old = ::SelectObject(dc, bitmap);
        ::SendMessageW(hwnd, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT);
        const COLORREF pixel = ::GetPixel(dc, x, y);
        ::SelectObject(dc, old);
        ::DeleteObject(bitmap);
        ::DeleteDC(dc);
        return pixel;
    }

    // With no rectangle asked for and no erasing, this only reports whether an update region is
    // pending and leaves it as it was.
    static bool NeedsPaint(HWND hwnd) { return ::GetUpdateRect(hwnd, nullptr, FALSE) != FALSE; }
};

TEST_F(PagesMenusShapes, ActionExecutesOnlyWhileEnabled)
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
    // Set while the action is disabled: the checked state does not depend on the enabled one.
    action->SetChecked(true);
    EXPECT_TRUE(action->Checked());
}

TEST_F(PagesMenusShapes, MenuItemStateReachesTheLiveMenuAndCommandsReachOnClick)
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
    // WM_COMMAND carries nothing but this number to tell the items apart.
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
    // Enabled again, so that the click below reaches an item that can be picked.
    quit->SetEnabled(true);

    // What Windows sends when the user picks an item.
    std::vector<TObject*> clicked;
    wrap->OnClick = [&](TObject* sender) { clicked.push_back(sender); };
    quit->OnClick = [&](TObject* sender) { clicked.push_back(sender); };
    ::SendMessageW(form->Handle(), WM_COMMAND, MAKEWPARAM(quit->Command(), 0), 0);
    ::PostMessageW(form->Handle(), WM_COMMAND, MAKEWPARAM(wrap->Command(), 0), 0);
    // The command for quit was sent and is already handled; the one for wrap was posted and waits
    // in the queue until this pump. Hence the order quit, wrap below.
    PumpFor(20);
    EXPECT_EQ(clicked, (std::vector<TObject*>{quit, wrap}));

    // An item added later is on the bar at once, in the state it already has.
    auto* extra = new TMenuItem(form.get());
    extra->SetCaption(L"E&xtra");
    extra->SetChecked(true);
    file->Add(extra);
    // Fetched again, so the checks do not rely on the earlier popup handle surviving the addition.
    popup = ::GetSubMenu(::GetMenu(form->Handle()), 0);
    ASSERT_EQ(::GetMenuItemCount(popup), 3);
    EXPECT_TRUE(::GetMenuState(popup, extra->Command(), MF_BYCOMMAND) & MF_CHECKED);

    // A freed item leaves the menu; a freed menu leaves the form.
    TComponent::Free(quit);
    // Three items less quit leaves wrap and extra.
    EXPECT_EQ(::GetMenuItemCount(::GetSubMenu(::GetMenu(form->Handle()), 0)), 2);
    TComponent::Free(menu);
    EXPECT_EQ(form->Menu(), nullptr);
    EXPECT_EQ(::GetMenu(form->Handle()), nullptr);
}

TEST_F(PagesMenusShapes, FrameOwnsItsControlsAndTheirNotificationsReachThem)
{
    auto* frame = Place<TFrame>(form.get(), 10, 10);
    frame->SetName(L"FrameOptions");
    auto* panel = Place<TPanel>(frame, 0, 0, frame);
    auto* edit = Place<TEdit>(panel, 10, 10, frame);
    edit->SetName(L"edtName");

    EXPECT_EQ(edit->Owner(), frame);
    EXPECT_EQ(edit->Parent(), panel);
    EXPECT_EQ(frame->FindComponent(L"edtName"), edit);
    // The form owns the frame but not the edit, and its search does not go down into the frame's
    // components.
    EXPECT_EQ(form->FindComponent(L"edtName"), nullptr);
    // Two steps up: from the panel to the frame's window, and from there to the form.
    EXPECT_EQ(::GetParent(::GetParent(panel->Handle())), form->Handle());

    int changes = 0;
    edit->OnChange = [&](TObject*) { ++changes; };
    ::SendMessageW(edit->Handle(), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"typed"));
    // A single-line edit reports the new text to its parent window, here the panel, so the count
    // rises only if the notification finds its way back to the edit.
    EXPECT_EQ(changes, 1);

    // Saved first, because freeing the frame destroys the edit object that would be asked for it.
    HWND editWindow = edit->Handle();
    TComponent::Free(frame);
    EXPECT_FALSE(::IsWindow(editWindow));
    // The frame was the only component the form owned; panel and edit went with their owner, the
    // frame.
    EXPECT_EQ(form->ComponentCount(), 0);
}

TEST_F(PagesMenusShapes, ShapePaintsWithItsBrushAndRepaintsWhenItChanges)
{
    auto* shape = Place<TShape>(form.get(), 10, 10);
    shape->SetBounds(10, 10, 60, 40);
    ::UpdateWindow(shape->Handle());
    EXPECT_FALSE(NeedsPaint(shape->Handle()));
    // The middle of the 60 x 40 shape, well away from the outline.
    EXPECT_EQ(PaintedPixel(shape->Handle(), 30, 20), RGB(255, 255, 255));  // the default brush
    EXPECT_EQ(PaintedPixel(shape->Handle(), 0, 20), RGB(0, 0, 0));        // the outline

    shape->Brush().SetColor(clRed);
    // The UpdateWindow above left nothing to paint, so a pending region can only come from the
    // colour change.
    EXPECT_TRUE(NeedsPaint(shape->Handle()));
    ::UpdateWindow(shape->Handle());
    EXPECT_EQ(PaintedPixel(shape->Handle(), 30, 20), RGB(255, 0, 0));

    // A circle leaves the corners to the background.
    shape->SetShape(stCircle);
    EXPECT_TRUE(NeedsPaint(shape->Handle()));
    EXPECT_EQ(PaintedPixel(shape->Handle(), 30, 20), RGB(255, 0, 0));
    EXPECT_EQ(PaintedPixel(shape->Handle(), 1, 1), ::GetSysColor(COLOR_BTNFACE));

    shape->Brush().SetStyle(bsClear);
    // Without a filling brush even the middle shows the background.
    EXPECT_EQ(PaintedPixel(shape->Handle(), 30, 20), ::GetSysColor(COLOR_BTNFACE));
}

TEST_F(PagesMenusShapes, ToggleSwitchFlipsOnClickAndSpaceAndFiresOnClickOnEveryChange)
{
    auto* toggle = Place<TToggleSwitch>(form.get(), 10, 10);
    std::vector<TToggleSwitchState> seen;
    // Notes the state as the handler sees it, so the list below also proves that the state changes
    // before the event fires.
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
    // Three entries for the click, the space key and the first SetState; the release outside and
    // the repeated SetState add none.
    EXPECT_EQ(seen, (std::vector<TToggleSwitchState>{tssOn, tssOff, tssOn}));

    // A disabled switch still gets sent messages; it must not flip.
    toggle->SetEnabled(false);
    ::SendMessageW(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, inside);
    ::SendMessageW(hwnd, WM_LBUTTONUP, 0, inside);
    ::SendMessageW(hwnd, WM_KEYDOWN, VK_SPACE, 0);
    EXPECT_EQ(toggle->State(), tssOn);
    EXPECT_EQ(seen.size(), 3u);
}
TEST_F(PagesMenusShapes, PageControlShowsOnePageAtATimeByProgramAndByTabClick)
{
    auto* pages = Place<TPageControl>(form.get(), 10, 10);
    pages->SetBounds(10, 10, 300, 200);
    std::vector<TTabSheet*> sheets;
    for (const wchar_t* caption : {L"General", L"Advanced", L"About"}) {
        // The form owns the sheets; SetPageControl is what makes each one a page.
        auto* sheet = new TTabSheet(form.get());
        sheet->SetCaption(caption);
        sheet->SetPageControl(pages);
        sheets.push_back(sheet);
    }
    std::vector<int> changes;  // the active index each OnChange saw
    pages->OnChange = [&](TObject*) { changes.push_back(pages->ActivePageIndex()); };
    HWND tabs = pages->Handle();
    // Reads the sheets vector at each call, so its result has one entry fewer once a sheet has
    // been erased.
    auto shown = [&] {
        std::vector<bool> visible;
        for (TTabSheet* sheet : sheets) visible.push_back(::IsWindowVisible(sheet->Handle()) != FALSE);
        return visible;
    };

    ASSERT_EQ(pages->PageCount(), 3);
    EXPECT_EQ(pages->Pages(1), sheets[1]);
    EXPECT_EQ(sheets[1]->PageControl(), pages);
    EXPECT_EQ(::SendMessageW(tabs, TCM_GETITEMCOUNT, 0, 0), 3);
    // The first page is active without being asked for.
    EXPECT_EQ(pages->ActivePageIndex(), 0);
    EXPECT_EQ(shown(), (std::vector<bool>{true, false, false}));
    // The page fills the display area under the tabs.
    RECT display{};
    ::GetClientRect(tabs, &display);
    ::SendMessageW(tabs, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&display));
    // Both rectangles are in the tab control's client coordinates: TCM_ADJUSTRECT with FALSE turns
    // the whole client area into the part left for a page.
    EXPECT_EQ(WindowRectInParent(sheets[0]->Handle()), display);

    pages->SetActivePageIndex(2);
    EXPECT_EQ(shown(), (std::vector<bool>{false, false, true}));
    EXPECT_EQ(::SendMessageW(tabs, TCM_GETCURSEL, 0, 0), 2);
    pages->SetActivePageIndex(2);   // no change
    pages->SetActivePageIndex(3);   // out of range: ignored
    pages->SetActivePageIndex(-1);
    EXPECT_EQ(pages->ActivePageIndex(), 2);

    // The user clicks the second tab: the tab control selects it and notifies its parent.
    RECT tab{};
    ::SendMessageW(tabs, TCM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&tab));
    // The middle of the tab, since its place depends on the font and the captions.
    const LPARAM at = MAKELPARAM((tab.left + tab.right) / 2, (tab.top + tab.bottom) / 2);
    ::SendMessageW(tabs, WM_LBUTTONDOWN, MK_LBUTTON, at);
    ::SendMessageW(tabs, WM_LBUTTONUP, 0, at);
    PumpFor(10);
    EXPECT_EQ(pages->ActivePageIndex(), 1);
    EXPECT_EQ(shown(), (std::vector<bool>{false, true, false}));
    // One entry for the move to page 2 and one for the click on page 1; the repeated and
    // out-of-range calls fired nothing.
    EXPECT_EQ(changes, (std::vector<int>{2, 1}));

    // A renamed page renames its tab; a freed active page gives way to the next.
    sheets[2]->SetCaption(L"Info");
    wchar_t text[32] = {};
    TCITEMW item{};
    item.mask = TCIF_TEXT;
    item.pszText = text;
    item.cchTextMax = 32;
    ::SendMessageW(tabs, TCM_GETITEMW, 2, reinterpret_cast<LPARAM>(&item));
    EXPECT_STREQ(text, L"Info");
    TComponent::Free(sheets[1]);
    // The pointer is dangling after the free and must be gone before shown() walks the vector.
    sheets.erase(sheets.begin() + 1);
    EXPECT_EQ(pages->PageCount(), 2);
    EXPECT_EQ(::SendMessageW(tabs, TCM_GETITEMCOUNT, 0, 0), 2);
    // The index stays 1 but now means the page "Info", which was at 2 before.
    EXPECT_EQ(pages->ActivePageIndex(), 1);
    EXPECT_EQ(shown(), (std::vector<bool>{false, true}));
}

// One drag and its outcome. A positive drag goes right or down, so a neighbour aligned right or
// bottom grows with a negative one: -50 takes alRight from 100 to 150.
struct SplitterCase {
    const char* name;
    TAlign align;
    int drag;      // mouse movement along the splitter's axis
    int expected;  // the neighbour's size afterwards
};
// GoogleTest finds this by argument type and prints the case's name instead of its raw bytes.
void PrintTo(const SplitterCase& c, std::ostream* os) { *os << c.name; }

class SplitterDrag : public PagesMenusShapes, public ::testing::WithParamInterface<SplitterCase> {
protected:
    // A mouse message at a screen point, in the window's client coordinates of that moment.
    static void Mouse(HWND hwnd, UINT msg, POINT screen)
    {
        ::ScreenToClient(hwnd, &screen);
        ::SendMessageW(hwnd, msg, msg == WM_LBUTTONUP ? 0 : MK_LBUTTON, MAKELPARAM(screen.x, screen.y));
    }
};

TEST_P(SplitterDrag, ResizesTheControlBeforeItWithinTheLimits)
{
    const SplitterCase& c = GetParam();
    const bool horizontal = c.align == alLeft || c.align == alRight;
    // The client area is 400 x 300; the neighbour starts at 100, the rest fills what is left.
    auto* neighbour = Place<TPanel>(form.get(), 0, 0);
    // Only the size along the splitter's axis matters; the alignment sets the other one.
    neighbour->SetBounds(0, 0, 100, 100);
    neighbour->SetAlign(c.align);
    // Its thickness alone: a position given to it would move it, and resize the neighbour.
    auto* splitter = new TSplitter(form.get());
    splitter->SetAlign(c.align);
    splitter->SetParent(form.get());
    if (horizontal) splitter->SetWidth(5);
    else splitter->SetHeight(5);
    auto* rest = Place<TPanel>(form.get(), 0, 0);
    rest->SetAlign(alClient);
    int moves = 0;
    splitter->OnMoved = [&](TObject*) { ++moves; };

    HWND hwnd = splitter->Handle();
    RECT r{};
    ::GetWindowRect(hwnd, &r);
    // Kept in screen coordinates, because the splitter may move under the mouse and its client
    // coordinates with it.
    POINT at{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    Mouse(hwnd, WM_LBUTTONDOWN, at);
    // In two steps, as a mouse moves.
    for (int step : {c.drag / 2, c.drag - c.drag / 2}) {
        (horizontal ? at.x : at.y) += step;
        // The second step takes what the halving left, so an odd drag loses nothing: -95 goes as
        // -47 and then -48.
        Mouse(hwnd, WM_MOUSEMOVE, at);
    }
    Mouse(hwnd, WM_LBUTTONUP, at);
    PumpFor(10);

    EXPECT_EQ(horizontal ? neighbour->Width() : neighbour->Height(), c.expected);
    // Not an exact count, as the number of events within one drag is left open.
    EXPECT_GT(moves, 0);
    // The splitter sits against the neighbour's new edge, and the rest fills what is left.
    const RECT n = WindowRectInParent(neighbour->Handle()), s = WindowRectInParent(hwnd);
    switch (c.align) {
    case alLeft: EXPECT_EQ(s.left, n.right); break;
    case alRight: EXPECT_EQ(s.right, n.left); break;
    case alTop: EXPECT_EQ(s.top, n.bottom); break;
    default: EXPECT_EQ(s.bottom, n.top); break;
    }
    // For LeftWider the rest is 400 - 160 - 5 = 235 wide.
    EXPECT_EQ(horizontal ? rest->Width() : rest->Height(),
              (horizontal ? kClientWidth : kClientHeight) - c.expected - 5);

    // A move by the program (the way a stored position comes back) resizes the neighbour too.
    if (horizontal) splitter->SetLeft(splitter->Left() + (c.align == alLeft ? 10 : -10));
    else splitter->SetTop(splitter->Top() + (c.align == alTop ? 10 : -10));
    // Growing by 10 stops at the same limit as a drag: 160 becomes 170, but 365 stays 365, because
    // 400 - 5 - 30 leaves no more room.
    EXPECT_EQ(horizontal ? neighbour->Width() : neighbour->Height(),
              std::min(c.expected + 10, (horizontal ? kClientWidth : kClientHeight) - 5 - splitter->MinSize));
}

// A drag of -95 would leave the neighbour 5 wide, so the minimum of 30 holds instead. The last
// argument names each test after its case, which is why the names are plain letters without
// spaces.
INSTANTIATE_TEST_SUITE_P(
    Table, SplitterDrag,
    ::testing::Values(SplitterCase{"LeftWider", alLeft, 60, 160}, SplitterCase{"LeftNarrower", alLeft, -40, 60},
                      SplitterCase{"LeftNotBelowMinSize", alLeft, -95, 30},
                      // 400 wide: 5 for the splitter, MinSize (30) kept for the rest.
                      SplitterCase{"LeftNotBeyondTheRoom", alLeft, 400, 365},
                      SplitterCase{"RightWiderWhenDraggedLeft", alRight, -50, 150},
                      SplitterCase{"TopTaller", alTop, 70, 170},
                      SplitterCase{"BottomTallerWhenDraggedUp", alBottom, -30, 130}),
    [](const auto& info) { return std::string(info.param.name); });
}  // namespace
