/*
 * Compares the watched programs with the wanted ones and works out which continue, which are new
 * and which go, changing neither list. PlanApply first walks the wanted list, claiming a watched
 * program for each entry where one matches, then sweeps the watched list for those left unclaimed.
 * The lines of text follow that order, so removals come last. What counts as a changed start, and
 * how a change reads, is left to the option functions of ProgramFile.
 */
#include "app/supervisor/ApplyPlan.h"
#include <algorithm>
#include <cwctype>
#include "app/supervisor/ProgramFile.h"

namespace {

bool SamePath(const std::wstring& a, const std::wstring& b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](wchar_t x, wchar_t y) { return std::towlower(x) == std::towlower(y); });
}

std::wstring PlanFileNameOf(const std::wstring& path)
{
    const size_t slash = path.find_last_of(L"\\/");
    return slash == std::wstring::npos ? path : path.substr(slash + 1);
}

}  // namespace

TApplyPlan PlanApply(const std::vector<TProgramSettings>& current, const std::vector<TProgramSettings>& wanted)
{
    TApplyPlan plan;
    // Marks the watched programs already claimed, so each is continued by one wanted entry at
    // most: a path wanted twice but watched once gives one continuation and one "added".
    std::vector<bool> kept(current.size(), false);
    for (const TProgramSettings& settings : wanted) {
        TApplyPlan::TWanted item{settings};
        for (size_t i = 0; i < current.size(); ++i) {
            if (!kept[i] && SamePath(current[i].Path, settings.Path)) {
                kept[i] = true;
                item.From = i;
                item.Changed = !(current[i] == settings);
                item.StartChanged = StartOptionsChanged(current[i], settings);
                break;
            }
        }
        if (item.From == TApplyPlan::kNew) {
            plan.Lines.push_back(L"added " + PlanFileNameOf(settings.Path));
        } else if (item.Changed) {
            std::wstring line = L"changed " + PlanFileNameOf(settings.Path) + L":";
            for (const std::wstring& change : OptionChanges(current[item.From], settings))
                line += L" " + change;
            plan.Lines.push_back(line);
        }
        plan.Programs.push_back(std::move(item));
    }
    for (size_t i = 0; i < current.size(); ++i) {
        if (!kept[i]) {
            plan.Removed.push_back(i);
            plan.Lines.push_back(L"removed " + PlanFileNameOf(current[i].Path));
        }
    }
    return plan;
}
