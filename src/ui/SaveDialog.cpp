/*
 * Hands the open dialog's structure to the save-file call of ModalHooks.
 */
#include "ui/SaveDialog.h"
#include "ui/ModalHooks.h"

TSaveDialog::TSaveDialog(TComponent* AOwner) : TOpenDialog(AOwner) {}

BOOL TSaveDialog::RunDialog(OPENFILENAMEW& dialog)
{
    return ModalHooks().GetSaveFileName(dialog);
}
