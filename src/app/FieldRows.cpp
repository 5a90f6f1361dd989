/*
 * Builds a check box or a number row under a given parent, so the caller only hands over texts,
 * limits, a place and a callback.
 */
#include "app/FieldRows.h"

TZelmoCheckBox* MakeCheckBox(TComponent* owner, TWinControl* parent, const wchar_t* name, int left, int top,
                             const wchar_t* caption, const wchar_t* hint)
{
    auto* box = new TZelmoCheckBox(owner);
    box->SetName(name);
    box->SetParent(parent);
    box->SetBounds(left, top, 100, 17);
    box->SetCaption(caption);
    box->SetHint(hint);
    box->SetAutoSize(true);
    return box;
}

TZelmoSpinEditSplit* MakeNumberRow(TComponent* owner, TWinControl* parent, const TNumberRowSpec& spec, int left,
                                   int top, int value, std::function<void(int value)> changed)
{
    auto* row = new TZelmoSpinEditSplit(owner);
    row->SetName(spec.Name);
    row->SetParent(parent);
    // The box's width plus 100 for the texts beside it: a SpinWidth of 50 gives 150.
    row->SetBounds(left, top, spec.SpinWidth + 100, 23);
    row->SetCaption1(spec.Caption);
    row->SetCaption2(spec.Unit);
    row->Spin()->SetWidth(spec.SpinWidth);
    row->Spin()->SetAlign(alLeft);
    row->Spin()->SetMinValue(spec.MinValue);
    row->Spin()->SetMaxValue(spec.MaxValue);
    // Set after the limits, so the value meets the row's own range, and before OnChange, so the
    // initial value is not reported as a change.
    row->SetValue(value);
    row->Spin()->OnChange = [row, changed = std::move(changed)](TObject*) {
        if (changed) changed(row->Value());
    };
    return row;
}
