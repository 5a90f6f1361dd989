#pragma once
// The server end of the control pipe: a bounded number of instances of one named pipe, served
// with overlapped I/O whose completions a wait of the system pool posts to a message-only
// window, so no thread waits per client and the GUI thread never blocks. Each connection takes
// one request line (at most RequestLineBound: kMaxRequestBytes, an apply more, within SilentMilliseconds), hands it to the
// handler, writes the answer the handler gives (now or later), and is closed.
#include <windows.h>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include "ui/Handles.h"
#include "ui/OwnedWindow.h"

class TControlPipe {
public:
    // Gives the answer line of one request, once; a reply to a client that has gone does nothing.
    using TReply = std::function<void(const std::string& answerLine)>;
    // The client's integrity level, none when it could not be read; asked only during the
    // handler's call, and only by a verb that needs it (it costs an impersonation).
    using TClientLevel = std::function<std::optional<unsigned long>()>;
    // `requestLine` without its line feed.
    using THandler = std::function<void(const std::string& requestLine, const TClientLevel& clientLevel, TReply reply)>;

    static constexpr size_t kMaxClients = 8;

    // Creates the pipe first-instance only, for the current user alone and local clients only.
    // When the name is taken (another program holds it) nothing is served: Serving() is false
    // and OpenError() says why.
    TControlPipe(const std::wstring& name, THandler handler);
    ~TControlPipe();
    TControlPipe(const TControlPipe&) = delete;
    TControlPipe& operator=(const TControlPipe&) = delete;

    bool Serving() const { return serving_; }
    unsigned long OpenError() const { return openError_; }
    // Clients connected now, a request or answer under way.
    size_t Busy() const;

    // How long a client may stay silent (or not read its answer) before it is dropped.
    unsigned SilentMilliseconds = 5000;
    // The client's integrity level; a test may answer in its place, as Wine runs every
    // process at one level.
    std::function<std::optional<unsigned long>(HANDLE pipe)> ClientIntegrity;

    // The integrity level (RID) of the current process's token, or of the client impersonated
    // on a pipe; none when Windows would not tell.
    static std::optional<unsigned long> OwnIntegrityLevel();
    static std::optional<unsigned long> PipeClientIntegrityLevel(HANDLE pipe);

    enum class TState { Closed, Connecting, Reading, Handling, Writing, Draining };
    // One instance of the pipe: one client at a time.
    struct TInstance {
        UniqueFileHandle Pipe;
        UniqueHandle Event;  // auto-reset: the wait on it fires once per completion
        HANDLE Wait = nullptr;
        OVERLAPPED Overlapped{};
        bool Pending = false;
        TState State = TState::Closed;
        unsigned Serial = 0;  // a new one per connection, so a late reply finds no client
        std::string In;
        std::string Out;
        std::array<char, 4096> Buffer{};
        ULONGLONG Deadline = 0;
        HWND Window = nullptr;  // where the wait posts the completion
        size_t Index = 0;
    };

private:

    bool HandleMessage(TMessage& msg);
    bool CreateInstance(size_t index, bool first);
    void Connect(TInstance& instance);
    void Completed(size_t index);
    void Read(TInstance& instance);
    void Write(TInstance& instance);
    void Received(size_t index);
    void Reply(size_t index, unsigned serial, const std::string& answer);
    // Ends the connection (the I/O under way cancelled first) and waits for the next client.
    void Reset(TInstance& instance);
    void CancelPending(TInstance& instance);
    void DropSilent();
    void UpdateTimer();

    std::wstring name_;
    THandler handler_;
    bool serving_ = false;
    unsigned long openError_ = 0;
    bool timerOn_ = false;
    std::array<std::unique_ptr<TInstance>, kMaxClients> instances_;
    // Cleared at destruction: replies given later find nothing to write to.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    TOwnedWindow window_;
};
