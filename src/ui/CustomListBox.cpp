/*
 * Shows rows_ in a system list box and keeps the rows and the last known selection, selected_, for
 * a window made again. While a window exists, ItemIndex() asks the window, so selected_ may lag
 * behind it; TakeSelection brings the two together and tells whether they differed. FillWindow
 * rebuilds the window's content from both.
 */
#include "ui/CustomListBox.h"
#include <algorithm>
#include <functional>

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
    if (multiSelect_) params.Style |= LBS_EXTENDEDSEL;
    params.ExStyle |= WS_EX_CLIENTEDGE;
}

void TCustomListBox::CreateWnd()
{
    TWinControl::CreateWnd();
    FillWindow();
}

void TCustomListBox::SetMultiSelect(bool on)
{
    if (on == multiSelect_) return;
    // Read before multiSelect_ flips, since ItemIndex() and Selected() ask the window by its
    // present mode. At most one row survives: with rows 2 and 5 selected and the focus on 5, row 5
    // does; a focused but unselected row gives -1.
    selected_ = ItemIndex() >= 0 && Selected(ItemIndex()) ? ItemIndex() : -1;
    multiSelect_ = on;
    if (handle_) {
        DestroyHandle();
        HandleNeeded();
    }
}

int TCustomListBox::ItemIndex() const
{
    if (!handle_) return selected_;
    if (multiSelect_) return RowCount() > 0 ? static_cast<int>(::SendMessageW(handle_, LB_GETCARETINDEX, 0, 0)) : -1;
    return static_cast<int>(::SendMessageW(handle_, LB_GETCURSEL, 0, 0));
}

bool TCustomListBox::Selected(int index) const
{
    if (index < 0 || index >= RowCount()) return false;
    // LB_GETSEL answers LB_ERR, which is negative, on failure, so only a positive result means
    // selected.
    if (handle_ && multiSelect_) return ::SendMessageW(handle_, LB_GETSEL, static_cast<WPARAM>(index), 0) > 0;
    return ItemIndex() == index;
}

void TCustomListBox::SetSelected(int index, bool on)
{
    if (index < 0 || index >= RowCount()) return;
    if (handle_ && multiSelect_) {
        ::SendMessageW(handle_, LB_SETSEL, on ? TRUE : FALSE, static_cast<LPARAM>(index));
        return;
    }
    if (on) {
        FocusRow(index);
    } else if (ItemIndex() == index) {
        FocusRow(-1);
    }
}

int TCustomListBox::SelCount() const
{
    if (handle_ && multiSelect_) return static_cast<int>(::SendMessageW(handle_, LB_GETSELCOUNT, 0, 0));
    return ItemIndex() >= 0 ? 1 : 0;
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
    if (!handle_) return;
    if (multiSelect_) {
        ::SendMessageW(handle_, LB_SETSEL, FALSE, -1);
        // The -1 above unselected every row. With no row to select, the caret goes to row 0.
        if (index >= 0) ::SendMessageW(handle_, LB_SETSEL, TRUE, static_cast<LPARAM>(index));
        ::SendMessageW(handle_, LB_SETCARETINDEX, static_cast<WPARAM>(std::max(index, 0)), FALSE);
    } else {
        ::SendMessageW(handle_, LB_SETCURSEL, static_cast<WPARAM>(index), 0);
    }
}

// Once a window exists selected_ is left alone, so the next TakeSelection() can report the move.
void TCustomListBox::FocusRow(int index)
{
    if (!handle_) {
        selected_ = index;
    } else if (multiSelect_) {
        ::SendMessageW(handle_, LB_SETCARETINDEX, static_cast<WPARAM>(std::max(index, 0)), FALSE);
    } else {
        ::SendMessageW(handle_, LB_SETCURSEL, static_cast<WPARAM>(index), 0);
    }
}

bool TCustomListBox::TakeSelection()
{
    const int now = ItemIndex();
    // With MultiSelect this compares the focused row only, not the set of selected rows.
    const bool changed = now != selected_;
    selected_ = now;
    return changed;
}

void TCustomListBox::RemoveRows(std::vector<int> indexes)
{
    // From the last, so the indexes still to go keep their rows.
    std::sort(indexes.begin(), indexes.end(), std::greater<int>());
    for (const int index : indexes) {
        if (index < 0 || index >= RowCount()) continue;
        rows_.erase(rows_.begin() + index);
        if (handle_) ::SendMessageW(handle_, LB_DELETESTRING, static_cast<WPARAM>(index), 0);
        // Keeps selected_ on the same row: removing 1 and 3 with 4 selected takes out 3 first,
        // giving 3, then 1, giving 2.
        if (selected_ == index) selected_ = -1;
        else if (selected_ > index) --selected_;
    }
}

// Drawing is off while the rows go in, to avoid repainting for each, and the final InvalidateRect
// has the result painted. The reset clears the selection, so it is put back from selected_.
void TCustomListBox::FillWindow()
{
    ::SendMessageW(handle_, WM_SETREDRAW, FALSE, 0);
    ::SendMessageW(handle_, LB_RESETCONTENT, 0, 0);
    for (const std::wstring& row : rows_)
        ::SendMessageW(handle_, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(row.c_str()));
    if (multiSelect_) {
        if (selected_ >= 0) ::SendMessageW(handle_, LB_SETSEL, TRUE, static_cast<LPARAM>(selected_));
        if (selected_ >= 0) ::SendMessageW(handle_, LB_SETCARETINDEX, static_cast<WPARAM>(selected_), FALSE);
    } else {
        ::SendMessageW(handle_, LB_SETCURSEL, static_cast<WPARAM>(selected_), 0);
    }
    ::SendMessageW(handle_, WM_SETREDRAW, TRUE, 0);
    ::InvalidateRect(handle_, nullptr, TRUE);
}
