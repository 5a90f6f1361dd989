#include "app/supervisor/ApplyPlan.h"
#include <algorithm>
#include "app/process/ProcessMatch.h"
#include "app/supervisor/ProgramFile.h"
#include "app/watch/StartAfterRules.h"

namespace {
// Which of the kept programs keep their order: the longest run of them whose old places rise
// (a longest increasing subsequence); every other kept program has moved.
std::vector<bool> KeptInOrder(const std::vector<TApplyPlan::TWanted>& wanted)
{
    std::vector<size_t> kept;  // positions in `wanted` of the programs that continue one
    for (size_t i = 0; i < wanted.size(); ++i)
        if (wanted[i].From != TApplyPlan::kNew) kept.push_back(i);
    // tails[k]: the position (in `kept`) ending the best run of length k + 1 found so far.
    std::vector<size_t> tails;
    std::vector<size_t> before(kept.size(), TApplyPlan::kNew);
    for (size_t k = 0; k < kept.size(); ++k) {
        const size_t from = wanted[kept[k]].From;
        const auto at = std::lower_bound(tails.begin(), tails.end(), from,
                                         [&](size_t t, size_t value) { return wanted[kept[t]].From < value; });
        if (at != tails.begin()) before[k] = *(at - 1);
        if (at == tails.end())
            tails.push_back(k);
        else
            *at = k;
    }
    std::vector<bool> inOrder(wanted.size(), false);
    for (size_t k = tails.empty() ? TApplyPlan::kNew : tails.back(); k != TApplyPlan::kNew; k = before[k])
        inOrder[kept[k]] = true;
    return inOrder;
}
}  // namespace

TApplyPlan PlanApply(const std::vector<TProgramSettings>& current, const std::vector<TProgramSettings>& wanted)
{
    TApplyPlan plan;
    std::vector<bool> kept(current.size(), false);
    for (const TProgramSettings& settings : wanted) {
        TApplyPlan::TWanted item{settings};
        for (size_t i = 0; i < current.size(); ++i) {
            if (!kept[i] && SameProgramPath(current[i].Path, settings.Path)) {
                kept[i] = true;
                item.From = i;
                break;
            }
        }
        plan.Programs.push_back(std::move(item));
    }
    const std::vector<bool> inOrder = KeptInOrder(plan.Programs);
    for (size_t place = 0; place < plan.Programs.size(); ++place) {
        TApplyPlan::TWanted& item = plan.Programs[place];
        const std::wstring name(ExeFileNamePart(item.Settings.Path));
        if (item.From == TApplyPlan::kNew) {
            plan.Lines.push_back(L"added " + name);
            continue;
        }
        const TProgramSettings& was = current[item.From];
        // Options that differ only in how they are written (blank environment lines) are no change.
        const std::vector<std::wstring> changes = OptionChanges(was, item.Settings);
        item.Changed = !changes.empty();
        item.StartChanged = item.Changed && StartOptionsChanged(was, item.Settings);
        if (item.Changed) {
            std::wstring line = L"changed " + name + L": ";
            for (size_t c = 0; c < changes.size(); ++c) line += (c > 0 ? L", " : L"") + changes[c];
            plan.Lines.push_back(line);
        }
        if (!inOrder[place]) plan.Lines.push_back(L"moved " + name + L" to place " + std::to_wstring(place + 1));
    }
    for (size_t i = 0; i < current.size(); ++i) {
        if (!kept[i]) {
            plan.Removed.push_back(i);
            plan.Lines.push_back(L"removed " + std::wstring(ExeFileNamePart(current[i].Path)));
        }
    }
    return plan;
}

std::wstring PlanAnswerText(const TApplyPlan& plan)
{
    if (plan.Empty()) return L"no change";
    std::wstring text;
    for (const std::wstring& line : plan.Lines) text += (text.empty() ? L"" : L"\n") + line;
    return text;
}
