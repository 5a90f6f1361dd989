#pragma once
// A top-level window. Its owner window is the application window, so while the main form is
// not on the taskbar the application window carries the button and the title. Its window is
// made after construction, when first needed, so a derived form's CreateParams and WndProc
// see its creation.
#include "ui/DpiScale.h"
#include "ui/FormHost.h"
#include "ui/Handles.h"
#include "ui/WinControl.h"

enum TFormBorderStyle { bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin };
enum TBorderIcon : unsigned { biSystemMenu = 1, biMinimize = 2, biMaximize = 4, biHelp = 8 };
using TBorderIcons = unsigned;
enum TWindowState { wsNormal, wsMinimized, wsMaximized };
enum TPosition { poDesigned, poDefault, poScreenCenter, poMainFormCenter };
enum TCloseAction { caNone, caHide, caFree, caMinimize };

class TMainMenu;

struct TSizeConstraints {
    int MinWidth = 0, MinHeight = 0, MaxWidth = 0, MaxHeight = 0;
};

class TForm : public TWinControl {
public:
    explicit TForm(TComponent* AOwner);
    ~TForm() override;

    // The application that hosts every form.
    static void SetHost(TFormHost* host);

    void SetClientSize(int width, int height);
    void SetClientWidth(int width) { SetClientSize(width, ClientHeight()); }
    void SetClientHeight(int height) { SetClientSize(ClientWidth(), height); }

    TFormBorderStyle BorderStyle() const { return borderStyle_; }
    void SetBorderStyle(TFormBorderStyle style);
    TBorderIcons BorderIcons() const { return borderIcons_; }
    void SetBorderIcons(TBorderIcons icons);
    TPosition Position = poDesigned;
    TSizeConstraints Constraints;

    TWindowState WindowState() const;
    void SetWindowState(TWindowState state);

    // The menu bar shown on the form; its commands reach the items' OnClick.
    TMainMenu* Menu() const { return menu_; }
    void SetMenu(TMainMenu* menu);

    bool DoubleBuffered() const { return doubleBuffered_; }
    void SetDoubleBuffered(bool on);
    // Drawing the window with the opacity AlphaBlendValue (255: opaque).
    bool AlphaBlend() const { return alphaBlend_; }
    void SetAlphaBlend(bool on);
    BYTE AlphaBlendValue() const { return alphaBlendValue_; }
    void SetAlphaBlendValue(BYTE value);

    // Snapping to the screen's work-area edges while the user moves the window.
    bool ScreenSnap = false;
    int SnapBuffer = 10;

    void Show();
    void Hide();
    // Asks OnClose; closing the main form ends the application.
    void Close();
    int ShowModal();
    // Ends ShowModal with `result` (IDOK, IDCANCEL); a form shown otherwise only keeps it.
    int ModalResult() const { return modalResult_; }
    void SetModalResult(int result) { modalResult_ = result; }
    bool Showing() const;

    TNotifyEvent OnCreate;
    TNotifyEvent OnDestroy;
    std::function<void(TObject* Sender, TCloseAction& action)> OnClose;
    TNotifyEvent OnShow;

    // Runs OnCreate; the application calls it once the constructor has built the form.
    virtual void DoCreate();
    // Fires OnDestroy while the derived form and every control are still whole.
    void BeforeDestruction() override;

    // Puts the form in the middle of the primary screen; a form larger than it gets a
    // negative position.
    void CenterOnScreen();

    void WndProc(TMessage& msg) override;

    // Bounds within Constraints, also before the window exists (Windows asks for the limits
    // before the window can answer).
    void SetBounds(int left, int top, int width, int height) override;

    // Once built, the form is scaled from 96 dpi to the system's DPI; its window, once made,
    // to the DPI of its monitor.
    void Loaded() override;

protected:
    void CreateParams(TCreateParams& params) override;
    void CreateWnd() override;
    void DestroyWnd() override;
    void BoundsChanged() override;
    void VisibleChanged() override;
    void CaptionChanged() override;
    // Constraints scale along; the bounds keep their place and scale the client area, or take
    // the rectangle Windows suggested with a DPI change. Limits and client area scale from
    // their values as last set, not from the pixels of the last scaling.
    void ChangeScale(int toPPI, int fromPPI) override;
    void ScaleBounds(int toPPI, int fromPPI) override;

private:
    DWORD StyleBits() const;
    DWORD ExStyleBits() const;
    void SnapToWorkArea(WINDOWPOS& pos) const;
    void ShowMenu();
    void ApplyAlphaBlend();
    // The window size around a client area at a DPI, with the form's frame and menu bar.
    SIZE WindowSizeFor(int clientWidth, int clientHeight, int ppi) const;
    // Moving to a monitor with another scaling, or that monitor's scaling changed.
    void DpiChanged(int dpi, const RECT& suggested);
    // The title-bar and Alt+Tab icons in the sizes of the form's DPI.
    void UpdateIcons();

    TFormBorderStyle borderStyle_ = bsSizeable;
    TBorderIcons borderIcons_ = biSystemMenu | biMinimize | biMaximize;
    bool doubleBuffered_ = false;
    bool alphaBlend_ = false;
    BYTE alphaBlendValue_ = 255;
    int modalResult_ = 0;
    bool inModal_ = false;
    TMainMenu* menu_ = nullptr;
    const RECT* dpiChangeRect_ = nullptr;  // while a DPI change scales the form
    // The limits and the client area as given, which every scaling starts from.
    TScaledSize constraintSizes_[4];
    TScaledSize clientWidth_, clientHeight_;
    UniqueIcon smallIcon_, bigIcon_;
};
