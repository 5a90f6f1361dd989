#pragma once
// The application's module-level state beside the application object, and the rules that follow
// from the name alone: the data folders, the INI path and the still-initialising check. The
// settings store, the log and the controls read it without the application object, which sits
// above them (it owns the log window); so these answer also while that object is going away.
#include <string>

// The application name; answerable until after the application object has been released.
extern std::wstring AppName;
// True from the construction of the application object until the main window exists.
extern bool Initializing;

// What an application name must be fit for. Both refuse the codes 0 to 31 and the empty name.
enum class TAppNameUse {
    Path,      // also refuses " < > |: checked once, by the application object's constructor
    FileName,  // also refuses " * / : < > ? \ |: checked by the folder and INI functions
};

// Fails an assertion when `name` is empty ("AppName is empty!") or holds a character that `use`
// refuses ("Invalid characters in AppName" + name for a path, "Invalid chars in AppName: " + name
// for a file name).
void CheckAppName(const std::wstring& name, TAppNameUse use);

// These check AppName as a file name first. Every folder ends with a backslash.
// The user's roaming data folder + AppName; created with its parents when `ForceDir` is true.
std::wstring AppDataFolder(bool ForceDir = false);
// The data folder for all users + AppName; created when it does not exist.
std::wstring AppDataFolderAllUsers();
// AppDataFolder(false) + AppName + ".ini"; nothing is created.
std::wstring IniFile();

// The last folder used in a file dialog: the documents folder until one is stored. Kept here,
// not in the application object, because the settings store saves and restores it with the
// main window.
std::wstring LastUsedFolder();
// Stores the text as it is; an empty text brings back the documents folder.
void SetLastUsedFolder(const std::wstring& folder);

// Whether the project file (the executable's path with ".dpr" for its extension) lies beside the
// executable: the program runs where it is developed.
bool RunningHome();
// Throws the library's general error while Initializing is true.
void RaiseIfStillInitializing();
