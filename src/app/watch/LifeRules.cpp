#include "app/watch/LifeRules.h"

namespace {
TStep Stay(TLife now)
{
    return TStep{now};
}

TStep StartNow()
{
    TStep step{TLife::Starting};
    step.Start = true;
    return step;
}

TStep Refused(TLife now, std::wstring text)
{
    TStep step{now};
    step.Refusal = std::move(text);
    return step;
}
}  // namespace

std::wstring BeingStoppedText(const std::wstring& programName)
{
    return programName + L" is being stopped";
}

TStep OnRunNow(TLife now, const TLifeFacts& facts, const std::wstring& programName)
{
    switch (now) {
    case TLife::Starting:
        return Stay(now);  // the prompt that is up answers it
    case TLife::Stopping:
        // The stop goes on as asked: a start now would undo it when it ends.
        return Refused(now, BeingStoppedText(programName));
    case TLife::Running:
    case TLife::NotRunning:
    case TLife::Held:
        // The user wants it running: a hold ends, whoever started the copy that runs.
        if (facts.Runs) return Refused(TLife::Running, kAlreadyRunningText);
        return StartNow();
    }
    return Stay(now);
}

TStep OnTick(TLife now, const TLifeFacts& facts)
{
    switch (now) {
    case TLife::Starting:
    case TLife::Stopping:
        return Stay(now);
    case TLife::Held:
        // Started again by someone else: the hold is over, it runs and is watched as before.
        return Stay(facts.Runs ? TLife::Running : TLife::Held);
    case TLife::NotRunning:
    case TLife::Running:
        if (facts.Runs) return Stay(TLife::Running);
        if (facts.Watched && facts.StartAllowed && !facts.SessionEnding) return StartNow();
        return Stay(TLife::NotRunning);
    }
    return Stay(now);
}

TStep OnLooked(TLife now, bool runs)
{
    if (now == TLife::NotRunning || now == TLife::Running) return Stay(runs ? TLife::Running : TLife::NotRunning);
    if (now == TLife::Held && runs) return Stay(TLife::Running);
    return Stay(now);
}

TStep OnEnded(TLife now, const TEndFacts& end)
{
    // A stop under way decides at its own end; a prompt that is up, or a hold, is not disturbed.
    if (now != TLife::Running && now != TLife::NotRunning) return Stay(now);
    // Only the end of the latest start from the current path says how the program fares.
    if (!end.Latest || !end.SamePath) return Stay(end.OthersRun ? TLife::Running : TLife::NotRunning);
    if (end.CleanExitHolds && end.ExitCodeZero && !end.EndedByVivorin) return Stay(TLife::Held);
    if (end.OthersRun) return Stay(TLife::Running);
    if (end.RestartAtOnce && !end.SessionEnding) return StartNow();
    return Stay(TLife::NotRunning);
}

TStep OnStopAsked(TLife now, bool runs, const std::wstring& programName)
{
    switch (now) {
    case TLife::Stopping:
        // A restart under way becomes a plain stop: the user held it meanwhile.
        return TStep{now, TAfterStop::Hold};
    case TLife::Starting:
        return Refused(now, programName + L" is being started");
    case TLife::Running:
    case TLife::NotRunning:
    case TLife::Held:
        if (!runs) return Refused(now == TLife::Running ? TLife::NotRunning : now, programName + L" is not running");
        TStep step{TLife::Stopping, TAfterStop::Hold};
        step.Stop = true;
        return step;
    }
    return Stay(now);
}

TStep OnRestartAsked(TLife now)
{
    if (now != TLife::Running) return Stay(now);
    TStep step{TLife::Stopping, TAfterStop::Restart};
    step.Stop = true;
    return step;
}

TStep OnStopDone(TAfterStop after, const TStopFacts& facts)
{
    // A stop that failed leaves it running, and holds nothing.
    if (after == TAfterStop::Hold) return Stay(facts.Failed && facts.Runs ? TLife::Running : TLife::Held);
    // A copy runs (the stop failed, or one was started meanwhile): nothing more starts.
    if (facts.Runs) return Stay(TLife::Running);
    // The restart looks again: no start after a failed stop, at a log-off, or once its reason went.
    if (facts.Failed || facts.SessionEnding || !facts.ReasonStands) return Stay(TLife::NotRunning);
    return StartNow();
}

TStep OnStartDone(bool started)
{
    return Stay(started ? TLife::Running : TLife::NotRunning);
}

TStep OnRestartTicked(TLife now)
{
    return Stay(now == TLife::Held ? TLife::NotRunning : now);
}
