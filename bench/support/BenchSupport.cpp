#include "BenchSupport.h"
#include <cstdint>
#include "app/process/ProcessExec.h"
#include "app/process/ProcessMemory.h"
#include "app/watch/TickScheduler.h"
#include "app/watch/Watch.h"
#include "ui/Handles.h"

double Seconds() { return TWatch::Clock(); }

double CpuSeconds()
{
    FILETIME created, exited, kernel, user;
    ::GetProcessTimes(::GetCurrentProcess(), &created, &exited, &kernel, &user);
    auto ticks = [](FILETIME t) { return (static_cast<ULONGLONG>(t.dwHighDateTime) << 32) | t.dwLowDateTime; };
    return static_cast<double>(ticks(kernel) + ticks(user)) / 1e7;
}

double PrivateMegabytes()
{
    std::uint64_t bytes = 0;
    ReadPrivateBytes(::GetCurrentProcess(), bytes);
    return static_cast<double>(bytes) / (1024.0 * 1024.0);
}

std::wstring OwnPath()
{
    wchar_t buffer[MAX_PATH];
    return std::wstring(buffer, ::GetModuleFileNameW(nullptr, buffer, MAX_PATH));
}

void KillAll(const std::wstring& path)
{
    for (unsigned long id : ProcessIdsOf(path)) {
        const UniqueHandle process(::OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, id));
        if (!process) continue;
        ::TerminateProcess(process.get(), 1);
        ::WaitForSingleObject(process.get(), 5000);
    }
}

std::wstring CopyTarget(const std::wstring& folder, const std::wstring& prefix, int number)
{
    std::wstring bin = OwnPath();
    bin.erase(bin.find_last_of(L'\\') + 1);
    const std::wstring copy = folder + prefix + std::to_wstring(number) + L".exe";
    ::CopyFileW((bin + L"vivorin_target.exe").c_str(), copy.c_str(), FALSE);
    return copy;
}

TTickScheduler& SharedTicks()
{
    static TTickScheduler ticks;
    return ticks;
}
