#pragma once
// How a windowed control places its children: aligned ones fill the client area from its edges
// in the order top, bottom, left, right, client; anchored ones keep their distance to the
// edges they are anchored to when the client area changes size.
#include <windows.h>
#include <vector>
#include "ui/Control.h"

// Places the visible aligned children in `area`, the part of the client area they may fill.
void AlignChildControls(const std::vector<TControl*>& children, RECT area);
// Moves or stretches the unaligned children so they keep their distances to the edges they
// are anchored to in a client area of width x height; a window's first layout takes those
// distances from where the children stand.
void AnchorChildControls(const std::vector<TControl*>& children, int width, int height, bool firstLayout);
