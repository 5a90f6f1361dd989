#pragma once
// The float spin edit's edit box: a one-line edit that lets only the characters of a number
// through (with the warning sound for any other), and tells its owner of keys and focus.
#include <functional>
#include "ui/Edit.h"

enum TShiftFlag : unsigned { ssShift = 1, ssAlt = 2, ssCtrl = 4 };
using TShiftState = unsigned;

class TMyEdit : public TEdit {
public:
    explicit TMyEdit(TComponent* AOwner);

    // A key went down; setting Key to 0 keeps it from the edit.
    std::function<void(TObject* Sender, WORD& Key, TShiftState Shift)> OnKeyDown;
    // The edit got the focus.
    TNotifyEvent OnEnter;
    // The edit lost the focus to `receiving` (nullptr: to no window of this thread).
    std::function<void(TObject* Sender, HWND receiving)> OnFocusLost;

    void WndProc(TMessage& msg) override;

protected:
    // A typed character; false swallows it.
    virtual bool KeyPress(wchar_t ch);
};
