#pragma once
// A set of pages with a tab each, over the Windows tab control: one page is shown at a time,
// filling the tab control's display area, the others are hidden. OnChange fires whenever the
// shown page changes, by the user's click on a tab or by the program.
#include <vector>
#include "ui/TabSheet.h"
#include "ui/WinControl.h"

class TPageControl : public TWinControl, public TPageHost {
public:
    explicit TPageControl(TComponent* AOwner);
    ~TPageControl() override;

    int PageCount() const { return static_cast<int>(pages_.size()); }
    TTabSheet* Pages(int index) const { return pages_.at(static_cast<size_t>(index)); }
    int IndexOfPage(const TTabSheet* page) const;

    // -1 while there is no page. An index out of range is ignored.
    int ActivePageIndex() const { return activeIndex_; }
    void SetActivePageIndex(int index);
    TTabSheet* ActivePage() const { return activeIndex_ < 0 ? nullptr : Pages(activeIndex_); }
    void SetActivePage(TTabSheet* page) { SetActivePageIndex(IndexOfPage(page)); }

    TNotifyEvent OnChange;
    virtual void Change();

    // The area the pages fill, in client coordinates.
    RECT DisplayRect() const;
    void AlignControls() override;

    void PageInserted(TTabSheet* page) override;
    void PageRemoved(TTabSheet* page) override;
    void PageCaptionChanged(TTabSheet* page) override;

protected:
    void CreateParams(TCreateParams& params) override;
    void CreateWnd() override;
    void CNNotify(NMHDR& header, TMessage& msg) override;

private:
    void InsertTab(int index);
    void ShowActivePage();

    std::vector<TTabSheet*> pages_;
    int activeIndex_ = -1;
};
