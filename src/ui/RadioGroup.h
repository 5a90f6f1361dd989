#pragma once
// A group box with one radio button per item. The buttons are the group's own components, so
// a walk over the form's components meets only the group, and its ItemIndex.
#include <string>
#include <vector>
#include "ui/GroupBox.h"
#include "ui/RadioButton.h"

class TRadioGroup : public TGroupBox {
public:
    explicit TRadioGroup(TComponent* AOwner);

    const std::vector<std::wstring>& Items() const { return items_; }
    // Makes one button per item; the selection is kept while its index still exists.
    void SetItems(const std::vector<std::wstring>& items);
    // The button of each item, in item order.
    const std::vector<TRadioButton*>& Buttons() const { return buttons_; }

    // The checked item, -1 for none; an index outside the items checks none. A change, by the
    // user or by the program, fires OnClick.
    int ItemIndex() const { return itemIndex_; }
    void SetItemIndex(int index);

    // The buttons are laid out in this many columns, filled top to bottom.
    int Columns() const { return columns_; }
    void SetColumns(int columns);

protected:
    void BoundsChanged() override;
    void FontChanged() override;
    // The buttons are placed anew at the new DPI, not scaled from where they were.
    void ChangeScale(int toPPI, int fromPPI) override;

private:
    void ArrangeButtons();
    void ButtonClicked(TRadioButton* button);

    std::vector<std::wstring> items_;
    std::vector<TRadioButton*> buttons_;
    int itemIndex_ = -1;
    int columns_ = 1;
    bool updating_ = false;  // the group itself is checking a button
};
