/*
 * Lays out a parent's children in two independent ways. AlignChildControls hands out strips of a
 * shrinking rectangle, margins included, and AnchorChildControls leaves the moving of unaligned
 * children to the controls themselves.
 */
#include "ui/Layout.h"
#include <algorithm>
#include <windows.h>

namespace {
void Place(TControl* c, int left, int top, int width, int height)
{
    // The margins come off the given space, and a space smaller than they are gives size 0, not a
    // negative one.
    const TMargins m = c->LayoutMargins();
    c->SetLayoutBounds(left + m.Left, top + m.Top, std::max(0, width - m.Left - m.Right),
                       std::max(0, height - m.Top - m.Bottom));
}

int OuterHeight(const TControl* c)
{
    // Counts the margins that Place takes off again, so the control keeps its own height.
    const TMargins m = c->LayoutMargins();
    return c->Height() + m.Top + m.Bottom;
}

int OuterWidth(const TControl* c)
{
    const TMargins m = c->LayoutMargins();
    return c->Width() + m.Left + m.Right;
}
}  // namespace

void AlignChildControls(const std::vector<TControl*>& children, RECT area)
{
    // One pass per kind makes the kind decide before the list order. In a 300 x 200 area, a top
    // child 30 high and a left child 80 wide leave the client child 220 x 170 at (80, 30), without
    // margins.
    for (TAlign kind : {alTop, alBottom, alLeft, alRight, alClient}) {
        for (TControl* c : children) {
            // A hidden child takes no space, so the others close up.
            if (c->Align() != kind || !c->Visible()) continue;
            switch (kind) {
            case alTop: {
                const int h = OuterHeight(c);
                Place(c, area.left, area.top, area.right - area.left, h);
                area.top += h;
                break;
            }
            case alBottom: {
                const int h = OuterHeight(c);
                Place(c, area.left, area.bottom - h, area.right - area.left, h);
                area.bottom -= h;
                break;
            }
            case alLeft: {
                const int w = OuterWidth(c);
                Place(c, area.left, area.top, w, area.bottom - area.top);
                area.left += w;
                break;
            }
            case alRight: {
                const int w = OuterWidth(c);
                Place(c, area.right - w, area.top, w, area.bottom - area.top);
                area.right -= w;
                break;
            }
            default:
                // The area is not reduced here: several client children all get the same
                // rectangle.
                Place(c, area.left, area.top, area.right - area.left, area.bottom - area.top);
                break;
            }
        }
    }
}

void AnchorChildControls(const std::vector<TControl*>& children, int width, int height, bool firstLayout)
{
    for (TControl* c : children) {
        if (c->Align() != alNone) continue;
        // The gaps must be taken before ApplyAnchors can keep them.
        if (firstLayout)
            c->TakeAnchorGaps(width, height);
        else
            c->ApplyAnchors(width, height);
    }
}
