#include "app/control/ControlPipe.h"
#include <algorithm>
#include <vector>
#include "app/control/ControlProtocol.h"
#include "app/control/PipeName.h"
#include "io/UserSecurity.h"

namespace {
const wchar_t kControlPipeClass[] = L"VivorinControlPipe";
// Posted by a wait when an instance's I/O has completed; wParam: the instance.
constexpr UINT kPipeCompleted = WM_APP + 1;
constexpr UINT_PTR kSilentTimer = 1;
constexpr DWORD kPipeBufferBytes = 64 * 1024;

using TControlPipeInstance = TControlPipe::TInstance;

void CALLBACK PipeSignalled(void* context, BOOLEAN)
{
    // On a thread of the pool: only posts, the GUI thread does the rest.
    const auto* instance = static_cast<const TControlPipeInstance*>(context);
    ::PostMessageW(instance->Window, kPipeCompleted, instance->Index, 0);
}

std::optional<unsigned long> IntegrityLevelOf(HANDLE token)
{
    DWORD size = 0;
    ::GetTokenInformation(token, TokenIntegrityLevel, nullptr, 0, &size);
    if (size == 0) return std::nullopt;
    std::vector<unsigned char> buffer(size);
    if (!::GetTokenInformation(token, TokenIntegrityLevel, buffer.data(), size, &size)) return std::nullopt;
    PSID sid = reinterpret_cast<TOKEN_MANDATORY_LABEL*>(buffer.data())->Label.Sid;
    const UCHAR count = *::GetSidSubAuthorityCount(sid);
    if (count == 0) return std::nullopt;
    return *::GetSidSubAuthority(sid, count - 1u);
}

}  // namespace

std::optional<unsigned long> TControlPipe::OwnIntegrityLevel()
{
    HANDLE token = nullptr;
    if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, &token)) return std::nullopt;
    const UniqueHandle owned(token);
    return IntegrityLevelOf(token);
}

std::optional<unsigned long> TControlPipe::PipeClientIntegrityLevel(HANDLE pipe)
{
    // The client's token, seen through an impersonation of this thread that ends at once.
    if (!::ImpersonateNamedPipeClient(pipe)) return std::nullopt;
    HANDLE token = nullptr;
    const BOOL opened = ::OpenThreadToken(::GetCurrentThread(), TOKEN_QUERY, TRUE, &token);
    ::RevertToSelf();
    if (!opened) return std::nullopt;
    const UniqueHandle owned(token);
    return IntegrityLevelOf(token);
}

TControlPipe::TControlPipe(const std::wstring& name, THandler handler)
    : name_(name), handler_(std::move(handler)),
      window_(TOwnedWindow::OwnClass, kControlPipeClass, 0, 0, HWND_MESSAGE,
              [this](TMessage& msg) { return HandleMessage(msg); })
{
    ClientIntegrity = [](HANDLE pipe) { return PipeClientIntegrityLevel(pipe); };
    for (size_t i = 0; i < kMaxClients; ++i) {
        if (!CreateInstance(i, i == 0)) {
            // A taken name: another program serves it, and nobody here talks to a squatter.
            if (i == 0) return;
            break;
        }
    }
    serving_ = true;
}

TControlPipe::~TControlPipe()
{
    *alive_ = false;
    for (auto& instance : instances_) {
        if (!instance) continue;
        // The wait first, so no callback runs for an instance that is gone.
        if (instance->Wait) ::UnregisterWaitEx(instance->Wait, INVALID_HANDLE_VALUE);
        CancelPending(*instance);
    }
}

