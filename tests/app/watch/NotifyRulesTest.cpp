// Notifications: how each event and a sum of them read, at most one a minute per program with
// the sum after, and what the shell's quiet state holds back.
#include <gtest/gtest.h>
#include <optional>
#include <random>
#include <string>
#include <vector>
#include "app/watch/NotifyRules.h"

namespace {
// The braces fill TNoticeCounts by position, so the arguments must stand in the order its fields
// are declared; a field moved there would shift the numbers in every table below without a compile
// error.
TNoticeCounts Counts(int restarted, int backoff, int frozen, int memory, int failed)
{
    return {restarted, backoff, frozen, memory, failed};
}

// One is said without a number, two as "twice", and from three on as "3 times". The back-off has
// no count and stands in a sentence of its own after the others; with nothing counted the text is
// empty.
TEST(NotifyRules, EachEventAndTheirSumsRead)
{
    const std::wstring backoff = L"keeps ending: Vivorin waits longer between its starts";
    // The order of the phrases is part of what is checked: restarts, memory restarts, frozen ends,
    // failed starts. It differs from the order of the counts, where frozen comes before memory.
    const std::vector<std::pair<TNoticeCounts, std::wstring>> texts = {
        {Counts(1, 0, 0, 0, 0), L"notepad.exe was restarted"},
        {Counts(0, 1, 0, 0, 0), L"notepad.exe " + backoff},
        {Counts(0, 0, 1, 0, 0), L"notepad.exe was ended for not responding"},
        {Counts(0, 0, 0, 1, 0), L"notepad.exe was restarted for going over its memory limit"},
        {Counts(0, 0, 0, 0, 1), L"notepad.exe failed to start"},
        {Counts(4, 0, 0, 0, 0), L"notepad.exe was restarted 4 times"},
        {Counts(4, 0, 0, 0, 2), L"notepad.exe was restarted 4 times and failed to start twice"},
        {Counts(0, 0, 2, 3, 0),
         L"notepad.exe was restarted 3 times for going over its memory limit and was ended twice for not responding"},
        // A back-off is a state: begun twice reads as once.
        {Counts(0, 2, 0, 0, 0), L"notepad.exe " + backoff},
        {Counts(5, 1, 0, 0, 0), L"notepad.exe was restarted 5 times. It " + backoff},
        {Counts(2, 1, 1, 1, 3),
         L"notepad.exe was restarted twice, was restarted for going over its memory limit, was ended for not "
         L"responding and failed to start 3 times. It " + backoff},
        {Counts(0, 0, 0, 0, 0), L""},
    };
    for (const auto& [counts, text] : texts) EXPECT_EQ(NoticeText(L"notepad.exe", counts), text);
}

TEST(NotifyRules, ALongNameLosesItsMiddleAndWhatHappenedStays)
{
    // 312 characters, with a different text at each end, so the checks can tell which part of the
    // name was cut.
    const std::wstring name = L"start" + std::wstring(300, L'm') + L"end.exe";
    const std::wstring text = NoticeText(name, Counts(4, 1, 1, 1, 2));
    // Exactly the limit, not merely within it: the name gives up no more than the rest of the text
    // needs.
    EXPECT_EQ(text.size(), kNoticeTextChars);
    // rfind from position 0 can only match at the start, so this asks whether the text begins so.
    EXPECT_EQ(text.rfind(L"startmmm", 0), 0u);
    EXPECT_NE(text.find(L"mend.exe was restarted 4 times, "), std::wstring::npos) << text;
    EXPECT_TRUE(text.ends_with(L"waits longer between its starts"));
}

// One step of a program's notifications: an event, or the owner's timer (no kind).
struct TNoticeStep {
    double At;
    std::optional<TNoticeKind> Kind;
    // False while the shell is quiet.
    bool Welcome;
    // What the call hands out to be shown; empty when the step shows nothing.
    std::optional<TNoticeCounts> Shown;
    std::optional<double> NextDue;  // after the step
};

struct TScenario {
    const char* Name;
    std::vector<TNoticeStep> Steps;
};

// The minute runs from the last notice shown: after the sum at 60, an event at 70 waits until 120.
// A quiet shell puts the next try a minute after the refused one (30 gives 90), but an event
// inside a running minute still waits only for that minute's end (10 gives 60).
TEST(NotifyRules, OneAMinuteWithTheSumAfterAndNoneWhileQuiet)
{
    const auto R = TNoticeKind::Restarted;
    const auto F = TNoticeKind::StartFailed;
    // Two names for the same empty value, so a row tells a step without an event from a result
    // without a notice.
    const std::nullopt_t timer = std::nullopt, none = std::nullopt;
    const std::vector<TScenario> scenarios = {
        {"one a minute, the rest summed",
         {{0, R, true, Counts(1, 0, 0, 0, 0), none},
          {10, R, true, none, 60},
          {20, R, true, none, 60},
          {30, F, true, none, 60},
          {40, F, true, none, 60},
          {59.9, timer, true, none, 60},  // a timer a little early shows nothing
          {60, timer, true, Counts(2, 0, 0, 0, 2), none},
          {61, timer, true, none, none},  // nothing held, nothing to show
          {70, R, true, none, 120},
          {125, timer, true, Counts(1, 0, 0, 0, 0), none},
          {400, R, true, Counts(1, 0, 0, 0, 0), none}}},
        {"quiet holds it, asked again a minute later",
         {{0, R, false, none, 60},
          {30, R, false, none, 90},
          {90, timer, false, none, 150},
          {150, timer, true, Counts(2, 0, 0, 0, 0), none},
          {160, R, true, none, 210}}},
        {"once the quiet is over, the next event brings the sum at once",
         {{0, R, false, none, 60}, {20, F, true, Counts(1, 0, 0, 0, 1), none}, {30, R, true, none, 80}}},
        {"quiet at the end of the minute",
         {{0, R, true, Counts(1, 0, 0, 0, 0), none},
          {10, F, false, none, 60},
          {60, timer, false, none, 120},
          {120, timer, true, Counts(0, 0, 0, 0, 1), none}}},
    };
    for (const TScenario& scenario : scenarios) {
        // Each scenario starts with no notice shown and nothing held.
        TNoticeState state;
        for (const TNoticeStep& step : scenario.Steps) {
            const std::optional<TNoticeCounts> shown = step.Kind ? AddNotice(state, *step.Kind, step.At, step.Welcome)
                                                                 : NoticeDue(state, step.At, step.Welcome);
            EXPECT_EQ(shown, step.Shown) << scenario.Name << " at " << step.At;
            // Asked after the call above, which changes the state.
            EXPECT_EQ(NextNoticeDue(state), step.NextDue) << scenario.Name << " at " << step.At;
        }
    }
}

TEST(NotifyRules, NeverTwoWithinAMinuteAndNothingLost)
{
    // A fixed seed, so a failing run can be repeated.
    std::mt19937 random(20240611);
    TNoticeState state;
    int added = 0, shownTotal = 0;
    std::optional<double> lastShown;
    double now = 0;
    for (int i = 0; i < 5000; ++i) {
        // Ten seconds on average, so about six steps fall within one minute and many events have
        // to be held.
        now += std::uniform_real_distribution<double>(0, 20)(random);
        const bool welcome = random() % 4 != 0;
        std::optional<TNoticeCounts> shown;
        // The timer comes at random moments here, not when NextNoticeDue asks for it, so early and
        // late calls are both covered.
        if (random() % 3 == 0) {
            shown = NoticeDue(state, now, welcome);
        } else {
            ++added;
            // Relies on the kinds being numbered 0 to 4; a further kind needs a larger divisor
            // here and its count in both sums below.
            shown = AddNotice(state, static_cast<TNoticeKind>(random() % 5), now, welcome);
        }
        if (!shown) continue;
        ASSERT_TRUE(welcome);
        ASSERT_FALSE(shown->Empty());
        // The first notice has none before it to keep a distance from.
        if (lastShown) {
            ASSERT_GE(now - *lastShown, kNoticeSpanSeconds);
        }
        lastShown = now;
        shownTotal += shown->Restarted + shown->BackoffBegan + shown->FrozenEnded + shown->MemoryRestarted +
                      shown->StartFailed;
    }
    // What is still waiting when the loop ends belongs in the balance: every event added was
    // either shown once or is held here.
    const TNoticeCounts& held = state.Held;
    EXPECT_EQ(shownTotal + held.Restarted + held.BackoffBegan + held.FrozenEnded + held.MemoryRestarted +
                  held.StartFailed,
              added);
}
}  // namespace
