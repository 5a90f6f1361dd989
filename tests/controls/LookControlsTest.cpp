// The bold group box, the self-sizing check box and the link label as they look on screen and
// answer the mouse.
#include <gtest/gtest.h>
#include <windows.h>
#include <shellapi.h>
#include <vector>
#include "controls/InternetLabel.h"
#include "controls/ZelmoCheckBox.h"
#include "controls/ZelmoGroupBox.h"
#include "support/ModalRecorder.h"
#include "ui/UiFixture.h"

namespace {
using LookControls = ShownForm;

// The window's pixels as they are on the screen, row by row.
std::vector<COLORREF> Screenshot(HWND hwnd)
{
    ::RedrawWindow(hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    RECT r{};
    ::GetClientRect(hwnd, &r);
    struct TWindowDc {
        HWND Window;
        HDC Dc;
        ~TWindowDc() { ::ReleaseDC(Window, Dc); }
    } screen{hwnd, ::GetDC(hwnd)};
    std::vector<COLORREF> pixels;
    for (int y = 0; y < r.bottom; ++y)
        for (int x = 0; x < r.right; ++x) pixels.push_back(::GetPixel(screen.Dc, x, y));
    return pixels;
}

// ------------------------------------------------------------------------------ group box
TEST_F(LookControls, GroupBoxDrawsItsCaptionBoldAndUprightAndLeavesTheInsideAlone)
{
    // Four boxes of one size and caption, side by side; their pixels are compared. (Wine runs
    // without visual styles, so this is the classic drawing; with styles on, Windows draws the
    // standard box themed and the comparison holds the same way.)
    auto makeBox = [&](TGroupBox* box, int left, TFontStyles style) {
        box->SetParent(form.get());
        box->SetBounds(left, 10, 90, 60);
        box->SetCaption(L"Settings");
        box->Font().SetHeight(-16);
        box->Font().SetStyle(style);
        return box;
    };
    auto* italicBold = static_cast<TZelmoGroupBox*>(makeBox(new TZelmoGroupBox(form.get()), 0, fsItalic));
    TGroupBox* standardBold = makeBox(new TGroupBox(form.get()), 95, fsBold);
    auto* notBold = static_cast<TZelmoGroupBox*>(makeBox(new TZelmoGroupBox(form.get()), 190, 0));
    TGroupBox* standard = makeBox(new TGroupBox(form.get()), 285, 0);
    notBold->SetBoldCaption(false);
    EXPECT_TRUE(italicBold->BoldCaption());

    PumpFor(50);
    // Bold and upright although the box's font is italic, as a standard box with a bold font.
    EXPECT_EQ(Screenshot(italicBold->Handle()), Screenshot(standardBold->Handle()));
    // Off: exactly a standard box.
    EXPECT_EQ(Screenshot(notBold->Handle()), Screenshot(standard->Handle()));
    EXPECT_NE(Screenshot(notBold->Handle()), Screenshot(standardBold->Handle()));
    // An italic caption would show.
    standard->Font().SetStyle(fsBold | fsItalic);
    EXPECT_NE(Screenshot(standard->Handle()), Screenshot(standardBold->Handle()));
    // Switched at run time, and a new font of the box is drawn bold too.
    notBold->SetBoldCaption(true);
    notBold->Font().SetStyle(fsItalic);
    PumpFor(20);
    EXPECT_EQ(Screenshot(notBold->Handle()), Screenshot(standardBold->Handle()));
}

TEST_F(LookControls, ACheckBoxInTheBoxKeepsItsOwnFont)
{
    // The same check box in a bold-captioned box and in a standard one: drawn alike. (Wine's
    // check box has the box draw its background into the check box's device context first.)
    TZelmoCheckBox* checks[2] = {};
    TGroupBox* boxes[2] = {new TZelmoGroupBox(form.get()), new TGroupBox(form.get())};
    for (int i = 0; i < 2; ++i) {
        boxes[i]->SetParent(form.get());
        boxes[i]->SetBounds(10 + 160 * i, 10, 150, 80);
        boxes[i]->SetCaption(L"Settings");
        checks[i] = new TZelmoCheckBox(form.get());
        checks[i]->SetParent(boxes[i]);
        checks[i]->SetBounds(20, 30, 100, 17);
        checks[i]->SetCaption(L"Autostart");
    }
    PumpFor(50);
    EXPECT_EQ(Screenshot(checks[0]->Handle()), Screenshot(checks[1]->Handle()));
}

// ------------------------------------------------------------------------------ check box
TEST_F(LookControls, CheckBoxFitsItsWidthToItsCaptionAndKeepsItsHeight)
{
    auto* box = new TZelmoCheckBox(form.get());
    box->SetParent(form.get());
    box->SetBounds(12, 132, 79, 17);
    EXPECT_FALSE(box->AutoSize());
    box->SetCaption(L"As admin");
    EXPECT_EQ(box->Width(), 79);  // AutoSize off: nothing is sized

    auto expected = [&] { return TCanvas(box->Font()).TextWidth(box->Caption()) + 25; };
    box->SetAutoSize(true);
    EXPECT_EQ(box->Width(), expected());
    const int shortWidth = box->Width();
    box->SetCaption(L"Run program as admin, password required");
    EXPECT_GT(box->Width(), shortWidth);
    EXPECT_EQ(box->Width(), expected());
    const int smallFont = box->Width();
    box->Font().SetHeight(-20);
    EXPECT_GT(box->Width(), smallFont);
    EXPECT_EQ(box->Width(), expected());
    EXPECT_EQ(box->Height(), 17);
    // The window follows.
    RECT r = WindowRectInParent(box->Handle());
    EXPECT_EQ(r.right - r.left, box->Width());
    EXPECT_EQ(r.bottom - r.top, 17);
}

TEST_F(LookControls, CheckBoxSizesNothingWhileItsFormIsBuiltAndOnceAfterwards)
{
    auto built = std::make_unique<TForm>(nullptr);
    TZelmoCheckBox* box = nullptr;
    int widthWhileBuilt = 0;
    {
        TLoadingScope loading(built.get());
        box = new TZelmoCheckBox(built.get());
        box->SetParent(built.get());
        box->SetBounds(12, 70, 194, 17);
        box->SetAutoSize(true);
        box->SetCaption(L"Start program at Win startup");
        box->Font().SetHeight(-20);
        widthWhileBuilt = box->Width();
        loading.End();
    }
    EXPECT_EQ(widthWhileBuilt, 194);
    EXPECT_EQ(box->Width(), TCanvas(box->Font()).TextWidth(L"Start program at Win startup") + 25);
    EXPECT_EQ(box->Height(), 17);
}

// ------------------------------------------------------------------------------ link label
class LinkLabel : public ShownForm {
protected:
    void SetUp() override
    {
        ShownForm::SetUp();
        label = new TInternetLabel(form.get());
        label->SetParent(form.get());
        label->SetBounds(20, 200, 0, 0);
        label->SetCaption(L"https://www.example.org");
        label->SetLink(L"https://www.example.org");
        PumpFor(10);
    }
    // Where a user's mouse would be: the real cursor, so Windows also tells when it left.
    void MoveMouseOver(bool over)
    {
        RECT r{};
        ::GetWindowRect(over ? label->Handle() : form->Handle(), &r);
        ::SetCursorPos(over ? (r.left + r.right) / 2 : r.left + 5, over ? (r.top + r.bottom) / 2 : r.top + 5);
        ASSERT_TRUE(PumpUntil([&] { return label->MouseOver() == over; }, 2000));
    }
    void ClickLabel()
    {
        ::SendMessageW(label->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 2));
        ::SendMessageW(label->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(2, 2));
        PumpFor(10);
    }
    TInternetLabel* label = nullptr;
};

TEST_F(LinkLabel, StartsBlueAndPlainWithTheHandCursor)
{
    EXPECT_EQ(label->Font().Color(), clBlue);
    EXPECT_EQ(label->Font().Style(), 0u);
    EXPECT_EQ(label->Cursor, IDC_HAND);
    EXPECT_EQ(label->VisitedColor(), clPurple);
    EXPECT_EQ(label->NotVisitedColor(), clBlue);
    EXPECT_EQ(label->OverColor(), clRed);
    EXPECT_FALSE(label->Visited());
    EXPECT_FALSE(label->LinkHint());
    EXPECT_TRUE(label->Hint().empty());
}

TEST_F(LinkLabel, TurnsRedAndUnderlinedUnderTheMouseAndBackWhenItLeaves)
{
    int entered = 0, left = 0;
    label->OnMouseEnter = [&](TObject* s) { entered += s == label; };
    label->OnMouseLeave = [&](TObject* s) { left += s == label; };
    MoveMouseOver(true);
    EXPECT_EQ(label->Font().Color(), clRed);
    EXPECT_EQ(label->Font().Style(), static_cast<TFontStyles>(fsUnderline));
    MoveMouseOver(false);
    EXPECT_EQ(label->Font().Color(), clBlue);
    EXPECT_EQ(label->Font().Style(), 0u);
    EXPECT_EQ(entered, 1);
    EXPECT_EQ(left, 1);
    label->SetVisited(true);
    MoveMouseOver(true);
    MoveMouseOver(false);
    EXPECT_EQ(label->Font().Color(), clPurple);
}

TEST_F(LinkLabel, AColourWrittenShowsOnlyInTheStateItBelongsTo)
{
    struct TCase {
        const char* Name;
        bool Visited, Over;
        void (TInternetLabel::*Set)(TColor);
        bool Shown;
    };
    const TColor kGreen = 0x008000;
    const TCase cases[] = {
        {"visited colour, not visited", false, false, &TInternetLabel::SetVisitedColor, false},
        {"visited colour, visited", true, false, &TInternetLabel::SetVisitedColor, true},
        {"visited colour, visited and over", true, true, &TInternetLabel::SetVisitedColor, false},
        {"not-visited colour, not visited", false, false, &TInternetLabel::SetNotVisitedColor, true},
        {"not-visited colour, visited", true, false, &TInternetLabel::SetNotVisitedColor, false},
        {"not-visited colour, over", false, true, &TInternetLabel::SetNotVisitedColor, false},
        {"over colour, not over", false, false, &TInternetLabel::SetOverColor, false},
        {"over colour, over", true, true, &TInternetLabel::SetOverColor, true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        label->SetVisitedColor(clPurple);
        label->SetNotVisitedColor(clBlue);
        label->SetOverColor(clRed);
        label->SetVisited(c.Visited);
        MoveMouseOver(c.Over);
        const TColor before = label->Font().Color();
        (label->*c.Set)(kGreen);
        EXPECT_EQ(label->Font().Color(), c.Shown ? kGreen : before);
    }
    MoveMouseOver(false);
}

TEST_F(LinkLabel, AClickOpensTheLinkThroughTheShellAndMarksItVisited)
{
    TModalRecorder recorder;
    recorder.ElevationAccepted = true;  // the recorded shell call succeeds
    int clicks = 0;
    label->OnClick = [&](TObject*) { ++clicks; };
    MoveMouseOver(true);
    ClickLabel();
    EXPECT_EQ(clicks, 1);
    ASSERT_EQ(recorder.ShellCalls.size(), 1u);
    EXPECT_EQ(recorder.ShellCalls[0].Verb, L"");
    EXPECT_EQ(recorder.ShellCalls[0].File, L"https://www.example.org");
    EXPECT_EQ(recorder.ShellCalls[0].Parameters, L"");
    EXPECT_EQ(recorder.ShellCalls[0].Owner, nullptr);
    EXPECT_EQ(recorder.ShellCalls[0].Show, SW_SHOWNORMAL);
    EXPECT_TRUE(label->Visited());
    // Purple at once, although the mouse is still over it; the underline stays until it leaves.
    EXPECT_EQ(label->Font().Color(), clPurple);
    EXPECT_EQ(label->Font().Style(), static_cast<TFontStyles>(fsUnderline));
    MoveMouseOver(false);

    // A link the shell cannot open leaves the label not visited.
    recorder.ElevationAccepted = false;
    label->Visit();
    EXPECT_FALSE(label->Visited());
    EXPECT_EQ(label->Font().Color(), clBlue);
}

TEST_F(LinkLabel, OnLinkActivatingDecidesWhetherTheLinkOpens)
{
    TModalRecorder recorder;
    recorder.ElevationAccepted = true;
    label->SetVisited(true);
    bool offered = true;
    label->OnLinkActivating = [&](TObject* sender, bool& canActivate) {
        EXPECT_EQ(sender, label);
        offered = canActivate;
        canActivate = false;
    };
    ClickLabel();
    EXPECT_TRUE(offered);
    EXPECT_TRUE(recorder.ShellCalls.empty());
    EXPECT_TRUE(label->Visited());

    // Without a link there is nothing to open: only the click event.
    label->OnLinkActivating = nullptr;
    label->SetLink(L"");
    int clicks = 0;
    label->OnClick = [&](TObject*) { ++clicks; };
    ClickLabel();
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(recorder.ShellCalls.empty());

    // A handler may allow even that; the shell fails on it and the label is not visited.
    label->OnLinkActivating = [&](TObject*, bool& canActivate) {
        offered = canActivate;
        canActivate = true;
    };
    recorder.ElevationAccepted = false;
    ClickLabel();
    EXPECT_FALSE(offered);
    ASSERT_EQ(recorder.ShellCalls.size(), 1u);
    EXPECT_EQ(recorder.ShellCalls[0].File, L"");
    EXPECT_FALSE(label->Visited());
}

TEST_F(LinkLabel, LinkHintCopiesTheLinkIntoTheHint)
{
    label->SetHint(L"own hint");
    label->SetLink(L"https://one.example");
    EXPECT_EQ(label->Hint(), L"own hint");
    label->SetLinkHint(true);
    EXPECT_EQ(label->Hint(), L"own hint");  // writing LinkHint changes no hint
    label->SetLink(L"https://two.example");
    EXPECT_EQ(label->Hint(), L"https://two.example");
}
}  // namespace
