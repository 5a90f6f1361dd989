// The log-on entry and the recorded folders in the real HKCU of the test prefix, the
// self-deletion script written and run through cmd, and a restart through the shell.
#include <gtest/gtest.h>
#include <windows.h>
#include <tlhelp32.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include "support/Pump.h"
#include "frame/WindowsIntegration.h"
#include "io/Executables.h"
#include "io/SpecialFolders.h"
#include "ui/Exceptions.h"
#include "ui/Handles.h"
#include "support/TestFiles.h"

namespace fs = std::filesystem;

namespace {

// Reads a value independently of the code under test, in two calls: the first gets type and size,
// the second the text. A missing value gives nullopt, which stays distinct from a value holding an
// empty string.
std::optional<std::wstring> RegText(const std::wstring& key, const std::wstring& name)
{
    DWORD type = 0;
    DWORD bytes = 0;
    if (::RegGetValueW(HKEY_CURRENT_USER, key.c_str(), name.c_str(), RRF_RT_ANY, &type, nullptr, &bytes) !=
        ERROR_SUCCESS)
        return std::nullopt;
    // A wrong type is reported as a failure but does not stop the read, since the helper must
    // still return something.
    EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
    std::wstring text(bytes / sizeof(wchar_t), L'\0');
    ::RegGetValueW(HKEY_CURRENT_USER, key.c_str(), name.c_str(), RRF_RT_REG_SZ, nullptr, text.data(), &bytes);
    // The byte count includes the terminating null, which is cut off here: two characters are
    // stored as 6 bytes, so 6 / 2 - 1 leaves 2.
    text.resize(bytes / sizeof(wchar_t) - 1);
    return text;
}

void Touch(const fs::path& path, const char* content = "x")
{
    // Creates the missing parent folders, so tests can name files in folders that do not exist
    // yet.
    fs::create_directories(path.parent_path());
    // Binary mode keeps \r\n as written. An existing file is truncated, and the temporary stream
    // closes it at the end of the statement.
    std::ofstream(path, std::ios::binary) << content;
}

// --- log-on entry ---------------------------------------------------------------------------

const wchar_t RunName[] = L"VivorinTestRun";

class RunEntryTest : public ::testing::Test {
protected:
    // Deletes just the two values these tests write. The key is shared with other programs of this
    // user, so it must not be removed as a whole.
    void TearDown() override
    {
        HKEY key = nullptr;
        if (::RegOpenKeyExW(HKEY_CURRENT_USER, RunKeyPath, 0, KEY_SET_VALUE, &key) == ERROR_SUCCESS) {
            ::RegDeleteValueW(key, RunName);
            ::RegDeleteValueW(key, L"VivorinTest.app");
            ::RegCloseKey(key);
        }
    }
};

TEST_F(RunEntryTest, WritesTheQuotedPathRemovesItAndRemovingAgainSucceeds)
{
    ASSERT_TRUE(RunFileAtWinStartUp(L"C:\\Tools\\VivorinTestRun.exe", true));
    // The quotes are part of the stored command, so a path with blanks would still be read as one
    // program.
    EXPECT_EQ(RegText(RunKeyPath, RunName), L"\"C:\\Tools\\VivorinTestRun.exe\"");

    ASSERT_TRUE(RunFileAtWinStartUp(L"C:\\Tools\\VivorinTestRun.exe", false));
    EXPECT_EQ(RegText(RunKeyPath, RunName), std::nullopt);
    // An entry that is already gone counts as removed, so callers need not ask first whether it
    // exists.
    EXPECT_TRUE(RunFileAtWinStartUp(L"C:\\Tools\\VivorinTestRun.exe", false));
}

TEST_F(RunEntryTest, ProgramsOfTheSameFileNameShareOneValueAndTheLaterWins)
{
    ASSERT_TRUE(RunFileAtWinStartUp(L"C:\\Tools\\VivorinTestRun.exe", true));
    // The value is named after the file name alone, so this second call overwrites the first entry
    // although folder and drive differ.
    ASSERT_TRUE(RunFileAtWinStartUp(L"D:\\Other Place\\VivorinTestRun.exe", true));
    EXPECT_EQ(RegText(RunKeyPath, RunName), L"\"D:\\Other Place\\VivorinTestRun.exe\"");

    // Only the last extension goes: my.app.exe is the entry my.app.
    ASSERT_TRUE(RunFileAtWinStartUp(L"C:\\Tools\\VivorinTest.app.exe", true));
    EXPECT_EQ(RegText(RunKeyPath, L"VivorinTest.app"), L"\"C:\\Tools\\VivorinTest.app.exe\"");

    // Removing through the first program removes the other's entry too: it is one value.
    ASSERT_TRUE(RunFileAtWinStartUp(L"C:\\Tools\\VivorinTestRun.exe", false));
    EXPECT_EQ(RegText(RunKeyPath, RunName), std::nullopt);
}

TEST_F(RunEntryTest, AnEmptyPathNamesNoEntryAndLeavesTheKeysDefaultValueAlone)
{
    EXPECT_FALSE(RunFileAtWinStartUp(L"", true));
    // A path that ends in a backslash has no file name, and so no entry name either.
    EXPECT_FALSE(RunFileAtWinStartUp(L"C:\\Tools\\", true));
    // In the registry an empty value name means the key's default value. Writing with an empty
    // name would have set it, so it must still be absent.
    EXPECT_EQ(RegText(RunKeyPath, L""), std::nullopt);
}

// --- recorded folders -----------------------------------------------------------------------

const wchar_t TestApp[] = L"VivorinTest App";

class AppFolderTest : public ::testing::Test {
protected:
    // Starts from a clean key even when an earlier run was stopped before its own TearDown.
    void SetUp() override { TearDown(); }
    void TearDown() override
    {
        ::RegDeleteTreeW(HKEY_CURRENT_USER, (std::wstring(AppRegistryPrefix) + TestApp).c_str());
    }
};

TEST_F(AppFolderTest, AnApplicationThatNeverWroteItsFoldersHasNone)
{
    EXPECT_EQ(ReadAppFolder(TestApp, AppDataPathValue), L"");
    EXPECT_EQ(ReadAppFolder(TestApp, InstallPathValue), L"");
}

TEST_F(AppFolderTest, WrittenFoldersAreFoundUnderZelmowareByAnotherProgram)
{
    const std::wstring data = L"C:\\users\\root\\AppData\\Roaming\\VivorinTest App\\";
    // The text is stored as given, so the folder does not have to exist.
    ASSERT_TRUE(WriteAppFolder(TestApp, AppDataPathValue, data));
    EXPECT_EQ(ReadAppFolder(TestApp, InstallPathValue), L"");  // the other value stays unset
    ASSERT_TRUE(WriteAppFolder(TestApp, InstallPathValue, L"C:\\Tools\\"));

    // Key and value names are spelled out here rather than taken from the header's constants, so a
    // change to those constants, which would cut off other programs, fails the test.
    const std::wstring key = L"Software\\Zelmoware\\VivorinTest App";
    EXPECT_EQ(RegText(key, L"App data path"), data);
    EXPECT_EQ(RegText(key, L"Install path"), L"C:\\Tools\\");
    EXPECT_EQ(ReadAppFolder(TestApp, AppDataPathValue), data);
    EXPECT_EQ(ReadAppFolder(TestApp, InstallPathValue), L"C:\\Tools\\");
    // The name selects its own key, so folders recorded for one application are not returned for
    // another.
    EXPECT_EQ(ReadAppFolder(L"VivorinTest Other", AppDataPathValue), L"");
}

// --- restart ------------------------------------------------------------

// Process ids of running programs whose executable is `exeName`.
std::vector<DWORD> ProcessesNamed(const std::wstring& exeName)
{
    std::vector<DWORD> ids;
    UniqueHandle snapshot(::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
    // A failed snapshot is INVALID_HANDLE_VALUE, not null. Releasing it keeps the wrapper from
    // closing something that is not a handle, and the list stays empty.
    if (snapshot.get() == INVALID_HANDLE_VALUE) {
        snapshot.release();
        return ids;
    }
    PROCESSENTRY32W entry{};
    // Process32FirstW fails unless the caller has filled in the size of the structure.
    entry.dwSize = sizeof(entry);
    // The comparison ignores case, as Windows does for file names. A snapshot is fixed when it is
    // taken, so waiting for a new process means calling this function again.
    for (BOOL more = ::Process32FirstW(snapshot.get(), &entry); more; more = ::Process32NextW(snapshot.get(), &entry))
        if (::lstrcmpiW(entry.szExeFile, exeName.c_str()) == 0) ids.push_back(entry.th32ProcessID);
    return ids;
}

TEST(RestartExecutable, OpensExactlyThatProgramAgain)
{
    // The fixture program, copied under a name no other test uses, into a folder with blanks.
    const fs::path self = ExecutablePath();
    const fs::path folder = fs::path(GetTempFolder()) / L"VivorinTest restart probe";
    const fs::path probe = folder / L"VivorinRestartProbe.exe";
    fs::create_directories(folder);
    fs::copy_file(self.parent_path() / L"vivorin_target.exe", probe, fs::copy_options::overwrite_existing);

    // True says that the start was accepted. Whether the program really runs is found out by the
    // wait below.
    EXPECT_TRUE(RestartExecutable(probe.wstring()));
    std::vector<DWORD> started;
    // Takes a new process list at each look and keeps the last one in started, for up to ten
    // seconds. After a timeout the list is empty and the loop below has nothing to do.
    EXPECT_TRUE(PumpUntil([&] { return !(started = ProcessesNamed(probe.filename().wstring())).empty(); }, 10000));
    for (DWORD id : started) {
        // The three rights match the uses below: ending the process, reading its image path and
        // waiting for its end.
        UniqueHandle process(::OpenProcess(PROCESS_TERMINATE | PROCESS_QUERY_LIMITED_INFORMATION | SYNCHRONIZE,
                                           FALSE, id));
        ASSERT_TRUE(process);
        wchar_t image[MAX_PATH] = {};
        DWORD size = MAX_PATH;
        ::QueryFullProcessImageNameW(process.get(), 0, image, &size);
        // Asks whether both names lead to the same file, so a short or differently written form of
        // the path does not matter.
        EXPECT_TRUE(fs::equivalent(image, probe));
        ::TerminateProcess(process.get(), 0);
        ::WaitForSingleObject(process.get(), 5000);
    }
    // This has to follow the wait for the process to end, because Windows does not delete the file
    // of a running program, and this overload throws on failure.
    fs::remove_all(folder);

    EXPECT_FALSE(RestartExecutable((folder / L"missing.exe").wstring()));
}

// --- self-deletion script ---------------------------------------------------------------

class SelfDeleteTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A folder of its own below the temp folder, emptied before and deleted after each test,
        // so files left by one cannot satisfy or disturb another.
        root_ = fs::path(GetTempFolder()) / L"VivorinTest_SelfDelete";
        fs::remove_all(root_);
        fs::create_directories(root_);
    }
    void TearDown() override
    {
        // Cleaning up must not throw: a file still in use is left for the next SetUp to remove.
        std::error_code ignored;
        fs::remove_all(root_, ignored);
    }
    fs::path root_;
};

