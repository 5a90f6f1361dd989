/*
 * Puts a clickable image at the right end of an edit, as a child window that tracks hover and
 * press itself and calls the edit's OnRightButtonClick. The edit owns that child and reserves a
 * right text margin for it. Whatever changes the button's width or visibility, the font or the
 * window itself leads back to UpdateTextMargin, so that typed text stays clear of the image. The
 * edit also lets a key handler see, change or swallow typed characters.
 */
#include "ui/ButtonedEdit.h"
#include "ui/Handles.h"

// The button inside the edit: a window of its own that paints the image on the edit's colour.
class TEditButtonGlyph : public TWinControl {
public:
    explicit TEditButtonGlyph(TButtonedEdit* edit) : TWinControl(edit), edit_(edit)
    {
        SetBounds(0, 0, edit->Images() ? edit->Images()->Width() + 4 : 20, 16);
        Cursor = IDC_ARROW;
    }

    bool Hot() const { return hot_; }

    void WndProc(TMessage& msg) override
    {
        if (PaintMessage(msg)) return;
        switch (msg.Msg) {
        case WM_MOUSEMOVE:
            if (!hot_) {
                hot_ = true;
                // Windows sends WM_MOUSELEAVE once per request, so each new entry, seen by hot_
                // being false, has to ask again.
                TRACKMOUSEEVENT track{sizeof(track), TME_LEAVE, handle_, 0};
                ::TrackMouseEvent(&track);
                Invalidate();
            }
            break;
        case WM_MOUSELEAVE:
            hot_ = false;
            Invalidate();
            break;
        case WM_LBUTTONDOWN:
            // With the capture held, the release arrives here even when the mouse has left the
            // button.
            pressed_ = true;
            ::SetCapture(handle_);
            msg.Result = 0;
            return;
        case WM_LBUTTONUP: {
            const bool wasPressed = pressed_;
            pressed_ = false;
            if (::GetCapture() == handle_) ::ReleaseCapture();
            // The casts keep the sign: under capture the pointer can be left of or above the
            // button, where 0xFFFF means -1, not 65535.
            POINT at{static_cast<short>(LOWORD(msg.LParam)), static_cast<short>(HIWORD(msg.LParam))};
            RECT r{};
            ::GetClientRect(handle_, &r);
            // Counts as a click only when press and release both fall on the button; dragging off
            // before letting go cancels it.
            if (wasPressed && ::PtInRect(&r, at) && edit_->OnRightButtonClick) edit_->OnRightButtonClick(edit_);
            msg.Result = 0;
            return;
        }
        case WM_MOUSEACTIVATE:
            // Clicking the button leaves the focus where it is.
            msg.Result = MA_NOACTIVATE;
            return;
        default:
            break;
        }
        TWinControl::WndProc(msg);
    }

protected:
    void Paint(HDC dc) override
    {
        RECT r{};
        ::GetClientRect(handle_, &r);
        const TColor back = edit_->Color() == clDefault ? clWindow : edit_->Color();
        UniqueGdiObject brush(::CreateSolidBrush(ColorToRGB(back)));
        ::FillRect(dc, &r, static_cast<HBRUSH>(brush.get()));
        const TImageList* images = edit_->Images();
        if (!images) return;
        // A negative HotImageIndex means no separate hover image, so ImageIndex is drawn in both
        // states.
        const int index = hot_ && edit_->RightButton.HotImageIndex >= 0 ? edit_->RightButton.HotImageIndex
                                                                          : edit_->RightButton.ImageIndex;
        images->Draw(dc, (r.right - images->Width()) / 2, (r.bottom - images->Height()) / 2, index);
    }

private:
    TButtonedEdit* edit_;
    bool hot_ = false;
    bool pressed_ = false;
};

