/*
 * Checks the INI file class against real files in a scratch folder, mostly byte for byte. A write
 * goes to the disk at once unless BeginUpdate gathers it, and replaces the file as a whole; a test
 * therefore often writes with one TIniFile and reads back with a new one, which knows only what is
 * on the disk. The tests also cover the encodings a file may have, the limits on long values, and
 * failures, where the old content has to survive.
 */
#include <windows.h>
#include <gtest/gtest.h>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>
#include "settings/IniFile.h"
#include "support/TestFiles.h"
#include "ui/Exceptions.h"
#include "ui/Handles.h"

namespace {

class IniFileTest : public ::testing::Test {
protected:
    // Must stay ahead of the file name: members are initialised in the order of their declaration,
    // and the name is made from this folder.
    TScratchFolder temp{L"vivorin-ini"};
    const std::wstring file = temp / L"test.ini";
};

// Names of the temporary files that a write of test.ini may have left behind; empty when none.
// (Wine's ReplaceFileW leaves a file of its own, rf*.tmp, when it fails; Windows does not.)
std::string TemporaryFiles(const std::wstring& folder)
{
    // The names are returned, not just a count, so that a failed comparison with "" shows which
    // files were left.
    std::string names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (entry.path().extension() == L".tmp" && name.starts_with("test.ini")) names += name + " ";
    }
    return names;
}

TEST_F(IniFileTest, AnAsciiFileIsWhatTheProfileFunctionsWouldWrite)
{
    TIniFile ini(file);
    ini.WriteInteger(L"FormMain", L"Top", 10);
    ini.WriteBool(L"FormMain", L"Check", true);
    ini.WriteString(L"Other", L"Path", L"C:\\Program Files\\x.exe");
    // Other spelling, same key: the value changes in place and the first spelling of section and
    // key stays in the file.
    ini.WriteInteger(L"formmain", L"TOP", -3);
    EXPECT_EQ(ReadBytes(file), "[FormMain]\r\nTop=-3\r\nCheck=1\r\n[Other]\r\nPath=C:\\Program Files\\x.exe\r\n");
    EXPECT_EQ(TemporaryFiles(temp.Path()), "");
}

TEST_F(IniFileTest, ALongValueIsReadWholeAndATooLongOneIsRefusedNeverCut)
{
    // Each piece carries its own offset as a number, so a part that is lost or moved shows up in
    // the comparison; a run of one letter would only show a wrong length.
    std::wstring environment;
    while (environment.size() < 40000) environment += L"VAR" + std::to_wstring(environment.size()) + L"=some value\t";
    environment.resize(40000);
    {
        TIniFile ini(file);
        ini.WriteString(L"Program2", L"edtEnvironment", environment);
        // One character over the limit and, in the next line, exactly at it. The write itself goes
        // through; the value is refused when it is read.
        ini.WriteString(L"Program2", L"edtArguments", std::wstring(MaxLongIniValueLength + 1, L'a'));
        ini.WriteString(L"Program2", L"Path", std::wstring(MaxLongIniValueLength, L'p'));
    }
    TIniFile ini(file);
    std::vector<std::wstring> refused;
    ini.OnValueRefused = [&](const std::wstring& text) { refused.push_back(text); };
    EXPECT_EQ(ini.ReadLongString(L"Program2", L"edtEnvironment", L""), environment);
    EXPECT_EQ(ini.ReadLongString(L"Program2", L"Path", L"").size(), MaxLongIniValueLength);
    EXPECT_EQ(ini.ReadLongString(L"Program2", L"edtArguments", L"default"), L"default");
    EXPECT_EQ(ini.ReadLongString(L"Program2", L"Absent", L"default"), L"default");
    // Only the value that is too long is reported. The absent key gives its default silently, and
    // so a caller can tell the two apart.
    EXPECT_EQ(refused, std::vector<std::wstring>{L"[Program2] edtArguments is longer than 65536 characters: not read"});
    // The short read keeps the profile functions' contract for every other caller.
    EXPECT_EQ(ini.ReadString(L"Program2", L"edtEnvironment", L""), environment.substr(0, MaxIniValueLength));
    // Written back whole: the next save keeps the long value as it is.
    ini.WriteString(L"Program2", L"Other", L"1");
    // Adding Other writes the whole file again, so a value cut at the short limit in memory would
    // be lost on the disk here.
    EXPECT_EQ(TIniFile(file).ReadLongString(L"Program2", L"edtEnvironment", L""), environment);
}

