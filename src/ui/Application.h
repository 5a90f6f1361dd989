#pragma once
// The platform application object: the hidden application window that carries the taskbar
// button and the title, the main form, the message loop and the default exception handler.
#include <windows.h>
#include <exception>
#include <functional>
#include <string>
#include <vector>
#include "ui/Component.h"

class TForm;
class TApplicationEvents;

class TApplication : public TComponent {
public:
    TApplication();
    ~TApplication() override;

    // Creates the hidden application window; called once by the program before any form.
    void Initialize();
    HWND Handle() const { return handle_; }

    const std::wstring& Title() const { return title_; }
    void SetTitle(const std::wstring& title);

    TForm* MainForm() const { return mainForm_; }
    bool ShowMainForm = true;
    // Off: the taskbar button belongs to the application window, not to the main form.
    bool MainFormOnTaskbar = false;
    bool Terminated() const { return terminated_; }

    // Creates a form owned by the application; the first one becomes the main form.
    template <class TFormClass>
    void CreateForm(TFormClass*& reference);

    // Runs the message loop until Terminate or the main form closes.
    void Run();
    // Dispatches the messages waiting in the queue and returns.
    void ProcessMessages();
    void Terminate();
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

    // Bookkeeping used by the forms and application-event components.
    void AddEvents(TApplicationEvents* events);
    void RemoveEvents(TApplicationEvents* events);
    void FormDestroying(TForm* form);
    // The messages of the application window.
    LRESULT HandleAppMessage(UINT msg, WPARAM wParam, LPARAM lParam);

private:
    void AdoptForm(TForm* form);
    bool DispatchOne(MSG& msg);

    HWND handle_ = nullptr;
    std::wstring title_;
    TForm* mainForm_ = nullptr;
    bool terminated_ = false;
    bool handlingException_ = false;
    std::vector<TApplicationEvents*> events_;
};

// The one application object of the process.
extern TApplication* const Application;

template <class TFormClass>
void TApplication::CreateForm(TFormClass*& reference)
{
    reference = new TFormClass(this);  // owned by the application, freed by DestroyComponents
    AdoptForm(reference);
}
