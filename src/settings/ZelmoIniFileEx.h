#pragma once
// The form and control store extended to the library's own controls: the path editor, the
// labelled and the float spin edit, the file list and the verbosity bar. Forms and standard
// controls are stored exactly as by the base store.
#include <functional>
#include "settings/ZelmoIniFileVcl.h"

class TZelmoIniFileEx : public TZelmoIniFileVcl {
public:
    using TZelmoIniFileVcl::TZelmoIniFileVcl;

    // The results are the base store's: true when the standard table took the component,
    // false when an own row did. A component of neither raises "Unsupported control: ".
    bool WriteComp(TComponent* Comp) override;
    bool ReadComp(TComponent* Comp) override;
    bool IsSupported(TComponent* WinCtrl) override;
};

// As SaveFormState and LoadFormState, with this store; a file that cannot be written or read
// is reported as an error in the application's log.
void SaveFormStateEx(TForm* Form, bool PosOnly = false);
void LoadFormStateEx(TForm* Form, bool PosOnly = false);
// The whole form and what `more` writes besides, in one replace of the file.
void SaveFormStateEx(TForm* Form, const std::function<void(TIniFile& file)>& more);
