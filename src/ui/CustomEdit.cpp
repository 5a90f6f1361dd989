/*
 * Wraps the system edit control: the window holds the live text, and EN_CHANGE copies it to
 * caption_ before Change() runs.
 */
#include "ui/CustomEdit.h"

TCustomEdit::TCustomEdit(TComponent* AOwner) : TWinControl(AOwner)
{
    SetBounds(0, 0, 121, 23);
    SetTabStop(true);
}

void TCustomEdit::CreateParams(TCreateParams& params)
{
    TWinControl::CreateParams(params);
    params.ClassName = L"EDIT";
    params.Style |= ES_AUTOHSCROLL;
    params.ExStyle |= WS_EX_CLIENTEDGE;
    if (readOnly_) params.Style |= ES_READONLY;
}

std::wstring TCustomEdit::Caption() const
{
    if (!handle_) return caption_;
    const int length = ::GetWindowTextLengthW(handle_);
    // One extra unit for the NUL; the reported length may be too large, so the resize keeps only
    // what was copied.
    std::wstring text(static_cast<size_t>(length) + 1, L'\0');
    const int copied = ::GetWindowTextW(handle_, text.data(), length + 1);
    text.resize(static_cast<size_t>(std::max(copied, 0)));
    return text;
}

void TCustomEdit::SetReadOnly(bool on)
{
    // Kept for CreateParams too, which applies it to a window made later.
    readOnly_ = on;
    if (handle_) ::SendMessageW(handle_, EM_SETREADONLY, on ? TRUE : FALSE, 0);
}

void TCustomEdit::CNCommand(WORD code)
{
    if (code == EN_CHANGE) {
        caption_ = Caption();
        Change();
    }
}

void TCustomEdit::Change()
{
    if (OnChange) OnChange(this);
}

HBRUSH TCustomEdit::CtlColor(HDC dc)
{
    if (Color() == clDefault && Font().Color() == clWindowText) return nullptr;
    if (Color() != clDefault) return TWinControl::CtlColor(dc);
    ::SetTextColor(dc, ColorToRGB(Font().Color()));
    ::SetBkColor(dc, ::GetSysColor(COLOR_WINDOW));
    // Reached when only the font colour is custom. The brush belongs to the system and must not be
    // deleted.
    return ::GetSysColorBrush(COLOR_WINDOW);
}
