#pragma once
// An edit for whole numbers with up and down arrows. Value reads the text, clamped to
// MinValue..MaxValue unless both limits are equal.
#include <memory>
#include "ui/CustomEdit.h"
#include "ui/OwnedWindow.h"

class TSpinEdit : public TCustomEdit {
public:
    explicit TSpinEdit(TComponent* AOwner);
    ~TSpinEdit() override;

    int MinValue() const { return minValue_; }
    int MaxValue() const { return maxValue_; }
    void SetMinValue(int v);
    void SetMaxValue(int v);
    // How much one click on an arrow changes the value.
    int Increment() const { return increment_; }
    void SetIncrement(int v);

    int Value() const;
    void SetValue(int v);
    // The text as a whole number, as typed: not clamped; MinValue when it is no number.
    int TypedValue() const;
    // The value clamped to the limits.
    int CheckValue(int v) const;

    // The arrows' window: a sibling of the edit, owned by this control.
    HWND UpDownHandle() const { return upDown_ ? upDown_->Handle() : nullptr; }
    void SetParent(TWinControl* parent) override;

    void WndProc(TMessage& msg) override;

protected:
    void CreateWnd() override;
    void DestroyWnd() override;
    void BoundsChanged() override;
    void VisibleChanged() override;
    void EnabledChanged() override;

private:
    void PlaceUpDown();
    void SendRange();
    void SendIncrement();

    std::unique_ptr<TOwnedWindow> upDown_;
    int minValue_ = 0;
    int maxValue_ = 0;
    int increment_ = 1;
};
