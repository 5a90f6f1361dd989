// Display scaling in the component layer: the rounding, fonts in points, a form moved to a
// monitor with another DPI (Wine never sends WM_DPICHANGED, so the test sends what Windows
// sends), and the program's icons in the sizes of each DPI.
#include <windows.h>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>
#include "UiFixture.h"
#include "support/DpiMessages.h"
#include "ui/Button.h"
#include "ui/ButtonedEdit.h"
#include "ui/CheckBox.h"
#include "ui/Dpi.h"
#include "ui/DpiScale.h"
#include "ui/Edit.h"
#include "ui/LabeledEdit.h"
#include "ui/Panel.h"
#include "ui/RadioGroup.h"
#include "ui/ScrollBar.h"
#include "ui/Splitter.h"
#include "res/resource.h"

TEST(DpiScale, RoundsAsWindowsMulDivDoes)
{
    struct TCase {
        int Value, To, From;
    };
    // Halves both ways, negative font heights, the common scalings and back.
    const TCase cases[] = {{239, 144, 96}, {247, 144, 96}, {-13, 144, 96}, {-13, 120, 96}, {-11, 168, 96},
                           {17, 192, 96},  {359, 96, 144}, {-20, 96, 144}, {1, 144, 96},   {-1, 144, 96},
                           {0, 144, 96},   {5, 120, 96},   {-5, 120, 96},  {10, 72, 96},   {10, 96, 72}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Value << " * " << c.To << " / " << c.From);
        EXPECT_EQ(ScaleForDpi(c.Value, c.To, c.From), ::MulDiv(c.Value, c.To, c.From));
    }
    EXPECT_EQ(ScaleFromDesign(504, 144), 756);
    EXPECT_EQ(ScaleFromDesign(504, 96), 504);
}

TEST(DpiScale, ASizeScalesFromWhereItWasGivenNotFromTheLastScaling)
{
    // 314 designed at 96: straight from 96 at every step, where 471 * 120 / 144 = 392.5 and
    // 393 * 144 / 120 = 471.6 would carry the rounding on to 472 and then 315.
    TScaledSize size;
    int pixels = 314, dpi = 96;
    struct TStep {
        int Dpi, Expected;
    };
    for (const TStep& step : {TStep{144, 471}, {120, 393}, {144, 471}, {96, 314}, {192, 628}, {120, 393}}) {
        pixels = size.Scale(pixels, step.Dpi, dpi);
        dpi = step.Dpi;
        EXPECT_EQ(pixels, step.Expected) << "at " << dpi;
    }
    // Set anew at 120: from then on the size scales from 500 at 120.
    EXPECT_EQ(size.Scale(500, 144, 120), 600);
    EXPECT_EQ(size.Scale(600, 96, 144), 400);
    EXPECT_EQ(size.Scale(400, 120, 96), 500);
    // A font's height set in points is pixels at 72 dpi, at any scaling.
    TFont font;
    font.SetSize(10);
    for (const int ppi : {144, 120, 192, 96}) font.SetPixelsPerInch(ppi);
    EXPECT_EQ(font.Height(), -13);
    font.SetPixelsPerInch(120);
    EXPECT_EQ(font.Height(), -17);  // 16.67, where -13 at 96 would give 16.25
}

TEST(DpiScale, AFontKeepsItsSizeInPointsWhenItsPixelsScale)
{
    TFont font;
    font.SetHeight(-13);
    EXPECT_EQ(font.Size(), 10);
    int changes = 0;
    font.OnChange = [&] { ++changes; };
    font.SetPixelsPerInch(144);
    EXPECT_EQ(font.Height(), -20);
    EXPECT_EQ(font.Size(), 10);
    EXPECT_EQ(changes, 1);
    // A size in points read at 144 dpi gives that DPI's pixels.
    font.SetSize(12);
    EXPECT_EQ(font.Height(), -24);
    TFont copy = font;
    EXPECT_EQ(copy.PixelsPerInch(), 144);
    EXPECT_EQ(copy.Size(), 12);
    // Another window's font, taken by a window at 96 dpi: the same size in points there.
    TFont atDesign;
    atDesign.AssignScaled(copy);
    EXPECT_EQ(atDesign.PixelsPerInch(), 96);
    EXPECT_EQ(atDesign.Height(), -16);
    EXPECT_EQ(atDesign.Size(), 12);
}

