// The programs as a file: every option leaves by export and comes back by reading, a person's
// edit is read strictly (each refusal names its key and program), and changes read as lines.
#include <gtest/gtest.h>
#include <functional>
#include <string>
#include <vector>
#include "app/supervisor/ProgramFile.h"
#include "ui/Unicode.h"

namespace {
// Drives ExportPrograms and ReadProgramFile against each other and against hand-written JSON,
// comparing whole settings with == so that a field nobody looked at still counts. A table of
// one-field changes feeds the round trip: settings go out as text, come back as programs, and the
// difference from the unchanged settings must name just that field. The refusal test works the
// other way, from a faulty text to an exact message and an empty list. The last test uses no JSON
// file and compares settings directly through OptionChanges and StartOptionsChanged. The tests
// share only constant data, so they may run in any order.
struct TOptionCase {
    const char* Name;  // the option's name in the file
    // Must alter one option and no other, because the round trip expects exactly one reported
    // change for each case.
    std::function<void(TProgramSettings&)> Change;
};

// Each option set to a value that is not its default, one at a time.
const std::vector<TOptionCase>& OptionCases()
{
    // Built once, on the first call, so the returned reference stays valid for the whole run.
    // Where a range has an end the value may sit on it: 300 is the largest stopWait the reader
    // accepts. Environment holds its pairs as one text separated by tabs, and its last pair has an
    // empty value, which must survive too.
    static const std::vector<TOptionCase> cases = {
        {"path", [](TProgramSettings& s) { s.Path = L"C:\\Tools\\other.exe"; }},
        {"arguments", [](TProgramSettings& s) { s.Arguments = L"--port 80 \"a b\""; }},
        {"startIn", [](TProgramSettings& s) { s.StartIn = L"D:\\work"; }},
        {"delay", [](TProgramSettings& s) { s.Delay = 7; }},
        {"startAtLogon", [](TProgramSettings& s) { s.StartAtBoot = true; }},
        {"restartOnCrash", [](TProgramSettings& s) { s.Restart = true; }},
        {"asAdmin", [](TProgramSettings& s) { s.AsAdmin = true; }},
        {"backoff", [](TProgramSettings& s) { s.Backoff = false; }},
        {"hangCheck", [](TProgramSettings& s) { s.Hung = true; }},
        {"stopWait", [](TProgramSettings& s) { s.StopWait = 300; }},
        {"leaveClosedOnCleanExit", [](TProgramSettings& s) { s.CleanExit = true; }},
        {"memoryLimitMB", [](TProgramSettings& s) { s.MemLimit = 512; }},
        {"notify", [](TProgramSettings& s) { s.Notify = true; }},
        {"window", [](TProgramSettings& s) { s.Window = 2; }},
        {"priority", [](TProgramSettings& s) { s.Priority = 3; }},
        {"environment", [](TProgramSettings& s) { s.Environment = L"PORT=80\tPATH=%PATH%;C:\\x\tEMPTY="; }},
        {"capture", [](TProgramSettings& s) { s.Capture = true; }},
        {"outputFile", [](TProgramSettings& s) { s.OutputPath = L"C:\\logs\\a \u00e9.log"; }},
        {"stamp", [](TProgramSettings& s) { s.Stamp = false; }},
        {"rollSizeMB", [](TProgramSettings& s) { s.OutputMB = 4096; }},
        {"keepFiles", [](TProgramSettings& s) { s.OutputKeep = 0; }},
        {"healthCheck", [](TProgramSettings& s) { s.Probe = 2; }},
        {"healthTarget", [](TProgramSettings& s) { s.ProbeTarget = L"http://127.0.0.1:8080/health"; }},
        {"healthEvery", [](TProgramSettings& s) { s.ProbeEvery = 86400; }},
        {"healthTimeout", [](TProgramSettings& s) { s.ProbeTimeout = 9; }},
        {"healthFailures", [](TProgramSettings& s) { s.ProbeFails = 1; }},
        {"healthGrace", [](TProgramSettings& s) { s.ProbeGrace = 0; }},
        {"restartDaily", [](TProgramSettings& s) { s.RestartAt = L"03:30"; }},
        {"restartEveryHours", [](TProgramSettings& s) { s.RestartEvery = 8760; }},
        {"startAfter", [](TProgramSettings& s) { s.StartAfter = L"C:\\Tools\\db.exe"; }},
        {"startAfterWait", [](TProgramSettings& s) { s.StartAfterWait = 1; }},
    };
    return cases;
}

// All options but the path keep their defaults, so a test states only what it changes.
TProgramSettings Program(const wchar_t* path)
{
    TProgramSettings settings;
    settings.Path = path;
    return settings;
}

// One program's object with `members` in place of the defaults, as a person writes the file.
std::string FileOf(const std::string& members)
{
    // The backslashes are escaped twice, once for C++ and once for JSON, so the path read is
    // C:\a\target.exe. Members "\"delay\": 7" give [{"path": "C:\\a\\target.exe", "delay": 7}];
    // empty members add no comma, which would make the JSON invalid.
    return "[{\"path\": \"C:\\\\a\\\\target.exe\"" + (members.empty() ? "" : ", " + members) + "}]";
}
}  // namespace

