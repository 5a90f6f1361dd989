#include <gtest/gtest.h>
#include "UiFixture.h"
#include "ui/Button.h"
#include "ui/CheckBox.h"
#include "ui/Edit.h"
#include "ui/GroupBox.h"
#include "ui/Label.h"
#include "ui/Panel.h"

namespace {
using ControlLayout = ShownForm;

TEST_F(ControlLayout, AlignStacksTopBottomAndClientWithMargins)
{
    auto* top = new TPanel(form.get());
    top->SetParent(form.get());
    top->SetHeight(40);
    top->SetAlignWithMargins(true);  // default margins: 3 on every side
    top->SetAlign(alTop);

    auto* bottom = new TPanel(form.get());
    bottom->SetParent(form.get());
    bottom->SetHeight(30);
    bottom->SetMargins(TMargins{5, 6, 7, 8});
    bottom->SetAlignWithMargins(true);
    bottom->SetAlign(alBottom);

    auto* client = new TPanel(form.get());
    client->SetParent(form.get());
    client->SetAlign(alClient);  // no margins: fills what is left exactly
    PumpFor(10);

    const int w = kClientWidth, h = kClientHeight;
    EXPECT_EQ(top->BoundsRect(), (RECT{3, 3, w - 3, 43}));
    EXPECT_EQ(bottom->BoundsRect(), (RECT{5, h - 8 - 30, w - 7, h - 8}));
    EXPECT_EQ(client->BoundsRect(), (RECT{0, 46, w, h - 44}));
    // What the user sees is where the objects say they are.
    for (TPanel* panel : {top, bottom, client}) EXPECT_EQ(WindowRectInParent(panel->Handle()), panel->BoundsRect());

    // The layout follows the form, and a hidden control gives its room away.
    form->SetClientSize(500, 350);
    PumpFor(10);
    EXPECT_EQ(top->BoundsRect(), (RECT{3, 3, 497, 43}));
    EXPECT_EQ(client->BoundsRect(), (RECT{0, 46, 500, 350 - 44}));
    top->SetVisible(false);
    EXPECT_EQ(client->BoundsRect(), (RECT{0, 0, 500, 350 - 44}));
    EXPECT_EQ(WindowRectInParent(client->Handle()), client->BoundsRect());
}

struct AnchorCase {
    const char* name;
    TAnchors anchors;
    RECT expected;  // after the client grows by 100 x 50 from a control at 300, 200; 80 x 25
};
void PrintTo(const AnchorCase& c, std::ostream* os) { *os << c.name; }

class ControlAnchors : public ShownForm, public ::testing::WithParamInterface<AnchorCase> {};

TEST_P(ControlAnchors, ControlFollowsTheEdgesItIsAnchoredTo)
{
    auto* button = new TButton(form.get());
    button->SetParent(form.get());
    button->SetBounds(300, 200, 80, 25);
    button->SetAnchors(GetParam().anchors);

    form->SetClientSize(kClientWidth + 100, kClientHeight + 50);
    PumpFor(10);
    EXPECT_EQ(button->BoundsRect(), GetParam().expected);
    EXPECT_EQ(WindowRectInParent(button->Handle()), GetParam().expected);

    // Back to the old size, back to the old place.
    form->SetClientSize(kClientWidth, kClientHeight);
    PumpFor(10);
    EXPECT_EQ(button->BoundsRect(), (RECT{300, 200, 380, 225}));
}

INSTANTIATE_TEST_SUITE_P(
    Table, ControlAnchors,
    ::testing::Values(AnchorCase{"TopLeft", akLeft | akTop, {300, 200, 380, 225}},
                      AnchorCase{"TopRight", akTop | akRight, {400, 200, 480, 225}},
                      AnchorCase{"LeftRight", akLeft | akTop | akRight, {300, 200, 480, 225}},
                      AnchorCase{"BottomRight", akRight | akBottom, {400, 250, 480, 275}},
                      AnchorCase{"AllFour", akLeft | akTop | akRight | akBottom, {300, 200, 480, 275}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ControlLayout, AnchoredControlsSurviveMinimiseAndRestore)
{
    auto* right = new TButton(form.get());
    right->SetParent(form.get());
    right->SetBounds(300, 200, 80, 25);
    right->SetAnchors(akTop | akRight);
    auto* stretched = new TEdit(form.get());
    stretched->SetParent(form.get());
    stretched->SetBounds(10, 10, 380, 23);
    stretched->SetAnchors(akLeft | akTop | akRight | akBottom);

    form->SetWindowState(wsMinimized);
    PumpFor(20);
    form->SetWindowState(wsNormal);
    PumpFor(20);
    ASSERT_EQ(form->ClientWidth(), kClientWidth);
    EXPECT_EQ(right->BoundsRect(), (RECT{300, 200, 380, 225}));
    EXPECT_EQ(stretched->BoundsRect(), (RECT{10, 10, 390, 33}));
}

struct StateCase {
    const char* name;
    bool beforeWindow;  // set while the control has no window yet, or on its window
};
void PrintTo(const StateCase& c, std::ostream* os) { *os << c.name; }

class ControlState : public ShownForm, public ::testing::WithParamInterface<StateCase> {};

TEST_P(ControlState, VisibleEnabledAndCaptionReachTheWindow)
{
    auto holder = std::make_unique<TPanel>(nullptr);  // no window until it is put on the form
    TPanel* parent = holder.get();
    auto* button = new TButton(parent);
    button->SetParent(parent);
    auto apply = [&](bool visible, bool enabled, const std::wstring& caption) {
        button->SetVisible(visible);
        button->SetEnabled(enabled);
        button->SetCaption(caption);
    };
    if (GetParam().beforeWindow) apply(false, false, L"&Run now");
    parent->SetParent(form.get());
    ASSERT_TRUE(button->HandleAllocated());
    if (!GetParam().beforeWindow) apply(false, false, L"&Run now");

    HWND hwnd = button->Handle();
    EXPECT_FALSE(::IsWindowVisible(hwnd));
    EXPECT_FALSE(::IsWindowEnabled(hwnd));
    EXPECT_EQ(WindowText(hwnd), L"&Run now");

    apply(true, true, L"Kill program");
    EXPECT_TRUE(::IsWindowVisible(hwnd));
    EXPECT_TRUE(::IsWindowEnabled(hwnd));
    EXPECT_EQ(WindowText(hwnd), L"Kill program");
}

INSTANTIATE_TEST_SUITE_P(Table, ControlState,
                         ::testing::Values(StateCase{"BeforeWindow", true}, StateCase{"OnWindow", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ControlLayout, FormAndEditTextsReachTheirWindows)
{
    form->SetCaption(L"Vivorin \u00e4\u4e2d");
    EXPECT_EQ(WindowText(form->Handle()), L"Vivorin \u00e4\u4e2d");

    auto* edit = new TEdit(form.get());
    edit->SetParent(form.get());
    edit->SetText(L"c:\\windows\\NOTEPAD.EXE");
    EXPECT_EQ(WindowText(edit->Handle()), L"c:\\windows\\NOTEPAD.EXE");
    // What the user types is what the edit reads.
    ::SendMessageW(edit->Handle(), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"typed"));
    EXPECT_EQ(edit->Text(), L"typed");
}

TEST_F(ControlLayout, AutoSizedLabelTakesItsTextsSize)
{
    auto* label = new TLabel(form.get());
    label->SetParent(form.get());
    label->SetBounds(10, 10, 5, 5);
    label->SetCaption(L"Check every");
    const SIZE text = TCanvas(label->Font()).TextExtent(L"Check every");
    ASSERT_GT(text.cx, 20);
    EXPECT_EQ(label->Width(), text.cx);
    EXPECT_EQ(label->Height(), text.cy);
    EXPECT_EQ(WindowRectInParent(label->Handle()), (RECT{10, 10, 10 + text.cx, 10 + text.cy}));

    // A longer text, a bigger font: the label grows with them.
    label->SetCaption(L"Check every other second");
    EXPECT_EQ(label->Width(), TCanvas(label->Font()).TextWidth(L"Check every other second"));
    const int before = label->Width();
    label->Font().SetHeight(-24);
    EXPECT_GT(label->Width(), before);
    EXPECT_EQ(label->Width(), TCanvas(label->Font()).TextWidth(L"Check every other second"));

    // Without AutoSize it keeps the size it was given.
    label->SetAutoSize(false);
    label->SetBounds(10, 10, 30, 15);
    label->SetCaption(L"A much longer text than thirty pixels");
    EXPECT_EQ(label->Width(), 30);
}

TEST_F(ControlLayout, ChildrenOfContainersLiveInsideThem)
{
    auto* box = new TGroupBox(form.get());
    box->SetParent(form.get());
    box->SetBounds(10, 10, 200, 120);
    box->SetCaption(L"Settings");
    auto* check = new TCheckBox(form.get());  // owned by the form, shown in the box
    check->SetParent(box);
    check->SetBounds(34, 86, 100, 17);

    EXPECT_EQ(::GetParent(check->Handle()), box->Handle());
    EXPECT_EQ(WindowRectInParent(check->Handle()), (RECT{34, 86, 134, 103}));
    EXPECT_EQ(WindowText(box->Handle()), L"Settings");
    // The box passes the mouse on to its children instead of answering "transparent".
    EXPECT_EQ(::SendMessageW(box->Handle(), WM_NCHITTEST, 0, MAKELPARAM(15, 15)), HTCLIENT);

    // Freeing the box frees its window but not the check box, which belongs to the form.
    delete box;
    EXPECT_EQ(check->Parent(), nullptr);
    EXPECT_FALSE(check->HandleAllocated());
    EXPECT_EQ(form->ComponentCount(), 1);
}
}  // namespace
