/*
 * Appends history records to a file, opening and closing it for each one. Append turns a record
 * into one UTF-8 line; Write first moves a full file aside, then adds the bytes. When Write fails,
 * its error code goes into the message and failed_ stops later records.
 */
#include "app/HistoryFile.h"
#include <windows.h>
#include "app/HistoryText.h"
#include "io/SystemError.h"
#include "ui/Handles.h"
#include "ui/Unicode.h"

THistoryFile::THistoryFile(std::wstring path) : path_(std::move(path)) {}

void THistoryFile::Append(TDateTime when, const std::wstring& event, const std::wstring& details)
{
    if (failed_) return;
    // The line end is part of the bytes, so it counts towards the roll and goes out in the same
    // write.
    const std::string line = Utf8FromUtf16(HistoryLine(when, event, details) + L"\r\n");
    unsigned long error = 0;
    if (Write(line, error)) return;
    // Set before OnError runs, so a handler that appends again returns at once instead of
    // recursing.
    failed_ = true;
    if (OnError) OnError(L"Cannot write the start history: " + path_ + L": " + SystemErrorMessage(error));
}

bool THistoryFile::Write(const std::string& bytes, unsigned long& error)
{
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (::GetFileAttributesExW(path_.c_str(), GetFileExInfoStandard, &data)) {
        const std::uint64_t size = (static_cast<std::uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
        // The older history goes aside in one step, replacing the one before it.
        if (HistoryNeedsRoll(size, bytes.size()) &&
            !::MoveFileExW(path_.c_str(), RolledHistoryPath(path_).c_str(), MOVEFILE_REPLACE_EXISTING)) {
            // A failed move gives up the record, so the file does not grow past its limit.
            error = ::GetLastError();
            return false;
        }
    }
    // Append-only access: whatever else writes, each record lands whole at the end.
    const UniqueFileHandle file(::CreateFileW(path_.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_DELETE,
                                              nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) {
        error = ::GetLastError();
        return false;
    }
    DWORD written = 0;
    if (!::WriteFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr)) {
        error = ::GetLastError();
        return false;
    }
    if (written != bytes.size()) {
        error = ERROR_DISK_FULL;  // a short write sets no error of its own
        return false;
    }
    return true;
}
