#include "io/Files.h"
#include <windows.h>
#include <shellapi.h>
#include <algorithm>
#include <climits>
#include <string_view>
#include "io/FileAttributes.h"
#include "io/Folders.h"
#include "io/PathText.h"
#include "io/SystemError.h"
#include "log/TextHelpers.h"
#include "log/MessageBoxes.h"
#include "ui/Application.h"
#include "ui/Exceptions.h"
#include "ui/Form.h"
#include "ui/Handles.h"
#include "ui/ModalHooks.h"
#include "ui/Unicode.h"

namespace {
std::wstring FromUtf16(const char* bytes, size_t size, bool bigEndian)
{
    std::wstring text;
    text.reserve(size / 2 + 1);
    for (size_t i = 0; i + 1 < size; i += 2) {
        const unsigned char lo = bigEndian ? bytes[i + 1] : bytes[i];
        const unsigned char hi = bigEndian ? bytes[i] : bytes[i + 1];
        text += static_cast<wchar_t>(lo | (hi << 8));
    }
    if (size % 2) text += L'\xFFFD';  // a stray last byte is shown, not silently dropped
    return text;
}

bool StartsWith(const std::string& bytes, std::string_view mark)
{
    return bytes.compare(0, mark.size(), mark) == 0;
}

constexpr std::string_view Utf8Bom = "\xEF\xBB\xBF";
constexpr std::string_view Utf16LEBom = "\xFF\xFE";
constexpr std::string_view Utf16BEBom = "\xFE\xFF";

void WriteAll(HANDLE file, const std::string& bytes, const std::wstring& fileName)
{
    size_t done = 0;
    while (done < bytes.size()) {
        const DWORD part = static_cast<DWORD>(std::min<size_t>(bytes.size() - done, 1u << 30));
        DWORD written = 0;
        const BOOL ok = ::WriteFile(file, bytes.data() + done, part, &written, nullptr);
        if (!ok || written == 0) {
            const DWORD error = ok ? ERROR_WRITE_FAULT : ::GetLastError();
            throw EInOutError(L"Cannot write file \"" + fileName + L"\". " + SystemErrorMessage(error), error);
        }
        done += written;
    }
}
}  // namespace

