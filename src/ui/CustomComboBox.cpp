/*
 * Keeps a combo box's items, selection and style in the object, so they exist without a window.
 * CreateWnd and SetItems go through FillWindow, which copies items_ and itemIndex_ to the window,
 * while a pick by the user comes back through CNCommand. Program and user changes of the selection
 * both end in Change(), after itemIndex_ is updated.
 */
#include "ui/CustomComboBox.h"
#include <algorithm>

TCustomComboBox::TCustomComboBox(TComponent* AOwner) : TWinControl(AOwner)
{
    SetBounds(0, 0, 145, 23);
    SetTabStop(true);
}

void TCustomComboBox::CreateParams(TCreateParams& params)
{
    TWinControl::CreateParams(params);
    params.ClassName = L"COMBOBOX";
    params.Style |= WS_VSCROLL | CBS_AUTOHSCROLL;
    switch (style_) {
    case csDropDown: params.Style |= CBS_DROPDOWN; break;
    case csSimple: params.Style |= CBS_SIMPLE; break;
    case csDropDownList: params.Style |= CBS_DROPDOWNLIST; break;
    }
    params.Height = WindowHeight();
}

// For example, a drop-down of Height 23 with DropDownCount 8 gets 23 + 8 * 18 + 2 = 169 pixels; a
// count of 0 or less is taken as 1.
int TCustomComboBox::WindowHeight() const
{
    // A combo box's window holds its list: the height given at creation is the opened height,
    // while the closed box takes its own height from the font.
    return style_ == csSimple ? Height() : Height() + std::max(DropDownCount, 1) * 18 + 2;
}

void TCustomComboBox::CreateWnd()
{
    TWinControl::CreateWnd();
    FillWindow();
}

void TCustomComboBox::FillWindow()
{
    ::SendMessageW(handle_, CB_RESETCONTENT, 0, 0);
    for (const std::wstring& item : items_)
        ::SendMessageW(handle_, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item.c_str()));
    ::SendMessageW(handle_, CB_SETCURSEL, static_cast<WPARAM>(itemIndex_), 0);
}

void TCustomComboBox::BoundsChanged()
{
    if (handle_)
        ::SetWindowPos(handle_, nullptr, Left(), Top(), Width(), WindowHeight(), SWP_NOZORDER | SWP_NOACTIVATE);
}

void TCustomComboBox::SetStyle(TComboBoxStyle style)
{
    if (style == style_) return;
    // Stored before the window is remade, because CreateParams reads it; CreateWnd then refills
    // the list.
    style_ = style;
    // Windows fixes a combo box's kind when it is made.
    if (handle_) {
        DestroyHandle();
        HandleNeeded();
    }
}

void TCustomComboBox::SetItems(const std::vector<std::wstring>& items)
{
    items_ = items;
    const int before = itemIndex_;
    // With index 4 selected, three new items give -1 and an OnChange; five keep index 4 without
    // one, even if its text differs.
    if (itemIndex_ >= static_cast<int>(items_.size())) itemIndex_ = -1;
    if (handle_) FillWindow();
    if (itemIndex_ != before) Change();
}

void TCustomComboBox::AddItem(const std::wstring& item)
{
    items_.push_back(item);
    if (handle_) ::SendMessageW(handle_, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item.c_str()));
}

void TCustomComboBox::SetItemIndex(int index)
{
    if (index < 0 || index >= static_cast<int>(items_.size())) index = -1;
    if (index == itemIndex_) return;
    itemIndex_ = index;
    // CB_SETCURSEL sends no CBN_SELCHANGE, so Change() has to be called here.
    if (handle_) ::SendMessageW(handle_, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
    Change();
}

void TCustomComboBox::CNCommand(WORD code)
{
    if (code != CBN_SELCHANGE) return;
    const int index = static_cast<int>(::SendMessageW(handle_, CB_GETCURSEL, 0, 0));
    if (index == itemIndex_) return;
    itemIndex_ = index;
    Change();
}

void TCustomComboBox::Change()
{
    if (OnChange) OnChange(this);
}