TEST_F(SelfDeleteTest, ScriptLivesInTheTempFolderNamedAfterTheExecutable)
{
    EXPECT_EQ(SelfDeleteScriptPath(L"C:\\Tools\\Vivorin.exe"), GetTempFolder() + L"Vivorin.BAT");
    // Two endings go, one after the other: my.app.exe is first shortened to my.app, whose last
    // extension is then replaced, giving my.BAT.
    EXPECT_EQ(SelfDeleteScriptPath(L"C:\\Tools\\my.app.exe"), GetTempFolder() + L"my.BAT");
}

TEST_F(SelfDeleteTest, WritesTheFourLinesInAnsiReplacingAnOlderScript)
{
    const fs::path exe = root_ / L"Vivorin.exe";
    const fs::path script = root_ / L"Vivorin.BAT";
    Touch(exe);
    Touch(script, "an older and much longer script that must disappear entirely\r\n");

    WriteSelfDeleteScript(exe.wstring(), script.wstring());
    // Converts to the narrow encoding, since the script is compared byte by byte as cmd would read
    // it.
    const std::string e = exe.string();
    // The whole content is compared, so a remainder of the older script before or after the four
    // lines would show.
    EXPECT_EQ(ReadBytes(script), ":delete_exe\r\n"
                                 "del \"" + e + "\"\r\n"
                                 "if exist \"" + e + "\" goto delete_exe\r\n"
                                 "del \"" + script.string() + "\"\r\n");
}

