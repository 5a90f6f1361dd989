// vivorinctl's client against real pipe servers made here: it talks only to its own user's
// server, takes an answer of at most 1 MiB within the verb's wait, finds the user's Vivorins of
// other sessions, and follows only local files.
#include <gtest/gtest.h>
#include <windows.h>
#include <algorithm>
#include <atomic>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>
#include "app/control/ControlClient.h"
#include "app/control/CtlCommandLine.h"
#include "app/control/FileTail.h"
#include "app/control/PipeName.h"
#include "io/UserSecurity.h"
#include "ui/Handles.h"

namespace {
std::wstring ClientTestPipeName()
{
    static std::atomic<int> serial{0};
    return L"\\\\.\\pipe\\VivorinClientTest-" + std::to_wstring(::GetCurrentProcessId()) + L"-" +
           std::to_wstring(++serial);
}

// One connection served on a thread of its own: reads the request line, then writes `answer`
// (nothing for a silent server) and waits until the client has gone.
class TTestPipeServer {
public:
    TTestPipeServer(std::wstring name, std::string answer) : name_(std::move(name)), answer_(std::move(answer))
    {
        TUserOnlySecurity security;
        pipe_.reset(::CreateNamedPipeW(name_.c_str(), PIPE_ACCESS_DUPLEX,
                                       PIPE_TYPE_BYTE | PIPE_READMODE_BYTE | PIPE_WAIT | PIPE_REJECT_REMOTE_CLIENTS, 1,
                                       64 * 1024, 64 * 1024, 0, security.Attributes()));
        thread_ = std::thread([this] { Serve(); });
    }
    ~TTestPipeServer()
    {
        // A server still waiting for its client: a connection of our own, closed at once, ends the wait.
        UniqueFileHandle(::CreateFileW(name_.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr));
        thread_.join();
    }
    bool Made() const { return static_cast<bool>(pipe_); }
    // What the client sent before the server answered (or before it went).
    std::string Received() const
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        return received_;
    }

private:
    void Serve()
    {
        if (!pipe_) return;
        if (!::ConnectNamedPipe(pipe_.get(), nullptr) && ::GetLastError() != ERROR_PIPE_CONNECTED) return;
        char buffer[4096];
        DWORD read = 0;
        std::string request;
        while (request.find('\n') == std::string::npos && ::ReadFile(pipe_.get(), buffer, sizeof buffer, &read, nullptr) && read)
            request.append(buffer, read);
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            received_ = request;
        }
        if (!answer_.empty()) {
            DWORD written = 0;
            ::WriteFile(pipe_.get(), answer_.data(), static_cast<DWORD>(answer_.size()), &written, nullptr);
        }
        // Until the client closes its end: a silent server keeps the connection open.
        while (::ReadFile(pipe_.get(), buffer, sizeof buffer, &read, nullptr)) {
        }
        ::DisconnectNamedPipe(pipe_.get());
    }

    std::wstring name_;
    std::string answer_;
    UniqueFileHandle pipe_;
    mutable std::mutex mutex_;
    std::string received_;
    std::thread thread_;
};

TSendOutcome Send(const std::wstring& name, std::string& answer, std::wstring& error, const TSendOptions& options = {})
{
    return SendControlRequest(name, "{\"verb\":\"list\"}\n", answer, error, options);
}
}  // namespace

TEST(ControlClientTest, TheRealCheckTakesItsOwnUsersServerAndReadsTheAnswer)
{
    const std::wstring name = ClientTestPipeName();
    std::string answer;
    std::wstring error;
    {
        TTestPipeServer server(name, "{\"exit\":0,\"text\":\"ok\"}\n");
        ASSERT_TRUE(server.Made());
        ASSERT_EQ(Send(name, answer, error), TSendOutcome::Answered) << error;
        EXPECT_EQ(answer, "{\"exit\":0,\"text\":\"ok\"}");
    }
    EXPECT_EQ(Send(name, answer, error), TSendOutcome::NoServer);
}

TEST(ControlClientTest, AServerOfAnotherUserHearsNoRequest)
{
    const std::wstring name = ClientTestPipeName();
    std::string answer;
    std::wstring error;
    TSendOptions otherOwner;
    void* checked = nullptr;
    otherOwner.ServedByUser = [&](void* pipe) {
        checked = pipe;
        return false;  // Wine makes no second user: the seam answers for the owner's check
    };
    {
        TTestPipeServer server(name, "{\"exit\":0,\"text\":\"fake\"}\n");
        EXPECT_EQ(Send(name, answer, error, otherOwner), TSendOutcome::Refused);
        EXPECT_EQ(error, L"the pipe " + name + L" is not served by your Vivorin");
        EXPECT_NE(checked, nullptr);
        EXPECT_EQ(answer, "");
    }
}

