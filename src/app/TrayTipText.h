#pragma once
// The tray icon's tip: which program is watched and how it stands. Free of <windows.h>.
#include <cstddef>
#include <string>

// The notification area shows at most this many UTF-16 units of a tip.
inline constexpr std::size_t kTrayTipChars = 127;

// "Vivorin - <file name>: <state>" in at most kTrayTipChars units. The state always shows whole;
// a file name too long for the rest loses its middle to an ellipsis, so its start and its
// extension stay. A cut never parts a surrogate pair.
std::wstring TrayTipText(const std::wstring& fileName, const std::wstring& state);
