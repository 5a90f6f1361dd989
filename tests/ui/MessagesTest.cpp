// The one window procedure: notifications handed back to the child that sent them, and
// exceptions that never pass into Windows.
#include <gtest/gtest.h>
#include <stdexcept>
#include <type_traits>
#include "UiFixture.h"
#include "support/ModalRecorder.h"
#include "ui/Button.h"
#include "ui/WindowProcedure.h"

namespace {
using Messages = ShownForm;

constexpr COLORREF kPainted = RGB(200, 30, 40);

// A button that draws itself, as owner-drawn lists and boxes will.
class TPaintedButton : public TButton {
public:
    using TButton::TButton;
    int draws = 0;

protected:
    // The base fills in the parameters first, because only then is there a button style to change.
    void CreateParams(TCreateParams& params) override
    {
        TButton::CreateParams(params);
        // The button types are numbers in one field, not separate flags, so the old type is masked
        // out before BS_OWNERDRAW goes in; or-ing the two could give a different type.
        params.Style = (params.Style & ~BS_TYPEMASK) | BS_OWNERDRAW;
    }
    void WndProc(TMessage& msg) override
    {
        if (msg.Msg == CN_DRAWITEM) {
            const auto& item = *reinterpret_cast<const DRAWITEMSTRUCT*>(msg.LParam);
            UniqueGdiObject brush(::CreateSolidBrush(kPainted));
            ::FillRect(item.hDC, &item.rcItem, static_cast<HBRUSH>(brush.get()));
            ++draws;
            // TRUE tells Windows the item has been drawn, and the early return keeps TButton from
            // handling the message as well.
            msg.Result = TRUE;
            return;
        }
        TButton::WndProc(msg);
    }
};

TEST_F(Messages, OwnerDrawnControlPaintsThroughTheMessageItsParentHandsBack)
{
    auto* button = new TPaintedButton(form.get());
    button->SetParent(form.get());
    button->SetBounds(20, 20, 60, 30);
    ::InvalidateRect(button->Handle(), nullptr, TRUE);
    ::UpdateWindow(button->Handle());
    PumpFor(20);
    // At least one, since Windows may ask for the drawing more than once.
    EXPECT_GE(button->draws, 1);

    HDC dc = ::GetDC(button->Handle());
    // The middle of the 60 x 30 button.
    const COLORREF pixel = ::GetPixel(dc, 30, 15);
    ::ReleaseDC(button->Handle(), dc);
    EXPECT_EQ(pixel, kPainted);
}

// A control whose handler fails on one message.
class TFailingButton : public TButton {
public:
    using TButton::TButton;
    static constexpr UINT kFail = WM_APP + 7;

protected:
    void WndProc(TMessage& msg) override
    {
        if (msg.Msg == kFail) throw std::runtime_error("handler failed");
        TButton::WndProc(msg);
    }
};

TEST_F(Messages, AnExceptionInTheExceptionHandlerStillStopsAtTheWindowProcedure)
{
    // Checked at compile time: the operand of noexcept is never evaluated, so no handler runs
    // here.
    static_assert(noexcept(HandleCallbackException(std::exception_ptr{})));
    auto* button = new TFailingButton(form.get());
    button->SetParent(form.get());
    int handled = 0;
    Application->OnException = [&](std::exception_ptr) {
        // Counted before the throw, or the failing call would leave no trace.
        ++handled;
        throw std::logic_error("the handler fails too");
    };
    ::SendMessageW(button->Handle(), TFailingButton::kFail, 0, 0);
    ::SendMessageW(button->Handle(), TFailingButton::kFail, 0, 0);
    // The lambda refers to a local of this test, so it must not stay behind in Application;
    // clearing it also brings back the default handler for the last part.
    Application->OnException = nullptr;
    // The second send shows that the first failure left the button still dispatching messages.
    EXPECT_EQ(handled, 2);
    EXPECT_TRUE(::IsWindow(button->Handle()));

    // The default handler shows the message, as before.
    TModalRecorder recorder;
    ::SendMessageW(button->Handle(), TFailingButton::kFail, 0, 0);
    ASSERT_EQ(recorder.Boxes.size(), 1u);
    EXPECT_EQ(recorder.Boxes[0].Text, L"handler failed");
}
}  // namespace
