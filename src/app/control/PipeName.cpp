#include "app/control/PipeName.h"
#include <windows.h>
#include "io/UserSecurity.h"

std::wstring ControlPipeName()
{
    const std::wstring sid = CurrentUserSidText();
    if (sid.empty()) return {};
    DWORD session = 0;
    ::ProcessIdToSessionId(::GetCurrentProcessId(), &session);
    return L"\\\\.\\pipe\\Vivorin-" + sid + L"-" + std::to_wstring(session);
}
