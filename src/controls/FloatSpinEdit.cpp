#include "controls/FloatSpinEdit.h"
#include <cmath>
#include "ui/ValueScope.h"

TFloatSpinEdit::TFloatSpinEdit(TComponent* AOwner) : TWinControl(AOwner)
{
    SetBounds(0, 0, 75, 21);

    UpDown = new TUpDown(this);
    UpDown->SetParent(this);
    UpDown->SetAlign(alRight);
    // Its own position plays no part: only the direction of each click counts.
    UpDown->SetRange(-2147483647, 2147483647);
    UpDown->SetPosition(0);
    UpDown->OnChangingEx = [this](TObject*, bool&, int, TUpDownDirection direction) { UpDownChangingEx(direction); };

    EditBox = new TMyEdit(this);
    EditBox->SetParent(this);
    EditBox->SetAlign(alClient);
    // Shown as it is, not formatted, until the value first changes.
    EditBox->SetText(L"0.0");
    EditBox->OnChange = [this](TObject*) { EditChange(); };
    EditBox->OnKeyDown = [this](TObject*, WORD& key, TShiftState shift) { EditKeyDown(key, shift); };
    EditBox->OnEnter = [this](TObject*) { SelectAllText(); };
    EditBox->OnFocusLost = [this](TObject*, HWND receiving) { FocusLeft(receiving); };
}

void TFloatSpinEdit::CreateParams(TCreateParams& params)
{
    TWinControl::CreateParams(params);
    // Enabled() answers for the edit box; the container is never disabled.
    params.Style &= ~static_cast<DWORD>(WS_DISABLED);
    params.Style |= WS_CLIPCHILDREN;
    params.ExStyle |= WS_EX_CONTROLPARENT;
}

bool TFloatSpinEdit::Enabled() const
{
    return EditBox->Enabled();
}

void TFloatSpinEdit::SetEnabled(bool enabled)
{
    EditBox->SetEnabled(enabled);
    UpDown->SetEnabled(enabled);
}

void TFloatSpinEdit::HintChanged()
{
    if (!EditBox) return;  // inner controls not made yet
    for (TWinControl* inner : {static_cast<TWinControl*>(EditBox), static_cast<TWinControl*>(UpDown)}) {
        inner->SetHint(Hint());
        // They take ShowHint from here; told again so a change of it reaches their tools.
        inner->SetParentShowHint(true);
    }
}

double TFloatSpinEdit::ClampValue(double x) const
{
    if (x < MinValue || std::isnan(x)) return MinValue;
    if (x <= MaxValue) return x;
    return MaxValue;
}

void TFloatSpinEdit::SetValue(double x)
{
    const double clamped = ClampValue(x);
    // != also holds when either is not a number.
    if (clamped != FValue) {
        FValue = clamped;
        UpdateText();
    }
}

void TFloatSpinEdit::UpdateText()
{
    {
        // The rewrite is not typing: EditChange stays out of it.
        TValueScope<bool> updating(updatingText_, true);
        DWORD caret = 0;
        if (EditBox->HandleAllocated())
            ::SendMessageW(EditBox->HandleIfAllocated(), EM_GETSEL, reinterpret_cast<WPARAM>(&caret), 0);
        EditBox->SetText(RealToStr(Decimals, FValue));
        if (EditBox->HandleAllocated()) ::SendMessageW(EditBox->HandleIfAllocated(), EM_SETSEL, caret, caret);
    }
    if (!IsLoading() && OnChange) OnChange(this);
}

std::wstring TFloatSpinEdit::ExtractValidChars() const
{
    std::wstring valid;
    for (wchar_t c : EditBox->Text())
        if (IsValidFloatChar(c)) valid += c;
    return valid;
}

void TFloatSpinEdit::EditChange()
{
    if (updatingText_) return;
    const std::wstring valid = ExtractValidChars();
    // A lone minus sign may be the start of a negative number.
    if (valid.empty() || valid == L"-") return;
    const double typed = StrToFloatDef0(EditBox->Text());
    // Stored as typed, not clamped: the bounds apply when the focus leaves.
    if (typed != FValue) {
        FValue = typed;
        UpdateText();
    }
}

void TFloatSpinEdit::EditKeyDown(WORD& Key, TShiftState Shift)
{
    const double step = (Shift & (ssShift | ssCtrl)) ? 10 * Increment : Increment;
    // Page Up lowers and Page Down raises the value, against the arrows; Home goes to the
    // maximum and End to the minimum.
    switch (Key) {
    case VK_UP: SetValue(FValue + step); break;
    case VK_DOWN: SetValue(FValue - step); break;
    case VK_PRIOR: SetValue(FValue - 10 * Increment); break;
    case VK_NEXT: SetValue(FValue + 10 * Increment); break;
    case VK_HOME:
        SetValue(MaxValue);
        Key = 0;
        break;
    case VK_END:
        SetValue(MinValue);
        Key = 0;
        break;
    default: break;
    }
}

void TFloatSpinEdit::UpDownChangingEx(TUpDownDirection Direction)
{
    // SetValue keeps the result inside the bounds.
    if (Direction == updUp) SetValue(FValue + Increment);
    else if (Direction == updDown) SetValue(FValue - Increment);
}

void TFloatSpinEdit::SelectAllText()
{
    if (EditBox->HandleAllocated()) ::SendMessageW(EditBox->HandleIfAllocated(), EM_SETSEL, 0, -1);
}

void TFloatSpinEdit::FocusLeft(HWND receiving)
{
    if (receiving && HandleAllocated() && (receiving == HandleIfAllocated() || ::IsChild(HandleIfAllocated(), receiving)))
        return;
    if (ClampValue(FValue) != FValue) SetValue(FValue);
}

void TFloatSpinEdit::WndProc(TMessage& msg)
{
    switch (msg.Msg) {
    case WM_SETFOCUS:
        // The focus stays on the container; entering it selects the edit box's text.
        TWinControl::WndProc(msg);
        SelectAllText();
        return;
    case WM_KILLFOCUS:
        TWinControl::WndProc(msg);
        FocusLeft(reinterpret_cast<HWND>(msg.WParam));
        return;
    default:
        break;
    }
    TWinControl::WndProc(msg);
}
