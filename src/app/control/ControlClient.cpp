#include "app/control/ControlClient.h"
#include <windows.h>

namespace {
std::wstring ClientErrorText(DWORD code)
{
    wchar_t* text = nullptr;
    ::FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                     code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::wstring message = text ? text : L"error " + std::to_wstring(code);
    if (text) ::LocalFree(text);
    while (!message.empty() && (message.back() == L'\n' || message.back() == L'\r' || message.back() == L' '))
        message.pop_back();
    return message;
}

struct TPipeHandle {
    HANDLE h = INVALID_HANDLE_VALUE;
    ~TPipeHandle()
    {
        if (h != INVALID_HANDLE_VALUE) ::CloseHandle(h);
    }
};
}  // namespace

TSendOutcome SendControlRequest(const std::wstring& pipeName, const std::string& requestLine, std::string& answerLine,
                                std::wstring& error)
{
    TPipeHandle pipe;
    // Every instance busy: wait a little for one; the server answers each client in turn.
    for (int attempt = 0; attempt < 5; ++attempt) {
        // Identification only: Vivorin may read who asks, never act as the client.
        pipe.h = ::CreateFileW(pipeName.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                               SECURITY_SQOS_PRESENT | SECURITY_IDENTIFICATION, nullptr);
        if (pipe.h != INVALID_HANDLE_VALUE) break;
        const DWORD code = ::GetLastError();
        if (code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND) return TSendOutcome::NoServer;
        if (code != ERROR_PIPE_BUSY) {
            error = ClientErrorText(code);
            return TSendOutcome::Failed;
        }
        if (!::WaitNamedPipeW(pipeName.c_str(), 2000) && ::GetLastError() == ERROR_FILE_NOT_FOUND)
            return TSendOutcome::NoServer;
    }
    if (pipe.h == INVALID_HANDLE_VALUE) {
        error = L"Every connection of Vivorin is busy.";
        return TSendOutcome::Failed;
    }
    DWORD written = 0;
    if (!::WriteFile(pipe.h, requestLine.data(), static_cast<DWORD>(requestLine.size()), &written, nullptr) ||
        written != requestLine.size()) {
        error = ClientErrorText(::GetLastError());
        return TSendOutcome::Failed;
    }
    std::string received;
    char buffer[16 * 1024];
    for (;;) {
        DWORD read = 0;
        const BOOL ok = ::ReadFile(pipe.h, buffer, sizeof buffer, &read, nullptr);
        received.append(buffer, read);
        if (const size_t end = received.find('\n'); end != std::string::npos) {
            answerLine = received.substr(0, end);
            return TSendOutcome::Answered;
        }
        if (!ok && ::GetLastError() != ERROR_MORE_DATA) {
            error = ClientErrorText(::GetLastError());
            return TSendOutcome::Failed;
        }
    }
}
