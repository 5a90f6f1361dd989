#pragma once
// Starting a program elevated and showing folders and files in Explorer, through the shell.
#include <windows.h>
#include <string>
#include "io/Executables.h"

// Starts `fileName` with the verb "runas", which makes Windows ask for elevation; returns
// when the shell is done, prompt included. False when the shell refused or the user declined.
bool RunElevated(const std::wstring& fileName, const std::wstring& parameters, HWND ownerWindow);

// RunElevated with `folder` as the program's current folder (empty: the shell's choice), keeping
// the process handle when the shell gives one. A folder that does not exist fails at once with
// ERROR_DIRECTORY, before any prompt, as a plain start in it would.
TExecutableStart RunElevatedProcess(const std::wstring& fileName, const std::wstring& parameters,
                                    const std::wstring& folder, HWND ownerWindow);

// Opens `folder` in Explorer; a missing folder gets an error box and opens nothing.
void ExploreFolder(const std::wstring& folder);

// Opens the file `path` with the program Windows has for it (the history in the user's editor);
// false when the shell refused.
bool OpenWithShell(const std::wstring& path);

// Opens the folder that holds `path` with that item selected; false when the path names
// no item or the shell refused.
bool SelectInExplorer(const std::wstring& path);
