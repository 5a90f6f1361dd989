#pragma once
// An edit for a floating-point number, shown with the user's decimal separator.
#include "ui/CustomEdit.h"

class TNumberBox : public TCustomEdit {
public:
    explicit TNumberBox(TComponent* AOwner);

    // The last number the text held; text that is no number leaves it as it was, an empty
    // text is 0.
    double Value() const { return value_; }
    void SetValue(double value);

    // `value` as the box shows it, with the decimal separator of FormatSettings, and back; false for text that is no number.
    static std::wstring FormatValue(double value);
    static bool ParseValue(const std::wstring& text, double& value);

    void Change() override;

private:
    double value_ = 0;
};
