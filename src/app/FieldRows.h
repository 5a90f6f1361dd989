#pragma once
// The rows the program's fields are made of, said once for the main window and the options
// dialog: a check box sized to its caption, and a label, a number box and its unit on one line.
#include <functional>
#include "controls/ZelmoCheckBox.h"
#include "controls/ZelmoSpinEditSplit.h"

// What a number row shows and allows: "Stop wait" [5] "sec", 1 to 300.
struct TNumberRowSpec {
    const wchar_t* Name;
    const wchar_t* Caption;
    const wchar_t* Unit;
    int SpinWidth;  // at 96 dpi
    int MinValue;
    int MaxValue;
};

// A check box 17 high at `left`, `top` (96 dpi), as wide as its caption once the form is built.
TZelmoCheckBox* MakeCheckBox(TComponent* owner, TWinControl* parent, const wchar_t* name, int left, int top,
                             const wchar_t* caption, const wchar_t* hint);

// A number row 23 high, as wide as its texts make it. A value outside the limits turns the box
// red and is not reported: `changed` gets only values inside them, so the last one it got is
// the one in force.
TZelmoSpinEditSplit* MakeNumberRow(TComponent* owner, TWinControl* parent, const TNumberRowSpec& spec, int left,
                                   int top, int value, std::function<void(int value)> changed);
