#include "app/control/PipeName.h"
#include <windows.h>
#include "io/UserSecurity.h"
#include "ui/Unique.h"

namespace {
void CloseSearch(HANDLE search)
{
    ::FindClose(search);
}
using UniqueSearch = Unique<HANDLE, &CloseSearch, -1>;

constexpr wchar_t kPipeFolder[] = L"\\\\.\\pipe\\";
// Where the pipes' folder cannot be listed, the sessions looked at one by one: a session id
// is a small number on a desktop and on a terminal server alike.
constexpr unsigned long kProbedSessions = 256;

std::wstring PipeStem(const std::wstring& sid)
{
    return L"Vivorin-" + sid + L"-";
}

// A wait does not connect; every instance busy still means the pipe is there.
bool PipeThere(const std::wstring& name)
{
    return !name.empty() && (::WaitNamedPipeW(name.c_str(), 1) || ::GetLastError() == ERROR_SEM_TIMEOUT);
}
}  // namespace

unsigned long OwnSessionId()
{
    DWORD session = 0;
    ::ProcessIdToSessionId(::GetCurrentProcessId(), &session);
    return session;
}

std::wstring ControlPipeName(unsigned long session)
{
    const std::wstring sid = CurrentUserSidText();
    if (sid.empty()) return {};
    return kPipeFolder + PipeStem(sid) + std::to_wstring(session);
}

std::wstring ControlPipeName()
{
    return ControlPipeName(OwnSessionId());
}

std::optional<unsigned long> ControlPipeSession(std::wstring_view pipeName, std::wstring_view sid)
{
    const std::wstring stem = PipeStem(std::wstring(sid));
    if (sid.empty() || pipeName.size() <= stem.size() || pipeName.size() > stem.size() + 10) return std::nullopt;
    // The names of pipes compare without case, as the file system's do.
    if (::CompareStringOrdinal(pipeName.data(), static_cast<int>(stem.size()), stem.data(), static_cast<int>(stem.size()),
                               TRUE) != CSTR_EQUAL)
        return std::nullopt;
    const std::wstring_view digits = pipeName.substr(stem.size());
    if (digits.find_first_not_of(L"0123456789") != std::wstring_view::npos) return std::nullopt;
    const unsigned long long session = std::stoull(std::wstring(digits));
    if (session > 0xFFFFFFFFull) return std::nullopt;
    return static_cast<unsigned long>(session);
}

bool ControlPipeExists(unsigned long session)
{
    return PipeThere(ControlPipeName(session));
}

std::vector<unsigned long> ControlPipeSessions()
{
    std::vector<unsigned long> sessions;
    const std::wstring sid = CurrentUserSidText();
    if (sid.empty()) return sessions;
    WIN32_FIND_DATAW found;
    const UniqueSearch search(::FindFirstFileW((kPipeFolder + PipeStem(sid) + L"*").c_str(), &found));
    if (search) {
        do {
            if (const auto session = ControlPipeSession(found.cFileName, sid)) sessions.push_back(*session);
        } while (::FindNextFileW(search.get(), &found));
        return sessions;
    }
    // Wine cannot list the pipes' folder (ERROR_BAD_DEV_TYPE): a wait on each name of the
    // sessions tells whether it exists without connecting to it.
    if (::GetLastError() == ERROR_FILE_NOT_FOUND) return sessions;
    for (unsigned long session = 0; session < kProbedSessions; ++session)
        if (PipeThere(kPipeFolder + PipeStem(sid) + std::to_wstring(session))) sessions.push_back(session);
    return sessions;
}
