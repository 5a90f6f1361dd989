#pragma once
// A shortcut menu: the items under Items() are built into a Windows popup menu each time it is
// shown, so it always shows them as they are; the menu is gone when it closes. The chosen item's
// OnClick runs only after that, never inside the menu's modal loop.
#include <windows.h>
#include <memory>
#include "ui/Component.h"
#include "ui/MenuItem.h"

class TPopupMenu : public TComponent {
public:
    explicit TPopupMenu(TComponent* AOwner);
    ~TPopupMenu() override;

    // The top item; its items are the entries of the menu.
    TMenuItem* Items() const { return items_; }

    // Fired first at every showing, before the menu is built: the owner brings the items up to
    // date (captions, enabled states, one line per thing it lists).
    TNotifyEvent OnPopup;

    // Shows the menu at the screen point x, y for `owner` (the window that receives its
    // messages) and waits until it closes; then clicks the chosen item.
    void Popup(int x, int y, HWND owner);
    // Popup without the click: the enabled item the user chose, or nullptr when the menu was
    // dismissed, the menu was freed while it showed, or items were added or removed meanwhile
    // (the command picked may then name another item). A caller that must act after the menu
    // has closed and before the click (the tray icon's message) uses this.
    TMenuItem* Track(int x, int y, HWND owner);
    // The menu is up (a second Popup meanwhile shows nothing).
    bool Showing() const { return showing_; }

private:
    TMenuItem* items_;
    bool showing_ = false;
    bool structureChanged_ = false;
    // Cleared when this is freed: the code after the modal loop learns that it must let go.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
