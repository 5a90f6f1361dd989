/*
 * Passes the dialog's settings to the modal hook as one request; FileName keeps its old text
 * unless the hook reports success.
 */
#include "ui/FileOpenDialog.h"
#include "ui/ModalHooks.h"

bool TFileOpenDialog::Execute()
{
    const TFileOpenDialogRequest request{ParentWindow(), Options, DefaultFolder, FileName, Title};
    std::wstring chosen;
    if (!ModalHooks().FileOpenDialog(request, chosen)) return false;
    FileName = chosen;
    return true;
}
