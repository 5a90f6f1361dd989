#include "app/control/PipeName.h"
#include <windows.h>
#include <sddl.h>
#include <vector>

std::wstring CurrentUserSidText()
{
    HANDLE token = nullptr;
    if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, &token)) return {};
    std::wstring sidText;
    DWORD size = 0;
    ::GetTokenInformation(token, TokenUser, nullptr, 0, &size);
    std::vector<unsigned char> buffer(size ? size : 1);
    wchar_t* text = nullptr;
    if (::GetTokenInformation(token, TokenUser, buffer.data(), size, &size) &&
        ::ConvertSidToStringSidW(reinterpret_cast<TOKEN_USER*>(buffer.data())->User.Sid, &text)) {
        sidText = text;
        ::LocalFree(text);
    }
    ::CloseHandle(token);
    return sidText;
}

std::wstring ControlPipeName()
{
    const std::wstring sid = CurrentUserSidText();
    if (sid.empty()) return {};
    DWORD session = 0;
    ::ProcessIdToSessionId(::GetCurrentProcessId(), &session);
    return L"\\\\.\\pipe\\Vivorin-" + sid + L"-" + std::to_wstring(session);
}
