/*
 * Checks the drive helpers against the machine's real drives, so C: has to be a fixed disk that is
 * ready. Negative cases use a letter found at run time by UnusedDriveLetter. DiskInDrive takes a
 * number rather than a path, 1 for A up to 26 for Z, which is the numbering DriveLetterToNumber
 * yields.
 */
#include <windows.h>
#include <gtest/gtest.h>
#include "io/Drives.h"
#include "ui/Exceptions.h"

namespace {

// An unused drive letter (Wine: GetDriveType gives DRIVE_NO_ROOT_DIR for it).
wchar_t UnusedDriveLetter()
{
    // Tries Y down to E, so A to D and Z are never handed out. The result is 0 when each tried
    // letter is in use.
    for (wchar_t letter = L'Y'; letter > L'D'; --letter) {
        const wchar_t root[] = {letter, L':', L'\\', L'\0'};
        if (::GetDriveTypeW(root) == DRIVE_NO_ROOT_DIR) return letter;
    }
    return 0;
}

TEST(Drives, DriveTypeOf)
{
    EXPECT_EQ(DriveTypeOf(L"C:\\"), DRIVE_FIXED);
    EXPECT_EQ(DriveTypeOf(L"C:"), DRIVE_FIXED) << "the backslash is added";
    const wchar_t unused = UnusedDriveLetter();
    ASSERT_NE(unused, 0);
    EXPECT_EQ(DriveTypeOf(std::wstring(1, unused) + L":\\"), DRIVE_NO_ROOT_DIR);
}

TEST(Drives, DriveIsReady)
{
    EXPECT_TRUE(DriveIsReady(L"C:\\"));
    EXPECT_TRUE(DriveIsReady(L"c:"));
    EXPECT_FALSE(DriveIsReady(std::wstring(1, UnusedDriveLetter()) + L":\\"));
    EXPECT_FALSE(DriveIsReady(L""));
    // A network root is DRIVE_REMOTE on Windows and ready without a look at the network;
    // Wine reports a UNC root as DRIVE_NO_ROOT_DIR, so it cannot be shown here.
}

TEST(Drives, DiskInDriveRestoresTheErrorMode)
{
    const UINT original = ::GetErrorMode();
    ::SetErrorMode(SEM_NOOPENFILEERRORBOX);
    const bool current = DiskInDrive(0);
    const bool c = DiskInDrive(3);
    const bool unused = DiskInDrive(UnusedDriveLetter() - L'A' + 1);
    // Read before the original mode goes back: this must still be the mode set above, not one that
    // DiskInDrive left behind.
    const UINT after = ::GetErrorMode();
    ::SetErrorMode(original);

    EXPECT_TRUE(current);
    EXPECT_TRUE(c);
    EXPECT_FALSE(unused);
    EXPECT_EQ(after, static_cast<UINT>(SEM_NOOPENFILEERRORBOX));
    for (int beyondZ : {27, 28, 255, -1, 256})
        EXPECT_FALSE(DiskInDrive(beyondZ)) << beyondZ;
}

TEST(Drives, DriveLetterToNumber)
{
    // The number is the upper-cased letter's code minus 64, limited to 0 through 255: a backslash
    // gives 92 - 64 = 28 and U+013F gives 319 - 64 = 255.
    const std::pair<wchar_t, int> cases[] = {{L'A', 1}, {L'a', 1}, {L'C', 3}, {L'c', 3}, {L'Z', 26},
                                             {L'z', 26}, {L'@', 0}, {L'\\', 28}, {L'\x13F', 255}};
    for (const auto& [letter, number] : cases)
        EXPECT_EQ(DriveLetterToNumber(letter), number) << static_cast<int>(letter);
    // L'?' would give -1 and U+0140 would give 256, the first values past either end.
    for (wchar_t outside : {L'?', L'1', L'\0', L'\x140', L'\xFFFF'})
        EXPECT_THROW(DriveLetterToNumber(outside), ERangeError) << static_cast<int>(outside);
}

}  // namespace
