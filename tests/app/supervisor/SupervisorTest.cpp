// The supervisor without a window: its list (add, remove, move), its sections in a real INI file,
// the start order after a path change, applied plans against real processes, refusals, and the
// INI file changed by another program.
#include <gtest/gtest.h>
#include <windows.h>
#include <memory>
#include <string>
#include <vector>
#include "app/supervisor/Supervisor.h"
#include "app/watch/ProgramSections.h"
#include "settings/IniFile.h"
#include "support/Processes.h"
#include "support/Pump.h"
#include "support/TestFiles.h"

namespace {
const wchar_t kSupA[] = L"vivorin_sup_a.exe";
const wchar_t kSupB[] = L"vivorin_sup_b.exe";

TProgramSettings ProgramOf(const std::wstring& path, int delay = 600)
{
    TProgramSettings settings;
    settings.Path = path;
    settings.Delay = delay;
    // A window that closes when asked: a stop takes no Stop wait.
    settings.Arguments = L"window";
    settings.StopWait = 1;
    return settings;
}

void WriteKey(const std::wstring& ini, const wchar_t* section, const wchar_t* key, const std::wstring& value)
{
    ASSERT_TRUE(::WritePrivateProfileStringW(section, key, value.c_str(), ini.c_str()));
}

class SupervisorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        KillAllNamed(kSupA);
        KillAllNamed(kSupB);
        ini_ = scratch_ / L"settings.ini";
        supervisor_ = std::make_unique<TSupervisor>(ini_, L"frmTester", scratch_ / L"history.log");
        supervisor_->OnError = [this](const std::wstring& message) { errors_.push_back(message); };
        supervisor_->OnInfo = [this](const std::wstring& message) { infos_.push_back(message); };
        supervisor_->OnEvent = [this](const TSupervisorEvent& event) {
            static const wchar_t* const kinds[] = {L"added", L"removed", L"moved", L"changed"};
            if (event.Kind == TSupervisorEventKind::Changed) return;
            std::wstring text = std::wstring(kinds[static_cast<int>(event.Kind)]) + L" " + std::to_wstring(event.Index);
            if (event.Kind == TSupervisorEventKind::Moved) text += L" from " + std::to_wstring(event.From);
            events_.push_back(text);
        };
    }
    void TearDown() override
    {
        supervisor_.reset();
        KillAllNamed(kSupA);
        KillAllNamed(kSupB);
    }

    std::vector<std::wstring> Paths() const
    {
        std::vector<std::wstring> paths;
        for (const TProgramSettings& settings : supervisor_->Settings()) paths.push_back(settings.Path);
        return paths;
    }
    // The list as three programs: a, b, c under C:\Tools.
    void ThreePrograms()
    {
        supervisor_->Program(0).SetSettings(ProgramOf(L"C:\\Tools\\a.exe"));
        supervisor_->Add(ProgramOf(L"C:\\Tools\\b.exe"));
        supervisor_->Add(ProgramOf(L"C:\\Tools\\c.exe"));
        events_.clear();
    }

    TScratchFolder scratch_{L"vivorin_supervisor"};
    std::wstring ini_;
    std::unique_ptr<TSupervisor> supervisor_;
    std::vector<std::wstring> errors_;
    std::vector<std::wstring> infos_;
    std::vector<std::wstring> events_;
};

TEST_F(SupervisorTest, AddRemoveAndMoveKeepTheOrderAndTellTheirClients)
{
    ThreePrograms();
    ASSERT_EQ(Paths(), (std::vector<std::wstring>{L"C:\\Tools\\a.exe", L"C:\\Tools\\b.exe", L"C:\\Tools\\c.exe"}));

    supervisor_->Move(2, 0);
    EXPECT_EQ(Paths(), (std::vector<std::wstring>{L"C:\\Tools\\c.exe", L"C:\\Tools\\a.exe", L"C:\\Tools\\b.exe"}));
    EXPECT_TRUE(supervisor_->Remove(1));
    EXPECT_EQ(Paths(), (std::vector<std::wstring>{L"C:\\Tools\\c.exe", L"C:\\Tools\\b.exe"}));
    EXPECT_EQ(events_, (std::vector<std::wstring>{L"moved 0 from 2", L"removed 1"}));

    // The last one stays: Vivorin always watches one.
    EXPECT_TRUE(supervisor_->Remove(0));
    EXPECT_FALSE(supervisor_->Remove(0));
    EXPECT_EQ(supervisor_->Count(), 1u);
}