class DpiChangeTest : public ShownForm {};

TEST_F(DpiChangeTest, AMoveTo150PercentTakesTheSuggestedRectangleAndLaysEverythingOutAgain)
{
    ASSERT_EQ(form->CurrentPPI(), 96);
    form->Constraints.MinWidth = 300;
    form->Font().SetHeight(-13);
    // Docked with margins, anchored to the right, and a panel inside with a child of its own.
    auto* top = new TButton(form.get());
    top->SetHeight(30);
    top->SetMargins({6, 6, 6, 6});
    top->SetAlignWithMargins(true);
    top->SetAlign(alTop);
    top->SetParent(form.get());
    auto* right = new TPanel(form.get());
    right->SetBounds(250, 60, 140, 100);
    right->SetAnchors(akTop | akRight);
    right->SetParent(form.get());
    auto* inner = new TButton(form.get());
    inner->SetBounds(10, 20, 75, 25);
    inner->SetParent(right);
    auto* ownFont = new TButton(form.get());
    ownFont->SetBounds(10, 60, 75, 25);
    ownFont->SetParentFont(false);
    ownFont->Font().SetHeight(-11);
    ownFont->SetParent(form.get());
    PumpFor(10);
    const RECT before{form->Left(), form->Top(), form->Left() + form->Width(), form->Top() + form->Height()};

    SendDpiChanged(*form, 144, 96);
    EXPECT_EQ(form->CurrentPPI(), 144);
    RECT now{};
    ::GetWindowRect(form->Handle(), &now);
    EXPECT_EQ(now.left, before.left);
    EXPECT_EQ(now.top, before.top);
    EXPECT_EQ(now.right - now.left, ::MulDiv(before.right - before.left, 144, 96));
    EXPECT_EQ(form->Constraints.MinWidth, 450);
    EXPECT_EQ(top->Height(), 45);
    EXPECT_EQ(top->Left(), 9);
    EXPECT_EQ(top->Width(), form->ClientWidth() - 18);
    EXPECT_EQ(inner->Left(), 15);
    EXPECT_EQ(inner->Top(), 30);
    EXPECT_EQ(inner->Width(), 113);  // 112.5
    EXPECT_EQ(right->Width(), 210);
    EXPECT_EQ(right->Top(), 90);
    // Anchored right: the distance to the right edge scaled, however much the client area
    // got beyond exactly 1.5 times (the frame does not scale with it).
    EXPECT_EQ(form->ClientWidth() - (right->Left() + right->Width()), 15);
    EXPECT_EQ(ShownForm::WindowRectInParent(inner->Handle()), (RECT{15, 30, 128, 68}));
    // Fonts in pixels scale, on the windows too; the parent's font comes with the parent.
    EXPECT_EQ(form->Font().Height(), -20);
    EXPECT_EQ(FontHeightOnWindow(top->Handle()), -20);
    EXPECT_EQ(FontHeightOnWindow(inner->Handle()), -20);
    EXPECT_EQ(ownFont->Font().Height(), -17);  // 16.5
    EXPECT_EQ(FontHeightOnWindow(ownFont->Handle()), -17);
    EXPECT_EQ(form->Font().Size(), 10);

    // And back: everything where it was.
    SendDpiChanged(*form, 96, 144);
    EXPECT_EQ(form->CurrentPPI(), 96);
    EXPECT_EQ(top->Height(), 30);
    EXPECT_EQ(inner->BoundsRect(), (RECT{10, 20, 85, 45}));
    EXPECT_EQ(right->Width(), 140);
    EXPECT_EQ(ownFont->Font().Height(), -11);
    EXPECT_EQ(FontHeightOnWindow(inner->Handle()), -13);
}

