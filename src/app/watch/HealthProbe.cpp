/*
 * Runs one health check at a time on a thread of the system's pool and hands its result back to
 * the GUI thread. Begin puts the target and timeout into a job that both sides hold through a
 * shared_ptr, submits TJob::Run and starts a timer. Run picks the TCP, HTTP or heartbeat check,
 * stores the result under the job's lock and posts the job's serial to the message window.
 * HandleMessage takes whichever comes first, that message or the timer, and calls OnResult through
 * Finish. An abandoned job stays in job_ until its thread is done, and Begin refuses a new check
 * until then.
 */
#include "app/watch/HealthProbe.h"
#include <winsock2.h>
#include <ws2tcpip.h>
#include <winhttp.h>
#include <atomic>
#include <mutex>
#include "io/SystemError.h"
#include "ui/SystemLibrary.h"
#include "ui/Unique.h"

namespace {
const wchar_t kProbeClass[] = L"VivorinHealthProbe";
// Posted when a check's answer is in: the serial names the check.
constexpr UINT kProbeAnswered = WM_APP + 1;
// The timer that abandons a check at its timeout.
constexpr UINT_PTR kProbeTimeoutTimer = 1;

// WinHTTP is loaded at the first HTTP check: most users set none, and the library (with what it
// loads in turn) costs memory in every run that maps it. Winsock is linked as usual: it costs
// next to nothing (bench_memory).
struct TWinHttpCalls {
    // The types come from the declarations in winhttp.h; decltype does not call the functions, so
    // naming them here adds no link to the library.
    decltype(&::WinHttpOpen) Open = nullptr;
    decltype(&::WinHttpSetTimeouts) SetTimeouts = nullptr;
    decltype(&::WinHttpCrackUrl) CrackUrl = nullptr;
    decltype(&::WinHttpConnect) Connect = nullptr;
    decltype(&::WinHttpOpenRequest) OpenRequest = nullptr;
    decltype(&::WinHttpSetOption) SetOption = nullptr;
    decltype(&::WinHttpSendRequest) SendRequest = nullptr;
    decltype(&::WinHttpReceiveResponse) ReceiveResponse = nullptr;
    decltype(&::WinHttpQueryHeaders) QueryHeaders = nullptr;
    decltype(&::WinHttpCloseHandle) CloseHandle = nullptr;
    unsigned long Error = 0;  // why the library could not be had
};

// Loads the library and looks up the functions once, on whichever pool thread asks first; C++
// makes other threads wait for a static being initialised. A failure is kept as well: later checks
// get the same Error without another try.
const TWinHttpCalls& WinHttpCalls()
{
    static TSystemLibrary library(L"winhttp.dll");
    static const TWinHttpCalls calls = [] {
        TWinHttpCalls found;
        found.Open = library.Function<decltype(found.Open)>("WinHttpOpen");
        found.SetTimeouts = library.Function<decltype(found.SetTimeouts)>("WinHttpSetTimeouts");
        found.CrackUrl = library.Function<decltype(found.CrackUrl)>("WinHttpCrackUrl");
        found.Connect = library.Function<decltype(found.Connect)>("WinHttpConnect");
        found.OpenRequest = library.Function<decltype(found.OpenRequest)>("WinHttpOpenRequest");
        found.SetOption = library.Function<decltype(found.SetOption)>("WinHttpSetOption");
        found.SendRequest = library.Function<decltype(found.SendRequest)>("WinHttpSendRequest");
        found.ReceiveResponse = library.Function<decltype(found.ReceiveResponse)>("WinHttpReceiveResponse");
        found.QueryHeaders = library.Function<decltype(found.QueryHeaders)>("WinHttpQueryHeaders");
        found.CloseHandle = library.Function<decltype(found.CloseHandle)>("WinHttpCloseHandle");
        const bool all = found.Open && found.SetTimeouts && found.CrackUrl && found.Connect && found.OpenRequest &&
                         found.SetOption && found.SendRequest && found.ReceiveResponse && found.QueryHeaders &&
                         found.CloseHandle;
        // One function not found makes the whole table unusable, so callers test Error alone and
        // not each pointer. If the library itself reports no error, a fixed code stands in,
        // because an Error of 0 would read as success.
        if (!all) found.Error = library.Error() ? library.Error() : static_cast<unsigned long>(ERROR_PROC_NOT_FOUND);
        return found;
    }();
    return calls;
}

// A handle to close can only have come from a call in the table, so the table is already filled
// when this runs.
void CloseInternet(HINTERNET handle)
{
    WinHttpCalls().CloseHandle(handle);
}
using UniqueInternet = Unique<HINTERNET, &CloseInternet>;

void CloseSocketHandle(SOCKET socket)
{
    ::closesocket(socket);
}
using UniqueSocket = Unique<SOCKET, &CloseSocketHandle, static_cast<std::intptr_t>(INVALID_SOCKET)>;

// Winsock for the span of one check: it counts its users.
class TWinsockUse {
public:
    TWinsockUse() { started_ = ::WSAStartup(MAKEWORD(2, 2), &data_) == 0; }
    ~TWinsockUse()
    {
        if (started_) ::WSACleanup();
    }
    // A copy would call WSACleanup a second time for a single WSAStartup.
    TWinsockUse(const TWinsockUse&) = delete;
    TWinsockUse& operator=(const TWinsockUse&) = delete;
    bool Started() const { return started_; }

private:
    WSADATA data_{};
    bool started_ = false;
};

// Keeps the system's text for the error in Detail, which ProbeFailureText adds after the address.
TProbeResult ProbeUnreachable(unsigned long error)
{
    TProbeResult result;
    result.Failure = TProbeFailure::Unreachable;
    result.Detail = SystemErrorMessage(error);
    return result;
}

// Also builds the healthy result: with TProbeFailure::None it means the check succeeded.
TProbeResult ProbeFailed(TProbeFailure failure)
{
    TProbeResult result;
    result.Failure = failure;
    return result;
}

// One non-blocking connect to `address`, waited for at most `milliseconds`.
TProbeResult ConnectOnce(const ADDRINFOW& address, int milliseconds)
{
    UniqueSocket socket(::socket(address.ai_family, address.ai_socktype, address.ai_protocol));
    if (socket.get() == INVALID_SOCKET) return ProbeUnreachable(static_cast<unsigned long>(::WSAGetLastError()));
    // Non-blocking, so that connect returns at once and the wait is bounded by select below
    // instead of by the system's own connect timeout.
    u_long nonBlocking = 1;
    ::ioctlsocket(socket.get(), FIONBIO, &nonBlocking);
    if (::connect(socket.get(), address.ai_addr, static_cast<int>(address.ai_addrlen)) == 0)
        return ProbeFailed(TProbeFailure::None);
    // WSAEWOULDBLOCK only says that the connect has begun. Any other error is final, and a refusal
    // is kept apart from the rest because it has a text of its own.
    if (const int error = ::WSAGetLastError(); error != WSAEWOULDBLOCK) {
        if (error == WSAECONNREFUSED) return ProbeFailed(TProbeFailure::Refused);
        return ProbeUnreachable(static_cast<unsigned long>(error));
    }
    fd_set writable;
    // Winsock reports a failed connect in the third set, not in the writable one; without it a
    // refusal would be waited out as a timeout.
    fd_set failed;
    FD_ZERO(&writable);
    FD_ZERO(&failed);
    FD_SET(socket.get(), &writable);
    FD_SET(socket.get(), &failed);
    // Whole seconds and the rest in microseconds: 2500 ms becomes 2 s and 500000 us.
    timeval wait{milliseconds / 1000, (milliseconds % 1000) * 1000};
    const int ready = ::select(0, nullptr, &writable, &failed, &wait);
    if (ready == 0) return ProbeFailed(TProbeFailure::NoAnswer);
    if (ready == SOCKET_ERROR) return ProbeUnreachable(static_cast<unsigned long>(::WSAGetLastError()));
    // select only tells that the connect has ended; SO_ERROR tells how, with 0 for no error.
    int error = 0;
    int size = sizeof(error);
    ::getsockopt(socket.get(), SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&error), &size);
    if (FD_ISSET(socket.get(), &writable) && error == 0) return ProbeFailed(TProbeFailure::None);
    // An error of 0 gets here only when the socket was not writable, so the connect did fail
    // though no code names the reason; it is reported as refused.
    if (error == WSAECONNREFUSED || error == 0) return ProbeFailed(TProbeFailure::Refused);
    return ProbeUnreachable(static_cast<unsigned long>(error));
}

