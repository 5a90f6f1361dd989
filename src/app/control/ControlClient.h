#pragma once
// vivorinctl's side of the pipe: one request, one answer.
#include <string>

enum class TSendOutcome { Answered, NoServer, Failed };

// Sends `requestLine` to the pipe `pipeName` and reads the answer's line (without its line feed)
// into `answerLine`. NoServer: no Vivorin serves the pipe; Failed: the pipe broke (`error` says
// why in Windows' words).
TSendOutcome SendControlRequest(const std::wstring& pipeName, const std::string& requestLine, std::string& answerLine,
                                std::wstring& error);
