#pragma once
// The common part of the combo boxes: a list of item texts kept by the control (and put on its
// window whenever one is made) and the selected item.
#include <string>
#include <vector>
#include "ui/WinControl.h"

enum TComboBoxStyle { csDropDown, csSimple, csDropDownList };

class TCustomComboBox : public TWinControl {
public:
    explicit TCustomComboBox(TComponent* AOwner);

    const std::vector<std::wstring>& Items() const { return items_; }
    // Replaces every item; the selection is kept while its index still exists.
    void SetItems(const std::vector<std::wstring>& items);
    void AddItem(const std::wstring& item);
    void ClearItems() { SetItems({}); }

    // The selected item, -1 for none.
    int ItemIndex() const { return itemIndex_; }
    // An index outside the items selects none. A change fires OnChange.
    void SetItemIndex(int index);

    TComboBoxStyle Style() const { return style_; }
    void SetStyle(TComboBoxStyle style);
    // How many items the opened list shows without scrolling.
    int DropDownCount = 8;

    // Fired when the selection changes, by the user or by the program.
    TNotifyEvent OnChange;
    virtual void Change();

protected:
    void CreateParams(TCreateParams& params) override;
    void CreateWnd() override;
    void BoundsChanged() override;
    void CNCommand(WORD code) override;

private:
    void FillWindow();
    // The window's height: the closed box and its opened list together.
    int WindowHeight() const;

    std::vector<std::wstring> items_;
    int itemIndex_ = -1;
    TComboBoxStyle style_ = csDropDownList;
};
