#include "controls/ZelmoSpinEditSplit.h"

TZelmoSpinEditSplit::TZelmoSpinEditSplit(TComponent* AOwner) : TPanel(AOwner)
{
    SetHeight(22);
    SetAutoSize(false);
    SetBevelOuter(bvNone);
    SetShowCaption(false);
    SetParentFont(true);

    // All three are docked left: the layout puts them side by side in this order.
    auto makeLabel = [this](const wchar_t* name, const wchar_t* text, const TMargins& margins) {
        auto* label = new TLabel(this);
        label->SetName(name);
        label->SetParent(this);
        label->SetCaption(text);
        label->SetLayout(tlCenter);
        label->SetMargins(margins);
        label->SetAlignWithMargins(true);
        label->SetAlign(alLeft);
        return label;
    };
    FLabelFront = makeLabel(L"LabelFront", L"Front label", TMargins{0, 3, 6, 3});

    FSpin = new TZelmoSpinEdit(this);
    FSpin->SetName(L"Spin");
    FSpin->SetParent(this);
    FSpin->SetWidth(50);
    FSpin->SetMargins(TMargins{3, 0, 3, 0});
    FSpin->SetAlignWithMargins(true);
    FSpin->SetMinValue(0);
    FSpin->SetMaxValue(10);
    FSpin->SetAlign(alLeft);

    FLabelEnd = makeLabel(L"LabelEnd", L"%", TMargins{3, 0, 3, 0});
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

void TZelmoSpinEditSplit::ChangeScale(int toPPI, int fromPPI)
{
    // The labels have their new widths only once everything inside is scaled and laid out.
    TPanel::ChangeScale(toPPI, fromPPI);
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
    const int right = FLabelEnd->Left() + FLabelEnd->Width() + ScaleValue(2);
    if (Width() == right) return;
    SetWidth(right);
}