TEST_F(SelfDeleteTest, PercentSignsInPathsAreDoubled)
{
    const fs::path folder = root_ / L"a&b %PATH% 100%";
    Touch(folder / L"x.exe");
    WriteSelfDeleteScript((folder / L"x.exe").wstring(), (folder / L"x.BAT").wstring());
    // The expected folder with the doubling done by hand: three percent signs in the real name
    // become six.
    const std::string f = (root_ / L"a&b %%PATH%% 100%%").string();
    EXPECT_EQ(ReadBytes(folder / L"x.BAT"), ":delete_exe\r\n"
                                            "del \"" + f + "\\x.exe\"\r\n"
                                            "if exist \"" + f + "\\x.exe\" goto delete_exe\r\n"
                                            "del \"" + f + "\\x.BAT\"\r\n");
}

TEST_F(SelfDeleteTest, ScriptThatCannotBeCreatedRaisesTheFileCreationError)
{
    Touch(root_ / L"x.exe");
    try {
        // The folder named missing was not created, so Windows reports a path that is not found,
        // which differs from the code for a missing file.
        WriteSelfDeleteScript((root_ / L"x.exe").wstring(), (root_ / L"missing" / L"x.BAT").wstring());
        // Reached only when nothing was thrown. An exception of another type is not caught below
        // and fails the test as well.
        FAIL() << "no exception";
    } catch (const EFCreateError& e) {
        EXPECT_EQ(e.Code(), static_cast<unsigned long>(ERROR_PATH_NOT_FOUND));
        EXPECT_TRUE(e.Message().starts_with(L"Cannot create file \"" + (root_ / L"missing" / L"x.BAT").wstring()));
    }
    // The program file must survive the failed attempt.
    EXPECT_TRUE(fs::exists(root_ / L"x.exe"));
}

