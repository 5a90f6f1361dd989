#pragma once
// The plain one-line edit. Edits of other kinds (spin edit, number box, labelled edit) derive
// from TCustomEdit, not from this class, so "is it a plain edit" is a question of its class.
#include "ui/CustomEdit.h"

class TEdit : public TCustomEdit {
public:
    using TCustomEdit::TCustomEdit;
};
