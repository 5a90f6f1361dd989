#include "ui/MainMenu.h"
#include <utility>

TMainMenu::TMainMenu(TComponent* AOwner) : TComponent(AOwner), items_(new TMenuItem(this))
{
    items_->OnMenuChanged = [this](bool structure) { MenuChanged(structure); };
}

TMainMenu::~TMainMenu()
{
    items_->OnMenuChanged = nullptr;
    if (released_) std::exchange(released_, nullptr)();
    SetWindow(nullptr);
    items_->ForgetHandles();
}

HMENU TMainMenu::Handle()
{
    if (!menu_) {
        menu_.reset(::CreateMenu());
        items_->AppendItemsTo(menu_.get());
    }
    return menu_.get();
}

void TMainMenu::SetWindow(HWND window, std::function<void()> released)
{
    // A window destroys the menu it shows, so the menu comes off before the window goes.
    if (window_ && ::IsWindow(window_) && ::GetMenu(window_) == menu_.get()) ::SetMenu(window_, nullptr);
    window_ = window;
    released_ = window ? std::move(released) : nullptr;
    if (window_) ::SetMenu(window_, Handle());
}

bool TMainMenu::DispatchCommand(UINT command)
{
    TMenuItem* item = items_->Find(command);
    if (!item || item == items_) return false;
    if (item->Enabled()) item->Click();
    return true;
}

void TMainMenu::MenuChanged(bool structure)
{
    if (IsDestroying()) return;
    if (structure && menu_) {
        // Built anew; the window takes the new bar before the old one is destroyed.
        UniqueMenu old = std::move(menu_);
        items_->ForgetHandles();
        if (window_) ::SetMenu(window_, Handle());
    }
    if (window_) ::DrawMenuBar(window_);
}
