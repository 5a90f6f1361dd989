#pragma once
// Installs recording hooks in place of message boxes, tones, the elevation prompt and the
// shell's file operations and notification-area icons for its lifetime, and keeps what they
// were given.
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

struct TRecordedFileOperation {
    UINT Function;  // FO_DELETE, ...
    FILEOP_FLAGS Flags;
    std::vector<std::wstring> Paths;  // the double-NUL-terminated source list, one entry a name
    HWND Owner;
};

struct TRecordedNotifyIcon {
    DWORD Message;  // NIM_ADD, NIM_MODIFY, NIM_DELETE
    HWND Window;
    UINT Id;
    UINT Flags;
    UINT CallbackMessage;
};

class TModalRecorder {
public:
    TModalRecorder();
    std::vector<TRecordedBox> Boxes;
    std::vector<std::pair<DWORD, DWORD>> Tones;  // frequency, duration
    std::vector<DWORD> Pauses;
    std::vector<TRecordedShellExecute> ShellCalls;
    std::vector<TRecordedFileOperation> FileOperations;  // each reported as done
    std::vector<TRecordedNotifyIcon> NotifyIcons;        // each reported as done
    bool ElevationAccepted = false;  // what the recorded elevation prompt answers
    int BoxResult = IDOK;

private:
    TModalHooksScope scope_;
};
