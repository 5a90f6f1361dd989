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
    // Null until a hint was added.
    HWND Handle() const { return window_ ? window_->Handle() : nullptr; }

private:
    HWND topLevel_;
    std::unique_ptr<TOwnedWindow> window_;
};
