#pragma once
// Receives what the process sends to the debugger output (OutputDebugStringW), as a debug-output
// viewer does, through the shared buffer Windows writes into when no debugger is attached.
// One text is held at a time: call Take after each text the code under test sends.
#include <windows.h>
#include <string>
#include "ui/Handles.h"

class TDebugOutputCapture {
public:
    TDebugOutputCapture();
    TDebugOutputCapture(const TDebugOutputCapture&) = delete;
    TDebugOutputCapture& operator=(const TDebugOutputCapture&) = delete;

    // The text sent since the last call, or empty when none was.
    std::wstring Take();

private:
    static void Unmap(void* view) { ::UnmapViewOfFile(view); }

    UniqueHandle buffer_;
    UniqueHandle bufferReady_;
    UniqueHandle dataReady_;
    Unique<void*, &TDebugOutputCapture::Unmap> view_;
};
