/*
 * Declares a container that draws itself; its bevel and caption switch ask for a repaint only when
 * their value really changes.
 */
#pragma once
#include "ui/WinControl.h"

// bvLowered draws a sunken outer edge, bvRaised a raised inner one.
enum TBevelCut { bvNone, bvLowered, bvRaised };

// A plain container, optionally with a bevel and a centred caption.
class TPanel : public TWinControl {
public:
    explicit TPanel(TComponent* AOwner);
    TBevelCut BevelOuter() const { return bevelOuter_; }
    void SetBevelOuter(TBevelCut bevel);
    bool ShowCaption() const { return showCaption_; }
    void SetShowCaption(bool on);
    void WndProc(TMessage& msg) override;

protected:
    void Paint(HDC dc) override;
    void CreateParams(TCreateParams& params) override;

private:

    TBevelCut bevelOuter_ = bvRaised;
    bool showCaption_ = true;
};
