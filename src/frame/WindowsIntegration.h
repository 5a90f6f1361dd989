#pragma once
// How the application ties itself to Windows: the log-on entry, the folders recorded for other
// programs of the family, restart and self-deletion. TAppData forwards to these.
#include <string>

// Under HKEY_CURRENT_USER; the application name follows.
inline constexpr wchar_t AppRegistryPrefix[] = L"Software\\Zelmoware\\";
// Under HKEY_CURRENT_USER: what Windows starts at log-on.
inline constexpr wchar_t RunKeyPath[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";
// The value names of the folders an application records under AppRegistryPrefix + its name.
inline constexpr wchar_t AppDataPathValue[] = L"App data path";
inline constexpr wchar_t InstallPathValue[] = L"Install path";

// Adds (active) or removes the log-on entry for `filePath`: the value named after the file
// (without folder and extension) under RunKeyPath, holding the quoted path. Removing a missing
// entry succeeds. Never throws and shows nothing; false when the change was not made.
bool RunFileAtWinStartUp(const std::wstring& filePath, bool active) noexcept;

// Records `folder` as `valueName` under AppRegistryPrefix + appName, without flushing.
// False when the key cannot be created.
bool WriteAppFolder(const std::wstring& appName, const std::wstring& valueName, const std::wstring& folder);
// The folder recorded by the application `appName`, empty when it recorded none.
std::wstring ReadAppFolder(const std::wstring& appName, const std::wstring& valueName);

// The self-deletion script for `exePath`: in the user's temporary folder, named after the
// executable with the extension ".BAT".
std::wstring SelfDeleteScriptPath(const std::wstring& exePath);
// Writes the self-deletion script (ANSI, replacing any file of that name). A path that cannot be
// written into a batch file exactly is replaced by its short (8.3) form; when that does not help
// either, or the file cannot be written, throws EFCreateError and leaves no script behind.
void WriteSelfDeleteScript(const std::wstring& exePath, const std::wstring& scriptPath);
// Runs a batch script in a hidden window at idle priority; does not wait for it. False when
// it could not be started (also for a path holding a double quote).
bool StartHidden(const std::wstring& scriptPath);
// Writes the script for `exePath` to SelfDeleteScriptPath and starts it. Throws as
// WriteSelfDeleteScript; false when the script was written but could not be started.
bool StartSelfDeleteScript(const std::wstring& exePath);

// Asks the shell to open `exePath` again, without arguments; true when the shell accepted it.
bool RestartExecutable(const std::wstring& exePath);
