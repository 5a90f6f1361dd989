#pragma once
// The plain combo box. Combo boxes of other kinds (the filter combo box) derive from
// TCustomComboBox, not from this class.
#include "ui/CustomComboBox.h"

class TComboBox : public TCustomComboBox {
public:
    explicit TComboBox(TComponent* AOwner);
};
