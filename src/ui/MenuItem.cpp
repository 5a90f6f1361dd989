/*
 * Keeps a tree of menu entries and mirrors it into Windows menus. AppendItemsTo builds the menus
 * from the tree and records their handles; after that, a change of look goes straight to the live
 * menu through ShowState, while a change of structure only reports to the top item, whose callback
 * has to build anew. The tree holds plain pointers, so an item unhooks itself from its parent and
 * its items when it is destroyed.
 */
#include "ui/MenuItem.h"
#include <algorithm>
#include <set>
#include "ui/Exceptions.h"

namespace {
// Command identifiers in use. They start above the dialog identifiers (IDOK, IDCANCEL...),
// which a modal form's dialog handling sends as WM_COMMAND without a window too.
std::set<UINT>& CommandsInUse()
{
    static std::set<UINT> commands;
    return commands;
}

// Finds the lowest free number from 100 up, relying on the set's ascending order: with 100, 101
// and 103 in use, the loop stops at 103 and returns 102. The upper limit is there because
// WM_COMMAND carries the identifier in 16 bits.
UINT AllocateCommand()
{
    std::set<UINT>& used = CommandsInUse();
    UINT command = 100;
    for (UINT taken : used) {
        if (taken > command) break;
        if (taken == command) ++command;
    }
    Assert(command <= 0xFFFF, L"Too many menu items");
    used.insert(command);
    return command;
}
}  // namespace

TMenuItem::TMenuItem(TComponent* AOwner) : TComponent(AOwner), command_(AllocateCommand()) {}

TMenuItem::~TMenuItem()
{
    // The items may outlive this one, so they must not keep a pointer to it. The parent is told
    // next, and the command becomes free for reuse last.
    for (TMenuItem* item : items_) item->parent_ = nullptr;
    items_.clear();
    if (parent_) parent_->Remove(this);
    CommandsInUse().erase(command_);
}

void TMenuItem::SetCaption(const std::wstring& caption)
{
    if (caption == caption_) return;
    // A separator is a different kind of menu entry: the menu is built anew.
    const bool kindChanged = (caption == L"-") != (caption_ == L"-");
    // Stored before the notification, because a rebuild reads the caption from here.
    caption_ = caption;
    if (kindChanged) NotifyTop(true);
    else ShowState();
}

void TMenuItem::SetChecked(bool checked)
{
    if (checked == checked_) return;
    checked_ = checked;
    ShowState();
}

void TMenuItem::SetEnabled(bool enabled)
{
    if (enabled == enabled_) return;
    enabled_ = enabled;
    ShowState();
}

void TMenuItem::SetDefault(bool isDefault)
{
    if (isDefault == default_) return;
    default_ = isDefault;
    ShowState();
}

void TMenuItem::Click()
{
    // A copy runs: the handler may free this item (an "Exit" that closes the form owning it).
    if (const TNotifyEvent handler = OnClick) handler(this);
}

void TMenuItem::Add(TMenuItem* item)
{
    Assert(item && item != this && !item->parent_, L"Menu item added twice");
    items_.push_back(item);
    item->parent_ = this;
    NotifyTop(true);
}

void TMenuItem::Remove(TMenuItem* item)
{
    auto it = std::find(items_.begin(), items_.end(), item);
    if (it == items_.end()) return;
    items_.erase(it);
    // The item is cut loose first, but the notice starts from this item, which is still linked to
    // the top.
    item->parent_ = nullptr;
    item->ForgetHandles();
    NotifyTop(true);
}

int TMenuItem::IndexOf(const TMenuItem* item) const
{
    auto it = std::find(items_.begin(), items_.end(), item);
    return it == items_.end() ? -1 : static_cast<int>(it - items_.begin());
}

TMenuItem* TMenuItem::Find(UINT command)
{
    if (command == command_) return this;
    for (TMenuItem* item : items_) {
        if (TMenuItem* found = item->Find(command)) return found;
    }
    return nullptr;
}

void TMenuItem::AppendItemsTo(HMENU menu)
{
    handle_ = menu;
    for (TMenuItem* item : items_) {
        UINT flags = (item->checked_ ? MF_CHECKED : MF_UNCHECKED) | (item->enabled_ ? MF_ENABLED : MF_GRAYED);
        UINT_PTR id = item->command_;
        if (item->caption_ == L"-") {
            flags |= MF_SEPARATOR;
        } else {
            flags |= MF_STRING;
        }
        // An entry without items keeps no handle; one with items gets its submenu's in the
        // recursive call.
        item->handle_ = nullptr;
        if (!item->items_.empty()) {
            // Destroyed with the menu it is appended to.
            HMENU submenu = ::CreatePopupMenu();
            item->AppendItemsTo(submenu);
            flags |= MF_POPUP;
            id = reinterpret_cast<UINT_PTR>(submenu);
        }
        ::AppendMenuW(menu, flags, id, item->caption_.c_str());
        // The entry just appended is the last, so its position is the count less one; TRUE selects
        // by position.
        if (item->default_) ::SetMenuDefaultItem(menu, static_cast<UINT>(::GetMenuItemCount(menu) - 1), TRUE);
    }
}

void TMenuItem::ForgetHandles()
{
    handle_ = nullptr;
    for (TMenuItem* item : items_) item->ForgetHandles();
}

void TMenuItem::ShowState()
{
    // Without a live menu there is nothing to update: the next build reads the fields.
    if (!parent_ || !parent_->handle_) return;
    // By position: a submenu's entry has no command of its own.
    const UINT position = static_cast<UINT>(parent_->IndexOf(this));
    ::CheckMenuItem(parent_->handle_, position, MF_BYPOSITION | (checked_ ? MF_CHECKED : MF_UNCHECKED));
    ::EnableMenuItem(parent_->handle_, position, MF_BYPOSITION | (enabled_ ? MF_ENABLED : MF_GRAYED));
    if (caption_ != L"-") {
        MENUITEMINFOW info{sizeof(info)};
        info.fMask = MIIM_STRING;
        info.dwTypeData = const_cast<wchar_t*>(caption_.c_str());
        ::SetMenuItemInfoW(parent_->handle_, position, TRUE, &info);
    }
    // The mark is cleared only if this entry holds it, so unmarking one item leaves another's
    // default alone.
    if (default_)
        ::SetMenuDefaultItem(parent_->handle_, position, TRUE);
    else if (::GetMenuDefaultItem(parent_->handle_, TRUE, 0) == position)
        ::SetMenuDefaultItem(parent_->handle_, static_cast<UINT>(-1), TRUE);
    NotifyTop(false);
}

void TMenuItem::NotifyTop(bool structure)
{
    // Only the topmost item's callback runs; one set on an item further down is passed over.
    TMenuItem* top = this;
    while (top->parent_) top = top->parent_;
    if (top->OnMenuChanged) top->OnMenuChanged(structure);
}
