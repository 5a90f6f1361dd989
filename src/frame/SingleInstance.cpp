#include "frame/SingleInstance.h"
#include "io/UserSecurity.h"

namespace {
// The request of a later copy, registered so no other program's message means it by chance.
const wchar_t kShowMessageName[] = L"Vivorin-ShowYourWindow";
}  // namespace

TSingleInstance::TSingleInstance(const std::wstring& name)
{
    showMessage_ = ::RegisterWindowMessageW(kShowMessageName);
    const std::wstring sid = CurrentUserSidText();
    if (sid.empty()) return;
    name_ = name + L"-" + sid;
    // Only this user may open it: another user's process cannot take it over.
    TUserOnlySecurity security;
    const std::wstring mutexName = L"Local\\" + name_;
    mutex_.reset(::CreateMutexW(security.Valid() ? security.Attributes() : nullptr, FALSE, mutexName.c_str()));
    // A name held by another user is refused with "access denied": not this user's copy.
    first_ = !mutex_ || ::GetLastError() != ERROR_ALREADY_EXISTS;
}

TSingleInstance::~TSingleInstance() = default;

void TSingleInstance::Serve(std::function<void()> show)
{
    if (!first_ || name_.empty()) return;
    show_ = std::move(show);
    window_ = std::make_unique<TOwnedWindow>(TOwnedWindow::OwnClass, name_.c_str(), 0, 0, HWND_MESSAGE,
                                             [this](TMessage& msg) {
                                                 if (msg.Msg != showMessage_) return false;
                                                 if (show_) show_();
                                                 msg.Result = 1;
                                                 return true;
                                             });
}

bool TSingleInstance::HandOver(unsigned milliseconds) const
{
    if (name_.empty()) return false;
    const unsigned long long deadline = ::GetTickCount64() + milliseconds;
    for (;;) {
        // Message-only windows are found only this way; the class carries the user's SID.
        if (HWND running = ::FindWindowExW(HWND_MESSAGE, nullptr, name_.c_str(), nullptr)) {
            DWORD processId = 0;
            ::GetWindowThreadProcessId(running, &processId);
            // The foreground may go to the first copy only if this one, which has it, allows it.
            ::AllowSetForegroundWindow(processId);
            // Posted: showing a window may take the first copy a while, and this one has done its part.
            return ::PostMessageW(running, showMessage_, 0, 0) != FALSE;
        }
        if (::GetTickCount64() >= deadline) return false;
        ::Sleep(50);
    }
}
