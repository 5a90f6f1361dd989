#pragma once
// The labelled edit placed on forms.
#include "ui/CustomLabeledEdit.h"

class TLabeledEdit : public TCustomLabeledEdit {
public:
    explicit TLabeledEdit(TComponent* AOwner);
};
