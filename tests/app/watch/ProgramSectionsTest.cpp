// The programs' sections of the INI file, written to a real file and read back: every key holds
// its own field, and reading stops where the numbers do.
#include <gtest/gtest.h>
#include <windows.h>
#include <functional>
#include <string>
#include <vector>
#include "app/watch/ProgramSections.h"
#include "support/TestFiles.h"

namespace {
// A key's text as Windows' own INI reader finds it, not through the code under test.
std::wstring KeyText(const std::wstring& ini, const std::wstring& section, const std::wstring& key)
{
    wchar_t value[512] = {};
    ::GetPrivateProfileStringW(section.c_str(), key.c_str(), L"(absent)", value, 512, ini.c_str());
    return value;
}

// A new file holding `programs`, saved once as the window saves them.
void WriteNewFile(const std::wstring& ini, const std::vector<TProgramSettings>& programs)
{
    ::DeleteFileW(ini.c_str());
    TIniFile file(ini);
    TIniUpdateScope update(file);
    WritePrograms(file, L"frmTester", programs);
    update.Commit();
}

// One field changed from the defaults at a time, to a value no other key holds: a key written
// from or read into another field shows as a wrong text in the file or a wrong program read back.
TEST(ProgramSections, EveryKeyComesBackAsItsOwnValue)
{
    struct TKeyCase {
        const wchar_t* Key;
        std::function<void(TProgramSettings&)> Change;
        std::wstring Text;  // what the file holds
    };
    const TKeyCase cases[] = {
        {L"Path", [](TProgramSettings& s) { s.Path = L"C:\\Tools\\own.exe"; }, L"C:\\Tools\\own.exe"},
        {L"edtArguments", [](TProgramSettings& s) { s.Arguments = L"-x \"a b\""; }, L"-x \"a b\""},
        {L"pathStartIn", [](TProgramSettings& s) { s.StartIn = L"D:\\work"; }, L"D:\\work"},
        {L"spnDelay", [](TProgramSettings& s) { s.Delay = 7; }, L"7"},
        {L"chkAutoStart", [](TProgramSettings& s) { s.StartAtBoot = true; }, L"1"},
        {L"chkRestart", [](TProgramSettings& s) { s.Restart = true; }, L"1"},
        {L"chkAsAdmin", [](TProgramSettings& s) { s.AsAdmin = true; }, L"1"},
        {L"chkBackoff", [](TProgramSettings& s) { s.Backoff = false; }, L"0"},
        {L"chkHung", [](TProgramSettings& s) { s.Hung = true; }, L"1"},
        {L"spnStopWait", [](TProgramSettings& s) { s.StopWait = 11; }, L"11"},
        {L"chkCleanExit", [](TProgramSettings& s) { s.CleanExit = true; }, L"1"},
        {L"spnMemLimit", [](TProgramSettings& s) { s.MemLimit = 13; }, L"13"},
        {L"chkNotify", [](TProgramSettings& s) { s.Notify = true; }, L"1"},
        {L"cmbWindow", [](TProgramSettings& s) { s.Window = 2; }, L"2"},
        {L"cmbPriority", [](TProgramSettings& s) { s.Priority = 0; }, L"0"},
        {L"edtEnvironment", [](TProgramSettings& s) { s.Environment = L"A=1\tPATH=C:\\t;%PATH%"; },
         L"A=1\tPATH=C:\\t;%PATH%"},
        {L"chkCapture", [](TProgramSettings& s) { s.Capture = true; }, L"1"},
        {L"pathOutput", [](TProgramSettings& s) { s.OutputPath = L"D:\\logs\\srv.log"; }, L"D:\\logs\\srv.log"},
        {L"chkStamp", [](TProgramSettings& s) { s.Stamp = false; }, L"0"},
        {L"spnOutputMB", [](TProgramSettings& s) { s.OutputMB = 4096; }, L"4096"},
        {L"spnOutputKeep", [](TProgramSettings& s) { s.OutputKeep = 0; }, L"0"},
        {L"cmbProbe", [](TProgramSettings& s) { s.Probe = 2; }, L"2"},
        {L"edtProbe", [](TProgramSettings& s) { s.ProbeTarget = L"http://127.0.0.1:8080/"; }, L"http://127.0.0.1:8080/"},
        {L"spnProbeEvery", [](TProgramSettings& s) { s.ProbeEvery = 17; }, L"17"},
        {L"spnProbeTimeout", [](TProgramSettings& s) { s.ProbeTimeout = 19; }, L"19"},
        {L"spnProbeFails", [](TProgramSettings& s) { s.ProbeFails = 23; }, L"23"},
        {L"spnProbeGrace", [](TProgramSettings& s) { s.ProbeGrace = 0; }, L"0"},
        {L"edtRestartAt", [](TProgramSettings& s) { s.RestartAt = L"03:30"; }, L"03:30"},
        {L"spnRestartEvery", [](TProgramSettings& s) { s.RestartEvery = 29; }, L"29"},
        {L"StartAfter", [](TProgramSettings& s) { s.StartAfter = L"C:\\Tools\\db.exe"; }, L"C:\\Tools\\db.exe"},
        {L"spnStartAfterWait", [](TProgramSettings& s) { s.StartAfterWait = 31; }, L"31"},
    };
    TScratchFolder scratch(L"vivorin_sections");
    const std::wstring ini = scratch / L"Programs.ini";
    for (const TKeyCase& c : cases) {
        SCOPED_TRACE(testing::Message() << testing::PrintToString(std::wstring(c.Key)));
        TProgramSettings changed;
        c.Change(changed);
        ASSERT_NE(changed, TProgramSettings{});
        // As the second program in its section, and as the first in the window's.
        WriteNewFile(ini, {TProgramSettings{}, changed});
        EXPECT_EQ(KeyText(ini, L"Program2", c.Key), c.Text);
        const std::vector<TProgramSettings> further = ReadFurtherPrograms(TIniFile(ini));
        ASSERT_EQ(further.size(), 1u);
        EXPECT_EQ(further[0], changed);

        WriteNewFile(ini, {changed});
        EXPECT_EQ(KeyText(ini, L"frmTester", c.Key), c.Text);
        EXPECT_EQ(ReadProgram(TIniFile(ini), L"frmTester"), changed);
    }
}

// A value outside its field's limits, or a daily time that is no HH:MM, reads the default.
TEST(ProgramSections, ValuesOutsideTheirLimitsAreNotUsed)
{
    TScratchFolder scratch(L"vivorin_sections_limits");
    const std::wstring ini = scratch / L"Programs.ini";
    const std::pair<const wchar_t*, const wchar_t*> keys[] = {
        {L"cmbProbe", L"4"},           {L"spnProbeEvery", L"0"},    {L"spnProbeTimeout", L"3601"},
        {L"spnProbeFails", L"101"},    {L"spnProbeGrace", L"-1"},   {L"edtRestartAt", L"25:00"},
        {L"spnRestartEvery", L"8761"}, {L"spnStartAfterWait", L"0"},
    };
    for (const auto& [key, value] : keys) ::WritePrivateProfileStringW(L"Program2", key, value, ini.c_str());
    const std::vector<TProgramSettings> read = ReadFurtherPrograms(TIniFile(ini));
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read[0], TProgramSettings{});
}