TEST(ProgramFileTest, EveryOptionSurvivesExportAndReadAndNamesItsChange)
{
    // This path, that of `first` and the one set by the "path" case all differ, since a file
    // naming one path twice is refused.
    const TProgramSettings base = Program(L"C:\\Tools\\target.exe");
    const TProgramSettings first = Program(L"C:\\Tools\\first.exe");
    size_t optionCount = 0;
    for (const TOptionCase& option : OptionCases()) {
        SCOPED_TRACE(option.Name);
        TProgramSettings changed = base;
        option.Change(changed);
        // A value equal to the default would come back right even if the export dropped the
        // option, so such a case would prove nothing.
        ASSERT_FALSE(changed == base) << "the case changes nothing";
        // The default program goes first, which also shows that the order is kept and that the
        // changed value does not land in its neighbour.
        const std::string text = ExportPrograms({first, changed});
        // Checks the spelling of the key only: options at their defaults are written too, so
        // `first` alone could satisfy it. The value is proved by the comparison after reading.
        EXPECT_NE(text.find("\"" + std::string(option.Name) + "\": "), std::string::npos) << text;
        const TProgramFile read = ReadProgramFile(text);
        ASSERT_EQ(read.Error, L"") << text;
        // An ASSERT leaves the test at once, which keeps the indexing below within the list.
        ASSERT_EQ(read.Programs.size(), 2u);
        EXPECT_TRUE(read.Programs[0] == first);
        EXPECT_TRUE(read.Programs[1] == changed);
        const std::vector<std::wstring> changes = OptionChanges(base, changed);
        ASSERT_EQ(changes.size(), 1u);
        // A change reads as name, space, values: "delay 10 -> 7" is cut at its first space to
        // "delay", which must equal the key in the file.
        EXPECT_EQ(changes[0].substr(0, changes[0].find(L' ')), Utf16FromUtf8(option.Name));
        ++optionCount;
    }
    // Every field of TProgramSettings has a case: one more field makes the struct larger and
    // this count (and its name in the file) must follow.
    EXPECT_EQ(optionCount, 31u);
}

TEST(ProgramFileTest, TheExportIsAPersonsFileOneKeyALine)
{
    TProgramSettings settings = Program(L"C:\\a\\target.exe");
    settings.Environment = L"A=1\tB=two";
    const std::string text = ExportPrograms({settings});
    // Options at their defaults are written as well, here the empty arguments, so the file shows a
    // person every key that can be edited.
    EXPECT_TRUE(text.starts_with("[\n  {\n    \"path\": \"C:\\\\a\\\\target.exe\",\n    \"arguments\": \"\",\n")) << text;
    // The last key carries no comma, and the text ends with a line break.
    EXPECT_TRUE(text.ends_with("    \"startAfterWait\": 60\n  }\n]\n")) << text;
    EXPECT_NE(text.find("    \"delay\": 10,\n"), std::string::npos);
    EXPECT_NE(text.find("    \"restartOnCrash\": false,\n"), std::string::npos);
    EXPECT_NE(text.find("    \"window\": \"normal\",\n"), std::string::npos);
    EXPECT_NE(text.find("    \"priority\": \"normal\",\n"), std::string::npos);
    EXPECT_NE(text.find("    \"healthCheck\": \"none\",\n"), std::string::npos);
    // The tab-separated pairs become a nested object, one variable a line, indented one level
    // deeper.
    EXPECT_NE(text.find("    \"environment\": {\n      \"A\": \"1\",\n      \"B\": \"two\"\n    },\n"), std::string::npos);
    EXPECT_EQ(ExportPrograms({}), "[]\n");
}

TEST(ProgramFileTest, KeysLeftOutTakeTheirDefaultsAndAMarkOfUtf8IsSkipped)
{
    const TProgramFile read = ReadProgramFile("\xEF\xBB\xBF" + FileOf("\"delay\": 7, \"window\": \"hidden\""));
    ASSERT_EQ(read.Error, L"");
    ASSERT_EQ(read.Programs.size(), 1u);
    // Starting from the defaults makes the comparison cover every key the text leaves out.
    TProgramSettings expected = Program(L"C:\\a\\target.exe");
    expected.Delay = 7;
    expected.Window = 2;
    EXPECT_TRUE(read.Programs[0] == expected);
    // An empty array is a valid file, so an empty list alone does not mean a refusal; Error tells
    // the two apart.
    EXPECT_TRUE(ReadProgramFile("[]").Programs.empty());
    EXPECT_EQ(ReadProgramFile("[]").Error, L"");
}

