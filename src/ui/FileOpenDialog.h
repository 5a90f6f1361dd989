#pragma once
// The common item dialog for opening a file or, with FOS_PICKFOLDERS, choosing a folder.
#include <string>
#include "ui/CommonDialog.h"

class TFileOpenDialog : public TCommonDialog {
public:
    explicit TFileOpenDialog(TComponent* AOwner) : TCommonDialog(AOwner) {}

    DWORD Options = 0;  // FOS_... flags; they replace the dialog's own set
    std::wstring DefaultFolder;
    // Before Execute the text of the name box; after it the chosen item's path.
    std::wstring FileName;
    std::wstring Title;  // empty: the dialog's own title

    bool Execute() override;
};
