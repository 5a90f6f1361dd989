#pragma once
// Finding and creating folders. Functions ending in Msg show an error box and return false.
#include <string>

// False when the path ends with a blank (Windows would ignore it and find the folder anyway);
// otherwise whether the folder exists. With `followLink` a symbolic link or junction counts only
// when its target is an existing folder.
bool FolderExists(const std::wstring& path, bool followLink = true);

// FolderExists; when false shows why: no folder given, folder missing, or a relative path.
bool DirectoryExistMsg(const std::wstring& path);

// Creates the folder and every missing parent, then returns FolderExists. Throws Exception for a
// path that cannot name a folder: blanks only, a control character or one of " < > |, a colon
// after the drive, a full form of 248 characters or more without a long-path prefix, and
// (except for UNC paths) a drive that does not exist.
bool CreateFolder(const std::wstring& path);

// 0 when the folder existed, 1 when it was created now, -1 when creating it failed.
// An empty path fails the assertion "ForceDirectories - Parameter is empty!".
int ForceDirectories(const std::wstring& path);

// ForceDirectories; on -1 shows the "Cannot create folder: " error and returns false.
bool ForceDirectoriesMsg(const std::wstring& path);
