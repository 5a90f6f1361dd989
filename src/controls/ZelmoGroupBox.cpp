#include "controls/ZelmoGroupBox.h"

// The box is the system's group box, which draws its frame and caption with the font on its
// window: themed with the visual styles when they are on, classic otherwise, mirrored for a
// right-to-left layout, and with the gap in the frame measured in that font. So the caption
// gets the bold font there, and the box looks like a standard one in every other respect. The
// controls inside keep the box's own font.

TZelmoGroupBox::TZelmoGroupBox(TComponent* AOwner) : TGroupBox(AOwner) {}

void TZelmoGroupBox::SetBoldCaption(bool on)
{
    if (on == FBoldCaption) return;
    FBoldCaption = on;
    ShowCaptionFont();
}

void TZelmoGroupBox::WndProc(TMessage& msg)
{
    if (msg.Msg == WM_PRINTCLIENT) {
        // A check box inside asks the box to draw its background into the check box's own
        // device context (Wine's does so before drawing its text); the caption font the box
        // selects there must not stay and turn the check box's text bold.
        HDC dc = reinterpret_cast<HDC>(msg.WParam);
        const int saved = ::SaveDC(dc);
        TGroupBox::WndProc(msg);
        ::RestoreDC(dc, saved);
        return;
    }
    TGroupBox::WndProc(msg);
}

void TZelmoGroupBox::CreateWnd()
{
    TGroupBox::CreateWnd();
    ShowCaptionFont();
}

void TZelmoGroupBox::FontChanged()
{
    TGroupBox::FontChanged();
    ShowCaptionFont();
}

void TZelmoGroupBox::ShowCaptionFont()
{
    TFont next = Font();
    if (FBoldCaption) next.SetStyle(fsBold);
    // The font on the window until now is released only after the window has the new one.
    if (HandleAllocated()) ::SendMessageW(HandleIfAllocated(), WM_SETFONT, reinterpret_cast<WPARAM>(next.Handle()), TRUE);
    captionFont_ = next;
    Invalidate();
}
