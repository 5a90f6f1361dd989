#pragma once
// The version resource of a module (an executable or a DLL) on disk.
#include <windows.h>
#include <string>

// Copies the module's fixed version record; false when it has no readable one.
bool ReadFixedFileInfo(const std::wstring& modulePath, VS_FIXEDFILEINFO& info);

// "major.minor.release", with ".build" when `showBuildNo`; "0" when there is no version record.
std::wstring VersionText(const std::wstring& modulePath, bool showBuildNo);
// The file version's major and minor number; 0 when there is no version record.
unsigned short VersionMajor(const std::wstring& modulePath);
unsigned short VersionMinor(const std::wstring& modulePath);

// The text "FileVersion" of the US English, code page 1252 string table; empty when missing.
std::wstring FileVersionString(const std::wstring& modulePath);
