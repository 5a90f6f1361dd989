#include "app/watch/StartAfterRules.h"
#include <algorithm>

TStartAfterStep DecideStartAfter(const TStartAfterFacts& facts)
{
    // A program no longer in the list holds nothing up.
    if (!facts.Listed) return TStartAfterStep::Start;
    if (facts.Runs && (!facts.HasCheck || facts.Healthy)) return TStartAfterStep::Start;
    if (facts.WaitedSeconds >= facts.WaitLimit) return TStartAfterStep::StartAnyway;
    return TStartAfterStep::Wait;
}

namespace {
wchar_t FoldedPathChar(wchar_t c)
{
    if (c == L'/') return L'\\';
    return c >= L'A' && c <= L'Z' ? static_cast<wchar_t>(c - L'A' + L'a') : c;
}
}  // namespace

bool SameProgramPath(const std::wstring& a, const std::wstring& b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](wchar_t x, wchar_t y) { return FoldedPathChar(x) == FoldedPathChar(y); });
}

std::wstring ProgramPathKey(const std::wstring& path)
{
    std::wstring key = path;
    for (wchar_t& c : key) c = FoldedPathChar(c);
    return key;
}

namespace {
// The first program of the list with that path.
size_t FindProgram(const std::vector<TStartOrder>& programs, const std::wstring& path)
{
    for (size_t i = 0; i < programs.size(); ++i)
        if (SameProgramPath(programs[i].Path, path)) return i;
    return programs.size();
}

// The programs of the chain from `index` when it leads back to `index`; empty when it does not.
std::vector<size_t> CircleThrough(const std::vector<TStartOrder>& programs, size_t index)
{
    std::vector<size_t> chain{index};
    size_t at = index;
    // A chain longer than the list has gone round a circle (one without `index`, then).
    for (size_t step = 0; step < programs.size(); ++step) {
        if (programs[at].StartAfter.empty()) return {};
        at = FindProgram(programs, programs[at].StartAfter);
        if (at == programs.size()) return {};
        if (at == index) return chain;
        chain.push_back(at);
    }
    return {};
}
}  // namespace

bool StartAfterMakesCircle(const std::vector<TStartOrder>& programs, size_t index, const std::wstring& candidate)
{
    if (candidate.empty() || index >= programs.size()) return false;
    std::vector<TStartOrder> changed = programs;
    changed[index].StartAfter = candidate;
    return !CircleThrough(changed, index).empty();
}

std::vector<size_t> StartAfterCirclesToBreak(std::vector<TStartOrder> programs)
{
    std::vector<size_t> broken;
    for (size_t i = 0; i < programs.size(); ++i) {
        const std::vector<size_t> circle = CircleThrough(programs, i);
        if (circle.empty()) continue;
        const size_t latest = *std::max_element(circle.begin(), circle.end());
        programs[latest].StartAfter.clear();
        broken.push_back(latest);
    }
    std::sort(broken.begin(), broken.end());
    return broken;
}
