/*
 * Reads the Windows version afresh on each call, from RtlGetVersion or, when that is missing or
 * fails, from GetVersionExW. Both tests build on this result.
 */
#include "io/OsVersion.h"
#include <windows.h>

TOsVersion GetOsVersion()
{
    // GetVersionEx reports 6.2 to every program without a compatibility manifest from
    // Windows 8.1 on; RtlGetVersion does not.
    using TRtlGetVersion = LONG(WINAPI*)(OSVERSIONINFOW*);
    OSVERSIONINFOW info{};
    info.dwOSVersionInfoSize = sizeof(info);
    // ntdll.dll is loaded in every Windows process, so its handle is only looked up and needs no
    // release.
    if (const HMODULE ntdll = ::GetModuleHandleW(L"ntdll.dll")) {
        const auto rtlGetVersion = reinterpret_cast<TRtlGetVersion>(::GetProcAddress(ntdll, "RtlGetVersion"));
        if (rtlGetVersion && rtlGetVersion(&info) == 0) return {info.dwMajorVersion, info.dwMinorVersion, info.dwBuildNumber};
    }
    info = {};
    info.dwOSVersionInfoSize = sizeof(info);
    // Zeros stand for an unknown version and make both tests false.
    if (!::GetVersionExW(&info)) return {0, 0, 0};
    return {info.dwMajorVersion, info.dwMinorVersion, info.dwBuildNumber};
}

bool IsVistaOrNewer()
{
    return GetOsVersion().Major >= 6;
}

bool IsVersion6Build2OrNewer()
{
    const TOsVersion version = GetOsVersion();
    return version.Major > 6 || (version.Major == 6 && version.Build >= 2);
}
