#pragma once
// vivorinctl's side of the pipe: one request, one answer, and only from this user's Vivorin.
// Whoever created the pipe's name first serves it; so before the request leaves, the server is
// checked to run as this user, and its answer is bounded in size and in time.
#include <functional>
#include <string>
#include "app/control/ControlProtocol.h"

// Refused: the server is not this user's, its answer is too large, or it stayed silent
// (`error` says which); vivorinctl ends with kExitNoVivorin then.
enum class TSendOutcome { Answered, NoServer, Failed, Refused };

struct TSendOptions {
    // The verb's own wait (VerbWaitMs); the answer must come within it and SlackMs more.
    unsigned long long VerbWaitMs = 0;
    unsigned long long SlackMs = kAnswerSlackMs;  // a test shortens it
    size_t MaxAnswerBytes = kMaxAnswerBytes;
    // Whether the process serving the connected pipe (a HANDLE) runs as this user: the real
    // check unless a test answers in its place, as Wine cannot make another user.
    std::function<bool(void* pipe)> ServedByUser;
};

// Sends `requestLine` to the pipe `pipeName` and reads the answer's line (without its line feed)
// into `answerLine`. NoServer: no Vivorin serves the pipe; Failed: the pipe broke (`error` says
// why in Windows' words); Refused: see above.
TSendOutcome SendControlRequest(const std::wstring& pipeName, const std::string& requestLine, std::string& answerLine,
                                std::wstring& error, const TSendOptions& options = {});

// Whether the server end of the connected pipe runs as the current user: the pipe's owner is
// the user, or the token of the process serving it (GetNamedPipeServerProcessId) is the user's.
bool PipeServedByCurrentUser(void* pipe);
