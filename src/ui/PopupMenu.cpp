#include "ui/PopupMenu.h"
#include "ui/Handles.h"
#include "ui/ModalHooks.h"

TPopupMenu::TPopupMenu(TComponent* AOwner) : TComponent(AOwner), items_(new TMenuItem(this))
{
    items_->OnMenuChanged = [this](bool structure) {
        if (!structure || !showing_) return;
        // The live menu no longer matches the items: later changes stay off it, its pick is void.
        structureChanged_ = true;
        items_->ForgetHandles();
    };
}

TPopupMenu::~TPopupMenu()
{
    *alive_ = false;
    items_->OnMenuChanged = nullptr;
    items_->ForgetHandles();
}

TMenuItem* TPopupMenu::Track(int x, int y, HWND owner)
{
    if (showing_) return nullptr;
    if (OnPopup) OnPopup(this);
    UniqueMenu menu(::CreatePopupMenu());
    if (!menu) return nullptr;
    items_->AppendItemsTo(menu.get());

    // Opens to the left where the user's menus do (right-handed tablet setting).
    UINT flags = TPM_RETURNCMD | TPM_NONOTIFY | TPM_RIGHTBUTTON;
    flags |= ::GetSystemMetrics(SM_MENUDROPALIGNMENT) ? TPM_RIGHTALIGN : TPM_LEFTALIGN;
    showing_ = true;
    structureChanged_ = false;
    const std::shared_ptr<bool> alive = alive_;
    // Modal: messages, timer ticks included, go on being dispatched while it is up.
    const UINT command = ModalHooks().TrackPopupMenu(menu.get(), flags, x, y, owner);
    if (!*alive) return nullptr;
    showing_ = false;
    items_->ForgetHandles();
    menu.reset();
    if (command == 0 || structureChanged_) return nullptr;
    TMenuItem* item = items_->Find(command);
    if (!item || item == items_ || !item->Enabled() || item->Count() > 0) return nullptr;
    return item;
}

void TPopupMenu::Popup(int x, int y, HWND owner)
{
    if (TMenuItem* item = Track(x, y, owner)) item->Click();
}
