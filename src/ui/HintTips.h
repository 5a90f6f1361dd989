#pragma once
// The tool tips that show the hints of the controls on one top-level window. The tool-tip
// window is made when the first hint is added.
#include <windows.h>
#include <memory>
#include <string>
#include "ui/OwnedWindow.h"

class THintTips {
public:
    explicit THintTips(HWND topLevel) : topLevel_(topLevel) {}

    // Shows `hint` over `control`; replaces what the control showed before.
    void Add(HWND control, const std::wstring& hint);
    void Remove(HWND control);
    // Hides the hint shown now; it comes again when the mouse next rests on a control.
    void Cancel();
    // A mouse message that `parent` got because its child under the mouse is disabled (a
    // disabled window gets no mouse messages): handed on for that child's hint.
    void RelayFromParent(HWND parent, UINT message, WPARAM wParam, LPARAM lParam);
    // Null until a hint was added.
    HWND Handle() const { return window_ ? window_->Handle() : nullptr; }

private:
    bool HandleMessage(TMessage& msg);
    // The window whose hint counts at the screen point: the one under the mouse, or its
    // disabled child there.
    static HWND HintWindowFromPoint(POINT screen);

    HWND topLevel_;
    std::unique_ptr<TOwnedWindow> window_;
};
