/*
 * Plays the reader's side of the debug-output handshake: the constructor creates or opens the
 * named objects and signals that the buffer is free, and Take polls without waiting, copies a text
 * out and frees the buffer again.
 */
#include "support/DebugOutput.h"
#include <cstring>
#include "ui/Unicode.h"

namespace {
constexpr DWORD BufferSize = 4096;
}

TDebugOutputCapture::TDebugOutputCapture()
    : buffer_(::CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, BufferSize, L"DBWIN_BUFFER")),
      bufferReady_(::CreateEventW(nullptr, FALSE, FALSE, L"DBWIN_BUFFER_READY")),
      dataReady_(::CreateEventW(nullptr, FALSE, FALSE, L"DBWIN_DATA_READY"))
{
    if (buffer_) view_.reset(::MapViewOfFile(buffer_.get(), FILE_MAP_READ, 0, 0, BufferSize));
    if (bufferReady_) ::SetEvent(bufferReady_.get());
}

std::wstring TDebugOutputCapture::Take()
{
    if (!view_ || ::WaitForSingleObject(dataReady_.get(), 0) != WAIT_OBJECT_0) return {};
    // A process id, then the text in the ANSI code page.
    const char* text = static_cast<const char*>(view_.get()) + sizeof(DWORD);
    // Copied before bufferReady_ is set, since the next sender may overwrite the view from then
    // on.
    const std::wstring result = Utf16FromCodePage(CP_ACP, std::string(text, strnlen(text, BufferSize - sizeof(DWORD))));
    ::SetEvent(bufferReady_.get());
    return result;
}
