#pragma once
// Small forms for the application-object tests.
#include <windows.h>
#include "frame/AppData.h"
#include "ui/Form.h"

// Counts the late-initialisation messages it receives, as the real main window handles them.
class TDeferredInitForm : public TForm {
public:
    explicit TDeferredInitForm(TComponent* AOwner) : TForm(AOwner)
    {
        // What a form's own settings might say; the application object decides the snap distance.
        SnapBuffer = 7;
    }

    int DeferredInits = 0;
    bool DeferredInitArgsZero = true;

    void WndProc(TMessage& msg) override
    {
        if (msg.Msg == WM_DEFERRED_INIT) {
            ++DeferredInits;
            DeferredInitArgsZero = DeferredInitArgsZero && msg.WParam == 0 && msg.LParam == 0;
            msg.Result = 0;
            return;
        }
        TForm::WndProc(msg);
    }
};

// Closes itself as soon as it is shown, so a modal run of it returns at once.
class TSelfClosingForm : public TForm {
public:
    explicit TSelfClosingForm(TComponent* AOwner) : TForm(AOwner)
    {
        OnShow = [this](TObject*) {
            ++Shown;
            Close();
        };
    }

    int Shown = 0;
};