// A connect to the host's addresses in turn (a name may give ::1 before 127.0.0.1, and a server
// listen on one of them only), all within the timeout.
TProbeResult CheckTcp(const TProbeTarget& target, int timeoutSeconds)
{
    // Declared first so that it is destroyed last, after the address list is freed.
    const TWinsockUse winsock;
    if (!winsock.Started()) return ProbeUnreachable(static_cast<unsigned long>(::WSAGetLastError()));
    ADDRINFOW hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_protocol = IPPROTO_TCP;
    ADDRINFOW* found = nullptr;
    if (const int error = ::GetAddrInfoW(target.Host.c_str(), std::to_wstring(target.Port).c_str(), &hints, &found))
        return ProbeUnreachable(static_cast<unsigned long>(error));
    const std::unique_ptr<ADDRINFOW, decltype(&::FreeAddrInfoW)> addresses(found, &::FreeAddrInfoW);
    // The deadline is set after the name lookup, so the lookup takes nothing from the time for
    // connecting. The timer set in Begin runs from the start and bounds the wait for the whole
    // check.
    const ULONGLONG end = ::GetTickCount64() + static_cast<ULONGLONG>(timeoutSeconds) * 1000;
    TProbeResult result = ProbeFailed(TProbeFailure::NoAnswer);
    for (const ADDRINFOW* address = found; address; address = address->ai_next) {
        const ULONGLONG now = ::GetTickCount64();
        if (now >= end) return ProbeFailed(TProbeFailure::NoAnswer);
        // Each address gets what the earlier ones left: with a timeout of 5 s and a first address
        // that refuses after 10 ms, the second has about 4990 ms. The test above keeps the
        // difference above zero, so the unsigned subtraction cannot wrap.
        result = ConnectOnce(*address, static_cast<int>(end - now));
        // A refused or unreachable address lets the next one try. No answer ends the loop, since
        // that connect has used up the time that was left.
        if (result.Healthy() || result.Failure == TProbeFailure::NoAnswer) return result;
    }
    // Every address failed: the last one's reason is reported.
    return result;
}

