#include "app/process/ProgramLaunch.h"
#include <windows.h>
#include "app/process/EnvironmentRules.h"
#include "io/UserSecurity.h"

namespace {
// The pipe's buffer: a chunk of the relay's reads, so a burst of output seldom waits for it.
constexpr DWORD kLaunchPipeBytes = 64 * 1024;

struct TLaunchPipe {
    UniqueHandle Read;   // the relay's end, read overlapped; not inheritable until the relay starts
    UniqueHandle Write;  // the program's end, inheritable
};

// A pipe of one instance whose read end is overlapped, so the relay waits on both pipes with one
// thread (an anonymous pipe cannot be read so). Its name is this process's and unique in it; the
// write end is opened at once, and a second instance is refused.
bool MakeLaunchPipe(TLaunchPipe& pipe)
{
    // The user alone may open it, so no one else can take the instance before our write end does.
    static TUserOnlySecurity security;
    if (!security.Valid()) {
        ::SetLastError(ERROR_INVALID_SECURITY_DESCR);
        return false;
    }
    static unsigned serial = 0;
    const std::wstring name = L"\\\\.\\pipe\\Vivorin.output." + std::to_wstring(::GetCurrentProcessId()) + L"." +
                              std::to_wstring(::GetTickCount64()) + L"." + std::to_wstring(++serial);
    pipe.Read.reset(::CreateNamedPipeW(name.c_str(), PIPE_ACCESS_INBOUND | FILE_FLAG_OVERLAPPED | FILE_FLAG_FIRST_PIPE_INSTANCE,
                                       PIPE_TYPE_BYTE | PIPE_READMODE_BYTE | PIPE_WAIT | PIPE_REJECT_REMOTE_CLIENTS, 1, 0,
                                       kLaunchPipeBytes, 0, security.Attributes()));
    if (pipe.Read.get() == INVALID_HANDLE_VALUE) {
        pipe.Read.release();
        return false;
    }
    SECURITY_ATTRIBUTES inheritable{sizeof(inheritable), nullptr, TRUE};
    pipe.Write.reset(::CreateFileW(name.c_str(), GENERIC_WRITE, 0, &inheritable, OPEN_EXISTING, 0, nullptr));
    if (pipe.Write.get() == INVALID_HANDLE_VALUE) {
        pipe.Write.release();
        return false;
    }
    return true;
}

unsigned long LaunchError()
{
    const unsigned long error = ::GetLastError();
    return error ? error : ERROR_GEN_FAILURE;
}

// A start that cannot go on: the suspended program must not stay behind.
TProgramStart AbandonLaunch(TProgramStart start, unsigned long error)
{
    if (start.Program.Process) ::TerminateProcess(start.Program.Process.get(), error);
    start.Program = TExecutableStart{};
    start.Program.Error = error;
    start.Relay.reset();
    return start;
}

// Why the output file cannot be written, or empty: checked before the start, so no relay is
// ever started that cannot run.
std::wstring CaptureRefusal(const std::wstring& path)
{
    std::wstring reason = OutputFileRefusal(path);
    if (reason.empty() && !IsFullOutputPath(path)) reason = L"not a full path";
    // Only a local drive is asked whether it holds a folder of that name: the start runs on the
    // window's thread, which never waits on the network (the relay finds out there).
    if (reason.empty() && path[1] == L':' && ::GetDriveTypeW(path.substr(0, 3).c_str()) != DRIVE_REMOTE) {
        const DWORD attributes = ::GetFileAttributesW(path.c_str());
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) reason = OutputFolderRefusal();
    }
    return reason.empty() ? reason : L"output file \"" + path + L"\": " + reason;
}

// Starts the relay with the read ends and a handle to the program, which it alone inherits.
UniqueHandle StartRelay(const TLaunchOptions& options, TLaunchPipe& out, TLaunchPipe& err, HANDLE program,
                        unsigned long programId, unsigned long& error)
{
    HANDLE inheritedProcess = nullptr;
    if (!::DuplicateHandle(::GetCurrentProcess(), program, ::GetCurrentProcess(), &inheritedProcess,
                           SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, TRUE, 0)) {
        error = LaunchError();
        return {};
    }
    const UniqueHandle processForRelay(inheritedProcess);
    if (!::SetHandleInformation(out.Read.get(), HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT) ||
        !::SetHandleInformation(err.Read.get(), HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT)) {
        error = LaunchError();
        return {};
    }
    TRelayArgs args = options.Output;
    args.OutPipe = reinterpret_cast<std::uintptr_t>(out.Read.get());
    args.ErrPipe = reinterpret_cast<std::uintptr_t>(err.Read.get());
    args.Process = reinterpret_cast<std::uintptr_t>(processForRelay.get());
    args.ProcessId = programId;
    TLaunchExtras extras;
    extras.Inherit = {out.Read.get(), err.Read.get(), processForRelay.get()};
    TExecutableStart relay = LaunchExecutable(options.RelayPath, RelayArguments(args), L"", SW_HIDE,
                                              NORMAL_PRIORITY_CLASS | CREATE_NO_WINDOW, extras);
    if (!relay.Started()) {
        error = relay.Error;
        return {};
    }
    return std::move(relay.Process);
}
}  // namespace

