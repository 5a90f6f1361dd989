#include "io/Drives.h"
#include <windows.h>
#include "io/PathText.h"
#include "ui/Exceptions.h"

namespace {
// Puts the error mode back however the test ends.
class TErrorModeScope {
public:
    TErrorModeScope() : previous_(::SetErrorMode(SEM_FAILCRITICALERRORS))
    {
        ::SetErrorMode(previous_ | SEM_FAILCRITICALERRORS);  // keep the caller's other flags
    }
    ~TErrorModeScope() { ::SetErrorMode(previous_); }
    TErrorModeScope(const TErrorModeScope&) = delete;
    TErrorModeScope& operator=(const TErrorModeScope&) = delete;

private:
    UINT previous_;
};

// Whether the total size of the volume at `root` (nullptr: the current drive) can be read.
bool CanReadDiskSize(const wchar_t* root)
{
    const TErrorModeScope quiet;
    ULARGE_INTEGER total;
    return ::GetDiskFreeSpaceExW(root, nullptr, &total, nullptr) != FALSE;
}
}  // namespace

int DriveTypeOf(const std::wstring& root)
{
    return static_cast<int>(::GetDriveTypeW(AppendPathDelimiter(root).c_str()));
}

bool DriveIsReady(const std::wstring& root)
{
    if (root.empty()) return false;
    const int type = DriveTypeOf(root);
    if (type < DRIVE_REMOVABLE) return false;
    if (type == DRIVE_REMOTE) return true;
    if (IsDriveLetter(root[0])) return DiskInDrive(DriveLetterToNumber(root[0]));
    // A root without a drive letter (a volume name such as \\?\Volume{...}\) is asked directly.
    return CanReadDiskSize(AppendPathDelimiter(root).c_str());
}

bool DiskInDrive(int drive)
{
    if (drive == 0) return CanReadDiskSize(nullptr);
    if (drive < 1 || drive > 26) return false;
    const wchar_t root[] = {static_cast<wchar_t>(L'A' + drive - 1), L':', L'\\', L'\0'};
    return CanReadDiskSize(root);
}

int DriveLetterToNumber(wchar_t letter)
{
    if (letter >= L'a' && letter <= L'z') letter = static_cast<wchar_t>(letter - L'a' + L'A');
    const int number = static_cast<int>(letter) - L'A' + 1;
    if (number < 0 || number > 255) throw ERangeError();
    return number;
}
