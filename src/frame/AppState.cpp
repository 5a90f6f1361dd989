/*
 * Keeps the name, the start-up flag and the last dialog folder as plain module variables, and
 * builds the data folders and the INI path from the name anew on each call. Nothing is cached, so
 * a changed AppName takes effect at once, and those calls fail their assertion while it is empty.
 * RunningHome and RaiseIfStillInitializing do not depend on the name.
 */
#include "frame/AppState.h"
#include <shlobj.h>
#include <algorithm>
#include <string_view>
#include "io/Executables.h"
#include "io/Files.h"
#include "io/Folders.h"
#include "io/PathText.h"
#include "io/SpecialFolders.h"
#include "ui/Exceptions.h"

std::wstring AppName;
bool Initializing = false;

namespace {
std::wstring lastFolder;
}

std::wstring LastUsedFolder()
{
    return lastFolder.empty() ? GetMyDocumentsFolder() : lastFolder;
}

void SetLastUsedFolder(const std::wstring& folder)
{
    lastFolder = folder;
}

void CheckAppName(const std::wstring& name, TAppNameUse use)
{
    Assert(!name.empty(), L"AppName is empty!");
    // The two uses differ in strictness: "Tools\App" passes as a Path, which lets the backslash
    // through, but fails as a FileName.
    const bool invalid = std::any_of(name.begin(), name.end(), [&](wchar_t c) {
        if (use == TAppNameUse::FileName) return !IsFileNameChar(c);
        return c < 32 || std::wstring_view(L"\"<>|").find(c) != std::wstring_view::npos;
    });
    if (use == TAppNameUse::Path)
        Assert(!invalid, L"Invalid characters in AppName" + name);
    else
        Assert(!invalid, L"Invalid chars in AppName: " + name);
}

std::wstring AppDataFolder(bool ForceDir)
{
    CheckAppName(AppName, TAppNameUse::FileName);
    const std::wstring folder = GetSpecialFolder(CSIDL_APPDATA, false) + AppName + L"\\";
    if (ForceDir) ForceDirectories(folder);
    return folder;
}

std::wstring AppDataFolderAllUsers()
{
    CheckAppName(AppName, TAppNameUse::FileName);
    const std::wstring folder = GetSpecialFolder(CSIDL_COMMON_APPDATA, false) + AppName + L"\\";
    if (!FolderExists(folder)) ForceDirectories(folder);
    return folder;
}

std::wstring IniFile()
{
    // The name serves twice, as folder and as file: "Demo" gives "...\Demo\Demo.ini".
    // AppDataFolder has already checked it and supplied the backslash.
    return AppDataFolder(false) + AppName + L".ini";
}

bool RunningHome()
{
    const std::wstring exe = ExecutablePath();
    return FileExists(ExtractFolderPath(exe, true) + ExtractNameOnly(exe) + L".dpr");
}

void RaiseIfStillInitializing()
{
    if (Initializing) {
        throw Exception(L"Application not properly initialized.\r\n\r\nPLEASE REPORT the steps necessary to "
                        L"reproduce this bug and restart the application.");
    }
}
