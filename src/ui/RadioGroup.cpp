/*
 * Builds one radio button per item and keeps itemIndex_ equal to the checked one, or -1 for none.
 * A user's click reaches ButtonClicked through the button's OnClick, while SetItems and
 * SetItemIndex set updating_ so that the buttons they check are not taken for clicks. Each path
 * calls Click once at its end, and only if the index changed. Changes of size, font, scale or
 * columns lay the buttons out again.
 */
#include "ui/RadioGroup.h"
#include <algorithm>

TRadioGroup::TRadioGroup(TComponent* AOwner) : TGroupBox(AOwner) {}

void TRadioGroup::SetItems(const std::vector<std::wstring>& items)
{
    items_ = items;
    const int before = itemIndex_;
    // The position is kept, not the text: index 2 survives a cut from five items to three, but a
    // cut to two makes it -1 and fires Click.
    if (itemIndex_ >= static_cast<int>(items_.size())) itemIndex_ = -1;
    updating_ = true;
    for (TRadioButton* button : buttons_) TComponent::Free(button);
    buttons_.clear();
    for (size_t i = 0; i < items_.size(); ++i) {
        auto* button = new TRadioButton(this);
        button->SetCaption(items_[i]);
        button->SetParent(this);
        button->SetChecked(static_cast<int>(i) == itemIndex_);
        button->OnClick = [this, button](TObject*) { ButtonClicked(button); };
        buttons_.push_back(button);
    }
    updating_ = false;
    ArrangeButtons();
    if (itemIndex_ != before) Click();
}

void TRadioGroup::SetItemIndex(int index)
{
    if (index < 0 || index >= static_cast<int>(items_.size())) index = -1;
    if (index == itemIndex_) return;
    itemIndex_ = index;
    updating_ = true;
    if (index >= 0) {
        buttons_[static_cast<size_t>(index)]->SetChecked(true);  // unchecks the others
    } else {
        // Unchecking one button leaves its siblings alone, so each is told; the checked one is
        // among them.
        for (TRadioButton* button : buttons_) button->SetChecked(false);
    }
    updating_ = false;
    Click();
}

void TRadioGroup::ButtonClicked(TRadioButton* button)
{
    if (updating_) return;
    const auto found = std::find(buttons_.begin(), buttons_.end(), button);
    const int index = found == buttons_.end() ? -1 : static_cast<int>(found - buttons_.begin());
    if (index == itemIndex_) return;
    itemIndex_ = index;
    Click();
}

void TRadioGroup::SetColumns(int columns)
{
    // At least one column, because ArrangeButtons divides by this number.
    columns = std::clamp(columns, 1, 16);
    if (columns == columns_) return;
    columns_ = columns;
    ArrangeButtons();
}

void TRadioGroup::ArrangeButtons()
{
    // No buttons would mean 0 rows and a division by zero below.
    if (buttons_.empty()) return;
    // Below the caption, inside the frame; the rows share the height left evenly.
    const int captionHeight =
        std::max<int>(Font().Height() < 0 ? -Font().Height() : Font().Height(), ScaleValue(13)) + ScaleValue(4);
    const int inner = ScaleValue(8);
    // Rounded up: 7 buttons in 3 columns need (7 + 2) / 3 = 3 rows.
    const int rows = (static_cast<int>(buttons_.size()) + columns_ - 1) / columns_;
    const int columnWidth = std::max(0, (Width() - 2 * inner) / columns_);
    const int rowHeight = std::max(1, (Height() - captionHeight - inner) / rows);
    for (size_t i = 0; i < buttons_.size(); ++i) {
        // Columns fill from top to bottom: with 3 rows, button 4 lands in column 1, row 1.
        const int column = static_cast<int>(i) / rows;
        const int row = static_cast<int>(i) % rows;
        buttons_[i]->SetBounds(inner + column * columnWidth, captionHeight + row * rowHeight, columnWidth,
                               std::min(rowHeight, ScaleValue(20)));
    }
}

void TRadioGroup::ChangeScale(int toPPI, int fromPPI)
{
    // The base class goes first, so the layout works from the new measures.
    TGroupBox::ChangeScale(toPPI, fromPPI);
    ArrangeButtons();
}

void TRadioGroup::BoundsChanged()
{
    TGroupBox::BoundsChanged();
    ArrangeButtons();
}

void TRadioGroup::FontChanged()
{
    TGroupBox::FontChanged();
    ArrangeButtons();
}
