#pragma once
// The system's up and down arrows as a control of their own, without a buddy window: each
// click reports its direction through OnChangingEx.
#include <functional>
#include "ui/WinControl.h"

enum TUpDownDirection { updNone, updUp, updDown };

class TUpDown : public TWinControl {
public:
    explicit TUpDown(TComponent* AOwner);

    int Min() const { return min_; }
    int Max() const { return max_; }
    void SetRange(int min, int max);
    int Position() const;
    void SetPosition(int position);

    // Before a click moves the position; AllowChange false keeps it where it is.
    std::function<void(TObject* Sender, bool& AllowChange, int NewValue, TUpDownDirection Direction)> OnChangingEx;

protected:
    void CreateParams(TCreateParams& params) override;
    void CreateWnd() override;
    void CNNotify(NMHDR& header, TMessage& msg) override;

private:
    int min_ = 0;
    int max_ = 100;
    int position_ = 0;
};
