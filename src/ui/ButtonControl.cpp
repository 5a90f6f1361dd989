#include "ui/ButtonControl.h"
#include <algorithm>
#include "ui/Font.h"

void TButtonControl::AdjustSize()
{
    if (!AutoSize()) return;
    const SIZE text = TCanvas(Font()).TextExtent(Caption().empty() ? L"W" : Caption());
    const int mark = ::GetSystemMetrics(SM_CXMENUCHECK);
    SetBounds(Left(), Top(), mark + 4 + text.cx + 2, std::max<int>(text.cy + 2, mark));
}