bool TControlPipe::CreateInstance(size_t index, bool first)
{
    // The user alone may open the pipe. The medium label lets an unelevated client of that user
    // reach an elevated Vivorin, which then only answers its reading verbs. Without the
    // descriptor nothing is served: Windows' default would let every user read.
    static TUserOnlySecurity security(true);
    if (!security.Valid()) {
        openError_ = ERROR_INVALID_SECURITY_DESCR;
        return false;
    }
    auto instance = std::make_unique<TInstance>();
    instance->Event.reset(::CreateEventW(nullptr, FALSE, FALSE, nullptr));
    if (!instance->Event) {
        openError_ = ::GetLastError();
        return false;
    }
    const DWORD openMode = PIPE_ACCESS_DUPLEX | FILE_FLAG_OVERLAPPED | (first ? FILE_FLAG_FIRST_PIPE_INSTANCE : 0);
    instance->Pipe.reset(::CreateNamedPipeW(name_.c_str(), openMode,
                                            PIPE_TYPE_BYTE | PIPE_READMODE_BYTE | PIPE_WAIT | PIPE_REJECT_REMOTE_CLIENTS,
                                            static_cast<DWORD>(kMaxClients), kPipeBufferBytes, kPipeBufferBytes, 0,
                                            security.Attributes()));
    if (!instance->Pipe) {
        openError_ = ::GetLastError();
        return false;
    }
    instance->Window = window_.Handle();
    instance->Index = index;
    instance->Overlapped.hEvent = instance->Event.get();
    // The wait is removed before the instance goes.
    if (!::RegisterWaitForSingleObject(&instance->Wait, instance->Event.get(), &PipeSignalled, instance.get(), INFINITE,
                                       WT_EXECUTEDEFAULT)) {
        openError_ = ::GetLastError();
        return false;
    }
    instances_[index] = std::move(instance);
    Connect(*instances_[index]);
    return true;
}

size_t TControlPipe::Busy() const
{
    size_t busy = 0;
    for (const auto& instance : instances_)
        if (instance && instance->State != TState::Connecting && instance->State != TState::Closed) ++busy;
    return busy;
}

void TControlPipe::Connect(TInstance& instance)
{
    instance.In.clear();
    instance.Out.clear();
    instance.State = TState::Connecting;
    ++instance.Serial;
    bool connected = ::ConnectNamedPipe(instance.Pipe.get(), &instance.Overlapped) != FALSE;
    if (!connected && ::GetLastError() == ERROR_NO_DATA) {
        // A client came and went before the call: the instance is free once disconnected.
        ::DisconnectNamedPipe(instance.Pipe.get());
        connected = ::ConnectNamedPipe(instance.Pipe.get(), &instance.Overlapped) != FALSE;
    }
    if (connected || ::GetLastError() == ERROR_IO_PENDING) {
        instance.Pending = true;
        return;
    }
    if (::GetLastError() == ERROR_PIPE_CONNECTED) {
        // A client came between the creation and the call: no completion will be signalled.
        instance.State = TState::Reading;
        instance.Deadline = ::GetTickCount64() + SilentMilliseconds;
        Read(instance);
        UpdateTimer();
        return;
    }
    // The instance is broken; the others go on serving.
    instance.State = TState::Closed;
}

bool TControlPipe::HandleMessage(TMessage& msg)
{
    if (msg.Msg == kPipeCompleted) {
        if (msg.WParam < kMaxClients && instances_[msg.WParam]) Completed(msg.WParam);
        return true;
    }
    if (msg.Msg == WM_TIMER && msg.WParam == kSilentTimer) {
        DropSilent();
        return true;
    }
    return false;
}

void TControlPipe::Completed(size_t index)
{
    TInstance& instance = *instances_[index];
    // A completion already handled (a cancelled read) signals once more: nothing to do.
    if (!instance.Pending || !HasOverlappedIoCompleted(&instance.Overlapped)) return;
    instance.Pending = false;
    DWORD bytes = 0;
    const bool ok = ::GetOverlappedResult(instance.Pipe.get(), &instance.Overlapped, &bytes, FALSE);
    switch (instance.State) {
    case TState::Connecting:
        if (!ok && ::GetLastError() != ERROR_PIPE_CONNECTED) {
            Reset(instance);
            return;
        }
        instance.State = TState::Reading;
        instance.Deadline = ::GetTickCount64() + SilentMilliseconds;
        Read(instance);
        break;
    case TState::Reading:
        if (!ok && ::GetLastError() != ERROR_MORE_DATA) {
            Reset(instance);
            return;
        }
        instance.In.append(instance.Buffer.data(), bytes);
        Received(index);
        break;
    case TState::Writing:
        if (!ok) {
            Reset(instance);
            return;
        }
        // The answer is out: the connection ends when the client closes it, or at the deadline.
        instance.State = TState::Draining;
        instance.Deadline = ::GetTickCount64() + SilentMilliseconds;
        Read(instance);
        break;
    case TState::Draining:
        Reset(instance);
        break;
    case TState::Handling:
    case TState::Closed:
        break;
    }
    UpdateTimer();
}