// Each size scales from its designed value, not from the pixels of the step before: on any
// road through other DPIs, whether Windows sends the change or a show finds the window's DPI
// again, every DPI gives the sizes it gives straight from 96, and a DPI visited again the very
// pixels of the visit before.
TEST_F(DpiChangeTest, EveryRoadBackToADpiGivesTheSizesItHadThere)
{
    form->Constraints.MinWidth = 300;
    form->Constraints.MinHeight = 314;
    form->Font().SetHeight(-13);
    auto* top = new TButton(form.get());
    top->SetName(L"top");
    top->SetHeight(30);
    top->SetMargins({6, 6, 6, 6});
    top->SetAlignWithMargins(true);
    top->SetAlign(alTop);
    top->SetParent(form.get());
    auto* right = new TPanel(form.get());
    right->SetName(L"right");
    right->SetBounds(250, 60, 140, 100);
    right->SetAnchors(akTop | akRight);
    right->SetParent(form.get());
    auto* inner = new TButton(form.get());
    inner->SetName(L"inner");
    inner->SetBounds(10, 20, 75, 25);
    inner->SetParent(right);
    auto* stretched = new TEdit(form.get());
    stretched->SetName(L"stretched");
    stretched->SetBounds(10, 170, 379, 23);
    stretched->SetAnchors(akLeft | akTop | akRight);
    stretched->SetParent(form.get());
    auto* corner = new TButton(form.get());
    corner->SetName(L"corner");
    corner->SetBounds(313, 263, 75, 25);
    corner->SetAnchors(akRight | akBottom);
    corner->SetParent(form.get());
    auto* ownFont = new TButton(form.get());
    ownFont->SetName(L"ownFont");
    ownFont->SetBounds(10, 60, 75, 25);
    ownFont->SetParentFont(false);
    ownFont->Font().SetHeight(-11);
    ownFont->SetParent(form.get());
    auto* box = new TCheckBox(form.get());
    box->SetName(L"box");
    box->SetBounds(10, 100, 50, 17);
    box->SetCaption(L"Sized to this text");
    box->SetAutoSize(true);
    box->SetParent(form.get());
    auto* labeled = new TLabeledEdit(form.get());
    labeled->SetName(L"labeled");
    labeled->SetLabelCaption(L"Name");
    labeled->SetBounds(100, 220, 120, 23);
    labeled->SetParent(form.get());
    auto* splitter = new TSplitter(form.get());
    splitter->SetName(L"splitter");
    splitter->SetAlign(alLeft);
    splitter->SetParent(form.get());
    PumpFor(10);

    RECT at96{};
    ::GetWindowRect(form->Handle(), &at96);
    std::map<int, std::map<std::string, int>> seen{{96, ScaledSizes(*form)}};
    // A step is a DPI Windows reports with its rectangle, or 0: the window hidden and shown
    // again, which finds the DPI it is on (here 96) and scales to it.
    constexpr int kShownAgain = 0;
    for (const int step : {144, 120, kShownAgain, 192, 144, 120, 96}) {
        int dpi = step;
        if (step == kShownAgain) {
            form->Hide();
            form->Show();
            PumpFor(10);
            dpi = 96;
        } else {
            SendDpiChanged(*form, dpi, ScaledRect(at96, dpi, 96));
        }
        SCOPED_TRACE(testing::Message() << (step == kShownAgain ? "shown again at " : "moved to ") << dpi);
        ASSERT_EQ(form->CurrentPPI(), dpi);
        auto S = [dpi](int designed) { return ScaleFromDesign(designed, dpi); };
        EXPECT_EQ(form->Constraints.MinWidth, S(300));
        EXPECT_EQ(form->Constraints.MinHeight, S(314));
        EXPECT_EQ(form->Font().Height(), S(-13));
        EXPECT_EQ(ownFont->Font().Height(), S(-11));
        EXPECT_EQ(FontHeightOnWindow(ownFont->Handle()), S(-11));
        EXPECT_EQ(top->Height(), S(30));
        EXPECT_EQ(top->Margins(), (TMargins{S(6), S(6), S(6), S(6)}));
        EXPECT_EQ(top->Left(), S(6));
        EXPECT_EQ(right->Width(), S(140));
        EXPECT_EQ(right->Top(), S(60));
        EXPECT_EQ(inner->BoundsRect(), (RECT{S(10), S(20), S(10) + S(75), S(20) + S(25)}));
        EXPECT_EQ(box->Left(), S(10));
        EXPECT_EQ(labeled->LabelSpacing(), S(3));
        EXPECT_EQ(splitter->MinSize, S(30));
        // The rest depends on the client area Windows gave the window as well: the same
        // rectangle at the same DPI, the same pixels.
        if (step == kShownAgain) continue;
        const auto [visit, first] = seen.try_emplace(dpi, ScaledSizes(*form));
        if (!first) ExpectSameSizes(ScaledSizes(*form), visit->second);
    }
}

