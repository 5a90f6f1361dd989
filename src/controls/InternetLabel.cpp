#include "controls/InternetLabel.h"
#include <shellapi.h>
#include "ui/ModalHooks.h"

TInternetLabel::TInternetLabel(TComponent* AOwner) : TLabel(AOwner)
{
    Cursor = IDC_HAND;
    Font().SetColor(FNVisitedCl);
    Font().SetStyle(0);
}

void TInternetLabel::SetLink(const std::wstring& link)
{
    FLink = link;
    if (FAutoHint) SetHint(link);
}

void TInternetLabel::SetVisited(bool visited)
{
    FVisited = visited;
    // Also under the mouse: an opened link shows at once that it was visited.
    Font().SetColor(visited ? FVisitedCl : FNVisitedCl);
}

void TInternetLabel::SetVisitedColor(TColor color)
{
    FVisitedCl = color;
    if (FVisited && !FMouseOver) Font().SetColor(color);
}

void TInternetLabel::SetNotVisitedColor(TColor color)
{
    FNVisitedCl = color;
    if (!FVisited && !FMouseOver) Font().SetColor(color);
}

void TInternetLabel::SetOverColor(TColor color)
{
    FOverCl = color;
    if (FMouseOver) Font().SetColor(color);
}

void TInternetLabel::MouseEntered()
{
    FMouseOver = true;
    Font().SetColor(FOverCl);
    Font().SetStyle(Font().Style() | fsUnderline);
    if (OnMouseEnter) OnMouseEnter(this);
}

void TInternetLabel::MouseLeft()
{
    FMouseOver = false;
    Font().SetStyle(Font().Style() & ~fsUnderline);
    Font().SetColor(FVisited ? FVisitedCl : FNVisitedCl);
    if (OnMouseLeave) OnMouseLeave(this);
}

void TInternetLabel::WndProc(TMessage& msg)
{
    switch (msg.Msg) {
    case WM_MOUSEMOVE:
        if (!FMouseOver && HandleAllocated()) {
            // Windows tells the window once when the mouse has left it.
            TRACKMOUSEEVENT track{sizeof(track), TME_LEAVE, HandleIfAllocated(), 0};
            ::TrackMouseEvent(&track);
            MouseEntered();
        }
        break;
    case WM_MOUSELEAVE:
        if (FMouseOver) MouseLeft();
        break;
    default:
        break;
    }
    TLabel::WndProc(msg);
}

void TInternetLabel::Click()
{
    TLabel::Click();
    Visit();
}

bool TInternetLabel::CanActivateLink()
{
    bool canActivate = !FLink.empty();
    if (OnLinkActivating) OnLinkActivating(this, canActivate);
    return canActivate;
}

void TInternetLabel::Visit()
{
    if (!CanActivateLink()) return;
    // The shell's default action for the link, as ShellExecute does it: no owner window, no
    // verb, no parameters, no working folder, and no error box of the shell's own.
    SHELLEXECUTEINFOW info{sizeof(info)};
    info.fMask = SEE_MASK_FLAG_NO_UI;
    info.lpFile = FLink.c_str();
    info.nShow = SW_SHOWNORMAL;
    SetVisited(ModalHooks().ShellExecuteEx(info) != FALSE);
}
