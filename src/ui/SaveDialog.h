#pragma once
// The "save file" dialog: the open dialog's properties over the Windows save dialog.
#include "ui/OpenDialog.h"

class TSaveDialog : public TOpenDialog {
public:
    explicit TSaveDialog(TComponent* AOwner);

protected:
    BOOL RunDialog(OPENFILENAMEW& dialog) override;
};
