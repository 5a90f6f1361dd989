#pragma once
// The shell's special folders and the temporary folder, each with a trailing backslash;
// the empty string when Windows cannot tell.
#include <string>

// The user's documents folder (CSIDL_PERSONAL).
std::wstring GetMyDocumentsFolder();

// The user's temporary folder in its long form.
std::wstring GetTempFolder();

// The shell folder for a CSIDL number; with `create` Windows creates it when it is missing.
std::wstring GetSpecialFolder(int csidl, bool create);
