// The least any capture of a program's output costs: its standard input (the read end of a pipe
// made as Vivorin makes the output's, overlapped) copied in 64 KiB reads into the file named by
// its one argument, until every writer has let go. No lines, no stamps, no queue, no rolling.
#include <windows.h>
#include <memory>

int wmain(int argc, wchar_t** argv)
{
    if (argc != 2) return 2;
    const HANDLE pipe = ::GetStdHandle(STD_INPUT_HANDLE);
    const HANDLE file = ::CreateFileW(argv[1], GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS, 0, nullptr);
    const HANDLE event = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (file == INVALID_HANDLE_VALUE || !event) return 1;
    constexpr DWORD chunk = 64 * 1024;
    const auto buffer = std::make_unique<char[]>(chunk);
    for (;;) {
        OVERLAPPED overlapped{};
        overlapped.hEvent = event;
        DWORD read = 0;
        if (!::ReadFile(pipe, buffer.get(), chunk, nullptr, &overlapped) && ::GetLastError() != ERROR_IO_PENDING) break;
        if (!::GetOverlappedResult(pipe, &overlapped, &read, TRUE)) break;
        DWORD written = 0;
        if (read > 0 && !::WriteFile(file, buffer.get(), read, &written, nullptr)) return 1;
    }
    ::CloseHandle(file);
    return 0;
}
