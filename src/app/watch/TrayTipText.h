#pragma once
// The tray icon's tip: which program is watched and how it stands, and the shortening of a long
// file name for it and the notifications. Free of <windows.h>.
#include <cstddef>
#include <string>

// The notification area shows at most this many UTF-16 units of a tip.
inline constexpr std::size_t kTrayTipChars = 127;

// "Vivorin - <file name>: <state>" in at most kTrayTipChars units. The state always shows whole;
// a file name too long for the rest loses its middle to an ellipsis, so its start and its
// extension stay. A cut never parts a surrogate pair.
std::wstring TrayTipText(const std::wstring& fileName, const std::wstring& state);

// The tip of several programs: "Vivorin - 3 programs: 2 running, 1 not running", naming only the
// counts that are not zero.
std::wstring TrayTipForPrograms(std::size_t programs, std::size_t running);

// `text` in at most `room` units: a longer one gives up its middle for an ellipsis and keeps its
// start and, in a third of the room, its end (enough for an extension). Never parts a surrogate pair.
std::wstring ShortenedInMiddle(const std::wstring& text, std::size_t room);
