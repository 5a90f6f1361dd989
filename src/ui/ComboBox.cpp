/*
 * The plain combo box adds nothing of its own to TCustomComboBox.
 */
#include "ui/ComboBox.h"

TComboBox::TComboBox(TComponent* AOwner) : TCustomComboBox(AOwner) {}
