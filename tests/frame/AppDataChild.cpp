/*
 * Starts this program again as a child process and carries strings both ways: the request goes out
 * in environment variables, the answer comes back as UTF-16 key=value lines in a temporary file.
 * RunAppDataChild builds the environment, waits, then parses the file into TChildRun. In the
 * child, the same variables answer InAppDataChild and AppDataChildArg and tell the TChildReport
 * destructor where to write. Escape and Unescape must stay exact inverses, since one runs in each
 * process.
 */
#include "AppDataChild.h"
#include <windows.h>
#include <shlobj.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

#include "support/Pump.h"
#include "ui/Exceptions.h"
#include "ui/Handles.h"
#include "io/Executables.h"
#include "support/TestFiles.h"

namespace fs = std::filesystem;

namespace {

const wchar_t ChildVar[] = L"VIVORIN_APPDATA_CHILD";
const wchar_t ResultVar[] = L"VIVORIN_APPDATA_RESULT";
const wchar_t ArgVar[] = L"VIVORIN_APPDATA_ARG";
const wchar_t ParentVar[] = L"VIVORIN_APPDATA_PARENT";
// Every variable name above must begin with this prefix, because ChildEnvironment uses it to drop
// inherited copies.
const wchar_t VarPrefix[] = L"VIVORIN_APPDATA_";

// A started process of this program that has not finished within this time hangs.
constexpr unsigned ChildDeadlineMs = 60000;

std::wstring EnvironmentValue(const wchar_t* name)
{
    // The first call counts the terminating NUL, the second does not: for the value "1" they
    // return 2 and 1, so the resize trims the spare character. An unset variable and an empty one
    // both give an empty string.
    const DWORD size = ::GetEnvironmentVariableW(name, nullptr, 0);
    if (size == 0) return L"";
    std::wstring value(size, L'\0');
    value.resize(::GetEnvironmentVariableW(name, value.data(), size));
    return value;
}

// This process's environment without our variables, then ours; a double-NUL-terminated block.
std::wstring ChildEnvironment(const std::wstring& resultPath, const std::wstring& arg)
{
    std::unique_ptr<wchar_t, decltype(&::FreeEnvironmentStringsW)> strings(::GetEnvironmentStringsW(),
                                                                           &::FreeEnvironmentStringsW);
    std::wstring block;
    const size_t prefixLength = wcslen(VarPrefix);
    // Entries lie back to back, each ending in NUL; an empty entry marks the end of the block.
    for (const wchar_t* entry = strings.get(); entry && *entry; entry += wcslen(entry) + 1) {
        // Without this skip, a child that itself starts a child would pass on two values for the
        // same name.
        if (_wcsnicmp(entry, VarPrefix, prefixLength) == 0) continue;
        block.append(entry).push_back(L'\0');
    }
    block.append(ChildVar).append(L"=1").push_back(L'\0');
    block.append(ResultVar).append(L"=").append(resultPath).push_back(L'\0');
    block.append(ArgVar).append(L"=").append(arg).push_back(L'\0');
    block.append(ParentVar).append(L"=").append(std::to_wstring(::GetCurrentProcessId())).push_back(L'\0');
    block.push_back(L'\0');
    return block;
}

// One value per line; the values themselves may hold line breaks.
std::wstring Escape(const std::wstring& text)
{
    std::wstring out;
    for (wchar_t c : text) {
        // The backslash is doubled so that a literal backslash followed by n comes back as those
        // two characters and not as a line break.
        if (c == L'\\') out += L"\\\\";
        else if (c == L'\r') out += L"\\r";
        else if (c == L'\n') out += L"\\n";
        else out.push_back(c);
    }
    return out;
}

std::wstring Unescape(const std::wstring& text)
{
    std::wstring out;
    for (size_t i = 0; i < text.size(); ++i) {
        // A lone backslash at the very end has nothing to escape and is kept as it is.
        if (text[i] != L'\\' || i + 1 == text.size()) {
            out.push_back(text[i]);
            continue;
        }
        const wchar_t next = text[++i];
        out.push_back(next == L'r' ? L'\r' : next == L'n' ? L'\n' : next);
    }
    return out;
}

TChildValues ParseResult(const std::string& bytes)
{
    // The file holds raw wchar_t units as the child had them in memory; an odd trailing byte is
    // dropped by the division.
    std::wstring text(bytes.size() / sizeof(wchar_t), L'\0');
    memcpy(text.data(), bytes.data(), text.size() * sizeof(wchar_t));
    TChildValues values;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find(L'\n', start);
        if (end == std::wstring::npos) end = text.size();
        const std::wstring line = text.substr(start, end - start);
        // Only the first equals sign splits, so a value such as "AppData=set AppName=x" survives
        // whole. Keys are written unescaped and must hold neither an equals sign nor a line break.
        const size_t eq = line.find(L'=');
        if (eq != std::wstring::npos) values[line.substr(0, eq)] = Unescape(line.substr(eq + 1));
        start = end + 1;
    }
    return values;
}

