#include "ui/CustomListBox.h"

TCustomListBox::TCustomListBox(TComponent* AOwner) : TWinControl(AOwner)
{
    SetTabStop(true);
}

void TCustomListBox::CreateParams(TCreateParams& params)
{
    TWinControl::CreateParams(params);
    params.ClassName = L"LISTBOX";
    // The rows come in their order already; the control must not sort them by its own rule.
    params.Style |= LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | WS_VSCROLL;
    params.ExStyle |= WS_EX_CLIENTEDGE;
}

void TCustomListBox::CreateWnd()
{
    TWinControl::CreateWnd();
    FillWindow();
}

int TCustomListBox::ItemIndex() const
{
    return handle_ ? static_cast<int>(::SendMessageW(handle_, LB_GETCURSEL, 0, 0)) : selected_;
}

void TCustomListBox::ShowRows(std::vector<std::wstring> rows, int selected)
{
    rows_ = std::move(rows);
    selected_ = selected;
    if (handle_) FillWindow();
}

void TCustomListBox::ShowSelection(int index)
{
    selected_ = index;
    if (handle_) ::SendMessageW(handle_, LB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

bool TCustomListBox::TakeSelection()
{
    const int now = ItemIndex();
    const bool changed = now != selected_;
    selected_ = now;
    return changed;
}

void TCustomListBox::FillWindow()
{
    ::SendMessageW(handle_, WM_SETREDRAW, FALSE, 0);
    ::SendMessageW(handle_, LB_RESETCONTENT, 0, 0);
    for (const std::wstring& row : rows_)
        ::SendMessageW(handle_, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(row.c_str()));
    ::SendMessageW(handle_, LB_SETCURSEL, static_cast<WPARAM>(selected_), 0);
    ::SendMessageW(handle_, WM_SETREDRAW, TRUE, 0);
    ::InvalidateRect(handle_, nullptr, TRUE);
}