// The keys after chkNotify come in their order; a value outside a field's limits reads
// as its default, as a file without the keys does.
TEST(ProgramSections, TheProcessAndOutputKeysFollowInOrderAndRefuseValuesOutsideTheirLimits)
{
    TScratchFolder scratch(L"vivorin_sections");
    const std::wstring ini = scratch / L"Programs.ini";
    WriteNewFile(ini, {TProgramSettings{}});
    const std::vector<std::wstring> keys = IniSectionKeys(ini, L"frmTester");
    const std::vector<std::wstring> tail = {L"chkNotify", L"cmbWindow", L"cmbPriority", L"edtEnvironment",
                                            L"chkCapture", L"pathOutput", L"chkStamp", L"spnOutputMB",
                                            L"spnOutputKeep", L"cmbProbe", L"edtProbe", L"spnProbeEvery",
                                            L"spnProbeTimeout", L"spnProbeFails", L"spnProbeGrace", L"edtRestartAt",
                                            L"spnRestartEvery", L"StartAfter", L"spnStartAfterWait"};
    ASSERT_GE(keys.size(), tail.size());
    EXPECT_EQ(std::vector<std::wstring>(keys.end() - static_cast<std::ptrdiff_t>(tail.size()), keys.end()), tail);
    for (const auto& [key, text] : {std::pair{L"cmbWindow", L"3"}, {L"cmbPriority", L"5"}, {L"cmbPriority", L"-1"},
                                    {L"spnOutputMB", L"0"}, {L"spnOutputMB", L"4097"}, {L"spnOutputKeep", L"101"}}) {
        ::DeleteFileW(ini.c_str());
        ASSERT_TRUE(::WritePrivateProfileStringW(L"frmTester", key, text, ini.c_str()));
        EXPECT_EQ(ReadProgram(TIniFile(ini), L"frmTester"), TProgramSettings{}) << testing::PrintToString(std::wstring(key));
    }
}

