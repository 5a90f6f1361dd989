#pragma once
// Choosing a folder or a file in the Windows dialogs. A file dialog without a starting folder
// opens in the application's data folder, and every confirmed file choice becomes the
// application's last used folder. Cancel leaves the in/out argument as it was. No dialog changes
// the process's current folder.
#include <windows.h>
#include <string>

// The folder picker; on OK `folder` becomes the chosen folder with a trailing backslash.
// `options` are the dialog's FOS_... flags.
bool SelectFolderDialog(std::wstring& folder, const std::wstring& title, DWORD options);

// The open-file dialog, starting in the folder of `fileName` (or in `fileName` when that is a
// folder); an empty filter means "All files (*.*)|*.*".
bool SelectFileToOpen(std::wstring& fileName, const std::wstring& filter, const std::wstring& title);

// The open or save dialog with the given filter ("Text (*.txt)|*.txt|..."), starting folder,
// title and default extension; on OK `fileName` becomes the chosen file.
bool ShowFileDialog(std::wstring& fileName, bool save, const std::wstring& filter, const std::wstring& initialFolder,
                    const std::wstring& title, const std::wstring& defaultExt);

// The filter of a file dialog that was given none.
inline constexpr wchar_t kAllFilesFilter[] = L"All files (*.*)|*.*";
