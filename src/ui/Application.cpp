#include "ui/Application.h"
#include <algorithm>
#include "ui/ApplicationEvents.h"
#include "ui/Exceptions.h"
#include "ui/Form.h"
#include "ui/ModalHooks.h"
#include "ui/UtilityWindow.h"

namespace {
TApplication theApplication;
const wchar_t kAppWindowClass[] = L"VivorinApplication";

std::wstring Widen(const char* text)
{
    std::wstring out;
    if (!text) return out;
    const int n = ::MultiByteToWideChar(CP_UTF8, 0, text, -1, nullptr, 0);
    if (n <= 1) {
        for (; *text; ++text) out.push_back(static_cast<unsigned char>(*text));
        return out;
    }
    out.resize(static_cast<size_t>(n));
    ::MultiByteToWideChar(CP_UTF8, 0, text, -1, out.data(), n);
    out.resize(static_cast<size_t>(n - 1));
    return out;
}
}  // namespace

TApplication* const Application = &theApplication;

TApplication::TApplication() : TComponent(nullptr) {}

TApplication::~TApplication()
{
    DestroyComponents();
    if (handle_) ::DestroyWindow(handle_);
    handle_ = nullptr;
}

void TApplication::Initialize()
{
    if (handle_) return;
    handle_ = CreateUtilityWindow(kAppWindowClass,
                                  &UtilityWindowProcedure<TApplication, &TApplication::HandleAppMessage>, nullptr,
                                  WS_POPUP | WS_CAPTION | WS_CLIPSIBLINGS | WS_SYSMENU | WS_MINIMIZEBOX, this);
    // A window of no size in the middle of the screen: it carries the taskbar button and the title.
    ::SetWindowTextW(handle_, title_.c_str());
    ::SetWindowPos(handle_, nullptr, ::GetSystemMetrics(SM_CXSCREEN) / 2, ::GetSystemMetrics(SM_CYSCREEN) / 2, 0, 0,
                   SWP_NOZORDER | SWP_NOACTIVATE);
    ::ShowWindow(handle_, SW_SHOWNOACTIVATE);
}

void TApplication::SetTitle(const std::wstring& title)
{
    title_ = title;
    if (handle_) ::SetWindowTextW(handle_, title_.c_str());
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

bool TApplication::DispatchOne(MSG& msg)
{
    // Tab and arrow navigation between the controls of the active form.
    HWND active = ::GetActiveWindow();
    if (active && TWinControl::FromHandle(active) && ::IsDialogMessageW(active, &msg)) return true;
    ::TranslateMessage(&msg);
    ::DispatchMessageW(&msg);
    return true;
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
    return handle_ && ::IsIconic(handle_);
}

void TApplication::Minimize()
{
    if (!handle_ || ::IsIconic(handle_)) return;
    // Windows hides the owned forms with their minimised owner.
    ::ShowWindow(handle_, SW_MINIMIZE);
    for (TApplicationEvents* events : std::vector<TApplicationEvents*>(events_)) {
        if (events->OnMinimize) events->OnMinimize(events);
    }
}

void TApplication::Restore()
{
    if (!handle_) return;
    if (::IsIconic(handle_)) {
        // A hidden application window (its button taken off the taskbar) stays hidden.
        const bool hidden = !::IsWindowVisible(handle_);
        ::ShowWindow(handle_, SW_RESTORE);
        if (hidden) ::ShowWindow(handle_, SW_HIDE);
        ::ShowOwnedPopups(handle_, TRUE);
        for (TApplicationEvents* events : std::vector<TApplicationEvents*>(events_)) {
            if (events->OnRestore) events->OnRestore(events);
        }
    }
}

void TApplication::BringToFront()
{
    if (!handle_) return;
    HWND top = ::GetLastActivePopup(handle_);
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
        return Widen(e.what());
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

void TApplication::AddEvents(TApplicationEvents* events) { events_.push_back(events); }

void TApplication::RemoveEvents(TApplicationEvents* events)
{
    events_.erase(std::remove(events_.begin(), events_.end(), events), events_.end());
}

LRESULT TApplication::HandleAppMessage(UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_SYSCOMMAND:
        switch (wParam & 0xFFF0) {
        case SC_MINIMIZE: Minimize(); return 0;
        case SC_RESTORE: Restore(); return 0;
        case SC_CLOSE:
            if (mainForm_) mainForm_->Close();
            return 0;
        default: break;
        }
        break;
    case WM_CLOSE:
        if (mainForm_) mainForm_->Close();
        return 0;
    case WM_SETFOCUS:
    case WM_ACTIVATE:
        // The application window only carries the button; the focus belongs on the main form.
        if ((msg == WM_SETFOCUS || LOWORD(wParam) != WA_INACTIVE) && mainForm_ && mainForm_->Showing() &&
            ::IsWindowEnabled(mainForm_->Handle())) {
            ::SetFocus(mainForm_->Handle());
            return 0;
        }
        break;
    case WM_ENDSESSION:
        // Windows ends the process after this message: free the forms now so they save their state.
        if (wParam) {
            if (OnEndSession) OnEndSession();
            else DestroyComponents();
        }
        return 0;
    default:
        break;
    }
    return ::DefWindowProcW(handle_, msg, wParam, lParam);
}
