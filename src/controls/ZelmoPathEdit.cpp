#include "controls/ZelmoPathEdit.h"

TZelmoPathEdit::TZelmoPathEdit(TComponent* AOwner) : TGroupBox(AOwner)
{
    SetBounds(0, 0, 300, 48);
    edtPath = new TEdit(this);  // owned by the editor
    edtPath->SetName(L"edtPath");
    edtPath->SetParent(this);
    PlaceEdit();
}

std::wstring TZelmoPathEdit::Path() const
{
    return edtPath->Text();
}

void TZelmoPathEdit::SetPath(const std::wstring& path)
{
    edtPath->SetText(path);
}

void TZelmoPathEdit::BoundsChanged()
{
    TGroupBox::BoundsChanged();
    PlaceEdit();
}

void TZelmoPathEdit::CreateWnd()
{
    TGroupBox::CreateWnd();
    PlaceEdit();
}

void TZelmoPathEdit::PlaceEdit()
{
    if (!edtPath) return;
    // Below the caption, with the frame's inner margin on each side.
    edtPath->SetBounds(8, 18, std::max(0, Width() - 16), std::max(0, Height() - 24));
}
