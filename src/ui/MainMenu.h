#pragma once
// A form's menu bar: the items under Items() become a Windows menu, made on demand and
// destroyed with the component. The form that shows it tells it its window and hands it the
// menu commands (WM_COMMAND) to turn into the items' OnClick.
#include <windows.h>
#include <functional>
#include "ui/Component.h"
#include "ui/Handles.h"
#include "ui/MenuItem.h"

class TMainMenu : public TComponent {
public:
    explicit TMainMenu(TComponent* AOwner);
    ~TMainMenu() override;

    // The top item; its items are the entries of the bar.
    TMenuItem* Items() const { return items_; }
    // The menu bar, built when first asked for.
    HMENU Handle();

    // Shows the bar on `window` (taking it off the window it was on), or on none. `released`
    // runs when this menu is freed while it is on a window.
    void SetWindow(HWND window, std::function<void()> released = {});
    HWND Window() const { return window_; }
    // Clicks the item of a menu command; false when no item of this menu has it.
    bool DispatchCommand(UINT command);

private:
    void MenuChanged(bool structure);

    TMenuItem* items_;
    UniqueMenu menu_;
    HWND window_ = nullptr;
    std::function<void()> released_;
};
