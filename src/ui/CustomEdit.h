#pragma once
#include "ui/WinControl.h"

// The common part of every one-line edit (plain edit, spin edit, number box, labelled edit);
// every change of its text fires OnChange.
class TCustomEdit : public TWinControl {
public:
    explicit TCustomEdit(TComponent* AOwner);

    std::wstring Caption() const override;  // the text as the user left it
    bool ReadOnly() const { return readOnly_; }
    void SetReadOnly(bool on);

    TNotifyEvent OnChange;
    virtual void Change();

protected:
    void CreateParams(TCreateParams& params) override;
    void CNCommand(WORD code) override;
    HBRUSH CtlColor(HDC dc) override;

private:
    bool readOnly_ = false;
};