TEST_F(SelfDeleteTest, APathWithoutAnExactBatchFormIsRefusedAndNoScriptIsLeft)
{
    // A missing file has no short form, and its name is not ASCII: there is no safe way to
    // name it in the script (an ANSI '?' would be a wildcard for del).
    const fs::path exe = root_ / L"Z\u00e4hler \u0416.exe";
    const fs::path script = root_ / L"Zaehler.BAT";
    EXPECT_THROW(WriteSelfDeleteScript(exe.wstring(), script.wstring()), EFCreateError);
    // The refusal must leave no empty or partial script behind.
    EXPECT_FALSE(fs::exists(script));
}

TEST_F(SelfDeleteTest, NonAsciiPathsAreWrittenInTheirShortForm)
{
    const fs::path folder = root_ / L"Z\u00e4hler \u0416";
    const fs::path exe = folder / L"Z\u00e4hler.exe";
    const fs::path script = folder / L"Z\u00e4hler.BAT";
    // The file must exist before the next step, as GetShortPathNameW fails for a missing one.
    Touch(exe);

    wchar_t shortExe[MAX_PATH] = {};
    ASSERT_NE(::GetShortPathNameW(exe.c_str(), shortExe, MAX_PATH), 0u);
    bool ascii = true;
    // One character at 0x80 or above is enough to make the path unusable here. The folder name
    // counts too, as the whole path is checked.
    for (const wchar_t* c = shortExe; *c; ++c) ascii = ascii && *c < 0x80;
    if (!ascii) {
        // Without 8.3 names (a volume where their creation is off) the path has no safe form.
        EXPECT_THROW(WriteSelfDeleteScript(exe.wstring(), script.wstring()), EFCreateError);
        EXPECT_FALSE(fs::exists(script));
        GTEST_SKIP() << "this volume gives no ASCII short names";
    }
    WriteSelfDeleteScript(exe.wstring(), script.wstring());
    wchar_t shortScript[MAX_PATH] = {};
    // The script's own short name can only be asked for now, after writing has created the file.
    ASSERT_NE(::GetShortPathNameW(script.c_str(), shortScript, MAX_PATH), 0u);
    const std::string e = fs::path(shortExe).string();
    EXPECT_EQ(ReadBytes(script), ":delete_exe\r\n"
                                 "del \"" + e + "\"\r\n"
                                 "if exist \"" + e + "\" goto delete_exe\r\n"
                                 "del \"" + fs::path(shortScript).string() + "\"\r\n");
}