// Sorts a WinHTTP error into the same failures a TCP check gives, so that both kinds share their
// texts; what is neither a timeout nor a failed connect keeps its code's message.
TProbeResult HttpFailure(unsigned long error)
{
    if (error == ERROR_WINHTTP_TIMEOUT) return ProbeFailed(TProbeFailure::NoAnswer);
    if (error == ERROR_WINHTTP_CANNOT_CONNECT) return ProbeFailed(TProbeFailure::Refused);
    return ProbeUnreachable(error);
}

// One GET, each of its steps given the timeout; redirects are not followed (3xx is healthy).
TProbeResult CheckHttp(const TProbeTarget& target, int timeoutSeconds)
{
    const TWinHttpCalls& http = WinHttpCalls();
    if (http.Error) return ProbeUnreachable(http.Error);
    // The session, connection and request handles are declared in this order so that they close in
    // reverse, each child before its parent, on every return.
    UniqueInternet session(
        http.Open(L"Vivorin", WINHTTP_ACCESS_TYPE_DEFAULT_PROXY, WINHTTP_NO_PROXY_NAME, WINHTTP_NO_PROXY_BYPASS, 0));
    if (!session) return HttpFailure(::GetLastError());
    const int milliseconds = timeoutSeconds * 1000;
    http.SetTimeouts(session.get(), milliseconds, milliseconds, milliseconds, milliseconds);
    URL_COMPONENTS parts{};
    parts.dwStructSize = sizeof(parts);
    // A length of -1 with a null pointer asks for a pointer into the URL itself instead of a copy.
    // These parts do not end in a null character, so the strings below are built from pointer and
    // length.
    parts.dwHostNameLength = static_cast<DWORD>(-1);
    parts.dwUrlPathLength = static_cast<DWORD>(-1);
    parts.dwExtraInfoLength = static_cast<DWORD>(-1);
    if (!http.CrackUrl(target.Url.c_str(), 0, 0, &parts)) return HttpFailure(::GetLastError());
    const std::wstring host(parts.lpszHostName, parts.dwHostNameLength);
    std::wstring path(parts.lpszUrlPath, parts.dwUrlPathLength);
    // The extra info is what follows the path, such as "?full=1"; without it the query would be
    // lost from the request.
    path.append(parts.lpszExtraInfo, parts.dwExtraInfoLength);
    if (path.empty()) path = L"/";
    UniqueInternet connection(http.Connect(session.get(), host.c_str(), parts.nPort, 0));
    if (!connection) return HttpFailure(::GetLastError());
    UniqueInternet request(http.OpenRequest(connection.get(), L"GET", path.c_str(), nullptr, WINHTTP_NO_REFERER,
                                                WINHTTP_DEFAULT_ACCEPT_TYPES,
                                                parts.nScheme == INTERNET_SCHEME_HTTPS ? WINHTTP_FLAG_SECURE : 0));
    if (!request) return HttpFailure(::GetLastError());
    // With redirects on, WinHTTP would fetch the new address and report that one's status. Off, a
    // 302 arrives here as it is and HttpAnswer counts it as healthy.
    DWORD noRedirects = WINHTTP_DISABLE_REDIRECTS;
    http.SetOption(request.get(), WINHTTP_OPTION_DISABLE_FEATURE, &noRedirects, sizeof(noRedirects));
    if (!http.SendRequest(request.get(), WINHTTP_NO_ADDITIONAL_HEADERS, 0, WINHTTP_NO_REQUEST_DATA, 0, 0, 0) ||
        !http.ReceiveResponse(request.get(), nullptr))
        return HttpFailure(::GetLastError());
    DWORD status = 0;
    DWORD size = sizeof(status);
    // The number flag has the status written as a DWORD instead of text.
    if (!http.QueryHeaders(request.get(), WINHTTP_QUERY_STATUS_CODE | WINHTTP_QUERY_FLAG_NUMBER,
                               WINHTTP_HEADER_NAME_BY_INDEX, &status, &size, WINHTTP_NO_HEADER_INDEX))
        return HttpFailure(::GetLastError());
    return HttpAnswer(static_cast<int>(status));
}

