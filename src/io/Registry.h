#pragma once
// String values in the registry. A key that cannot be opened is an expected outcome and is
// reported by the result; a value that cannot be written or read throws Exception.
#include <windows.h>
#include <string>

// Creates `keyPath` under `root` if missing and writes `value` as REG_SZ. Without `lazyWrite`
// the key is flushed to disk before it is closed. False, with nothing written, when the key
// cannot be opened or created.
bool RegWriteString(HKEY root, const std::wstring& keyPath, const std::wstring& valueName,
                    const std::wstring& value, bool lazyWrite);

// The string stored in `valueName`, or `defaultValue` when the key or the value does not exist.
// A value that holds no string (REG_DWORD, REG_BINARY ...) throws Exception.
std::wstring RegReadString(HKEY root, const std::wstring& keyPath, const std::wstring& valueName,
                           const std::wstring& defaultValue);
