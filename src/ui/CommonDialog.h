#pragma once
// The common part of the file, colour and font dialogs: a component whose Execute shows the
// Windows dialog modally (through the modal hooks) over the window of the form it belongs to.
#include <windows.h>
#include <commdlg.h>
#include "ui/Component.h"

class TCommonDialog : public TComponent {
public:
    explicit TCommonDialog(TComponent* AOwner) : TComponent(AOwner) {}

    // Shows the dialog; true when the user chose something, which the dialog then holds.
    virtual bool Execute() = 0;

protected:
    // The top-level window of the nearest owner with a window, else the active window.
    HWND ParentWindow() const;
};