unsigned long LaunchPriorityClass(TLaunchPriority priority)
{
    switch (priority) {
    case TLaunchPriority::Low: return IDLE_PRIORITY_CLASS;
    case TLaunchPriority::BelowNormal: return BELOW_NORMAL_PRIORITY_CLASS;
    case TLaunchPriority::AboveNormal: return ABOVE_NORMAL_PRIORITY_CLASS;
    case TLaunchPriority::High: return HIGH_PRIORITY_CLASS;
    default: return NORMAL_PRIORITY_CLASS;
    }
}

unsigned long LaunchCreationFlags(TLaunchWindow window, TLaunchPriority priority)
{
    // A console program gets a console of its own whatever the window option (Hidden: its window
    // is never shown, LaunchShowCommand), so a stop's Ctrl+C reaches it and what it started on
    // it, and nothing else. Not CREATE_NO_WINDOW (no console at all: nothing could reach it), not
    // CREATE_NEW_PROCESS_GROUP (it turns Ctrl+C off in the program). A program that is not a
    // console one ignores the flag.
    static_cast<void>(window);
    return LaunchPriorityClass(priority) | CREATE_NEW_CONSOLE;
}

unsigned short LaunchShowCommand(TLaunchWindow window)
{
    switch (window) {
    case TLaunchWindow::Minimised: return SW_SHOWMINNOACTIVE;
    case TLaunchWindow::Hidden: return SW_HIDE;
    default: return SW_SHOWNORMAL;
    }
}

TProgramStart LaunchProgramInJob(const TLaunchOptions& options, TProcessJob& job)
{
    TProgramStart start;
    std::wstring block;
    if (!options.Environment.empty()) {
        const std::vector<std::wstring> lines = SplitEnvironmentLines(options.Environment);
        if (!InvalidEnvironmentLines(lines).empty()) return AbandonLaunch(std::move(start), ERROR_BAD_ENVIRONMENT);
        const std::vector<std::wstring> base = VivorinEnvironment();
        // A value that grows past its bound as it expands is no environment to start with.
        if (!OverlongEnvironmentName(base, lines).empty()) return AbandonLaunch(std::move(start), ERROR_BAD_ENVIRONMENT);
        block = EnvironmentBlock(MergeEnvironment(base, lines));
    }
    TLaunchExtras extras;
    if (!block.empty()) extras.Environment = block.c_str();

    TLaunchPipe out;
    TLaunchPipe err;
    UniqueFileHandle input;
    if (options.Capture) {
        start.Refusal = CaptureRefusal(options.Output.Path);
        if (!start.Refusal.empty()) return AbandonLaunch(std::move(start), ERROR_INVALID_NAME);
        SECURITY_ATTRIBUTES inheritable{sizeof(inheritable), nullptr, TRUE};
        // Standard input reads nothing: a program that waits for a key does not wait forever.
        input.reset(::CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inheritable,
                                  OPEN_EXISTING, 0, nullptr));
        if (!input) return AbandonLaunch(std::move(start), LaunchError());
        if (!MakeLaunchPipe(out) || !MakeLaunchPipe(err)) return AbandonLaunch(std::move(start), LaunchError());
        extras.StdInput = input.get();
        extras.StdOutput = out.Write.get();
        extras.StdError = err.Write.get();
        extras.Inherit = {input.get(), out.Write.get(), err.Write.get()};
    }

    start.Program = LaunchExecutable(options.Path, options.Arguments, options.Folder, LaunchShowCommand(options.Window),
                                     LaunchCreationFlags(options.Window, options.Priority) | CREATE_SUSPENDED, extras);
    // The program holds its ends now; the relay must see the pipes close when the program's do.
    input.reset();
    out.Write.reset();
    err.Write.reset();
    if (!start.Program.Started()) return start;
    // Wine starts every program at normal priority whatever the flags say; Windows has already
    // set the class, and setting it again changes nothing there.
    ::SetPriorityClass(start.Program.Process.get(), LaunchPriorityClass(options.Priority));
    job.Assign(start.Program.Process.get());
    if (options.Capture) {
        unsigned long error = 0;
        start.Relay = StartRelay(options, out, err, start.Program.Process.get(), start.Program.Id, error);
        if (!start.Relay) return AbandonLaunch(std::move(start), error);
    }
    if (::ResumeThread(start.Program.Thread.get()) == static_cast<DWORD>(-1))
        return AbandonLaunch(std::move(start), LaunchError());
    start.Program.Thread.reset();
    return start;
}

std::vector<std::wstring> VivorinEnvironment()
{
    const wchar_t* own = ::GetEnvironmentStringsW();
    std::vector<std::wstring> variables = EnvironmentBlockVariables(own);
    if (own) ::FreeEnvironmentStringsW(const_cast<wchar_t*>(own));
    return variables;
}
