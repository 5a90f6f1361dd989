#pragma once
// Drive type and readiness.
#include <string>

// The Windows drive type (DRIVE_UNKNOWN 0, DRIVE_NO_ROOT_DIR 1, DRIVE_REMOVABLE 2, DRIVE_FIXED 3,
// DRIVE_REMOTE 4, DRIVE_CDROM 5, DRIVE_RAMDISK 6) of a root such as C:\ (the backslash may be left out).
int DriveTypeOf(const std::wstring& root);

// Whether the drive of `root` can be used now. A network root is taken as ready without
// touching the network; other drives are asked for their size, with no box asking for a disk.
bool DriveIsReady(const std::wstring& root);

// Whether drive `drive` (0 = current drive, 1 = A, 2 = B ...) holds a readable medium. Suppresses
// the system's "insert a disk" box for the test and restores the error mode afterwards.
// A number beyond Z (27-255) names no drive: false.
bool DiskInDrive(int drive);

// A = 1, B = 2 ... (a-z count as A-Z); '@' gives 0, the current drive. Throws ERangeError for a
// character whose number falls outside 0-255.
int DriveLetterToNumber(wchar_t letter);
