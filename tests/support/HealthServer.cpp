/*
 * Runs a one-thread HTTP responder on a loopback socket. The constructor binds, listens and only
 * then starts Serve, which takes one connection at a time: it reads to the end of the headers,
 * counts the request, then replies or parks the socket. The test steers and watches it through
 * atomics, and the destructor stops the thread before it closes the parked sockets.
 */
#include "support/HealthServer.h"
#include <winsock2.h>
#include <ws2tcpip.h>
#include <chrono>

namespace {
// Winsock for the test program's life: started once, never cleaned up before the end.
void StartWinsock()
{
    static const bool started = [] {
        WSADATA data{};
        return ::WSAStartup(MAKEWORD(2, 2), &data) == 0;
    }();
    (void)started;
}

SOCKET BoundLoopback(int& port)
{
    StartWinsock();
    const SOCKET s = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // With port 0 the number is known only after the bind, so getsockname has to follow it.
    address.sin_port = 0;
    ::bind(s, reinterpret_cast<sockaddr*>(&address), sizeof(address));
    int size = sizeof(address);
    ::getsockname(s, reinterpret_cast<sockaddr*>(&address), &size);
    port = ntohs(address.sin_port);
    return s;
}
}  // namespace

THealthServer::THealthServer()
{
    const SOCKET s = BoundLoopback(port_);
    ::listen(s, 16);
    // Stored before the thread starts, since Serve reads listener_ without a lock.
    listener_ = s;
    thread_ = std::thread([this] { Serve(); });
}

THealthServer::~THealthServer()
{
    // Closing the listener ends the accept the thread waits in.
    ::closesocket(static_cast<SOCKET>(listener_));
    thread_.join();
    // With the thread joined nothing else can add to silent_, so no lock is taken.
    for (const unsigned long long s : silent_) ::closesocket(static_cast<SOCKET>(s));
}

std::wstring THealthServer::Url() const
{
    return L"http://127.0.0.1:" + std::to_wstring(port_) + L"/health";
}

void THealthServer::Serve()
{
    for (;;) {
        const SOCKET client = ::accept(static_cast<SOCKET>(listener_), nullptr, nullptr);
        if (client == INVALID_SOCKET) return;
        // In milliseconds: a quiet client holds up the single thread for about two seconds per
        // recv, which then fails and ends the read loop.
        DWORD wait = 2000;
        ::setsockopt(client, SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char*>(&wait), sizeof(wait));
        std::string request;
        char buffer[1024];
        // Searches all the text so far, because the blank line can be split between two reads.
        while (request.find("\r\n\r\n") == std::string::npos) {
            const int got = ::recv(client, buffer, sizeof(buffer), 0);
            if (got <= 0) break;
            request.append(buffer, static_cast<size_t>(got));
        }
        if (request.find("\r\n\r\n") == std::string::npos) {
            ::closesocket(client);  // a TCP check: connected, then gone
            continue;
        }
        ++requests_;
        // One copy serves the whole request, so a SetAnswer in the meantime cannot change it
        // halfway.
        const TServerAnswer answer = answer_;
        if (answer == TServerAnswer::Silent) {
            const std::lock_guard hold(lock_);
            silent_.push_back(client);
            continue;
        }
        const std::string reply = answer == TServerAnswer::Ok
                                      ? "HTTP/1.1 200 OK\r\nContent-Length: 2\r\nConnection: close\r\n\r\nok"
                                      : "HTTP/1.1 503 Service Unavailable\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
        ::send(client, reply.data(), static_cast<int>(reply.size()), 0);
        lastAnswerAt_ = std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
        ::shutdown(client, SD_SEND);
        ::closesocket(client);
        FILETIME created, exited, kernel, user;
        if (::GetThreadTimes(::GetCurrentThread(), &created, &exited, &kernel, &user)) {
            auto units = [](FILETIME t) { return (static_cast<ULONGLONG>(t.dwHighDateTime) << 32) | t.dwLowDateTime; };
            // Thread times count units of 100 ns, so 2,500,000 of them become 0.25 seconds.
            cpuSeconds_ = static_cast<double>(units(kernel) + units(user)) / 1e7;
        }
    }
}

int ClosedPort()
{
    int port = 0;
    ::closesocket(BoundLoopback(port));
    return port;
}