// The script run by cmd deletes exactly the executable once it is free, then itself. The
// executable sits in a folder whose name holds & and a defined %VARIABLE%: unquoted, & would
// split the command, and undoubled, the % pair would name the decoy folder instead.
TEST_F(SelfDeleteTest, RunningTheScriptDeletesExactlyTheExecutableAndItself)
{
    ::SetEnvironmentVariableW(L"VIVORIN_TRAP", L"trap");  // the script inherits our environment
    // With the variable set to trap, a percent pair left undoubled would turn this folder name
    // into that of the decoy on the next line.
    const fs::path folder = root_ / L"x&y %VIVORIN_TRAP% z";
    const fs::path decoy = root_ / L"x&y trap z";
    const fs::path exe = folder / L"VivorinTestVictim.exe";
    // Each file besides the executable stands for one mistake: the same name with another
    // extension, a neighbour in the folder, the decoy's copy, and x in the root, which an unquoted
    // command cut at the & would name.
    for (const fs::path& file : {exe, folder / L"VivorinTestVictim.txt", folder / L"other.exe",
                                 decoy / L"VivorinTestVictim.exe", root_ / L"x"})
        Touch(file);

    // Held open as the running program holds its executable: del fails until it is closed.
    UniqueFileHandle running(::CreateFileW(exe.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                           FILE_ATTRIBUTE_NORMAL, nullptr));
    // Without this open handle the script would delete the file at once, and the waiting loop
    // would go untested.
    ASSERT_TRUE(running);

    const fs::path script = SelfDeleteScriptPath(exe.wstring());
    ASSERT_TRUE(StartSelfDeleteScript(exe.wstring()));
    ASSERT_EQ(script, fs::path(GetTempFolder()) / L"VivorinTestVictim.BAT");
    // Gives the script a second and a half to go round its loop while the file is held.
    PumpFor(1500);
    EXPECT_TRUE(fs::exists(exe));
    EXPECT_TRUE(fs::exists(script)) << "the script must keep trying while the executable is in use";

    running.reset();
    // Deleting itself is the script's last line, reached only after the executable is gone, so
    // waiting for the script file covers both.
    EXPECT_TRUE(PumpUntil([&] { return !fs::exists(script); }, 30000));
    EXPECT_FALSE(fs::exists(exe));
    // The bystanders are checked after the script has finished, when no further deletion can
    // follow.
    for (const fs::path& file :
         {folder / L"VivorinTestVictim.txt", folder / L"other.exe", decoy / L"VivorinTestVictim.exe", root_ / L"x"})
        EXPECT_TRUE(fs::exists(file)) << file.string();
    ::SetEnvironmentVariableW(L"VIVORIN_TRAP", nullptr);
}

TEST(StartHidden, AMissingScriptDoesNotStart)
{
    // Neither the script nor its folder exists. The failure comes back as false, not as an
    // exception.
    EXPECT_FALSE(StartHidden(GetTempFolder() + L"VivorinTest_missing\\none.BAT"));
}

}  // namespace