TEST(ProgramFileTest, AFileThatDoesNotFitIsRefusedNamingTheKeyAndTheProgram)
{
    // Messages are compared whole, so their wording is fixed here. Programs count from 1, and the
    // file name in brackets comes from the path, so it is missing where no path could be read.
    // Numbers are tried just outside the range (0, 301), far outside (1e12) and as a fraction
    // (1.5).
    const struct {
        std::string File;
        const wchar_t* Error;
    } cases[] = {
        {"[{\"path\": ", L"The file is not valid JSON (UTF-8)."},
        {"{\"path\": \"a.exe\"}", L"The file must hold a JSON array of programs."},
        {"[\"a.exe\"]", L"program 1 is not a JSON object."},
        {FileOf("\"dely\": 7"), L"program 1 (target.exe): unknown key \"dely\"."},
        {FileOf("\"delay\": \"7\""), L"program 1 (target.exe): \"delay\" must be a whole number from 1 to 1000000."},
        {FileOf("\"delay\": 0"), L"program 1 (target.exe): \"delay\" must be a whole number from 1 to 1000000."},
        {FileOf("\"delay\": 1.5"), L"program 1 (target.exe): \"delay\" must be a whole number from 1 to 1000000."},
        {FileOf("\"delay\": 1e12"), L"program 1 (target.exe): \"delay\" must be a whole number from 1 to 1000000."},
        {FileOf("\"stopWait\": 301"), L"program 1 (target.exe): \"stopWait\" must be a whole number from 1 to 300."},
        {FileOf("\"healthFailures\": 0"),
         L"program 1 (target.exe): \"healthFailures\" must be a whole number from 1 to 100."},
        {FileOf("\"restartOnCrash\": 1"), L"program 1 (target.exe): \"restartOnCrash\" must be true or false."},
        {FileOf("\"arguments\": null"), L"program 1 (target.exe): \"arguments\" must be a text."},
        {FileOf("\"window\": \"maximised\""),
         L"program 1 (target.exe): \"window\" must be \"normal\", \"minimised\" or \"hidden\"."},
        {FileOf("\"healthCheck\": 1"),
         L"program 1 (target.exe): \"healthCheck\" must be \"none\", \"tcp\", \"http\" or \"heartbeat\"."},
        {FileOf("\"restartDaily\": \"25:00\""),
         L"program 1 (target.exe): \"restartDaily\" must be a time \"HH:MM\" (00:00 to 23:59), or \"\" for none."},
        {FileOf("\"environment\": \"A=1\""),
         L"program 1 (target.exe): \"environment\" must be an object of names and texts."},
        {FileOf("\"environment\": {\"A\": 1}"),
         L"program 1 (target.exe): \"environment\": the value of \"A\" must be a text."},
        {FileOf("\"environment\": {\"A=B\": \"1\"}"),
         L"program 1 (target.exe): \"environment\": \"A=B\" is not a variable's name."},
        {FileOf("\"environment\": {\"A\": \"1\\n2\"}"),
         L"program 1 (target.exe): \"environment\": the value of \"A\" holds a tab or a line break."},
        {"[{\"delay\": 7}]", L"program 1 has no \"path\"."},
        {"[{\"path\": \"C:\\\\A\\\\one.exe\"}, {\"path\": \"c:\\\\a\\\\ONE.exe\"}]",
         L"programs 1 and 2 have the same path c:\\a\\ONE.exe."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.File);
        const TProgramFile read = ReadProgramFile(c.File);
        EXPECT_EQ(read.Error, c.Error);
        // A refusal returns nothing, not even the good part: in the last case each program is
        // valid by itself, and only the pair is at fault.
        EXPECT_TRUE(read.Programs.empty());
    }
}

TEST(ProgramFileTest, ChangesAreNamedAsTheFileNamesThemWithTextsQuoted)
{
    TProgramSettings from = Program(L"C:\\a\\target.exe");
    TProgramSettings to = from;
    to.Delay = 7;
    to.Arguments = L"-v";
    to.Priority = 4;
    to.Environment = L"A=1";
    // The lines follow the order of the options, not of the assignments: arguments comes before
    // delay although Delay was set first. Numbers stand bare, and priority 4 is shown by its name.
    EXPECT_EQ(OptionChanges(from, to), (std::vector<std::wstring>{L"arguments \"\" -> \"-v\"", L"delay 10 -> 7",
                                                                  L"priority \"normal\" -> \"high\"",
                                                                  L"environment {} -> {\"A\":\"1\"}"}));
    EXPECT_TRUE(StartOptionsChanged(from, to));
    // Blank and nameless lines set nothing: the same environment, no change of how it starts.
    TProgramSettings same = to;
    // Splits at the tabs into "A=1", an empty line and "=x"; only the first names a variable, so
    // this equals "A=1" although the texts differ.
    same.Environment = L"A=1\t\t=x";
    EXPECT_TRUE(OptionChanges(same, to).empty());
    EXPECT_FALSE(StartOptionsChanged(same, to));
    // A new delay is a change of the options but not of how the program is started.
    to.Delay = 8;
    EXPECT_FALSE(StartOptionsChanged(same, to));
}
