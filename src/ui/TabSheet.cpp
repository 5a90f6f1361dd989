#include "ui/TabSheet.h"

TTabSheet::TTabSheet(TComponent* AOwner) : TWinControl(AOwner) {}

TTabSheet::~TTabSheet()
{
    if (TPageHost* host = Host()) host->PageRemoved(this);
}

TPageHost* TTabSheet::Host() const
{
    // Null too while the page control is being destroyed: it is no page host any more then.
    return dynamic_cast<TPageHost*>(Parent());
}

void TTabSheet::SetParent(TWinControl* parent)
{
    if (parent == Parent()) return;
    if (TPageHost* host = Host()) host->PageRemoved(this);
    TWinControl::SetParent(parent);
    if (TPageHost* host = Host()) host->PageInserted(this);
}

void TTabSheet::CreateParams(TCreateParams& params)
{
    TWinControl::CreateParams(params);
    params.Style |= WS_CLIPCHILDREN;
    params.ExStyle |= WS_EX_CONTROLPARENT;
}

void TTabSheet::CaptionChanged()
{
    TWinControl::CaptionChanged();
    if (TPageHost* host = Host()) host->PageCaptionChanged(this);
}