TEST_F(IniFileTest, TypedReadsTakeTheirDefaultsForWhatDoesNotParse)
{
    WriteBytes(file, "[S]\r\nInt=0x1F\r\nBad=abc\r\nB5=5\r\nBm3=-3\r\nB0=0\r\nYes=yes\r\nF=2.5\r\nEmpty=\r\n");
    const TIniFile ini(file);
    EXPECT_EQ(ini.ReadInteger(L"S", L"Int", 0), 31);
    EXPECT_EQ(ini.ReadInteger(L"S", L"Bad", 7), 7);
    EXPECT_EQ(ini.ReadInteger(L"S", L"Missing", 7), 7);
    // A number other than 0 reads as true, here 5 and -3. Each default is the opposite of the
    // expected result, so a default returned by mistake fails the test.
    EXPECT_TRUE(ini.ReadBool(L"S", L"B5", false));
    EXPECT_TRUE(ini.ReadBool(L"S", L"Bm3", false));
    EXPECT_FALSE(ini.ReadBool(L"S", L"B0", true));
    // "yes" is no number, so the default comes back; asking with both defaults shows that it is
    // not a fixed answer.
    EXPECT_FALSE(ini.ReadBool(L"S", L"Yes", false));
    EXPECT_TRUE(ini.ReadBool(L"S", L"Yes", true));
    // A key that is present but empty is no number and gives the default, while ReadString below
    // returns the empty text and keeps its default for a missing key.
    EXPECT_EQ(ini.ReadFloat(L"S", L"Empty", 1.5), 1.5);
    EXPECT_TRUE(ini.ValueExists(L"s", L"EMPTY"));
    EXPECT_EQ(ini.ReadString(L"S", L"Empty", L"d"), L"");
    EXPECT_EQ(ini.ReadString(L"NoSection", L"x", L"d"), L"d");
}

TEST_F(IniFileTest, NoCharacterIsLostAndOldEncodingsStillLoad)
{
    const std::wstring path = L"C:\\Dokumente\\\u0416\u4E2D\U0001F600\\prog.exe";
    {
        TIniFile ini(file);
        ini.WriteString(L"S", L"Path", path);
    }
    // A UTF-8 mark would take the first three bytes, so the fourth could not be the CR.
    EXPECT_EQ(ReadBytes(file).substr(0, 4), "[S]\r") << "UTF-8 without a mark";
    EXPECT_EQ(TIniFile(file).ReadString(L"S", L"Path", L""), path);

    // An earlier version's ANSI file (Wine's code page here is 1252, as on Western Windows).
    ASSERT_EQ(::GetACP(), 1252u);
    // The byte FC followed by "l" is not valid UTF-8, so these bytes can only be read by the code
    // page.
    WriteBytes(file, "[S]\r\nName=M\xFCller\r\n");
    TIniFile ansi(file);
    EXPECT_EQ(ansi.ReadString(L"S", L"Name", L""), L"M\u00FCller");
    ansi.WriteString(L"S", L"Other", L"\u00E9");
    EXPECT_EQ(ReadBytes(file), "[S]\r\nName=M\xFCller\r\nOther=\xE9\r\n") << "stays ANSI while the code page holds the text";
    ansi.WriteString(L"S", L"Path", path);
    EXPECT_EQ(TIniFile(file).ReadString(L"S", L"Path", L""), path) << "moved to UTF-8 rather than lose a character";
    EXPECT_EQ(TIniFile(file).ReadString(L"S", L"Name", L""), L"M\u00FCller");

    // UTF-16 with its mark stays UTF-16 in its own byte order.
    const auto utf16 = [](std::wstring_view text, bool bigEndian) {
        // Each 16-bit unit is split into two bytes: U+0416 becomes 16 04 in little-endian order
        // and 04 16 in big-endian order. The mark U+FEFF goes the same way and comes out as FF FE
        // or FE FF.
        std::string bytes;
        for (const wchar_t c : text) {
            const char high = static_cast<char>(c >> 8), low = static_cast<char>(c & 0xFF);
            bytes += bigEndian ? high : low;
            bytes += bigEndian ? low : high;
        }
        return bytes;
    };
    for (const bool bigEndian : {false, true}) {
        SCOPED_TRACE(bigEndian ? "big-endian" : "little-endian");
        WriteBytes(file, utf16(L"\uFEFF[S]\r\nA=\u0416\r\n", bigEndian));
        TIniFile ini(file);
        EXPECT_EQ(ini.ReadString(L"S", L"A", L""), L"\u0416");
        ini.WriteString(L"S", L"B", L"x");
        EXPECT_EQ(ReadBytes(file), utf16(L"\uFEFF[S]\r\nA=\u0416\r\nB=x\r\n", bigEndian));
    }
}

