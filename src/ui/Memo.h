#pragma once
// An edit of several lines: Enter begins a new line, a scroll bar shows when the lines need one.
#include "ui/CustomEdit.h"

class TMemo : public TCustomEdit {
public:
    explicit TMemo(TComponent* AOwner);

protected:
    void CreateParams(TCreateParams& params) override;
};
