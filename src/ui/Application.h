#pragma once
// The platform application object: the hidden application window that carries the taskbar
// button and the title, the main form, the message loop and the default exception handler.
#include <windows.h>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <vector>
#include "ui/Component.h"
#include "ui/FormHost.h"
#include "ui/OwnedWindow.h"

class TForm;

// Told when the application as a whole is minimised or restored (TApplicationEvents).
class TApplicationObserver {
public:
    virtual void ApplicationMinimized() = 0;
    virtual void ApplicationRestored() = 0;

protected:
    ~TApplicationObserver() = default;
};

class TApplication : public TComponent, public TFormHost {
public:
    TApplication();
    ~TApplication() override;

    // Creates the hidden application window; called once by the program before any form.
    void Initialize();
    HWND Handle() const { return window_ ? window_->Handle() : nullptr; }

    const std::wstring& Title() const { return title_; }
    void SetTitle(const std::wstring& title);

    TForm* MainForm() const override { return mainForm_; }
    bool ShowMainForm = true;
    // Off: the taskbar button belongs to the application window, not to the main form.
    bool MainFormOnTaskbar = false;
    bool Terminated() const override { return terminated_; }

    // Creates a form owned by the application and its window; the first one becomes the main form.
    template <class TFormClass>
    void CreateForm(TFormClass*& reference);

    // Runs the message loop until Terminate or the main form closes.
    void Run();
    // Dispatches the messages waiting in the queue and returns.
    void ProcessMessages();
    void Terminate() override;
    void Minimize();
    void Restore();
    void BringToFront();
    bool IsMinimized() const;

    // A modal box through the seam, owned by the active window of the application.
    int MessageBox(const std::wstring& text, const std::wstring& caption, UINT flags);

    // The default exception handler: shows the exception's message and lets the program go on.
    void HandleException(std::exception_ptr error);
    // Replaces what HandleException does (the default shows a box).
    std::function<void(std::exception_ptr)> OnException;
    static std::wstring ExceptionMessage(std::exception_ptr error);
    // The program's whole shutdown, run when Windows ends the session (the process is ended
    // right after WM_ENDSESSION returns); unset, the forms are freed.
    std::function<void()> OnEndSession;

    void AddObserver(TApplicationObserver* observer);
    void RemoveObserver(TApplicationObserver* observer);

    // What the forms ask of their host.
    HWND OwnerWindow() const override { return Handle(); }
    bool MinimizeForm(TForm* form) override;
    void FormDestroying(TForm* form) override;

private:
    void AdoptForm(TForm* form);
    void DispatchOne(MSG& msg);
    bool HandleAppMessage(TMessage& msg);
    void NotifyObservers(void (TApplicationObserver::*event)());

    std::unique_ptr<TOwnedWindow> window_;
    std::wstring title_;
    TForm* mainForm_ = nullptr;
    bool terminated_ = false;
    bool handlingException_ = false;
    std::vector<TApplicationObserver*> observers_;
};

// The one application object of the process. It and the screen object live as long as the
// process: made before main, destroyed after it, the application first (its forms still use
// the screen while they go).
extern TApplication* const Application;

template <class TFormClass>
void TApplication::CreateForm(TFormClass*& reference)
{
    reference = new TFormClass(this);  // owned by the application, freed by DestroyComponents
    reference->HandleNeeded();
    AdoptForm(reference);
}
