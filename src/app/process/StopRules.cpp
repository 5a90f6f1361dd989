/*
 * Works out when the later steps of a stop fall due, and puts the steps taken and the final
 * outcome into words for the history. Nothing here keeps state or acts on a program: each function
 * depends on its arguments alone. StopStepEvent is the one mapping from step to console event, and
 * both text functions go through it for the later steps, so a step has the same name in its own
 * record and in the closing detail.
 */
#include "app/process/StopRules.h"
#include <cmath>
#include "app/history/HistoryText.h"

namespace {
// A wait of whole seconds reads as such ("5 s"); anything else as a run time does.
std::wstring SecondsText(double seconds)
{
    // A whole value from 0 to 59 takes the short form, so 5.0 gives "5 s", while 2.5 and 60 go to
    // DurationText. The range test also keeps the cast to int in bounds, and a NaN fails it.
    if (seconds >= 0 && seconds < 60 && seconds == std::floor(seconds))
        return std::to_wstring(static_cast<int>(seconds)) + L" s";
    return DurationText(seconds);
}

std::wstring ProcessesText(int count)
{
    return std::to_wstring(count) + (count == 1 ? L" process ended" : L" processes ended");
}

std::wstring WindowsText(int count)
{
    return L"WM_CLOSE to " + std::to_wstring(count) + (count == 1 ? L" window" : L" windows");
}

// What the step that ended it sent; empty when nothing was asked.
std::wstring EndingStepName(const TStopOutcome& outcome)
{
    switch (outcome.Last) {
    case TStopStep::Ask:
        if (outcome.CtrlC && outcome.WindowsAsked > 0) return L"Ctrl+C and WM_CLOSE";
        if (outcome.CtrlC) return L"Ctrl+C";
        return outcome.WindowsAsked > 0 ? L"WM_CLOSE" : L"";
    case TStopStep::CtrlBreak:
    case TStopStep::CloseConsole:
        return ConsoleEventName(StopStepEvent(outcome.Last));
    case TStopStep::Force:
        break;
    }
    return {};
}
}  // namespace

TStopLadder StopLadderFor(double waitSeconds)
{
    // A negative or NaN wait compares false and counts as 0, which makes all three steps due at
    // once. A wait of 5 gives 2.5, 3.75 and 5.
    const double wait = waitSeconds > 0 ? waitSeconds : 0;
    return TStopLadder{wait / 2, wait * 3 / 4, wait};
}

TConsoleEvent StopStepEvent(TStopStep step)
{
    switch (step) {
    case TStopStep::CtrlBreak: return TConsoleEvent::CtrlBreak;
    case TStopStep::CloseConsole: return TConsoleEvent::Close;
    default: return TConsoleEvent::CtrlC;
    }
}

std::wstring StopStepText(const TStopStepRecord& record, const std::wstring& failure)
{
    if (!record.Console) return record.WindowsAsked > 0 ? WindowsText(record.WindowsAsked) : L"";
    const std::wstring name = ConsoleEventName(StopStepEvent(record.Step));
    if (record.HelperExit != kConsoleSignalSent) {
        // Only the ask stays silent about a missing console; a later step that meets the same
        // answer is recorded as not sent.
        if (record.Step == TStopStep::Ask && record.HelperExit == kConsoleSignalNoConsole) return {};
        return name + L" not sent: " + ConsoleSignalFailureText(record.HelperExit, failure);
    }
    if (record.Step == TStopStep::Ask) return name + L" sent";
    return name + L" sent after " + SecondsText(record.Seconds);
}

std::wstring StopDetailText(const TStopOutcome& outcome, const std::wstring& errorText)
{
    if (outcome.Closed) {
        const std::wstring step = EndingStepName(outcome);
        std::wstring text = L"closed after " + (step.empty() ? L"" : step + L" in ") + SecondsText(outcome.Seconds);
        if (outcome.ProcessesEnded > 0) text += L", " + ProcessesText(outcome.ProcessesEnded);
        if (outcome.Error != 0) text += L"; what it started was not ended: " + errorText;
        return text;
    }
    if (outcome.Error != 0) return L"not ended after " + SecondsText(outcome.Seconds) + L": " + errorText;
    return L"ended by force after " + SecondsText(outcome.Seconds) + L", " + ProcessesText(outcome.ProcessesEnded);
}