std::wstring TempFile(const std::wstring& suffix)
{
    // The process id separates concurrent runs, the counter separates files within one run.
    static int counter = 0;
    return (fs::temp_directory_path() / (L"vivorin_appdata_child_" + std::to_wstring(::GetCurrentProcessId()) +
                                         L"_" + std::to_wstring(++counter) + suffix))
        .wstring();
}

}  // namespace

TChildRun RunAppDataChild(const std::wstring& testCase, const std::wstring& arg, const std::wstring& exePath)
{
    TChildRun run;
    const std::wstring resultPath = TempFile(L".txt");
    const std::wstring logPath = TempFile(L".log");
    std::error_code ignored;
    // A leftover file of the same name would otherwise count as this child's report, since
    // Reported only tests that the file exists.
    fs::remove(resultPath, ignored);

    SECURITY_ATTRIBUTES inherit{sizeof(inherit), nullptr, TRUE};
    UniqueFileHandle log(::CreateFileW(logPath.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                                       CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    STARTUPINFOW startup{sizeof(startup)};
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdOutput = log.get();
    startup.hStdError = log.get();

    const std::wstring exe = exePath.empty() ? AppDataChildProgram() : exePath;
    // The path is quoted because it may contain spaces. The string must be a writable buffer, as
    // CreateProcessW may modify the command line in place.
    std::wstring command = L"\"" + exe + L"\" --gtest_filter=AppDataChild." + testCase;
    std::wstring environment = ChildEnvironment(resultPath, arg);
    PROCESS_INFORMATION info{};
    // Inheriting handles hands the log file over as the child's console output.
    if (!::CreateProcessW(exe.c_str(), command.data(), nullptr, nullptr, TRUE,
                          CREATE_UNICODE_ENVIRONMENT | CREATE_NO_WINDOW, environment.data(), nullptr, &startup, &info)) {
        run.Log = L"CreateProcessW failed, error " + std::to_wstring(::GetLastError());
        return run;
    }
    UniqueHandle process(info.hProcess);
    UniqueHandle thread(info.hThread);
    // The child has its own inherited handle by now; keeping ours open would make the removal of
    // the log fail at the end.
    log.reset();

    // Pump meanwhile: our windows must not hold up anything the child sends to all windows.
    run.Finished = PumpUntil([&] { return ::WaitForSingleObject(process.get(), 0) == WAIT_OBJECT_0; },
                             ChildDeadlineMs);
    // Finished stays false after the kill, so Completed fails whatever the exit code; the short
    // wait lets the process go before its files are read.
    if (!run.Finished) {
        ::TerminateProcess(process.get(), 99);
        ::WaitForSingleObject(process.get(), 5000);
    }
    DWORD code = 0;
    ::GetExitCodeProcess(process.get(), &code);
    run.ExitCode = code;

    const std::string logBytes = ReadBytes(logPath);
    // Each byte is widened separately, without decoding; Completed narrows it back to the same
    // byte.
    run.Log.assign(logBytes.begin(), logBytes.end());
    if (fs::exists(resultPath, ignored)) {
        run.Reported = true;
        run.Values = ParseResult(ReadBytes(resultPath));
    }
    fs::remove(resultPath, ignored);
    // Under Wine the child's console host inherited the log too and may hold it a moment longer.
    PumpUntil(
        [&] {
            std::error_code failed;
            // Removing a file that is already gone sets no error, so the loop ends then too.
            fs::remove(logPath, failed);
            return !failed;
        },
        5000);
    return run;
}

::testing::AssertionResult TChildRun::Completed() const
{
    // ExitCode starts at 0 and keeps that value when CreateProcessW fails, so it proves nothing
    // without the other two.
    if (Finished && Reported && ExitCode == 0) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "child finished=" << Finished << " reported=" << Reported
                                         << " exit=" << ExitCode << "\n" << std::string(Log.begin(), Log.end());
}

std::wstring TChildRun::Value(const std::wstring& key) const
{
    const auto it = Values.find(key);
    return it == Values.end() ? L"<missing " + key + L">" : it->second;
}

std::wstring AppDataChildProgram()
{
    return ExecutablePath();
}

bool InAppDataChild()
{
    return EnvironmentValue(ChildVar) == L"1";
}

std::wstring AppDataChildArg()
{
    return EnvironmentValue(ArgVar);
}

std::wstring AppDataRunTag()
{
    // Parent and child both arrive at the parent's id, so a name built from it, such as a data
    // folder, is the same in both.
    return InAppDataChild() ? EnvironmentValue(ParentVar) : std::to_wstring(::GetCurrentProcessId());
}

TChildReport::~TChildReport()
{
    std::wstring text;
    for (const auto& [key, value] : values_) text += key + L"=" + Escape(value) + L"\n";
    {
        // The inner scope closes the file before ExitProcess, which runs no destructors of local
        // objects.
        std::ofstream out(fs::path(EnvironmentValue(ResultVar)), std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(text.data()),
                  static_cast<std::streamsize>(text.size() * sizeof(wchar_t)));
    }
    if (!endProcess_) return;
    // Everything is recorded. The normal end would destroy the application window, and Wine
    // without a window manager spends two seconds on each visible captioned window it destroys.
    std::fflush(stdout);
    std::fflush(stderr);
    ::ExitProcess(0);
}

void Observe(TChildReport& report, const std::wstring& key, const std::function<void()>& action)
{
    // Handlers are tried in order, so the specific types must stay ahead of Exception. No
    // exception leaves this function by way of the action, and the child can go on recording.
    try {
        action();
        report.Set(key + L".kind", L"none");
    } catch (const EAssertionFailed& e) {
        report.Set(key + L".kind", L"assertion");
        report.Set(key + L".text", e.Text());
    } catch (const EFCreateError& e) {
        report.Set(key + L".kind", L"EFCreateError");
        report.Set(key + L".text", e.Message());
    } catch (const Exception& e) {
        report.Set(key + L".kind", L"error");
        report.Set(key + L".text", e.Message());
    } catch (...) {
        report.Set(key + L".kind", L"other");
    }
}

std::filesystem::path ChildDataFolder(const std::wstring& appName)
{
    wchar_t root[MAX_PATH] = {};
    // The call can succeed and still leave the buffer empty, which also counts as no folder.
    if (FAILED(::SHGetFolderPathW(nullptr, CSIDL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, root)) || !*root) return {};
    return fs::path(root) / appName;
}

void TChildFolderCleanup::Remove() const
{
    const fs::path folder = ChildDataFolder(appName_);
    // This also runs in the destructor, so errors are dropped instead of thrown; a folder that
    // doesn't exist is no error.
    std::error_code ignored;
    if (!folder.empty() && folder.filename() == appName_) fs::remove_all(folder, ignored);
}
