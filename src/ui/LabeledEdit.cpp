/*
 * Only passes the owner on to the base class constructor.
 */
#include "ui/LabeledEdit.h"

TLabeledEdit::TLabeledEdit(TComponent* AOwner) : TCustomLabeledEdit(AOwner) {}