TEST_F(DpiChangeTest, AControlMadeLaterTakesTheDpiOfTheParentItIsPutOn)
{
    SendDpiChanged(*form, 192, 96);
    ASSERT_EQ(form->CurrentPPI(), 192);
    auto* button = new TButton(form.get());
    button->SetBounds(10, 10, 75, 25);
    button->SetParent(form.get());
    EXPECT_EQ(button->CurrentPPI(), 192);
    EXPECT_EQ(button->BoundsRect(), (RECT{20, 20, 170, 70}));
    EXPECT_EQ(button->Font().Height(), form->Font().Height());
    // A size the control works out while it runs: 96-dpi units times two.
    EXPECT_EQ(button->ScaleValue(17), 34);
    EXPECT_EQ(button->ScaleValue(TMargins{3, 2, 1, 1}), (TMargins{6, 4, 2, 2}));
}

TEST_F(DpiChangeTest, ControlsThatPlaceTheirOwnPartsPlaceThemAgainAtTheNewDpi)
{
    auto* group = new TRadioGroup(form.get());
    group->SetBounds(10, 10, 180, 120);
    group->SetItems({L"One", L"Two", L"Three"});
    group->SetParent(form.get());
    auto* edit = new TLabeledEdit(form.get());
    edit->SetLabelCaption(L"Name");
    edit->SetBounds(200, 40, 120, 23);
    edit->SetParent(form.get());
    auto* bar = new TScrollBar(form.get());
    bar->SetParent(form.get());
    auto* splitter = new TSplitter(form.get());
    splitter->SetAlign(alLeft);
    splitter->SetParent(form.get());
    PumpFor(10);
    const int barHeight = bar->Height();
    std::vector<RECT> buttons;
    for (TRadioButton* b : group->Buttons()) buttons.push_back(b->BoundsRect());

    SendDpiChanged(*form, 192, 96);
    // The buttons where the group places them at 192 dpi: every offset doubled, not each
    // button scaled from where it stood and then placed again on top of that.
    for (size_t i = 0; i < buttons.size(); ++i) {
        SCOPED_TRACE(i);
        const RECT& was = buttons[i];
        const RECT now = group->Buttons()[i]->BoundsRect();
        EXPECT_EQ(now.left, was.left * 2);
        EXPECT_EQ(now.right - now.left, (was.right - was.left) * 2);
        EXPECT_NEAR(now.top, was.top * 2, 2);  // the rows share what is left: whole pixels each
    }
    EXPECT_EQ(edit->LabelSpacing(), 6);
    EXPECT_EQ(edit->EditLabel()->Top() + edit->EditLabel()->Height() + 6, edit->Top());
    EXPECT_EQ(edit->EditLabel()->Left(), edit->Left());
    EXPECT_EQ(bar->Height(), barHeight * 2);
    EXPECT_EQ(splitter->MinSize, 60);
}

TEST_F(DpiChangeTest, TheButtonedEditTakesItsImagesInTheSizeOfItsDpi)
{
    TImageList images(nullptr);
    images.AddIconResource(ResFolderIcon);
    images.AddIconResource(ResFolderOpenIcon);
    auto* edit = new TButtonedEdit(form.get());
    edit->SetImages(&images);
    edit->SetRightButtonVisible(true);
    edit->SetBounds(10, 10, 200, 23);
    edit->SetParent(form.get());
    PumpFor(10);
    EXPECT_EQ(edit->RightButtonControl()->Width(), 20);

    SendDpiChanged(*form, 144, 96);
    EXPECT_EQ(images.Width(), 24);
    EXPECT_EQ(images.Height(), 24);
    EXPECT_EQ(images.Count(), 2);
    EXPECT_EQ(edit->RightButtonControl()->Width(), 24 + 6);
    const DWORD margins = static_cast<DWORD>(::SendMessageW(edit->Handle(), EM_GETMARGINS, 0, 0));
    EXPECT_EQ(HIWORD(margins), 30 + 3);
}

