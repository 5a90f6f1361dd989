#pragma once
// A label that acts as a web link: a hand cursor, its colours for not visited, visited and
// under the mouse, underlined under the mouse, and a click opens the link with the shell's
// default action.
#include <functional>
#include <string>
#include "ui/Label.h"

// Set CanActivate false to keep the link from opening (or true to let it open).
using TOnLinkActivating = std::function<void(TObject* Sender, bool& CanActivate)>;

class TInternetLabel : public TLabel {
public:
    explicit TInternetLabel(TComponent* AOwner);

    const std::wstring& Link() const { return FLink; }
    // With LinkHint on, the hint becomes the link too.
    void SetLink(const std::wstring& link);
    bool LinkHint() const { return FAutoHint; }
    void SetLinkHint(bool on) { FAutoHint = on; }

    bool Visited() const { return FVisited; }
    void SetVisited(bool visited);
    TColor VisitedColor() const { return FVisitedCl; }
    void SetVisitedColor(TColor color);
    TColor NotVisitedColor() const { return FNVisitedCl; }
    void SetNotVisitedColor(TColor color);
    TColor OverColor() const { return FOverCl; }
    void SetOverColor(TColor color);
    bool MouseOver() const { return FMouseOver; }

    TNotifyEvent OnMouseEnter;
    TNotifyEvent OnMouseLeave;
    TOnLinkActivating OnLinkActivating;

    // True for a link that is not empty, unless OnLinkActivating says otherwise.
    virtual bool CanActivateLink();
    // Hands the link to the shell when it may be activated; Visited tells whether it opened.
    void Visit();
    // OnClick, then Visit.
    void Click() override;

    void WndProc(TMessage& msg) override;

private:
    void MouseEntered();
    void MouseLeft();

    bool FMouseOver = false;
    std::wstring FLink;
    bool FAutoHint = false;
    bool FVisited = false;
    TColor FVisitedCl = clPurple;
    TColor FNVisitedCl = clBlue;
    TColor FOverCl = clRed;
};