// [Program2] and [Program4] without [Program3]: the first program and the second, no more.
TEST(ProgramSections, ReadingStopsAtTheFirstMissingNumber)
{
    TScratchFolder scratch(L"vivorin_sections");
    const std::wstring ini = scratch / L"Programs.ini";
    for (const auto& [section, path] : {std::pair{L"frmTester", L"C:\\one.exe"}, {L"Program2", L"C:\\two.exe"},
                                        {L"Program4", L"C:\\four.exe"}})
        ASSERT_TRUE(::WritePrivateProfileStringW(section, L"Path", path, ini.c_str()));
    const std::vector<TProgramSettings> further = ReadFurtherPrograms(TIniFile(ini));
    ASSERT_EQ(further.size(), 1u);
    EXPECT_EQ(further[0].Path, L"C:\\two.exe");
}
// The whole list: none from a file whose main section names no program; a missing key of the
// first program takes what the caller gives (the window's fields), a present one the file's.
TEST(ProgramSections, TheWholeListNeedsAFirstProgramAndItsMissingKeysTakeTheGivenDefaults)
{
    TScratchFolder scratch(L"vivorin_sections");
    const std::wstring ini = scratch / L"Programs.ini";
    ASSERT_TRUE(::WritePrivateProfileStringW(L"frmTester", L"Left", L"10", ini.c_str()));
    ASSERT_TRUE(::WritePrivateProfileStringW(L"Program2", L"Path", L"C:\\two.exe", ini.c_str()));
    EXPECT_TRUE(ReadPrograms(TIniFile(ini), L"frmTester").empty());

    ASSERT_TRUE(::WritePrivateProfileStringW(L"frmTester", L"Path", L"C:\\one.exe", ini.c_str()));
    ASSERT_TRUE(::WritePrivateProfileStringW(L"frmTester", L"spnDelay", L"0", ini.c_str()));  // outside its limits
    const std::vector<TProgramSettings> programs = ReadPrograms(TIniFile(ini), L"frmTester");
    ASSERT_EQ(programs.size(), 2u);
    EXPECT_EQ(programs[0].Path, L"C:\\one.exe");
    EXPECT_EQ(programs[1].Path, L"C:\\two.exe");

    TProgramSettings fields;
    fields.Path = L"C:\\field.exe";
    fields.Delay = 25;
    fields.Restart = true;
    const TProgramSettings first = ReadProgram(TIniFile(ini), L"frmTester", fields);
    EXPECT_EQ(first.Path, L"C:\\one.exe");
    EXPECT_EQ(first.Delay, 25);
    EXPECT_TRUE(first.Restart);
}
}  // namespace

// A program's long texts come back whole through the file (a long environment, arguments, check
// target), not cut where the profile functions cut: the next save must not write a shortened one.
TEST(ProgramSections, LongTextsComeBackWhole)
{
    TScratchFolder scratch(L"vivorin_sections_long");
    const std::wstring ini = scratch / L"long.ini";
    TProgramSettings settings;
    settings.Path = L"C:\\Tools\\server.exe";
    settings.Arguments = std::wstring(40000, L'a');
    settings.Environment = L"LONG=" + std::wstring(30000, L'b') + L"\tOTHER=" + std::wstring(9000, L'c');
    settings.ProbeTarget = L"http://127.0.0.1/" + std::wstring(5000, L'd');
    WriteNewFile(ini, {TProgramSettings{}, settings});
    EXPECT_EQ(ReadProgram(TIniFile(ini), L"Program2"), settings);
}
