// A program's life: every state against every event, what it moves to and what it starts, and
// the restart's look at the end of its stop.
#include <gtest/gtest.h>
#include <functional>
#include <string>
#include <vector>
#include "app/watch/LifeRules.h"

namespace {
const wchar_t kName[] = L"notepad.exe";

const char* LifeName(TLife life)
{
    switch (life) {
    case TLife::NotRunning: return "NotRunning";
    case TLife::Starting: return "Starting";
    case TLife::Running: return "Running";
    case TLife::Stopping: return "Stopping";
    case TLife::Held: return "Held";
    }
    return "?";
}

// An end of the latest start from the current path, with the restart option letting it start.
TEndFacts LatestEnd(bool exitCodeZero)
{
    TEndFacts end;
    end.Latest = true;
    end.SamePath = true;
    end.ExitCodeZero = exitCodeZero;
    end.CleanExitHolds = true;
    end.RestartAtOnce = true;
    return end;
}

// A check of a watched program found not running, with the back-off letting a start come.
TLifeFacts DueCheck()
{
    TLifeFacts facts;
    facts.Watched = true;
    return facts;
}

struct TEvent {
    const char* Name;
    std::function<TStep(TLife)> Apply;
};

const std::vector<TEvent>& Events()
{
    static const std::vector<TEvent> events = {
        {"Run now", [](TLife now) { return OnRunNow(now, {}, kName); }},
        {"tick", [](TLife now) { return OnTick(now, DueCheck()); }},
        {"end 0", [](TLife now) { return OnEnded(now, LatestEnd(true)); }},
        {"end 3", [](TLife now) { return OnEnded(now, LatestEnd(false)); }},
        {"stop", [](TLife now) { return OnStopAsked(now, true, kName); }},
        {"restart", [](TLife now) { return OnRestartAsked(now); }},
        {"log-off tick", [](TLife now) {
             TLifeFacts facts = DueCheck();
             facts.SessionEnding = true;
             return OnTick(now, facts);
         }},
        {"log-off end", [](TLife now) {
             TEndFacts end = LatestEnd(false);
             end.SessionEnding = true;
             return OnEnded(now, end);
         }},
        {"restart ticked", [](TLife now) { return OnRestartTicked(now); }},
    };
    return events;
}

// What one event in one state leads to: the next state, and S (start), X (stop), R (refused),
// H/T (the stop's follow-up becomes Hold/Restart), "." for nothing more.
std::string Outcome(const TStep& step)
{
    std::string text = LifeName(step.Next);
    std::string marks;
    if (step.Start) marks += "S";
    if (step.Stop) marks += "X";
    if (!step.Refusal.empty()) marks += "R";
    if (step.After) marks += *step.After == TAfterStop::Hold ? "H" : "T";
    return text + " " + (marks.empty() ? "." : marks);
}

TEST(LifeRules, EachStateAgainstEachEvent)
{
    // Columns in the order of Events().
    const std::vector<std::pair<TLife, std::vector<std::string>>> table = {
        {TLife::NotRunning,
         {"Starting S", "Starting S", "Held .", "Starting S", "Stopping XH", "NotRunning .", "NotRunning .",
          "NotRunning .", "NotRunning ."}},
        {TLife::Starting,
         {"Starting .", "Starting .", "Starting .", "Starting .", "Starting R", "Starting .", "Starting .",
          "Starting .", "Starting ."}},
        {TLife::Running,
         {"Starting S", "Starting S", "Held .", "Starting S", "Stopping XH", "Stopping XT", "NotRunning .",
          "NotRunning .", "Running ."}},
        // A stop under way: nothing starts, a Run now is refused, a Stop turns a restart into a hold.
        {TLife::Stopping,
         {"Stopping R", "Stopping .", "Stopping .", "Stopping .", "Stopping H", "Stopping .", "Stopping .",
          "Stopping .", "Stopping ."}},
        {TLife::Held,
         {"Starting S", "Held .", "Held .", "Held .", "Stopping XH", "Held .", "Held .", "Held .",
          "NotRunning ."}},
    };
    for (const auto& [state, expected] : table) {
        ASSERT_EQ(expected.size(), Events().size());
        for (size_t i = 0; i < expected.size(); ++i)
            EXPECT_EQ(Outcome(Events()[i].Apply(state)), expected[i]) << LifeName(state) << " / " << Events()[i].Name;
    }
}

// Whatever the state, nothing starts a second copy of a program that runs.
TEST(LifeRules, NothingStartsWhileACopyRuns)
{
    TLifeFacts runs = DueCheck();
    runs.Runs = true;
    TEndFacts endWithOthers = LatestEnd(false);
    endWithOthers.OthersRun = true;
    TStopFacts stopWithOthers;
    stopWithOthers.Runs = true;
    for (const TLife state : {TLife::NotRunning, TLife::Starting, TLife::Running, TLife::Stopping, TLife::Held}) {
        SCOPED_TRACE(LifeName(state));
        EXPECT_FALSE(OnRunNow(state, runs, kName).Start);
        EXPECT_FALSE(OnTick(state, runs).Start);
        EXPECT_FALSE(OnEnded(state, endWithOthers).Start);
    }
    EXPECT_FALSE(OnStopDone(TAfterStop::Restart, stopWithOthers).Start);
    // Found running, a Run now is told so; a hold ends, since the user wants it running.
    const TStep held = OnRunNow(TLife::Held, runs, kName);
    EXPECT_EQ(held.Next, TLife::Running);
    EXPECT_EQ(held.Refusal, L"The program is already running!");
}

TEST(LifeRules, RunNowDuringAStopIsRefusedWithTheProgramsName)
{
    const TStep step = OnRunNow(TLife::Stopping, {}, kName);
    EXPECT_EQ(step.Refusal, L"notepad.exe is being stopped");
    EXPECT_FALSE(step.Start);
    EXPECT_FALSE(step.After.has_value()) << "the stop's follow-up changed";
}

// Only the latest start from the current path tells how the program fares: the normal end of a
// copy from an earlier path, or of an earlier start, holds nothing and starts nothing.
TEST(LifeRules, AnEndOfAnotherStartHoldsNothing)
{
    struct TCase {
        const char* Name;
        bool Latest, SamePath, EndedByVivorin, OthersRun;
        TLife Next;
    };
    const TCase cases[] = {
        {"earlier path", true, false, false, false, TLife::NotRunning},
        {"earlier start, its successor runs", false, true, false, true, TLife::Running},
        {"ended by Vivorin", true, true, true, false, TLife::Starting},
        {"another copy runs", true, true, false, true, TLife::Held},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TEndFacts end = LatestEnd(true);
        end.Latest = c.Latest;
        end.SamePath = c.SamePath;
        end.EndedByVivorin = c.EndedByVivorin;
        end.OthersRun = c.OthersRun;
        const TStep step = OnEnded(TLife::Running, end);
        EXPECT_EQ(step.Next, c.Next);
        EXPECT_EQ(step.Start, c.Next == TLife::Starting);
    }
}

// The end of a stop: a hold, or the restart, which looks again before it starts.
TEST(LifeRules, TheRestartLooksAgainAtTheEndOfItsStop)
{
    struct TCase {
        const char* Name;
        TAfterStop After;
        bool Failed, Runs, SessionEnding, ReasonStands;
        TLife Next;
    };
    const TCase cases[] = {
        {"restart", TAfterStop::Restart, false, false, false, true, TLife::Starting},
        {"restart after a failed stop", TAfterStop::Restart, true, true, false, true, TLife::Running},
        {"restart, failed but gone", TAfterStop::Restart, true, false, false, true, TLife::NotRunning},
        {"restart, a copy runs again", TAfterStop::Restart, false, true, false, true, TLife::Running},
        {"restart at a log-off", TAfterStop::Restart, false, false, true, true, TLife::NotRunning},
        {"restart whose reason went", TAfterStop::Restart, false, false, false, false, TLife::NotRunning},
        {"stop", TAfterStop::Hold, false, false, false, true, TLife::Held},
        {"stop, a copy by hand runs", TAfterStop::Hold, false, true, false, true, TLife::Held},
        {"stop that failed", TAfterStop::Hold, true, true, false, true, TLife::Running},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const TStep step = OnStopDone(c.After, {c.Failed, c.Runs, c.SessionEnding, c.ReasonStands});
        EXPECT_EQ(step.Next, c.Next);
        EXPECT_EQ(step.Start, c.Next == TLife::Starting);
    }
}

TEST(LifeRules, AStopOfWhatDoesNotRunIsRefusedAndHoldsNothing)
{
    const TStep step = OnStopAsked(TLife::NotRunning, false, kName);
    EXPECT_EQ(step.Next, TLife::NotRunning);
    EXPECT_FALSE(step.Stop);
    EXPECT_EQ(step.Refusal, L"notepad.exe is not running");
}
}  // namespace
