/*
 * Fits the control to its mark and caption; an empty caption is measured as "W", so the height
 * still allows for a line of text.
 */
#include "ui/ButtonControl.h"
#include <algorithm>
#include "ui/Dpi.h"
#include "ui/Font.h"

void TButtonControl::AdjustSize()
{
    if (!AutoSize()) return;
    const SIZE text = TCanvas(Font()).TextExtent(Caption().empty() ? L"W" : Caption());
    const int mark = SystemMetricForDpi(SM_CXMENUCHECK, CurrentPPI());
    SetBounds(Left(), Top(), mark + ScaleValue(4) + text.cx + ScaleValue(2),
              std::max<int>(text.cy + ScaleValue(2), mark));
}
