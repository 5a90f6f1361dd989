#pragma once
// One page of a page control: a container whose Caption is the text of its tab. Putting it in
// a page control (SetPageControl, or SetParent with the page control) makes it that control's
// last page.
#include "ui/WinControl.h"

class TTabSheet;
class TPageControl;

// What a page tells the control it is placed in; the page control implements it, so this
// module needs nothing of the page control.
class TPageHost {
public:
    virtual void PageInserted(TTabSheet* page) = 0;
    virtual void PageRemoved(TTabSheet* page) = 0;
    virtual void PageCaptionChanged(TTabSheet* page) = 0;

protected:
    ~TPageHost() = default;
};

class TTabSheet : public TWinControl {
public:
    explicit TTabSheet(TComponent* AOwner);
    ~TTabSheet() override;

    void SetParent(TWinControl* parent) override;
    // Defined with TPageControl, which this module cannot see.
    void SetPageControl(TPageControl* control);
    TPageControl* PageControl() const;

protected:
    void CreateParams(TCreateParams& params) override;
    void CaptionChanged() override;

private:
    TPageHost* Host() const;
};