TEST_F(SupervisorTest, APathIsWatchedOnceWhateverItsCase)
{
    ThreePrograms();
    EXPECT_EQ(supervisor_->AddRefusal(L"c:\\TOOLS\\B.EXE"), L"C:\\Tools\\b.exe is watched already, row 2");
    EXPECT_EQ(supervisor_->AddRefusal(L"C:\\Tools\\d.exe"), L"");
}

// A program that stops being watched keeps running, and no program waits for it any more.
TEST_F(SupervisorTest, ARemovedProgramKeepsRunningAndNothingWaitsForIt)
{
    const std::wstring a = scratch_.CopyProgram(ProbeExe(), kSupA);
    supervisor_->Program(0).SetSettings(ProgramOf(a));
    TProgramSettings waits = ProgramOf(L"C:\\Tools\\waits.exe");
    waits.StartAfter = a;
    supervisor_->Add(waits);
    ASSERT_EQ(supervisor_->Program(0).RunNow(), L"");
    ASSERT_TRUE(PumpUntil([] { return CountProcessesNamed(kSupA) == 1; }, 5000));
    ASSERT_TRUE(supervisor_->Remove(0));
    PumpFor(200);
    EXPECT_EQ(CountProcessesNamed(kSupA), 1) << "the removed program was ended";
    EXPECT_EQ(supervisor_->Program(0).Settings().StartAfter, L"");
}

// "Start after" follows the program: its path changed, whatever waited for it waits for the new
// path. A "Start after" that names no program is logged once and does not wait.
TEST_F(SupervisorTest, StartAfterFollowsTheProgramAndOneNamingNoProgramIsLoggedOnce)
{
    ThreePrograms();
    for (size_t waiter : {1u, 2u}) {
        TProgramSettings settings = supervisor_->Program(waiter).Settings();
        settings.StartAfter = L"c:\\tools\\A.EXE";
        supervisor_->Program(waiter).SetSettings(settings);
    }
    // As a field is edited: emptied first, then the new path.
    TProgramSettings moved = supervisor_->Program(0).Settings();
    for (const wchar_t* path : {L"", L"D:\\New\\a2.exe"}) {
        moved.Path = path;
        supervisor_->Program(0).SetSettings(moved);
    }
    EXPECT_EQ(supervisor_->Program(1).Settings().StartAfter, L"D:\\New\\a2.exe");
    EXPECT_EQ(supervisor_->Program(2).Settings().StartAfter, L"D:\\New\\a2.exe");
    EXPECT_TRUE(errors_.empty());

    TProgramSettings lost = supervisor_->Program(1).Settings();
    lost.StartAfter = L"C:\\Gone\\nothing.exe";
    supervisor_->Program(1).SetSettings(lost);
    TProgramWatch& asking = supervisor_->Program(1);
    for (int look = 0; look < 3; ++look) {
        const TStartAfterFacts facts = asking.StartAfterFacts(lost.StartAfter);
        EXPECT_FALSE(facts.Listed);
        EXPECT_EQ(DecideStartAfter(facts), TStartAfterStep::Start);
    }
    EXPECT_EQ(errors_, std::vector<std::wstring>{L"b.exe - Start after: starting without waiting: no program C:\\Gone\\nothing.exe"});
}

