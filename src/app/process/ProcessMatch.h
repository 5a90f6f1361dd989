#pragma once
// The name rule of the running-program check. Free of Windows, so it can be tested alone.
#include <string>
#include <string_view>
#include "log/TextHelpers.h"  // LowerAsciiLetters, which lowers the path for the match

// The text after the last backslash or colon of `path`, all of it when it has neither.
// A forward slash is not a separator here.
std::wstring_view ExeFileNamePart(std::wstring_view path);

// Whether a process entry's executable name equals the whole `loweredPath` or its file-name
// part, with the entry's ASCII letters lowered. Allocates nothing: it runs once per process.
// An empty name matches nothing, so neither an empty path nor one ending in a separator does.
bool ExeNameMatches(std::wstring_view entryName, std::wstring_view loweredPath);
