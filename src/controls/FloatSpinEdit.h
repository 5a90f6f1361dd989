#pragma once
// A spin edit for real numbers: an edit box beside up and down arrows, the value kept between
// MinValue and MaxValue and shown with at most Decimals decimals, without trailing zeros.
#include <string>
#include "controls/FloatText.h"
#include "controls/MyEdit.h"
#include "ui/UpDown.h"
#include "ui/WinControl.h"

class TFloatSpinEdit : public TWinControl {
public:
    explicit TFloatSpinEdit(TComponent* AOwner);

    double Value() const { return FValue; }
    // Stores the value pulled inside the bounds and shows it, when that differs from Value.
    void SetValue(double x);
    std::wstring ValueAsString() const { return RealToStr(Decimals, FValue); }
    std::wstring ValueAsString(unsigned char HowManyDecimals) const { return RealToStr(HowManyDecimals, FValue); }

    // Plain fields: changing them neither checks nor shows the value again.
    double MinValue = -10.0;
    double MaxValue = 10.0;
    double Increment = 0.1;
    int Decimals = 2;

    // After every change of Value that reaches the text; not while the form is being built.
    TNotifyEvent OnChange;

    // Carried by the inner controls: read from the edit box, written to both; the container
    // itself stays enabled.
    bool Enabled() const override;
    void SetEnabled(bool enabled) override;

    TMyEdit* EditBox = nullptr;
    TUpDown* UpDown = nullptr;

    void WndProc(TMessage& msg) override;

protected:
    void CreateParams(TCreateParams& params) override;
    // The hint is carried by the inner controls.
    void HintChanged() override;

private:
    void SelectAllText();
    void EditChange();
    void EditKeyDown(WORD& Key, TShiftState Shift);
    void UpDownChangingEx(TUpDownDirection Direction);
    void UpdateText();
    double ClampValue(double x) const;
    std::wstring ExtractValidChars() const;
    // The focus went to `receiving`: when that is outside the control, a typed value beyond
    // the bounds is pulled inside.
    void FocusLeft(HWND receiving);

    double FValue = 0;
    bool updatingText_ = false;  // the text is being rewritten, not typed
};
