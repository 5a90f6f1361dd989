/*
 * Sends one request line over a named pipe and reads one answer line, blocking the calling thread
 * meanwhile. The order matters: connect, check who serves the pipe, write the whole request, then
 * read up to a line feed. Writing and reading share one deadline, set after the check, and each
 * overlapped operation ends in FinishIo before the next begins. The identity check compares user
 * SIDs that point into token buffers, so those buffers must outlive the comparison.
 */
#include "app/control/ControlClient.h"
#include <windows.h>
#include <aclapi.h>
#include <algorithm>
#include <vector>
#include "io/SystemError.h"
#include "ui/Handles.h"

namespace {
// The user SID of a token, its bytes; empty when it cannot be read.
std::vector<unsigned char> TokenUserBytes(HANDLE token)
{
    // The first call has no buffer and is expected to fail; it only reports the size needed, and a
    // size still at 0 makes the result empty.
    DWORD size = 0;
    ::GetTokenInformation(token, TokenUser, nullptr, 0, &size);
    std::vector<unsigned char> buffer(size ? size : 1);
    if (!size || !::GetTokenInformation(token, TokenUser, buffer.data(), size, &size)) return {};
    return buffer;
}

// The SID returned points into `tokenUser`, so it is valid only while that vector lives unchanged;
// null when the vector is empty.
PSID UserSidOf(std::vector<unsigned char>& tokenUser)
{
    return tokenUser.empty() ? nullptr : reinterpret_cast<TOKEN_USER*>(tokenUser.data())->User.Sid;
}

std::vector<unsigned char> ProcessUserBytes(HANDLE process)
{
    HANDLE token = nullptr;
    if (!::OpenProcessToken(process, TOKEN_QUERY, &token)) return {};
    const UniqueHandle owned(token);
    return TokenUserBytes(token);
}

enum class TIoEnd { Done, Failed, Late };

// Waits for an overlapped read or write begun with `started` until `deadline` (GetTickCount64);
// cancels it when the deadline passes. A read of a message longer than the buffer is done too.
TIoEnd FinishIo(HANDLE pipe, OVERLAPPED& overlapped, BOOL started, ULONGLONG deadline, DWORD& bytes)
{
    // A start that returned FALSE has failed only if its error is neither "pending" nor "more
    // data"; in those two cases the event still tells when it is over.
    if (!started && ::GetLastError() != ERROR_IO_PENDING && ::GetLastError() != ERROR_MORE_DATA) return TIoEnd::Failed;
    const ULONGLONG now = ::GetTickCount64();
    // A deadline already passed gives 0 instead of wrapping round, so an operation that has
    // finished still counts. The cap keeps a very distant deadline from becoming INFINITE.
    const DWORD wait = now >= deadline ? 0 : static_cast<DWORD>(std::min<ULONGLONG>(deadline - now, INFINITE - 1));
    if (::WaitForSingleObject(overlapped.hEvent, wait) != WAIT_OBJECT_0) {
        ::CancelIoEx(pipe, &overlapped);
        // The buffer belongs to the system until the cancelled operation has ended.
        ::GetOverlappedResult(pipe, &overlapped, &bytes, TRUE);
        // Late even if the operation completed just before the cancel reached it; its bytes are
        // not used.
        return TIoEnd::Late;
    }
    if (::GetOverlappedResult(pipe, &overlapped, &bytes, FALSE) || ::GetLastError() == ERROR_MORE_DATA)
        return TIoEnd::Done;
    return TIoEnd::Failed;
}

std::wstring BytesText(size_t bytes)
{
    constexpr size_t kMiB = 1024 * 1024;
    return bytes % kMiB == 0 ? std::to_wstring(bytes / kMiB) + L" MiB" : std::to_wstring(bytes / 1024) + L" KiB";
}

std::wstring SecondsText(unsigned long long ms)
{
    // Rounds up, so a short limit never reads as 0: 1 ms gives "1 second", 2500 ms gives (2500 +
    // 999) / 1000 = "3 seconds".
    const unsigned long long seconds = (ms + 999) / 1000;
    return std::to_wstring(seconds) + (seconds == 1 ? L" second" : L" seconds");
}
}  // namespace

bool PipeServedByCurrentUser(void* pipe)
{
    // Declared outside the block because `user` points into it until the last comparison; the
    // token handle itself can close early.
    std::vector<unsigned char> own;
    {
        HANDLE token = nullptr;
        if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, &token)) return false;
        const UniqueHandle owned(token);
        own = TokenUserBytes(token);
    }
    const PSID user = UserSidOf(own);
    if (!user) return false;
    PSID owner = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (::GetSecurityInfo(static_cast<HANDLE>(pipe), SE_KERNEL_OBJECT, OWNER_SECURITY_INFORMATION, &owner, nullptr,
                          nullptr, nullptr, &descriptor) == ERROR_SUCCESS) {
        // Compared before the descriptor is freed, since `owner` points into it.
        const bool ownedByUser = owner && ::EqualSid(owner, user);
        ::LocalFree(descriptor);
        if (ownedByUser) return true;
    }
    // An elevated Vivorin's objects may be owned by the administrators' group: the process
    // serving the pipe decides then. Wine keeps no owner on a pipe at all.
    ULONG serverId = 0;
    if (!::GetNamedPipeServerProcessId(static_cast<HANDLE>(pipe), &serverId) || serverId == 0) return false;
    const UniqueHandle server(::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, serverId));
    if (!server) return false;
    std::vector<unsigned char> serverUser = ProcessUserBytes(server.get());
    const PSID serverSid = UserSidOf(serverUser);
    return serverSid && ::EqualSid(serverSid, user);
}

