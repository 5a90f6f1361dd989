#include "ui/Application.h"
#include <algorithm>
#include "ui/Exceptions.h"
#include "ui/Form.h"
#include "ui/ModalHooks.h"
#include "ui/Screen.h"
#include "ui/Unicode.h"

namespace {
const wchar_t kAppWindowClass[] = L"VivorinApplication";

// Both objects in one place, so their order is fixed: members are destroyed in reverse order,
// the application (and every form it still owns) before the screen that the forms use.
struct TProcessObjects {
    TScreen screen;
    TApplication application;
};
TProcessObjects processObjects;

void ApplicationExceptionSink(std::exception_ptr error)
{
    processObjects.application.HandleException(error);
}

}  // namespace

TApplication* const Application = &processObjects.application;
TScreen* const Screen = &processObjects.screen;

TApplication::TApplication() : TComponent(nullptr)
{
    // The hooks are made now, inside this constructor, so they outlive this object: forms
    // freed by its destructor still hide tray icons and show boxes through them.
    ModalHooks();
    TForm::SetHost(this);
    SetCallbackExceptionSink(&ApplicationExceptionSink);
}

TApplication::~TApplication()
{
    DestroyComponents();
    SetCallbackExceptionSink(nullptr);
    TForm::SetHost(nullptr);
}

void TApplication::Initialize()
{
    if (window_ && window_->Handle()) return;
    window_ = std::make_unique<TOwnedWindow>(TOwnedWindow::OwnClass, kAppWindowClass,
                                             WS_POPUP | WS_CAPTION | WS_CLIPSIBLINGS | WS_SYSMENU | WS_MINIMIZEBOX, 0,
                                             nullptr, [this](TMessage& msg) { return HandleAppMessage(msg); });
    // A window of no size in the middle of the screen: it carries the taskbar button and the title.
    ::SetWindowTextW(Handle(), title_.c_str());
    ::SetWindowPos(Handle(), nullptr, ::GetSystemMetrics(SM_CXSCREEN) / 2, ::GetSystemMetrics(SM_CYSCREEN) / 2, 0, 0,
                   SWP_NOZORDER | SWP_NOACTIVATE);
    ::ShowWindow(Handle(), SW_SHOWNOACTIVATE);
}

void TApplication::SetTitle(const std::wstring& title)
{
    title_ = title;
    if (Handle()) ::SetWindowTextW(Handle(), title_.c_str());
}

void TApplication::AdoptForm(TForm* form)
{
    if (!mainForm_) mainForm_ = form;
    form->DoCreate();
}

void TApplication::FormDestroying(TForm* form)
{
    if (form == mainForm_) mainForm_ = nullptr;
}

bool TApplication::MinimizeForm(TForm* form)
{
    // With the main form off the taskbar, minimising it minimises the whole application.
    if (form != mainForm_ || MainFormOnTaskbar) return false;
    Minimize();
    return true;
}

void TApplication::DispatchOne(MSG& msg)
{
    // Tab and arrow navigation between the controls of the active form.
    HWND active = ::GetActiveWindow();
    if (active && TWinControl::FromHandle(active) && ::IsDialogMessageW(active, &msg)) return;
    ::TranslateMessage(&msg);
    ::DispatchMessageW(&msg);
}

void TApplication::Run()
{
    if (mainForm_ && ShowMainForm && !mainForm_->Visible()) mainForm_->Show();
    MSG msg;
    while (!terminated_) {
        const BOOL got = ::GetMessageW(&msg, nullptr, 0, 0);
        if (got <= 0) break;
        DispatchOne(msg);
    }
    terminated_ = true;
}

void TApplication::ProcessMessages()
{
    MSG msg;
    while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
            terminated_ = true;
            break;
        }
        DispatchOne(msg);
    }
}

void TApplication::Terminate()
{
    terminated_ = true;
    ::PostQuitMessage(0);
}

bool TApplication::IsMinimized() const
{
    return Handle() && ::IsIconic(Handle());
}

