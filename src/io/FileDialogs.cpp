#include "io/FileDialogs.h"
#include <shobjidl.h>
#include <memory>
#include "frame/AppState.h"
#include "io/Folders.h"
#include "io/PathText.h"
#include "ui/FileOpenDialog.h"
#include "ui/OpenDialog.h"
#include "ui/SaveDialog.h"

// Only the common item dialog is offered: every Windows this program runs on has it, so the
// older folder browser is left out.
bool SelectFolderDialog(std::wstring& folder, const std::wstring& title, DWORD options)
{
    TFileOpenDialog dialog(nullptr);
    // Vivorin's current folder never moves: what a user typed relative must not follow a dialog.
    dialog.Options = options | FOS_NOCHANGEDIR;
    dialog.DefaultFolder = folder;
    dialog.FileName = folder;
    dialog.Title = title;
    if (!dialog.Execute()) return false;
    folder = AppendPathDelimiter(dialog.FileName);
    return true;
}

bool SelectFileToOpen(std::wstring& fileName, const std::wstring& filter, const std::wstring& title)
{
    std::wstring initialFolder;
    if (!fileName.empty()) initialFolder = FolderExists(fileName) ? fileName : ExtractFolderPath(fileName, true);
    return ShowFileDialog(fileName, false, filter, initialFolder, title, L"");
}

bool ShowFileDialog(std::wstring& fileName, bool save, const std::wstring& filter, const std::wstring& initialFolder,
                    const std::wstring& title, const std::wstring& defaultExt)
{
    std::unique_ptr<TOpenDialog> dialog = save ? std::make_unique<TSaveDialog>(nullptr)
                                               : std::make_unique<TOpenDialog>(nullptr);
    // Vivorin's current folder never moves (the old dialogs move it to the chosen file's folder).
    dialog->Options |= ofEnableSizing | ofForceShowHidden | ofNoChangeDir | (save ? ofOverwritePrompt : ofFileMustExist);
    dialog->Title = title;
    dialog->DefaultExt = defaultExt;
    dialog->Filter = filter.empty() ? kAllFilesFilter : filter;
    dialog->SetInitialDir(initialFolder.empty() ? AppDataFolder(false) : initialFolder);
    dialog->SetFileName(fileName);
    if (!dialog->Execute()) return false;
    fileName = dialog->FileName();
    SetLastUsedFolder(ExtractFolderPath(fileName, true));
    return true;
}
