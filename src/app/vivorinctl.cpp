// vivorinctl: Vivorin at the command line. Sends one request to the Vivorin of this user (of
// this session, else the only one, else the one --session names) through its control pipe and
// prints the answer; ends with the answer's exit code (0 done, 1 failed, 2 usage, 3 not running,
// 4 no Vivorin, or a pipe not served by the user's own Vivorin).
#include <windows.h>
#include <string>
#include <vector>
#include "app/control/ControlClient.h"
#include "app/control/CtlCommandLine.h"
#include "app/control/FileTail.h"
#include "app/control/PipeName.h"
#include "app/control/ProgramReport.h"
#include "io/SystemError.h"
#include "ui/Unicode.h"

#ifndef VIVORIN_VERSION
#define VIVORIN_VERSION "0"
#endif

namespace {
// To a console through its wide-character output, so every character shows; to a pipe or a
// file as UTF-8.
void Print(DWORD which, const std::wstring& text)
{
    const HANDLE out = ::GetStdHandle(which);
    if (!out || out == INVALID_HANDLE_VALUE || text.empty()) return;
    DWORD mode = 0;
    DWORD written = 0;
    if (::GetConsoleMode(out, &mode)) {
        ::WriteConsoleW(out, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    } else {
        std::wstring crlf;
        for (const wchar_t c : text) {
            if (c == L'\n') crlf += L'\r';
            crlf += c;
        }
        const std::string bytes = Utf8FromUtf16(crlf);
        ::WriteFile(out, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    }
}

void Line(DWORD which, const std::wstring& text)
{
    Print(which, text.empty() || text.back() == L'\n' ? text : text + L"\n");
}

std::wstring FullPath(const std::wstring& path)
{
    if (path.empty()) return path;
    std::vector<wchar_t> buffer(32768);
    const DWORD length = ::GetFullPathNameW(path.c_str(), static_cast<DWORD>(buffer.size()), buffer.data(), nullptr);
    return length > 0 && length < buffer.size() ? std::wstring(buffer.data(), length) : path;
}

// The program file apply sends: read from the current folder, at most kMaxProgramFileBytes of
// UTF-8. False, with the reason, when it cannot be sent.
bool ReadProgramFileText(const std::wstring& path, std::wstring& text, std::wstring& error)
{
    std::string bytes;
    if (!ReadFileFrom(path, 0, kMaxProgramFileBytes + 1, bytes)) {
        error = path + L" cannot be read: " + SystemErrorMessage(::GetLastError());
        return false;
    }
    if (bytes.size() > kMaxProgramFileBytes) {
        error = path + L" is larger than 1 MiB.";
        return false;
    }
    text = Utf16FromUtf8(bytes);
    // A byte that is not UTF-8 would reach Vivorin as another character: refused here.
    if (Utf8FromUtf16(text) != bytes) {
        error = path + L" is not UTF-8 text.";
        return false;
    }
    return true;
}

// Prints what is appended to `file` from its end on, until the console program is ended.
int Follow(const std::wstring& file)
{
    std::string bytes;
    bool cut = false;
    std::uint64_t offset = 0;
    if (!ReadFileTail(file, 0, bytes, cut, offset)) offset = 0;
    for (;;) {
        ::Sleep(250);
        if (!ReadFileFrom(file, offset, 1 << 20, bytes)) continue;
        // A file that was rolled over starts again from its beginning.
        if (bytes.empty()) {
            std::uint64_t size = 0;
            std::string none;
            if (ReadFileTail(file, 0, none, cut, size) && size < offset) offset = 0;
            continue;
        }
        offset += bytes.size();
        Print(STD_OUTPUT_HANDLE, Utf16FromUtf8(bytes));
    }
}
}  // namespace

int wmain(int argc, wchar_t** argv)
{
    std::vector<std::wstring> args(argv + 1, argv + argc);
    TCtlCommand command = ParseCtlCommandLine(args);
    switch (command.Kind) {
    case TCtlCommand::TKind::Help:
        Print(STD_OUTPUT_HANDLE, CtlUsageText());
        return kExitDone;
    case TCtlCommand::TKind::Version:
        Line(STD_OUTPUT_HANDLE, L"vivorinctl " + Utf16FromUtf8(VIVORIN_VERSION));
        return kExitDone;
    case TCtlCommand::TKind::Error:
        Line(STD_ERROR_HANDLE, L"vivorinctl: " + command.Error);
        Line(STD_ERROR_HANDLE, L"Try \"vivorinctl --help\".");
        return kExitUsage;
    case TCtlCommand::TKind::Request:
        break;
    }
    // Vivorin runs elsewhere, in its own folder: paths go as full paths.
    TRequest& request = command.Request;
    request.Path = FullPath(request.Path);
    request.Folder = FullPath(request.Folder);
    std::wstring error;
    if (request.Verb == TVerb::Apply) {
        if (!ReadProgramFileText(request.Path, request.FileText, error)) {
            Line(STD_ERROR_HANDLE, L"vivorinctl: " + error);
            return kExitUsage;
        }
    }
    const std::string requestLine = RequestLine(request);
    if (requestLine.size() > RequestLineBound(requestLine)) {
        Line(STD_ERROR_HANDLE, L"vivorinctl: " + RequestTooLongText(RequestLineBound(requestLine)));
        return kExitUsage;
    }

    // Its own session's Vivorin is looked for first; the others only when it has none.
    const unsigned long own = OwnSessionId();
    const std::vector<unsigned long> sessions =
        !command.Session && ControlPipeExists(own) ? std::vector<unsigned long>{own} : ControlPipeSessions();
    const TSessionChoice choice = ChooseSession(sessions, own, command.Session);
    if (!choice.Session) {
        Line(STD_ERROR_HANDLE, choice.Text);
        return choice.Exit;
    }
    std::string answerLine;
    TSendOptions options;
    options.VerbWaitMs = VerbWaitMs(request);
    switch (SendControlRequest(ControlPipeName(*choice.Session), requestLine, answerLine, error, options)) {
    case TSendOutcome::NoServer:
        Line(STD_ERROR_HANDLE, L"Vivorin is not running.");
        return kExitNoVivorin;
    case TSendOutcome::Failed:
        Line(STD_ERROR_HANDLE, L"vivorinctl: " + error);
        return kExitFailed;
    case TSendOutcome::Refused:
        Line(STD_ERROR_HANDLE, L"vivorinctl: " + error);
        return kExitNoVivorin;
    case TSendOutcome::Answered:
        break;
    }
    const std::optional<TAnswer> answer = ParseAnswer(answerLine);
    if (!answer) {
        Line(STD_ERROR_HANDLE, L"vivorinctl: Vivorin's answer could not be read.");
        return kExitFailed;
    }
    const DWORD stream = answer->Exit == kExitDone || answer->Exit == kExitNotRunning ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE;
    if (answer->Programs) {
        if (command.Json)
            Line(STD_OUTPUT_HANDLE, Utf16FromUtf8(WriteJson(*answer->Programs)));
        else
            Print(STD_OUTPUT_HANDLE, ListTable(ProgramsFromJson(*answer->Programs)));
    }
    Line(stream, answer->Text);
    if (command.Follow && answer->Exit == kExitDone && !answer->File.empty()) {
        // The file's name comes from the server: opening a share's file would send the user's
        // credentials to that host.
        if (!IsLocalFilePath(answer->File)) {
            Line(STD_ERROR_HANDLE, L"vivorinctl: " + answer->File + L" is not a file on this computer: -f follows local files only.");
            return kExitFailed;
        }
        return Follow(answer->File);
    }
    return answer->Exit;
}