// One attribute read: the file's last write against the clock now.
TProbeResult CheckHeartbeat(const TProbeTarget& target, int timeoutSeconds)
{
    WIN32_FILE_ATTRIBUTE_DATA data{};
    // Any failure to read the attributes, not only a missing file, is reported as no file.
    if (!::GetFileAttributesExW(target.File.c_str(), GetFileExInfoStandard, &data))
        return HeartbeatAnswer(false, 0, timeoutSeconds);
    FILETIME now{};
    ::GetSystemTimeAsFileTime(&now);
    // Joins the two halves of a FILETIME into one count of 100 ns ticks. It is signed, so that a
    // file time ahead of the clock gives a negative difference and not a huge one.
    const auto ticks = [](const FILETIME& time) {
        return static_cast<long long>((static_cast<unsigned long long>(time.dwHighDateTime) << 32) | time.dwLowDateTime);
    };
    // Ten million ticks are one second: a difference of 125000000 gives an age of 12.5 s.
    return HeartbeatAnswer(true, static_cast<double>(ticks(now) - ticks(data.ftLastWriteTime)) / 1e7, timeoutSeconds);
}
}  // namespace

// What a check shares with the thread of the pool that runs it: either side may go first.
struct THealthProbe::TJob {
    // Begin fills in the target, timeout, reader and serial before it submits the job, and they do
    // not change afterwards, so the pool's thread reads them without the lock.
    TProbeTarget Target;
    int TimeoutSeconds = 5;
    THeartbeatRead ReadHeartbeat;
    unsigned Serial = 0;
    // Atomic because Begin and HandleMessage read it without the lock. It turns true even for an
    // abandoned check, which is how Begin learns that the thread is finished.
    std::atomic<bool> Done{false};
    // Guards Reply and Result, which both threads touch.
    std::mutex Lock;
    HWND Reply = nullptr;  // cleared when the answer is no longer wanted
    TProbeResult Result;

    static void CALLBACK Run(PTP_CALLBACK_INSTANCE, void* context)
    {
        // Takes over the shared_ptr that Begin allocated, so the job lives until this returns even
        // if the THealthProbe is gone.
        const std::unique_ptr<std::shared_ptr<TJob>> held(static_cast<std::shared_ptr<TJob>*>(context));
        TJob& job = **held;
        TProbeResult result;
        try {
            switch (job.Target.Kind) {
            case TProbeKind::Http: result = CheckHttp(job.Target, job.TimeoutSeconds); break;
            case TProbeKind::Heartbeat:
                result = job.ReadHeartbeat ? job.ReadHeartbeat(job.Target, job.TimeoutSeconds)
                                           : CheckHeartbeat(job.Target, job.TimeoutSeconds);
                break;
            default: result = CheckTcp(job.Target, job.TimeoutSeconds); break;
            }
        } catch (...) {
            // Nothing crosses the pool's callback: a check that could not run has no answer.
            result = ProbeFailed(TProbeFailure::NoAnswer);
        }
        // Held over the post as well: once Abandon has cleared Reply under this lock, no message
        // can follow. The guard is declared after `held`, so the mutex is released before the job
        // can be freed.
        const std::lock_guard lock(job.Lock);
        job.Result = result;
        job.Done = true;
        if (job.Reply) ::PostMessageW(job.Reply, kProbeAnswered, job.Serial, 0);
    }
};

