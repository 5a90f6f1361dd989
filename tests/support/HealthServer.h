#pragma once
// A small server on 127.0.0.1 for the health checks, in the test's own process: each accepted
// connection is answered as the test set it (200, 503, or kept open without an answer); a
// connection that sends nothing (a TCP check) is simply closed. The port is the system's pick,
// so tests that run at once never meet. Also a port that refuses every connection.
#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

enum class TServerAnswer { Ok, Unavailable, Silent };

class THealthServer {
public:
    THealthServer();
    ~THealthServer();
    THealthServer(const THealthServer&) = delete;
    THealthServer& operator=(const THealthServer&) = delete;

    int Port() const { return port_; }
    // "http://127.0.0.1:<port>/health"
    std::wstring Url() const;
    void SetAnswer(TServerAnswer answer) { answer_ = answer; }
    // The HTTP requests read so far.
    int Requests() const { return requests_; }
    // When the last answer was sent, in seconds on std::chrono::steady_clock; and the processor
    // time the server's thread had spent by then (for a bench that leaves it out of its own).
    double LastAnswerAt() const { return lastAnswerAt_; }
    double CpuSeconds() const { return cpuSeconds_; }

private:
    void Serve();

    unsigned long long listener_ = ~0ull;
    int port_ = 0;
    std::atomic<TServerAnswer> answer_{TServerAnswer::Ok};
    std::atomic<int> requests_{0};
    std::atomic<double> lastAnswerAt_{0};
    std::atomic<double> cpuSeconds_{0};
    std::mutex lock_;
    std::vector<unsigned long long> silent_;  // connections kept open, closed at the end
    std::thread thread_;
};

// A port of 127.0.0.1 that nothing listens on: bound by the system's pick, then let go.
int ClosedPort();