// `answerLine` is set only on Answered, and `error` only on Failed and Refused; NoServer leaves
// both as they were.
TSendOutcome SendControlRequest(const std::wstring& pipeName, const std::string& requestLine, std::string& answerLine,
                                std::wstring& error, const TSendOptions& options)
{
    UniqueFileHandle pipe;
    // Every instance busy: wait a little for one; the server answers each client in turn.
    for (int attempt = 0; attempt < 5; ++attempt) {
        // Identification only: Vivorin may read who asks, never act as the client.
        pipe.reset(::CreateFileW(pipeName.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                 FILE_FLAG_OVERLAPPED | SECURITY_SQOS_PRESENT | SECURITY_IDENTIFICATION, nullptr));
        if (pipe) break;
        const DWORD code = ::GetLastError();
        if (code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND) return TSendOutcome::NoServer;
        if (code != ERROR_PIPE_BUSY) {
            error = SystemErrorMessage(code);
            return TSendOutcome::Failed;
        }
        // A free instance is not reserved for this client, so the next CreateFileW may find it
        // taken again. A time-out also just tries again: five waits of 2 seconds, about 10 seconds
        // at most.
        if (!::WaitNamedPipeW(pipeName.c_str(), 2000) && ::GetLastError() == ERROR_FILE_NOT_FOUND)
            return TSendOutcome::NoServer;
    }
    if (!pipe) {
        error = L"Every connection of Vivorin is busy.";
        return TSendOutcome::Failed;
    }
    // Before a word of the request leaves: whoever made the name first serves it.
    const bool trusted = options.ServedByUser ? options.ServedByUser(pipe.get()) : PipeServedByCurrentUser(pipe.get());
    if (!trusted) {
        error = L"the pipe " + pipeName + L" is not served by your Vivorin";
        return TSendOutcome::Refused;
    }

    const unsigned long long allowedMs = options.VerbWaitMs + options.SlackMs;
    const ULONGLONG deadline = ::GetTickCount64() + allowedMs;
    // Manual reset, so it is cleared by hand before each operation; one event is enough because
    // only one operation is ever pending.
    const UniqueHandle event(::CreateEventW(nullptr, TRUE, FALSE, nullptr));
    if (!event) {
        error = SystemErrorMessage(::GetLastError());
        return TSendOutcome::Failed;
    }
    auto silent = [&] {
        error = L"Vivorin did not answer within " + SecondsText(allowedMs) + L".";
        return TSendOutcome::Refused;
    };
    size_t sent = 0;
    while (sent < requestLine.size()) {
        OVERLAPPED overlapped{};
        overlapped.hEvent = event.get();
        ::ResetEvent(event.get());
        DWORD written = 0;
        // At most 64 KiB a write: a request of 150 KiB leaves as 64, 64 and 22, and a partial
        // write resumes from `sent`.
        const DWORD chunk = static_cast<DWORD>(std::min<size_t>(requestLine.size() - sent, 64 * 1024));
        const BOOL started = ::WriteFile(pipe.get(), requestLine.data() + sent, chunk, nullptr, &overlapped);
        const TIoEnd end = FinishIo(pipe.get(), overlapped, started, deadline, written);
        if (end == TIoEnd::Late) return silent();
        if (end == TIoEnd::Failed || written == 0) {
            error = SystemErrorMessage(::GetLastError());
            return TSendOutcome::Failed;
        }
        sent += written;
    }
    std::string received;
    std::vector<char> buffer(64 * 1024);
    for (;;) {
        OVERLAPPED overlapped{};
        overlapped.hEvent = event.get();
        ::ResetEvent(event.get());
        DWORD read = 0;
        const BOOL started = ::ReadFile(pipe.get(), buffer.data(), static_cast<DWORD>(buffer.size()), nullptr, &overlapped);
        const TIoEnd end = FinishIo(pipe.get(), overlapped, started, deadline, read);
        if (end == TIoEnd::Late) return silent();
        if (end == TIoEnd::Failed) {
            const DWORD code = ::GetLastError();
            error = code == ERROR_BROKEN_PIPE ? L"Vivorin closed the connection without an answer." : SystemErrorMessage(code);
            return TSendOutcome::Failed;
        }
        const size_t before = received.size();
        received.append(buffer.data(), read);
        // Only the new bytes are searched, as an earlier line feed would have ended the loop. With
        // a limit of 10, a line feed at index 9 is accepted; one at index 10 means at least 11
        // bytes and falls to the refusal below.
        if (const size_t lineEnd = received.find('\n', before); lineEnd != std::string::npos && lineEnd < options.MaxAnswerBytes) {
            answerLine = received.substr(0, lineEnd);
            return TSendOutcome::Answered;
        }
        if (received.size() >= options.MaxAnswerBytes) {
            error = L"Vivorin's answer is longer than " + BytesText(options.MaxAnswerBytes) + L": it is not read.";
            return TSendOutcome::Refused;
        }
    }
}
