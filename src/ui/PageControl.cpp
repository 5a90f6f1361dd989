/*
 * Keeps a list of pages, the tabs of the Windows control and the active index in step.
 * PageInserted and PageRemoved change the list and, once the window exists, its tabs; CreateWnd
 * builds the tabs from the list for pages that came earlier. A click arrives through CNNotify and
 * a program change through SetActivePageIndex, and both go on to ShowActivePage and then Change.
 * List positions and tab positions must always match, since one index serves for both.
 */
#include "ui/PageControl.h"
#include <commctrl.h>
#include <algorithm>

// A page's control is simply its Parent, so there is no second link to keep in step.
void TTabSheet::SetPageControl(TPageControl* control)
{
    SetParent(control);
}

TPageControl* TTabSheet::PageControl() const
{
    return dynamic_cast<TPageControl*>(Parent());
}

TPageControl::TPageControl(TComponent* AOwner) : TWinControl(AOwner)
{
    SetBounds(0, 0, 289, 193);
    SetTabStop(true);
}

TPageControl::~TPageControl()
{
    // Pages shown here but owned elsewhere find no page host from now on.
    pages_.clear();
    // Without this, ActivePage would look up an index in the emptied list.
    activeIndex_ = -1;
}

void TPageControl::CreateParams(TCreateParams& params)
{
    TWinControl::CreateParams(params);
    params.ClassName = WC_TABCONTROLW;
    params.Style |= WS_CLIPCHILDREN;
    params.ExStyle |= WS_EX_CONTROLPARENT;
}

void TPageControl::CreateWnd()
{
    TWinControl::CreateWnd();
    for (int i = 0; i < PageCount(); ++i) InsertTab(i);
    // A new window knows nothing of a page chosen before it existed.
    if (activeIndex_ >= 0) ::SendMessageW(handle_, TCM_SETCURSEL, static_cast<WPARAM>(activeIndex_), 0);
    // The tabs decide the display area.
    AlignControls();
}

int TPageControl::IndexOfPage(const TTabSheet* page) const
{
    auto it = std::find(pages_.begin(), pages_.end(), page);
    return it == pages_.end() ? -1 : static_cast<int>(it - pages_.begin());
}

void TPageControl::InsertTab(int index)
{
    // A local copy, because TCITEMW takes a pointer to writable text.
    std::wstring caption = Pages(index)->Caption();
    TCITEMW item{};
    item.mask = TCIF_TEXT;
    item.pszText = caption.data();
    ::SendMessageW(handle_, TCM_INSERTITEMW, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item));
}

void TPageControl::PageInserted(TTabSheet* page)
{
    pages_.push_back(page);
    const int index = PageCount() - 1;
    if (handle_) InsertTab(index);
    if (activeIndex_ < 0) {
        // The first page is shown as it comes; no change for OnChange.
        activeIndex_ = index;
        ShowActivePage();
    } else {
        page->SetVisible(false);
    }
    AlignControls();
}

void TPageControl::PageRemoved(TTabSheet* page)
{
    const int index = IndexOfPage(page);
    if (index < 0) return;
    // The list shrinks before the tab goes, and activeIndex_ still counts by the old positions
    // until it is adjusted below.
    pages_.erase(pages_.begin() + index);
    if (handle_) ::SendMessageW(handle_, TCM_DELETEITEM, static_cast<WPARAM>(index), 0);
    if (index < activeIndex_) {
        // The same page stays active under a lower number: with page 2 active, removing page 0
        // makes it page 1, and nothing is reported.
        --activeIndex_;
    } else if (index == activeIndex_) {
        // The page that took its place, or the one before when it was the last.
        activeIndex_ = std::min(index, PageCount() - 1);
        ShowActivePage();
        if (!IsDestroying()) Change();
        return;
    }
    if (handle_ && activeIndex_ >= 0) ::SendMessageW(handle_, TCM_SETCURSEL, static_cast<WPARAM>(activeIndex_), 0);
}

void TPageControl::PageCaptionChanged(TTabSheet* page)
{
    const int index = IndexOfPage(page);
    if (!handle_ || index < 0) return;
    std::wstring caption = page->Caption();
    TCITEMW item{};
    item.mask = TCIF_TEXT;
    item.pszText = caption.data();
    ::SendMessageW(handle_, TCM_SETITEMW, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item));
    // Longer captions may need another row of tabs.
    AlignControls();
}

void TPageControl::SetActivePageIndex(int index)
{
    // This also covers SetActivePage with a page that is not in the list, whose index is -1.
    if (index < 0 || index >= PageCount() || index == activeIndex_) return;
    activeIndex_ = index;
    ShowActivePage();
    // TCM_SETCURSEL sends no TCN_SELCHANGE, so the change has to be reported from here.
    Change();
}

void TPageControl::ShowActivePage()
{
    // The new page appears before the old one is hidden, so the display area is not left empty in
    // between.
    if (activeIndex_ >= 0) Pages(activeIndex_)->SetVisible(true);
    for (int i = 0; i < PageCount(); ++i) {
        if (i != activeIndex_) Pages(i)->SetVisible(false);
    }
    if (handle_ && activeIndex_ >= 0 &&
        ::SendMessageW(handle_, TCM_GETCURSEL, 0, 0) != static_cast<LRESULT>(activeIndex_))
        ::SendMessageW(handle_, TCM_SETCURSEL, static_cast<WPARAM>(activeIndex_), 0);
}

void TPageControl::Change()
{
    if (OnChange) OnChange(this);
}

void TPageControl::CNNotify(NMHDR& header, TMessage& msg)
{
    // This notification comes after the control has switched tabs, so TCM_GETCURSEL already gives
    // the new one.
    if (header.code != static_cast<UINT>(TCN_SELCHANGE)) return;
    const int selected = static_cast<int>(::SendMessageW(handle_, TCM_GETCURSEL, 0, 0));
    if (selected < 0 || selected >= PageCount() || selected == activeIndex_) return;
    activeIndex_ = selected;
    ShowActivePage();
    Change();
}

RECT TPageControl::DisplayRect() const
{
    RECT r{0, 0, ClientWidth(), ClientHeight()};
    if (handle_) {
        ::SendMessageW(handle_, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&r));
    } else {
        // Before the window exists: one row of tabs, and the control's border.
        constexpr int kBorder = 4, kTabRow = 24;
        ::InflateRect(&r, -kBorder, -kBorder);
        // A client area of 289 by 193 gives left 4, top 28, right 285 and bottom 189.
        r.top += kTabRow;
    }
    // In a very small control the edges can cross; the width and height then become 0 instead of
    // negative.
    r.right = std::max(r.right, r.left);
    r.bottom = std::max(r.bottom, r.top);
    return r;
}

void TPageControl::AlignControls()
{
    TWinControl::AlignControls();
    // Pages get their place only once there is a window; CreateWnd calls this again for that.
    if (!handle_) return;
    const RECT r = DisplayRect();
    for (TTabSheet* page : pages_) page->SetLayoutBounds(r.left, r.top, r.right - r.left, r.bottom - r.top);
}
