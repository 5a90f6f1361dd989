#pragma once
// An edit for whole numbers with up and down arrows. Value reads the text, clamped to
// MinValue..MaxValue unless both limits are equal.
#include "ui/Edit.h"

class TSpinEdit : public TEdit {
public:
    explicit TSpinEdit(TComponent* AOwner);
    ~TSpinEdit() override;

    int MinValue() const { return minValue_; }
    int MaxValue() const { return maxValue_; }
    void SetMinValue(int v);
    void SetMaxValue(int v);
    int Increment = 1;

    int Value() const;
    void SetValue(int v);
    // The value clamped to the limits.
    int CheckValue(int v) const;

    HWND UpDownHandle() const { return upDown_; }
    void SetParent(TWinControl* parent) override;

    void WndProc(TMessage& msg) override;

protected:
    void CreateHandleDone() override;
    void BoundsChanged() override;
    void VisibleChanged() override;
    void EnabledChanged() override;

private:
    void PlaceUpDown();
    void SendRange();
    HWND upDown_ = nullptr;
    int minValue_ = 0;
    int maxValue_ = 0;
};