// The file written the old way (the first program's keys in [frmTester], the others in
// [Program2] ...) is read whole, written back in the same sections, and read again the same.
TEST_F(SupervisorTest, TheSectionsRoundTripAndAFileOfTheOldWayIsRead)
{
    WriteKey(ini_, L"frmTester", L"Path", L"C:\\Tools\\first.exe");
    WriteKey(ini_, L"frmTester", L"spnDelay", L"30");
    WriteKey(ini_, L"frmTester", L"Left", L"120");  // the window's own key
    WriteKey(ini_, L"Program2", L"Path", L"C:\\Tools\\second.exe");
    WriteKey(ini_, L"Program2", L"chkRestart", L"1");
    WriteKey(ini_, L"Program3", L"Path", L"C:\\Tools\\third.exe");
    WriteKey(ini_, L"Program3", L"StartAfter", L"C:\\Tools\\first.exe");
    supervisor_->Load(TIniFile(ini_), TProgramSettings{});
    ASSERT_EQ(Paths(), (std::vector<std::wstring>{L"C:\\Tools\\first.exe", L"C:\\Tools\\second.exe", L"C:\\Tools\\third.exe"}));
    EXPECT_EQ(supervisor_->Program(0).Settings().Delay, 30);
    EXPECT_TRUE(supervisor_->Program(1).Settings().Restart);
    EXPECT_EQ(supervisor_->Program(2).Settings().StartAfter, L"C:\\Tools\\first.exe");

    supervisor_->Remove(1);
    supervisor_->Save();
    EXPECT_EQ(IniSectionKeys(ini_, L"Program3"), std::vector<std::wstring>{}) << "a section past the last program was kept";
    TSupervisor reread(ini_, L"frmTester", L"");
    reread.Load(TIniFile(ini_), TProgramSettings{});
    EXPECT_EQ(reread.Settings(), supervisor_->Settings());
    EXPECT_EQ(TIniFile(ini_).ReadInteger(L"frmTester", L"Left", 0), 120) << "the window's key was lost";
}

// A plan makes the list match it in its order: removed, continued (moved, changed), added.
TEST_F(SupervisorTest, APlanIsAppliedInItsOrderAndAnEmptyOneChangesNothing)
{
    ThreePrograms();
    TProgramSettings changedC = ProgramOf(L"C:\\Tools\\C.EXE", 7);
    const TApplyPlan plan = PlanApply(supervisor_->Settings(), {changedC, ProgramOf(L"C:\\Tools\\a.exe"), ProgramOf(L"C:\\Tools\\d.exe")});
    ASSERT_EQ(plan.Removed, std::vector<size_t>{1});
    const TProgramWatch* a = &supervisor_->Program(0);
    const TProgramWatch* c = &supervisor_->Program(2);
    supervisor_->Apply(plan, false);
    ASSERT_EQ(Paths(), (std::vector<std::wstring>{L"C:\\Tools\\C.EXE", L"C:\\Tools\\a.exe", L"C:\\Tools\\d.exe"}));
    EXPECT_EQ(&supervisor_->Program(0), c) << "a continued program was made anew";
    EXPECT_EQ(&supervisor_->Program(1), a);
    EXPECT_EQ(supervisor_->Program(0).Settings().Delay, 7);
    EXPECT_EQ(events_, (std::vector<std::wstring>{L"removed 1", L"moved 0 from 1", L"added 2"}));

    events_.clear();
    supervisor_->Apply(PlanApply(supervisor_->Settings(), supervisor_->Settings()), false);
    EXPECT_TRUE(events_.empty());
    EXPECT_EQ(supervisor_->Program(0).Settings().Delay, 7);
}