std::string ReadFileBytes(const std::wstring& fileName)
{
    const UniqueFileHandle file(::CreateFileW(fileName.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) {
        const DWORD error = ::GetLastError();
        throw EInOutError(L"Cannot open file \"" + fileName + L"\". " + SystemErrorMessage(error), error);
    }
    std::string bytes;
    char chunk[64 * 1024];
    for (;;) {
        DWORD read = 0;
        if (!::ReadFile(file.get(), chunk, sizeof chunk, &read, nullptr)) {
            const DWORD error = ::GetLastError();
            throw EInOutError(L"Cannot read file \"" + fileName + L"\". " + SystemErrorMessage(error), error);
        }
        if (read == 0) return bytes;
        if (bytes.size() + read > INT_MAX)
            throw EInOutError(L"The file is too large to be read as text: \"" + fileName + L"\"", ERROR_FILE_TOO_LARGE);
        bytes.append(chunk, read);
    }
}

bool FileExists(const std::wstring& fileName, bool followLink)
{
    const DWORD attributes = PathAttributes(fileName, followLink);
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool FileExistsMsg(const std::wstring& fileName)
{
    if (FileExists(fileName)) return true;
    ShowError(fileName.empty() ? std::wstring(L"No file specified!") : L"File does not exist!\r\n" + fileName);
    return false;
}

void StringToFile(const std::wstring& fileName, const std::wstring& text, bool overwrite, bool writeBom)
{
    ForceDirectories(ExtractFolderPath(fileName, true));
    // Encoded before the file is touched, so nothing can empty the file and then fail.
    const std::string bytes = Utf8FromUtf16(text);
    // OPEN_ALWAYS rather than "exists? then create": a file that appears in between is
    // appended to, never truncated.
    const UniqueFileHandle file(::CreateFileW(fileName.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                              overwrite ? CREATE_ALWAYS : OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) {
        const DWORD error = ::GetLastError();
        throw EFCreateError(L"Cannot create file \"" + fileName + L"\". " + SystemErrorMessage(error), error);
    }
    const bool created = overwrite || ::GetLastError() != ERROR_ALREADY_EXISTS;
    if (!created && !::SetFilePointerEx(file.get(), LARGE_INTEGER{}, nullptr, FILE_END)) {
        const DWORD error = ::GetLastError();
        throw EInOutError(L"Cannot write file \"" + fileName + L"\". " + SystemErrorMessage(error), error);
    }
    WriteAll(file.get(), created && writeBom ? std::string(Utf8Bom) + bytes : bytes, fileName);
}

std::wstring StringFromFile(const std::wstring& fileName, TTextEncoding encoding)
{
    return TextFromBytes(ReadFileBytes(fileName), encoding);
}

std::wstring TextFromBytes(const std::string& bytes, TTextEncoding encoding)
{
    if (encoding == TTextEncoding::Detect) {
        if (StartsWith(bytes, Utf8Bom))
            encoding = TTextEncoding::Utf8;
        else if (StartsWith(bytes, Utf16LEBom))
            encoding = TTextEncoding::Utf16LE;
        else if (StartsWith(bytes, Utf16BEBom))
            encoding = TTextEncoding::Utf16BE;
        else
            encoding = TTextEncoding::Ansi;
    }
    const auto skip = [&](std::string_view mark) { return StartsWith(bytes, mark) ? mark.size() : 0; };
    switch (encoding) {
    case TTextEncoding::Utf8: {
        const size_t at = skip(Utf8Bom);
        return Utf16FromCodePage(CP_UTF8, std::string_view(bytes).substr(at));
    }
    case TTextEncoding::Utf16LE: {
        const size_t at = skip(Utf16LEBom);
        return FromUtf16(bytes.data() + at, bytes.size() - at, false);
    }
    case TTextEncoding::Utf16BE: {
        const size_t at = skip(Utf16BEBom);
        return FromUtf16(bytes.data() + at, bytes.size() - at, true);
    }
    default:
        return Utf16FromCodePage(CP_ACP, bytes);
    }
}

std::vector<std::wstring> StringFromFileList(const std::wstring& fileName, TTextEncoding encoding)
{
    return SplitLines(StringFromFile(fileName, encoding));
}

TShellDeleteOutcome ShellDeleteOutcome(const std::wstring& path, bool toRecycleBin, bool confirm, bool silent)
{
    if (path.empty() || path.find(L'\0') != std::wstring::npos || path.find_first_of(L"*?") != std::wstring::npos)
        return TShellDeleteOutcome::Failed;
    // The source is a list of names, each ending in NUL, the list ending in a second NUL:
    // the one pushed here plus the string's own terminator.
    std::wstring from = path;
    from.push_back(L'\0');

    FILEOP_FLAGS flags = 0;
    if (toRecycleBin) flags |= FOF_ALLOWUNDO;
    if (silent)
        flags |= FOF_SILENT | FOF_NOCONFIRMATION | FOF_NOCONFIRMMKDIR | FOF_NOERRORUI;
    else if (!confirm)
        flags |= FOF_NOCONFIRMATION;

    const TForm* mainForm = Application->MainForm();
    SHFILEOPSTRUCTW operation{};
    operation.hwnd = mainForm ? mainForm->HandleIfAllocated() : nullptr;
    operation.wFunc = FO_DELETE;
    operation.pFrom = from.c_str();
    operation.fFlags = flags;
    // Through the seam: the recycle bin is where the item goes, and no test could look there.
    const int result = ModalHooks().ShellFileOperation(operation);
    // A declined confirmation may still give 0, or the shell's own code for a cancelled
    // operation (DE_OPCANCELLED) or Windows' ERROR_CANCELLED.
    constexpr int kOperationCancelled = 0x75;
    if (operation.fAnyOperationsAborted || result == kOperationCancelled || result == ERROR_CANCELLED)
        return TShellDeleteOutcome::Aborted;
    return result == 0 ? TShellDeleteOutcome::Deleted : TShellDeleteOutcome::Failed;
}

bool ShellDelete(const std::wstring& path, bool toRecycleBin, bool confirm, bool silent)
{
    return ShellDeleteOutcome(path, toRecycleBin, confirm, silent) == TShellDeleteOutcome::Deleted;
}

void ReplaceFileAtomically(const std::wstring& fileName, const std::string& bytes)
{
    // The new content goes to a file of its own beside the old one, reaches the disk, and only
    // then takes the old one's place: a crash leaves the one or the other, never half of each.
    std::wstring tempName;
    UniqueFileHandle temp;
    for (unsigned attempt = 0; !temp && attempt < 100; ++attempt) {
        tempName = fileName + L"." + std::to_wstring(::GetCurrentProcessId()) + L"-" + std::to_wstring(attempt) + L".tmp";
        temp.reset(::CreateFileW(tempName.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!temp && ::GetLastError() != ERROR_FILE_EXISTS) break;
    }
    if (!temp) {
        const DWORD error = ::GetLastError();
        throw EInOutError(L"Cannot create file \"" + tempName + L"\". " + SystemErrorMessage(error), error);
    }
    const auto fail = [&](DWORD error) {
        temp.reset();
        ::DeleteFileW(tempName.c_str());
        throw EInOutError(L"Cannot replace file \"" + fileName + L"\". " + SystemErrorMessage(error), error);
    };
    try {
        WriteAll(temp.get(), bytes, tempName);
    } catch (const EInOutError& e) {
        fail(e.Code());
    }
    if (!::FlushFileBuffers(temp.get())) fail(::GetLastError());
    temp.reset();

    const DWORD attributes = ::GetFileAttributesW(fileName.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        // No file yet; a file that appears meanwhile is not overwritten.
        if (!::MoveFileExW(tempName.c_str(), fileName.c_str(), MOVEFILE_WRITE_THROUGH)) fail(::GetLastError());
        return;
    }
    // A read-only file is one its owner does not want changed; ReplaceFileW would still replace
    // it on some systems.
    if (attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY)) fail(ERROR_ACCESS_DENIED);
    // ReplaceFileW keeps the old file's attributes, security and creation time.
    if (!::ReplaceFileW(fileName.c_str(), tempName.c_str(), nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr)) {
        const DWORD error = ::GetLastError();
        // The old file is gone already and the new one still has the temporary name.
        if (error == ERROR_UNABLE_TO_MOVE_REPLACEMENT_2 &&
            ::MoveFileExW(tempName.c_str(), fileName.c_str(), MOVEFILE_WRITE_THROUGH))
            return;
        fail(error);
    }
    // Windows keeps them; Wine does not, so they are put back where they went missing.
    constexpr DWORD kept = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;
    const DWORD now = ::GetFileAttributesW(fileName.c_str());
    if (now != INVALID_FILE_ATTRIBUTES && (now & kept) != (attributes & kept))
        ::SetFileAttributesW(fileName.c_str(), (now & ~kept) | (attributes & kept));
}