TEST_F(DpiChangeTest, TheWindowsIconsFollowTheDpi)
{
    auto iconWidth = [&](WPARAM which) {
        ICONINFO info{};
        HICON icon = reinterpret_cast<HICON>(::SendMessageW(form->Handle(), WM_GETICON, which, 0));
        if (!icon || !::GetIconInfo(icon, &info)) return 0;
        BITMAP bm{};
        ::GetObjectW(info.hbmColor ? info.hbmColor : info.hbmMask, sizeof(bm), &bm);
        if (info.hbmColor) ::DeleteObject(info.hbmColor);
        ::DeleteObject(info.hbmMask);
        return static_cast<int>(bm.bmWidth);
    };
    EXPECT_EQ(iconWidth(ICON_SMALL), SystemMetricForDpi(SM_CXSMICON, 96));
    SendDpiChanged(*form, 192, 96);
    EXPECT_EQ(iconWidth(ICON_SMALL), SystemMetricForDpi(SM_CXSMICON, 192));
    EXPECT_EQ(iconWidth(ICON_BIG), SystemMetricForDpi(SM_CXICON, 192));
}

namespace {
// The colour pixels of the program's own image of `size` in icon group `name`, as stored.
std::vector<BYTE> StoredIconPixels(const wchar_t* name, int size)
{
    HMODULE self = ::GetModuleHandleW(nullptr);
    HRSRC group = ::FindResourceW(self, name, RT_GROUP_ICON);
    if (!group) return {};
    auto* dir = static_cast<BYTE*>(::LockResource(::LoadResource(self, group)));
    const int id = ::LookupIconIdFromDirectoryEx(dir, TRUE, size, size, LR_DEFAULTCOLOR);
    HRSRC image = ::FindResourceW(self, MAKEINTRESOURCEW(id), RT_ICON);
    if (!image) return {};
    const auto* header = static_cast<const BITMAPINFOHEADER*>(::LockResource(::LoadResource(self, image)));
    if (header->biWidth != size || header->biBitCount != 32) return {};
    const BYTE* bits = reinterpret_cast<const BYTE*>(header) + header->biSize;
    return std::vector<BYTE>(bits, bits + size * size * 4);
}

// The colour pixels of a loaded icon, bottom-up as a DIB stores them.
std::vector<BYTE> LoadedIconPixels(HICON icon, int& width)
{
    ICONINFO info{};
    if (!::GetIconInfo(icon, &info)) return {};
    UniqueGdiObject colour(info.hbmColor), mask(info.hbmMask);
    BITMAP bm{};
    ::GetObjectW(info.hbmColor, sizeof(bm), &bm);
    width = bm.bmWidth;
    BITMAPINFO bi{};
    bi.bmiHeader = {sizeof(BITMAPINFOHEADER), bm.bmWidth, bm.bmHeight, 1, 32, BI_RGB};
    std::vector<BYTE> pixels(static_cast<size_t>(bm.bmWidth) * bm.bmHeight * 4);
    HDC dc = ::GetDC(nullptr);
    ::GetDIBits(dc, info.hbmColor, 0, bm.bmHeight, pixels.data(), &bi, DIB_RGB_COLORS);
    ::ReleaseDC(nullptr, dc);
    return pixels;
}
}  // namespace

TEST(DpiIcons, EachSizeLoadsTheImageDrawnForItNotAScaledSmallerOne)
{
    for (const wchar_t* name : {ResMainIcon, ResFolderIcon, ResFolderOpenIcon}) {
        for (int size : {16, 20, 24, 32, 40, 48}) {
            SCOPED_TRACE(testing::Message() << "icon " << std::string(name, name + wcslen(name)) << " at " << size);
            const std::vector<BYTE> stored = StoredIconPixels(name, size);
            ASSERT_EQ(stored.size(), static_cast<size_t>(size * size * 4)) << "the resource has no image of that size";
            UniqueIcon icon = LoadProgramIcon(name, size);
            ASSERT_TRUE(icon);
            int width = 0;
            const std::vector<BYTE> loaded = LoadedIconPixels(icon.get(), width);
            EXPECT_EQ(width, size);
            EXPECT_TRUE(loaded == stored);
        }
    }
    // 64 pixels (the large icon at 200 %) comes from the 256 image scaled down.
    UniqueIcon large = LoadProgramIcon(ResMainIcon, 64);
    int width = 0;
    LoadedIconPixels(large.get(), width);
    EXPECT_EQ(width, 64);
}