void TControlPipe::Read(TInstance& instance)
{
    const DWORD room = static_cast<DWORD>(instance.Buffer.size());
    if (::ReadFile(instance.Pipe.get(), instance.Buffer.data(), room, nullptr, &instance.Overlapped) ||
        ::GetLastError() == ERROR_IO_PENDING || ::GetLastError() == ERROR_MORE_DATA) {
        instance.Pending = true;
        return;
    }
    Reset(instance);
}

void TControlPipe::Write(TInstance& instance)
{
    instance.State = TState::Writing;
    instance.Deadline = ::GetTickCount64() + SilentMilliseconds;
    if (::WriteFile(instance.Pipe.get(), instance.Out.data(), static_cast<DWORD>(instance.Out.size()), nullptr,
                    &instance.Overlapped) ||
        ::GetLastError() == ERROR_IO_PENDING) {
        instance.Pending = true;
        return;
    }
    Reset(instance);
}

void TControlPipe::Received(size_t index)
{
    TInstance& instance = *instances_[index];
    const size_t end = instance.In.find('\n');
    // An apply carries a whole program file; every other request is short.
    const size_t bound = RequestLineBound(instance.In);
    if (end == std::string::npos && instance.In.size() < bound) {
        Read(instance);
        return;
    }
    if (end == std::string::npos || end + 1 > bound) {
        instance.Out = AnswerLine({kExitUsage, RequestTooLongText(bound), {}, {}});
        Write(instance);
        return;
    }
    std::string line = instance.In.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    instance.State = TState::Handling;
    const HANDLE pipe = instance.Pipe.get();
    const TClientLevel level = [this, pipe] {
        return ClientIntegrity ? ClientIntegrity(pipe) : std::optional<unsigned long>();
    };
    const unsigned serial = instance.Serial;
    std::weak_ptr<bool> alive = alive_;
    handler_(line, level, [this, alive, index, serial](const std::string& answer) {
        if (const auto living = alive.lock(); living && *living) Reply(index, serial, answer);
    });
}

void TControlPipe::Reply(size_t index, unsigned serial, const std::string& answer)
{
    TInstance& instance = *instances_[index];
    if (instance.Serial != serial || instance.State != TState::Handling) return;
    instance.Out = answer;
    Write(instance);
    UpdateTimer();
}

void TControlPipe::CancelPending(TInstance& instance)
{
    if (!instance.Pending) return;
    ::CancelIoEx(instance.Pipe.get(), &instance.Overlapped);
    // Waits for the cancellation, so the buffers are no longer Windows' when this returns.
    DWORD bytes = 0;
    ::GetOverlappedResult(instance.Pipe.get(), &instance.Overlapped, &bytes, TRUE);
    instance.Pending = false;
}

void TControlPipe::Reset(TInstance& instance)
{
    CancelPending(instance);
    ::DisconnectNamedPipe(instance.Pipe.get());
    Connect(instance);
}

void TControlPipe::DropSilent()
{
    const ULONGLONG now = ::GetTickCount64();
    for (auto& instance : instances_) {
        if (!instance) continue;
        const bool timed = instance->State == TState::Reading || instance->State == TState::Writing ||
                           instance->State == TState::Draining;
        if (timed && now >= instance->Deadline) Reset(*instance);
    }
    UpdateTimer();
}

void TControlPipe::UpdateTimer()
{
    // On only while a client is connected: an idle Vivorin takes no tick for its pipe.
    bool any = false;
    for (const auto& instance : instances_)
        if (instance && (instance->State == TState::Reading || instance->State == TState::Writing ||
                         instance->State == TState::Draining))
            any = true;
    if (any == timerOn_ || !window_.Handle()) return;
    timerOn_ = any;
    if (any)
        ::SetTimer(window_.Handle(), kSilentTimer, std::min(1000u, SilentMilliseconds / 4 + 1), nullptr);
    else
        ::KillTimer(window_.Handle(), kSilentTimer);
}
