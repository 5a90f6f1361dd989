// Keeping forms on the screen, on a real (hidden) form.
#include <gtest/gtest.h>
#include <memory>
#include "log/FormPlacement.h"
#include "ui/Application.h"
#include "ui/Form.h"
#include "ui/Screen.h"

namespace {
struct PlacementCase {
    RECT before;  // left, top, width, height
    int maxWidth, maxHeight;
    RECT after;
};

class CorrectFormPositionTest : public ::testing::TestWithParam<PlacementCase> {};

TEST_P(CorrectFormPositionTest, PullsTheFormBackAndShrinksIt)
{
    Application->Initialize();
    auto form = std::make_unique<TForm>(nullptr);
    const PlacementCase& c = GetParam();
    form->SetBounds(c.before.left, c.before.top, c.before.right, c.before.bottom);
    CorrectFormPosition(*form, c.maxWidth, c.maxHeight);
    EXPECT_EQ(form->Left(), c.after.left);
    EXPECT_EQ(form->Top(), c.after.top);
    EXPECT_EQ(form->Width(), c.after.right);
    EXPECT_EQ(form->Height(), c.after.bottom);
}

// Windows keeps a top-level window within about the screen's size, so the cases use a
// 640 x 480 rectangle on the 1280 x 800 test screen.
INSTANTIATE_TEST_SUITE_P(Cases, CorrectFormPositionTest, ::testing::Values(
    // below the bottom edge: the upper half shows there
    PlacementCase{{100, 1000, 300, 400}, 640, 480, {100, 280, 300, 400}},
    // left of the screen
    PlacementCase{{-50, 100, 300, 200}, 640, 480, {0, 100, 300, 200}},
    // too wide: the left is corrected first, then the width
    PlacementCase{{-10, 0, 1000, 200}, 640, 480, {0, 0, 640, 200}},
    // right of the screen: half of it shows at the right edge
    PlacementCase{{635, 10, 400, 200}, 640, 480, {440, 10, 400, 200}},
    // too high after the top was moved up: the position is not looked at again
    PlacementCase{{0, 475, 300, 700}, 640, 480, {0, 130, 300, 480}},
    // already inside: untouched
    PlacementCase{{10, 10, 300, 200}, 640, 480, {10, 10, 300, 200}}));

TEST(FormPlacement, CentresOnThePrimaryScreenAndKeepsOnTheDesktop)
{
    Application->Initialize();
    auto form = std::make_unique<TForm>(nullptr);
    form->SetBounds(5, 5, 300, 200);
    CenterFormOnScreen(*form);
    EXPECT_EQ(form->Left(), (Screen->Width() - 300) / 2);
    EXPECT_EQ(form->Top(), (Screen->Height() - 200) / 2);

    // As wide as Windows lets it be, a little wider than the screen: a negative position.
    form->SetBounds(0, 0, Screen->Width() + 101, 200);
    ASSERT_GT(form->Width(), Screen->Width());
    CenterFormOnScreen(*form);
    EXPECT_EQ(form->Left(), (Screen->Width() - form->Width()) / 2);
    EXPECT_LT(form->Left(), 0);

    form->SetBounds(-40, Screen->DesktopHeight() + 50, 300, 200);
    CorrectFormPositionDesktop(*form);
    EXPECT_EQ(form->Left(), 0);
    EXPECT_EQ(form->Top(), Screen->DesktopHeight() - 100);
}
}  // namespace