void TApplication::NotifyObservers(void (TApplicationObserver::*event)())
{
    // Copied: an observer may go away in its handler.
    for (TApplicationObserver* observer : std::vector<TApplicationObserver*>(observers_)) (observer->*event)();
}

void TApplication::Minimize()
{
    HWND handle = Handle();
    if (!handle || ::IsIconic(handle)) return;
    // Windows hides the owned forms with their minimised owner.
    ::ShowWindow(handle, SW_MINIMIZE);
    NotifyObservers(&TApplicationObserver::ApplicationMinimized);
}

void TApplication::Restore()
{
    HWND handle = Handle();
    if (!handle || !::IsIconic(handle)) return;
    // A hidden application window (its button taken off the taskbar) stays hidden.
    const bool hidden = !::IsWindowVisible(handle);
    ::ShowWindow(handle, SW_RESTORE);
    if (hidden) ::ShowWindow(handle, SW_HIDE);
    ::ShowOwnedPopups(handle, TRUE);
    NotifyObservers(&TApplicationObserver::ApplicationRestored);
}

void TApplication::BringToFront()
{
    if (!Handle()) return;
    HWND top = ::GetLastActivePopup(Handle());
    if (top && ::IsWindowVisible(top) && ::IsWindowEnabled(top)) ::SetForegroundWindow(top);
}

int TApplication::MessageBox(const std::wstring& text, const std::wstring& caption, UINT flags)
{
    HWND owner = ::GetActiveWindow();
    if (!owner && mainForm_ && mainForm_->Showing()) owner = mainForm_->Handle();
    return ModalHooks().MessageBox(owner, text, caption, flags);
}

std::wstring TApplication::ExceptionMessage(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const Exception& e) {
        return e.Message();
    } catch (const std::exception& e) {
        return Utf16FromUtf8(e.what());
    } catch (...) {
        return L"Unknown error";
    }
}

void TApplication::HandleException(std::exception_ptr error)
{
    if (OnException) {
        OnException(error);
        return;
    }
    // A box is already up (a timer may fail again behind it): record, don't stack boxes.
    const std::wstring message = ExceptionMessage(error);
    if (handlingException_) {
        ::OutputDebugStringW(message.c_str());
        return;
    }
    handlingException_ = true;
    try {
        MessageBox(message, title_, MB_OK | MB_ICONERROR);
    } catch (...) {
        ::OutputDebugStringW(message.c_str());
    }
    handlingException_ = false;
}

void TApplication::AddObserver(TApplicationObserver* observer) { observers_.push_back(observer); }

void TApplication::RemoveObserver(TApplicationObserver* observer)
{
    observers_.erase(std::remove(observers_.begin(), observers_.end(), observer), observers_.end());
}

bool TApplication::HandleAppMessage(TMessage& msg)
{
    msg.Result = 0;
    switch (msg.Msg) {
    case WM_SYSCOMMAND:
        switch (msg.WParam & 0xFFF0) {
        case SC_MINIMIZE: Minimize(); return true;
        case SC_RESTORE: Restore(); return true;
        case SC_CLOSE:
            if (mainForm_) mainForm_->Close();
            return true;
        default: return false;
        }
    case WM_CLOSE:
        if (mainForm_) mainForm_->Close();
        return true;
    case WM_SETFOCUS:
    case WM_ACTIVATE:
        // The application window only carries the button; the focus belongs on the main form.
        if ((msg.Msg == WM_SETFOCUS || LOWORD(msg.WParam) != WA_INACTIVE) && mainForm_ && mainForm_->Showing() &&
            ::IsWindowEnabled(mainForm_->Handle())) {
            ::SetFocus(mainForm_->Handle());
            return true;
        }
        return false;
    case WM_ENDSESSION:
        // Windows ends the process after this message: the program shuts down now, so every
        // window and the application object save their state.
        if (msg.WParam) {
            if (OnEndSession) OnEndSession();
            else DestroyComponents();
            // Should Windows not end the process, the loop ends with the next message. No quit
            // message: a box still to be shown must not close at once.
            terminated_ = true;
        }
        return true;
    default:
        return false;
    }
}