TEST(ControlClientTest, AnAnswerOverOneMiBIsRefusedAndOneWithinItRead)
{
    const std::string large = "{\"exit\":0,\"text\":\"" + std::string(kMaxAnswerBytes, 'x') + "\"}\n";
    const std::string fits = "{\"exit\":0,\"text\":\"" + std::string(kMaxAnswerBytes - 100, 'x') + "\"}\n";
    std::string answer;
    std::wstring error;
    {
        const std::wstring name = ClientTestPipeName();
        TTestPipeServer server(name, large);
        EXPECT_EQ(Send(name, answer, error), TSendOutcome::Refused);
        EXPECT_EQ(error, L"Vivorin's answer is longer than 1 MiB: it is not read.");
    }
    {
        const std::wstring name = ClientTestPipeName();
        TTestPipeServer server(name, fits);
        EXPECT_EQ(Send(name, answer, error), TSendOutcome::Answered) << error;
        EXPECT_EQ(answer.size() + 1, fits.size());
    }
}

TEST(ControlClientTest, ASilentServerIsLeftAfterTheVerbsWaitAndTheSlack)
{
    const std::wstring name = ClientTestPipeName();
    TTestPipeServer server(name, "");
    TSendOptions shortWait;
    shortWait.VerbWaitMs = 200;
    shortWait.SlackMs = 300;  // 10 s for vivorinctl
    std::string answer;
    std::wstring error;
    EXPECT_EQ(Send(name, answer, error, shortWait), TSendOutcome::Refused);
    EXPECT_EQ(error, L"Vivorin did not answer within 1 second.");
    EXPECT_EQ(server.Received(), "{\"verb\":\"list\"}\n");
}

TEST(ControlClientTest, TheUsersVivorinsOfOtherSessionsAreFoundByTheirPipes)
{
    const std::wstring sid = CurrentUserSidText();
    ASSERT_FALSE(sid.empty());
    // Two sessions' Vivorins of this user, as two open desktops or a desktop and a terminal
    // server session have them; a pipe of another user and one of another name beside them.
    auto make = [](const std::wstring& name) {
        TUserOnlySecurity security;
        return UniqueFileHandle(::CreateNamedPipeW(name.c_str(), PIPE_ACCESS_DUPLEX, PIPE_TYPE_BYTE | PIPE_WAIT, 1, 4096,
                                                   4096, 0, security.Attributes()));
    };
    const UniqueFileHandle second = make(L"\\\\.\\pipe\\Vivorin-" + sid + L"-201");
    const UniqueFileHandle first = make(L"\\\\.\\pipe\\Vivorin-" + sid + L"-200");
    const UniqueFileHandle otherUser = make(L"\\\\.\\pipe\\Vivorin-S-1-5-21-1-2-3-1001-202");
    const UniqueFileHandle otherName = make(L"\\\\.\\pipe\\Vivorin-" + sid + L"-x");
    ASSERT_TRUE(first && second && otherUser && otherName);

    // Under Wine the pipes' folder cannot be listed: the sessions are looked at one by one.
    std::vector<unsigned long> sessions = ControlPipeSessions();
    std::erase_if(sessions, [](unsigned long s) { return s != 200 && s != 201; });
    std::sort(sessions.begin(), sessions.end());
    EXPECT_EQ(sessions, (std::vector<unsigned long>{200, 201}));
    EXPECT_TRUE(ControlPipeExists(201));
    EXPECT_FALSE(ControlPipeExists(203));
    EXPECT_EQ(ControlPipeName(201), L"\\\\.\\pipe\\Vivorin-" + sid + L"-201");

    const TSessionChoice choice = ChooseSession(sessions, 7, std::nullopt);
    EXPECT_EQ(choice.Exit, kExitUsage);
    EXPECT_EQ(choice.Text, L"Vivorin runs for you in several sessions: 200, 201. Choose one with --session N.");
}

TEST(ControlClientTest, APipesNameGivesItsSessionOnlyForThisUser)
{
    const struct {
        const wchar_t* Name;
        std::optional<unsigned long> Session;
    } cases[] = {
        {L"Vivorin-S-1-5-21-9-1001-2", 2ul},
        {L"vivorin-s-1-5-21-9-1001-0", 0ul},  // pipe names compare without case
        {L"Vivorin-S-1-5-21-9-1001-", std::nullopt},
        {L"Vivorin-S-1-5-21-9-1001-2x", std::nullopt},
        {L"Vivorin-S-1-5-21-9-1002-2", std::nullopt},
        {L"Vivorin-S-1-5-21-9-1001-99999999999", std::nullopt},
        {L"Other-S-1-5-21-9-1001-2", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(ControlPipeSession(c.Name, L"S-1-5-21-9-1001"), c.Session) << c.Name;
}

TEST(ControlClientTest, OnlyALocalFileIsFollowed)
{
    const struct {
        const wchar_t* Path;
        bool Local;
    } cases[] = {
        {L"C:\\logs\\out.log", true},
        {L"c:/logs/out.log", true},
        {L"\\\\?\\C:\\logs\\out.log", true},
        {L"out.log", true},  // from the current folder, a local one here
        {L"\\\\server\\share\\out.log", false},
        {L"//server/share/out.log", false},
        {L"\\\\?\\UNC\\server\\share\\out.log", false},
        {L"\\\\.\\pipe\\x", false},
        {L"\\\\127.0.0.1\\c$\\out.log", false},
        {L"", false},
    };
    for (const auto& c : cases) EXPECT_EQ(IsLocalFilePath(c.Path), c.Local) << c.Path;
}
