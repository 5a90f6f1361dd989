#pragma once
// What a path names, with symbolic links optionally followed to their target.
#include <string>

// The file attributes of the file or folder at `path`, of a link's target when `followLink`
// is true; INVALID_FILE_ATTRIBUTES when there is nothing (or the link leads nowhere).
unsigned long PathAttributes(const std::wstring& path, bool followLink);