TButtonedEdit::TButtonedEdit(TComponent* AOwner) : TCustomEdit(AOwner)
{
    glyph_ = new TEditButtonGlyph(this);
    glyph_->SetAlign(alRight);
    // Hidden until SetRightButtonVisible, so a plain edit gets a right margin of 0.
    glyph_->SetVisible(false);
    glyph_->SetParent(this);
}

void TButtonedEdit::SetImages(TImageList* images)
{
    images_ = images;
    FitButton();
}

void TButtonedEdit::FitButton()
{
    // The images in the size of the edit's DPI, and the button 4 pixels (at 96 dpi) wider.
    if (images_) {
        // This resizes the image list itself, and must come first because the button's width is
        // taken from it.
        images_->SetPixelsPerInch(CurrentPPI());
        glyph_->SetWidth(images_->Width() + ScaleValue(4));
    }
    glyph_->Invalidate();
    UpdateTextMargin();
}

void TButtonedEdit::ChangeScale(int toPPI, int fromPPI)
{
    TCustomEdit::ChangeScale(toPPI, fromPPI);
    FitButton();
}

bool TButtonedEdit::RightButtonVisible() const
{
    return glyph_->Visible();
}

void TButtonedEdit::SetRightButtonVisible(bool visible)
{
    glyph_->SetVisible(visible);
    UpdateTextMargin();
}

void TButtonedEdit::SetRightButtonHint(const std::wstring& hint)
{
    glyph_->SetHint(hint);
}

const std::wstring& TButtonedEdit::RightButtonHint() const
{
    return glyph_->Hint();
}

TWinControl* TButtonedEdit::RightButtonControl() const
{
    return glyph_;
}

void TButtonedEdit::CreateParams(TCreateParams& params)
{
    TCustomEdit::CreateParams(params);
    // The edit must not paint over its button.
    params.Style |= WS_CLIPCHILDREN;
}

void TButtonedEdit::CreateWnd()
{
    TCustomEdit::CreateWnd();
    UpdateTextMargin();
}

void TButtonedEdit::FontChanged()
{
    // A new font resets the edit's margins.
    TCustomEdit::FontChanged();
    UpdateTextMargin();
}

void TButtonedEdit::ColorChanged()
{
    TCustomEdit::ColorChanged();
    // The button fills its own background with the edit's colour, so it has to repaint too.
    glyph_->Invalidate();
}

void TButtonedEdit::UpdateTextMargin()
{
    // Without a window there is nothing to set; CreateWnd calls this again once it exists.
    if (!handle_) return;
    // With 16-pixel images at 96 dpi the button is 20 wide and the margin 22.
    const int right = glyph_->Visible() ? glyph_->Width() + ScaleValue(2) : 0;
    ::SendMessageW(handle_, EM_SETMARGINS, EC_RIGHTMARGIN, MAKELPARAM(0, right));
}

void TButtonedEdit::WndProc(TMessage& msg)
{
    switch (msg.Msg) {
    case WM_GETDLGCODE: {
        // Enter reaches the edit (and OnKeyPress) instead of the form's default button.
        TCustomEdit::WndProc(msg);
        const auto* key = reinterpret_cast<const MSG*>(msg.LParam);
        // The message pointer is null when Windows asks in general rather than about one key.
        if (key && key->message == WM_KEYDOWN && key->wParam == VK_RETURN) msg.Result |= DLGC_WANTALLKEYS;
        return;
    }
    case WM_CHAR:
        if (OnKeyPress) {
            auto key = static_cast<wchar_t>(msg.WParam);
            OnKeyPress(this, key);
            // A handler that sets the key to 0 swallows the character; any other value replaces
            // the one typed.
            if (key == 0) {
                msg.Result = 0;
                return;
            }
            msg.WParam = key;
        }
        break;
    case WM_LBUTTONUP:
        // The edit finishes its own mouse handling before the click handler runs.
        TCustomEdit::WndProc(msg);
        Click();
        return;
    default:
        break;
    }
    TCustomEdit::WndProc(msg);
}