TEST_F(IniFileTest, ARefusedWriteRaisesAndLeavesTheOldFileByteForByte)
{
    const std::string before = "[S]\r\nA=1\r\n";
    WriteBytes(file, before);
    {
        ASSERT_TRUE(::SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_READONLY));
        TIniFile ini(file);
        try {
            ini.WriteString(L"S", L"A", L"2");
            FAIL() << "a read-only file was written";
        } catch (const EIniFileException& e) {
            EXPECT_EQ(e.Message(), L"Unable to write to " + file);
        }
        // The object must not keep the value that failed to reach the disk, or memory and file
        // would differ from here on.
        EXPECT_EQ(ini.ReadString(L"S", L"A", L""), L"1") << "the refused change is not seen either";
        ::SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_NORMAL);
    }
    {
        // Another program holds the file open and allows no deletion: it cannot be replaced.
        const UniqueFileHandle lock(::CreateFileW(file.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                                  nullptr, OPEN_EXISTING, 0, nullptr));
        ASSERT_TRUE(lock);
        TIniFile ini(file);
        EXPECT_THROW(ini.WriteString(L"S", L"A", L"2"), EIniFileException);
    }
    EXPECT_EQ(ReadBytes(file), before);
    // A failed write has to remove its temporary file too, for both refusals above.
    EXPECT_EQ(TemporaryFiles(temp.Path()), "");

    // The folder is not created on the way; a missing one makes the write fail.
    TIniFile missingFolder(temp / L"no\\such\\folder.ini");
    EXPECT_THROW(missingFolder.WriteString(L"S", L"A", L"1"), EIniFileException);
}

// A program that holds the file open, sharing it fully, keeps reading the bytes it opened, and the
// name gives the new ones: the write replaced the file. A rewrite in place would change them
// under that reader.
TEST_F(IniFileTest, AWriteReplacesTheFileAndNeverRewritesItInPlace)
{
    const std::string before = "[S]\r\nA=1\r\n";
    WriteBytes(file, before);
    const UniqueFileHandle reader(::CreateFileW(file.c_str(), GENERIC_READ,
                                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                                OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(reader);
    TIniFile(file).WriteString(L"S", L"A", L"2");
    EXPECT_EQ(ReadBytes(file), "[S]\r\nA=2\r\n");
    char held[64] = {};
    DWORD read = 0;
    // This is the first read through the handle, so it starts at offset 0, and the buffer has
    // ample room for the 10 bytes.
    ASSERT_TRUE(::ReadFile(reader.get(), held, sizeof(held), &read, nullptr));
    EXPECT_EQ(std::string(held, read), before);
}

TEST_F(IniFileTest, AReplacedFileKeepsItsAttributes)
{
    WriteBytes(file, "[S]\r\n");
    // The write puts a new file in the old one's place, and a new file is not hidden unless the
    // attribute is carried over.
    ASSERT_TRUE(::SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_HIDDEN));
    TIniFile(file).WriteString(L"S", L"A", L"1");
    EXPECT_TRUE(::GetFileAttributesW(file.c_str()) & FILE_ATTRIBUTE_HIDDEN);
    ::SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_NORMAL);
}

TEST_F(IniFileTest, ReadsParseTheFileOnceAndUpdatesWriteItOnce)
{
    TIniFile ini(file);
    ini.BeginUpdate();
    for (int i = 0; i < 18; ++i) ini.WriteInteger(L"S", L"Key" + std::to_wstring(i), i);
    EXPECT_FALSE(IsFile(file)) << "nothing on the disk before EndUpdate";
    EXPECT_EQ(ini.ReadInteger(L"S", L"Key5", -1), 5) << "but the gathered writes are read back";
    ini.EndUpdate();
    // The 18 gathered writes reach the disk as one.
    EXPECT_EQ(ini.FileWrites(), 1);

    TIniFile reader(file);
    for (int i = 0; i < 18; ++i) EXPECT_EQ(reader.ReadInteger(L"S", L"Key" + std::to_wstring(i), -1), i);
    EXPECT_EQ(reader.FileReads(), 1);

    // A later change by someone else is seen by the next read.
    ini.WriteInteger(L"S", L"Key0", 100);
    // The reader is a different object from the writer and still has its parsed copy, so it has to
    // notice by itself that the file has changed.
    EXPECT_EQ(reader.ReadInteger(L"S", L"Key0", -1), 100);
}

TEST_F(IniFileTest, AnUnreadableFileGivesDefaultsAndIsNeverOverwritten)
{
    WriteBytes(file, "[S]\r\nA=1\r\n");
    // A share mode of 0 makes every other attempt to open the file fail for as long as this handle
    // lives.
    const UniqueFileHandle exclusive(::CreateFileW(file.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(exclusive);
    TIniFile ini(file);
    EXPECT_EQ(ini.ReadInteger(L"S", L"A", 7), 7);
    // The object could not read A=1, so writing now would replace the file with one that holds
    // only B; it raises instead.
    EXPECT_THROW(ini.WriteInteger(L"S", L"B", 2), EIniFileException);
}

}  // namespace