// A change of how a running program starts waits for its next start, unless the restart is asked.
TEST_F(SupervisorTest, AChangedStartRestartsARunningProgramOnlyWhenAsked)
{
    const std::wstring a = scratch_.CopyProgram(ProbeExe(), kSupA);
    supervisor_->Program(0).SetSettings(ProgramOf(a));
    ASSERT_EQ(supervisor_->Program(0).RunNow(), L"");
    ASSERT_TRUE(PumpUntil([] { return CountProcessesNamed(kSupA) == 1; }, 5000));
    const unsigned long first = ProcessIdsNamed(kSupA)[0];

    TProgramSettings other = ProgramOf(a);
    other.Arguments = L"window again";
    TApplyPlan plan;
    plan.Programs.push_back({other, 0, true, true});
    plan.Lines.push_back(L"changed vivorin_sup_a.exe: arguments");
    supervisor_->Apply(plan, false);
    EXPECT_EQ(supervisor_->Program(0).Settings().Arguments, L"window again");
    PumpFor(300);
    ASSERT_EQ(ProcessIdsNamed(kSupA), std::vector<unsigned long>{first}) << "restarted without being asked";

    other.Arguments = L"window once more";
    plan.Programs[0].Settings = other;
    supervisor_->Apply(plan, true);
    EXPECT_TRUE(PumpUntil([&] {
        const auto ids = ProcessIdsNamed(kSupA);
        return ids.size() == 1 && ids[0] != first && supervisor_->Program(0).Life() == TLife::Running;
    }, 10000)) << "not restarted";
}

// Another program changes the file: its programs are applied, one log row a change. A change
// of other keys (a window's place) is no change of the programs.
TEST_F(SupervisorTest, TheFileChangedFromOutsideIsAppliedAndASaveKeepsThatChange)
{
    WriteKey(ini_, L"frmTester", L"Path", L"C:\\Tools\\first.exe");
    supervisor_->Load(TIniFile(ini_), TProgramSettings{});
    EXPECT_FALSE(supervisor_->LookAtFile());

    WriteKey(ini_, L"frmLog", L"Left", L"300");
    EXPECT_FALSE(supervisor_->LookAtFile());
    EXPECT_TRUE(infos_.empty());

    WriteKey(ini_, L"frmTester", L"spnDelay", L"4");
    WriteKey(ini_, L"Program2", L"Path", L"C:\\Tools\\second.exe");
    EXPECT_TRUE(supervisor_->LookAtFile());
    EXPECT_EQ(Paths(), (std::vector<std::wstring>{L"C:\\Tools\\first.exe", L"C:\\Tools\\second.exe"}));
    EXPECT_EQ(supervisor_->Program(0).Settings().Delay, 4);
    ASSERT_EQ(infos_.size(), 2u);
    EXPECT_EQ(infos_[1], L"The settings file changed: added second.exe");

    // Changed again from outside, then a change of Vivorin's own is saved: both are in the file.
    WriteKey(ini_, L"Program3", L"Path", L"C:\\Tools\\third.exe");
    TProgramSettings mine = supervisor_->Program(0).Settings();
    mine.Restart = true;
    supervisor_->Program(0).SetSettings(mine);
    supervisor_->Save();
    const TIniFile file(ini_);
    EXPECT_EQ(file.ReadString(L"Program3", L"Path", L""), L"C:\\Tools\\third.exe") << "the outside change was overwritten";
    EXPECT_EQ(file.ReadInteger(L"frmTester", L"chkRestart", 0), 1);
    EXPECT_EQ(supervisor_->Count(), 3u);

    // A file that names one path twice is not applied; one without programs neither.
    WriteKey(ini_, L"Program2", L"Path", L"c:\\tools\\THIRD.exe");
    EXPECT_FALSE(supervisor_->LookAtFile());
    EXPECT_EQ(supervisor_->Count(), 3u);
    EXPECT_EQ(errors_.back(), L"The settings file changed, and is not applied: C:\\Tools\\third.exe is in it twice.");
    ::DeleteFileW(ini_.c_str());
    EXPECT_FALSE(supervisor_->LookAtFile());
    EXPECT_EQ(supervisor_->Count(), 3u);
}
}  // namespace
