#pragma once
// Installs recording hooks in place of message boxes, tones and the elevation prompt for
// its lifetime, and keeps what they were given.
#include <windows.h>
#include <string>
#include <vector>
#include "ui/ModalHooks.h"

struct TRecordedBox {
    HWND Owner;
    std::wstring Text;
    std::wstring Caption;
    UINT Flags;
};

struct TRecordedShellExecute {
    std::wstring Verb;
    std::wstring File;
    std::wstring Parameters;
    ULONG Mask;
    HWND Owner;
    int Show;
};

class TModalRecorder {
public:
    TModalRecorder();
    std::vector<TRecordedBox> Boxes;
    std::vector<std::pair<DWORD, DWORD>> Tones;  // frequency, duration
    std::vector<DWORD> Pauses;
    std::vector<TRecordedShellExecute> ShellCalls;
    bool ElevationAccepted = false;  // what the recorded elevation prompt answers
    int BoxResult = IDOK;

private:
    TModalHooksScope scope_;
};
