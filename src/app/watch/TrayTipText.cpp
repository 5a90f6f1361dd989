#include "app/watch/TrayTipText.h"
#include <algorithm>

namespace {
constexpr wchar_t kEllipsis = L'\u2026';

bool HighSurrogate(wchar_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool LowSurrogate(wchar_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// The first `count` units of `text`, one fewer when the last would be half a pair.
std::wstring Head(const std::wstring& text, std::size_t count)
{
    if (count > 0 && count < text.size() && HighSurrogate(text[count - 1])) --count;
    return text.substr(0, count);
}

// The last `count` units of `text`, one fewer when the first would be half a pair.
std::wstring Tail(const std::wstring& text, std::size_t count)
{
    if (count > 0 && count < text.size() && LowSurrogate(text[text.size() - count])) --count;
    return text.substr(text.size() - count);
}
}  // namespace

std::wstring ShortenedInMiddle(const std::wstring& text, std::size_t room)
{
    if (text.size() <= room) return text;
    if (room == 0) return {};
    const std::size_t keep = room - 1;
    const std::size_t tail = keep / 3;
    return Head(text, keep - tail) + kEllipsis + Tail(text, tail);
}

std::wstring TrayTipText(const std::wstring& fileName, const std::wstring& state)
{
    const std::wstring prefix = L"Vivorin - ";
    const std::wstring separator = L": ";
    const std::size_t fixed = prefix.size() + separator.size();
    // A state longer than the tip itself (none of ours is) keeps its start and an ellipsis.
    if (fixed + std::min<std::size_t>(fileName.size(), 1) + state.size() > kTrayTipChars) {
        const std::size_t room = kTrayTipChars - fixed - 2;
        return prefix + kEllipsis + separator + Head(state, room) + kEllipsis;
    }
    return prefix + ShortenedInMiddle(fileName, kTrayTipChars - fixed - state.size()) + separator + state;
}

std::wstring TrayTipForPrograms(std::size_t programs, std::size_t running)
{
    running = std::min(running, programs);
    const std::size_t notRunning = programs - running;
    std::wstring tip = L"Vivorin - " + std::to_wstring(programs) + L" programs: ";
    if (running > 0) tip += std::to_wstring(running) + L" running";
    if (running > 0 && notRunning > 0) tip += L", ";
    if (notRunning > 0) tip += std::to_wstring(notRunning) + L" not running";
    return tip;
}
