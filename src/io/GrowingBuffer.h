#pragma once
// Reading a text from a Windows call that writes into the caller's buffer and says when the
// buffer was too small (GetFullPathName, GetShortPathName, GetTempPath, GetModuleFileName...).
#include <functional>
#include <string>

// The largest text Windows hands out for a path, in characters, terminator included.
inline constexpr unsigned long MaxWidePath = 32768;

// What such a call does with a buffer of `size` characters; it returns 0 for a failure, the
// text's length (terminator not counted, so below `size`) when the text fitted, and otherwise
// the size it needs (terminator counted) or, for a call that only cuts the text short, `size`.
using TBufferFill = std::function<unsigned long(wchar_t* buffer, unsigned long size)>;

// Calls `fill` with a buffer of `initialSize` characters, grown to the size it asks for (doubled
// when it asks for none) until the text fits. Empty when `fill` fails or asks for more than
// MaxWidePath characters.
std::wstring ReadGrowingBuffer(const TBufferFill& fill, unsigned long initialSize = 260);