// A message-only window, never shown, receives the pool's message and the timer. window_ is the
// last member declared, so the fields its handler uses exist before it and outlive it.
THealthProbe::THealthProbe()
    : window_(TOwnedWindow::OwnClass, kProbeClass, 0, 0, HWND_MESSAGE, [this](TMessage& msg) { return HandleMessage(msg); })
{
}

// Clears Reply before the window goes, so a check still running posts nothing to a dead handle. It
// does not wait for that thread.
THealthProbe::~THealthProbe()
{
    Abandon();
}

// Turns false as soon as a check is abandoned, though its thread may still run; Begin can
// therefore return false while this is false.
bool THealthProbe::Busy() const
{
    return wanted_;
}

bool THealthProbe::Begin(const TProbeTarget& target, int timeoutSeconds)
{
    // The second test keeps a target that hangs from taking up one more pool thread with each new
    // check.
    if (wanted_ || (job_ && !job_->Done)) return false;
    auto job = std::make_shared<TJob>();
    job->Target = target;
    job->TimeoutSeconds = timeoutSeconds;
    job->Serial = ++serial_;
    job->Reply = window_.Handle();
    job->ReadHeartbeat = ReadHeartbeat;
    // The callback takes a plain pointer, so a shared_ptr on the heap carries the job's reference.
    // Run deletes it; if the submit fails, Run never happens and it is deleted here.
    auto* context = new std::shared_ptr<TJob>(job);
    if (!::TrySubmitThreadpoolCallback(&TJob::Run, context, nullptr)) {
        delete context;
        return false;
    }
    // Set only once the submit has succeeded. Even an instant answer finds these set, because its
    // message waits until the GUI thread has left this call and handles messages again.
    job_ = job;
    wanted_ = true;
    ::SetTimer(window_.Handle(), kProbeTimeoutTimer, static_cast<UINT>(timeoutSeconds) * 1000, nullptr);
    return true;
}

// Can be called at any time on the GUI thread, also with no check under way. job_ is kept, since
// Begin needs its Done flag.
void THealthProbe::Abandon()
{
    if (window_.Handle()) ::KillTimer(window_.Handle(), kProbeTimeoutTimer);
    wanted_ = false;
    if (!job_) return;
    const std::lock_guard lock(job_->Lock);
    job_->Reply = nullptr;
}

// Abandons first, so that OnResult finds the probe no longer busy and may call Begin itself. After
// an answer that Begin can succeed; after a timeout it returns false while the old thread still
// runs.
void THealthProbe::Finish(const TProbeResult& result)
{
    Abandon();
    if (OnResult) OnResult(result);
}

bool THealthProbe::HandleMessage(TMessage& msg)
{
    if (msg.Msg == kProbeAnswered) {
        // Only the answer of the check still awaited; a late one of an abandoned check is dropped.
        if (wanted_ && job_ && job_->Serial == msg.WParam && job_->Done) {
            TProbeResult result;
            {
                // Copied out and the lock released before Finish, because Abandon takes the same
                // lock and std::mutex cannot be locked twice by one thread.
                const std::lock_guard lock(job_->Lock);
                result = job_->Result;
            }
            Finish(result);
        }
        // A dropped answer counts as handled too.
        msg.Result = 0;
        return true;
    }
    if (msg.Msg == WM_TIMER && msg.WParam == kProbeTimeoutTimer) {
        ::KillTimer(window_.Handle(), kProbeTimeoutTimer);
        // Outlived its timeout: abandoned, and counted as no answer.
        if (wanted_) Finish(ProbeFailed(TProbeFailure::NoAnswer));
        msg.Result = 0;
        return true;
    }
    return false;
}
