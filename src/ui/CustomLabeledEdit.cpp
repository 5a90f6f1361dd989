#include "ui/CustomLabeledEdit.h"
#include "ui/DpiScale.h"

TCustomLabeledEdit::TCustomLabeledEdit(TComponent* AOwner) : TCustomEdit(AOwner), label_(new TLabel(this))
{
    label_->SetName(L"SubLabel");
    PlaceLabel();
}

void TCustomLabeledEdit::SetLabelCaption(const std::wstring& caption)
{
    label_->SetCaption(caption);
    PlaceLabel();
}

void TCustomLabeledEdit::SetLabelSpacing(int spacing)
{
    labelSpacing_ = spacing;
    PlaceLabel();
}

void TCustomLabeledEdit::SetParent(TWinControl* parent)
{
    // The label first, so it is a sibling by the time the edit's window is made.
    label_->SetParent(parent);
    TCustomEdit::SetParent(parent);
    PlaceLabel();
}

void TCustomLabeledEdit::ChangeScale(int toPPI, int fromPPI)
{
    labelSpacing_ = labelSpacingScale_.Scale(labelSpacing_, toPPI, fromPPI);
    TCustomEdit::ChangeScale(toPPI, fromPPI);
    // The label is a sibling: its parent may scale it after the edit.
    label_->ScaleForPPI(toPPI);
    PlaceLabel();
}

void TCustomLabeledEdit::PlaceLabel()
{
    label_->SetBounds(Left(), Top() - label_->Height() - labelSpacing_, label_->Width(), label_->Height());
}

void TCustomLabeledEdit::BoundsChanged()
{
    TCustomEdit::BoundsChanged();
    PlaceLabel();
}

void TCustomLabeledEdit::VisibleChanged()
{
    TCustomEdit::VisibleChanged();
    label_->SetVisible(Visible());
}

void TCustomLabeledEdit::EnabledChanged()
{
    TCustomEdit::EnabledChanged();
    label_->SetEnabled(Enabled());
}
