#pragma once
// A thin bar, aligned to a side of its parent, that the user drags to resize the control
// aligned to the same side right before it (the neighbour). The neighbour never gets smaller
// than MinSize, nor so large that the room left beyond the splitter is smaller than MinSize.
// Moving the splitter by the program (SetLeft, SetTop, SetBounds) resizes the neighbour the
// same way once the parent's window exists, so a restored position is where the bar ends up;
// its thickness alone is set with SetWidth or SetHeight.
#include "ui/DpiScale.h"
#include "ui/WinControl.h"

class TSplitter : public TWinControl {
public:
    explicit TSplitter(TComponent* AOwner);

    // In pixels at the splitter's DPI; scales with it.
    int MinSize = 30;
    // After each move of the splitter by the user.
    TNotifyEvent OnMoved;

    void SetBounds(int left, int top, int width, int height) override;
    // The control the splitter resizes, or nullptr.
    TControl* Neighbour() const;

    void WndProc(TMessage& msg) override;

protected:
    void ChangeScale(int toPPI, int fromPPI) override;

private:
    bool Horizontal() const { return Align() == alLeft || Align() == alRight; }
    bool GrowsWithPosition() const { return Align() == alLeft || Align() == alTop; }
    static int SizeAlong(const TControl* c, bool horizontal);
    // The largest size the neighbour may take now.
    int MaxNeighbourSize(const TControl* neighbour) const;
    // Gives the neighbour the size, within the limits; true when it changed.
    bool ResizeNeighbour(TControl* neighbour, int size);

    bool dragging_ = false;
    int dragStart_ = 0;          // screen coordinate along the axis where the drag began
    int startSize_ = 0;          // the neighbour's size then
    TScaledSize minSizeScale_;
};
