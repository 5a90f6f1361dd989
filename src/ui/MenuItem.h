#pragma once
// One entry of a menu: a command with a caption ("-" is a separator line), a check mark, an
// enabled state and the default mark (shown bold: what a double click or Enter would pick), or, when it has items of its own, a submenu. Its owner frees it; the item it
// was added to only shows it. While a menu shows the item, every change reaches the live
// menu at once.
#include <windows.h>
#include <functional>
#include <string>
#include <vector>
#include "ui/Component.h"

class TMenuItem : public TComponent {
public:
    explicit TMenuItem(TComponent* AOwner);
    ~TMenuItem() override;

    const std::wstring& Caption() const { return caption_; }
    void SetCaption(const std::wstring& caption);
    bool Checked() const { return checked_; }
    void SetChecked(bool checked);
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    // One item of a menu at most is its default; marking another takes the mark off this one
    // in a menu that shows both.
    bool Default() const { return default_; }
    void SetDefault(bool isDefault);

    TNotifyEvent OnClick;
    virtual void Click();

    void Add(TMenuItem* item);
    void Remove(TMenuItem* item);
    int Count() const { return static_cast<int>(items_.size()); }
    TMenuItem* Items(int index) const { return items_.at(static_cast<size_t>(index)); }
    int IndexOf(const TMenuItem* item) const;
    // The item this one was added to.
    TMenuItem* Parent() const { return parent_; }

    // The identifier WM_COMMAND carries when the user picks this item; unique in the process.
    UINT Command() const { return command_; }
    // This item or one of its items (at any depth) with that command; nullptr when none.
    TMenuItem* Find(UINT command);

    // The menu that holds this item's items while a menu bar is built, else nullptr.
    HMENU Handle() const { return handle_; }
    // For the menu that shows the items: appends them to `menu` (submenus made as needed),
    // or forgets the menus once they are destroyed.
    void AppendItemsTo(HMENU menu);
    void ForgetHandles();
    // Called on the top item when an item below it changed: `structure` when items were
    // added or removed (the menu must be built anew), else only their look.
    std::function<void(bool structure)> OnMenuChanged;

private:
    void ShowState();  // puts the check mark, enabled state and caption on the live menu
    void NotifyTop(bool structure);

    std::wstring caption_;
    bool checked_ = false;
    bool enabled_ = true;
    bool default_ = false;
    std::vector<TMenuItem*> items_;
    TMenuItem* parent_ = nullptr;
    UINT command_;
    HMENU handle_ = nullptr;
};
