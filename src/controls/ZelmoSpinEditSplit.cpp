#include "controls/ZelmoSpinEditSplit.h"

TZelmoSpinEditSplit::TZelmoSpinEditSplit(TComponent* AOwner) : TPanel(AOwner)
{
    SetHeight(22);
    SetAutoSize(false);
    SetBevelOuter(bvNone);
    SetShowCaption(false);
    SetParentFont(true);

    // All three are docked left: the layout puts them side by side in this order.
    FLabelFront = new TLabel(this);
    FLabelFront->SetName(L"LabelFront");
    FLabelFront->SetParent(this);
    FLabelFront->SetCaption(L"Front label");
    FLabelFront->SetLayout(tlCenter);
    FLabelFront->SetMargins(TMargins{0, 3, 6, 3});
    FLabelFront->SetAlignWithMargins(true);
    FLabelFront->SetAlign(alLeft);

    FSpin = new TZelmoSpinEdit(this);
    FSpin->SetName(L"Spin");
    FSpin->SetParent(this);
    FSpin->SetWidth(50);
    FSpin->SetMargins(TMargins{3, 0, 3, 0});
    FSpin->SetAlignWithMargins(true);
    FSpin->SetMinValue(0);
    FSpin->SetMaxValue(10);
    FSpin->SetAlign(alLeft);

    FLabelEnd = new TLabel(this);
    FLabelEnd->SetName(L"LabelEnd");
    FLabelEnd->SetParent(this);
    FLabelEnd->SetCaption(L"%");
    FLabelEnd->SetLayout(tlCenter);
    FLabelEnd->SetMargins(TMargins{3, 0, 3, 0});
    FLabelEnd->SetAlignWithMargins(true);
    FLabelEnd->SetAlign(alLeft);
}

void TZelmoSpinEditSplit::CreateWnd()
{
    TPanel::CreateWnd();
    SetAlignWithMargins(true);
    FitWidth();
    Initialized = true;
}

void TZelmoSpinEditSplit::SetParent(TWinControl* parent)
{
    TPanel::SetParent(parent);
    if (parent) FitWidth();
}

void TZelmoSpinEditSplit::FontChanged()
{
    // As a container does: the labels and the spin take the new font, then the width follows.
    TPanel::FontChanged();
    FitWidth();
}

void TZelmoSpinEditSplit::SetCaption1(const std::wstring& text)
{
    FLabelFront->SetCaption(text);
    FitWidth();
}

void TZelmoSpinEditSplit::SetCaption2(const std::wstring& text)
{
    FLabelEnd->SetCaption(text);
    FitWidth();
}

void TZelmoSpinEditSplit::FitWidth()
{
    // The children stand where the layout put them only once the panel has its window; the
    // window's creation fits the width then.
    if (!FLabelEnd || !HandleAllocated()) return;
    AlignControls();
    const int right = FLabelEnd->Left() + FLabelEnd->Width() + 2;
    if (Width() == right) return;
    SetWidth(right);
}
