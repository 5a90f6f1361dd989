#include "app/process/StopRules.h"
#include <cmath>
#include "app/history/HistoryText.h"

namespace {
// A wait of whole seconds reads as such ("5 s"); anything else as a run time does.
std::wstring SecondsText(double seconds)
{
    if (seconds >= 0 && seconds < 60 && seconds == std::floor(seconds))
        return std::to_wstring(static_cast<int>(seconds)) + L" s";
    return DurationText(seconds);
}

std::wstring ProcessesText(int count)
{
    return std::to_wstring(count) + (count == 1 ? L" process ended" : L" processes ended");
}
}  // namespace

std::wstring StopDetailText(const TStopOutcome& outcome, const std::wstring& errorText)
{
    if (outcome.Closed) {
        std::wstring text = L"closed after " + SecondsText(outcome.Seconds);
        if (outcome.ProcessesEnded > 0) text += L", " + ProcessesText(outcome.ProcessesEnded);
        if (outcome.Error != 0) text += L"; what it started was not ended: " + errorText;
        return text;
    }
    if (outcome.Error != 0) return L"not ended after " + SecondsText(outcome.Seconds) + L": " + errorText;
    return L"ended after " + SecondsText(outcome.Seconds) + L", " + ProcessesText(outcome.ProcessesEnded);
}
