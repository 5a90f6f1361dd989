#pragma once
// The batch script through which a program deletes its own executable after it has exited.
// Pure text; writing and starting it is in frame/WindowsIntegration.h.
#include <string>

// The script's file name: the short name with everything from its last full stop on replaced
// by ".BAT" ("my.app" -> "my.BAT"), or ".BAT" appended when it has no full stop.
std::wstring SelfDeleteScriptName(const std::wstring& appShortName);

// Whether cmd reads `path` back exactly as written between double quotes in a batch file:
// printable 7-bit ASCII only (a batch file is read in the OEM code page, written in the ANSI
// one, and a character either cannot hold turns into '?', a wildcard for del), none of the
// wildcards * ?, no double quote, no '!' (delayed expansion, when enabled in the registry,
// would rewrite it), and at most 259 characters. '%' is allowed: the script doubles it.
bool IsBatchSafePath(const std::wstring& path);

// The script text: a loop that deletes `exePath` until it is gone, then deletes the script.
// Four lines, each ending in CR LF; every '%' in the paths doubled so cmd does not expand it.
// Throws Exception when a path is not IsBatchSafePath: a path there is data, never a command.
std::wstring SelfDeleteScriptText(const std::wstring& exePath, const std::wstring& scriptPath);
