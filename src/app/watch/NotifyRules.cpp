/*
 * Gathers a program's events into counts, decides when their sum may be shown, and words it. Each
 * event enters the held counts first; a showing hands out the whole sum and empties them, so no
 * event is told twice. What stays held waits until the caller asks again at the due time. The
 * state passed in carries everything between calls.
 */
#include "app/watch/NotifyRules.h"
#include <algorithm>
#include <vector>
#include "app/watch/TrayTipText.h"

namespace {
// " twice", " 4 times"; nothing for once.
std::wstring Times(int count)
{
    if (count <= 1) return {};
    if (count == 2) return L" twice";
    return L" " + std::to_wstring(count) + L" times";
}

// "a", "a and b", "a, b and c".
std::wstring JoinClauses(const std::vector<std::wstring>& clauses)
{
    std::wstring text;
    for (std::size_t i = 0; i < clauses.size(); ++i) {
        if (i > 0) text += i + 1 == clauses.size() ? L" and " : L", ";
        text += clauses[i];
    }
    return text;
}

bool MayShow(const TNoticeState& state, double now)
{
    // Before the first showing ShownAt is only its initial 0, so AnyShown is tested first and that
    // 0 never counts as a time.
    return !state.AnyShown || now >= state.ShownAt + state.SpanSeconds;
}

std::optional<TNoticeCounts> Show(TNoticeState& state, double now)
{
    // The copy has to come before the reset, which empties the counts being returned.
    const TNoticeCounts shown = state.Held;
    state.Held = {};
    state.ShownAt = now;
    state.AnyShown = true;
    return shown;
}
}  // namespace

void TNoticeCounts::Add(TNoticeKind kind)
{
    switch (kind) {
    case TNoticeKind::Restarted: ++Restarted; break;
    case TNoticeKind::BackoffBegan: ++BackoffBegan; break;
    case TNoticeKind::FrozenEnded: ++FrozenEnded; break;
    case TNoticeKind::MemoryRestarted: ++MemoryRestarted; break;
    case TNoticeKind::StartFailed: ++StartFailed; break;
    }
}

bool TNoticeCounts::Empty() const
{
    return *this == TNoticeCounts{};
}

std::wstring NoticeText(const std::wstring& programName, const TNoticeCounts& counts)
{
    std::vector<std::wstring> clauses;
    if (counts.Restarted > 0) clauses.push_back(L"was restarted" + Times(counts.Restarted));
    if (counts.MemoryRestarted > 0)
        clauses.push_back(L"was restarted" + Times(counts.MemoryRestarted) + L" for going over its memory limit");
    if (counts.FrozenEnded > 0) clauses.push_back(L"was ended" + Times(counts.FrozenEnded) + L" for not responding");
    if (counts.StartFailed > 0) clauses.push_back(L"failed to start" + Times(counts.StartFailed));

    std::wstring rest;
    if (!clauses.empty()) rest = L" " + JoinClauses(clauses);
    // The back-off is a sentence of its own after other clauses, so it never enters JoinClauses:
    // two restarts with it read "was restarted twice. It keeps ending: ...".
    if (counts.BackoffBegan > 0)
        rest += clauses.empty() ? L" keeps ending: Vivorin waits longer between its starts"
                                : L". It keeps ending: Vivorin waits longer between its starts";
    if (rest.empty()) return {};
    // Ours are far shorter than the limit: only a very long name needs cutting.
    const std::size_t room = kNoticeTextChars > rest.size() ? kNoticeTextChars - rest.size() : 0;
    return ShortenedInMiddle(programName, room) + rest;
}

std::optional<TNoticeCounts> AddNotice(TNoticeState& state, TNoticeKind kind, double now, bool welcome)
{
    state.Held.Add(kind);
    // Inside the span RetryAt stays as it is, since NextNoticeDue already waits for the end of the
    // span through ShownAt.
    if (!MayShow(state, now)) return std::nullopt;
    if (welcome) return Show(state, now);
    state.RetryAt = now + state.SpanSeconds;
    return std::nullopt;
}

std::optional<TNoticeCounts> NoticeDue(TNoticeState& state, double now, bool welcome)
{
    const std::optional<double> due = NextNoticeDue(state);
    if (!due || now < *due) return std::nullopt;
    if (welcome) return Show(state, now);
    state.RetryAt = now + state.SpanSeconds;
    return std::nullopt;
}

std::optional<double> NextNoticeDue(const TNoticeState& state)
{
    if (state.Held.Empty()) return std::nullopt;
    double due = state.RetryAt;
    // The later of the two waits wins: with a span of 60, shown at 100 and RetryAt at 230 give
    // max(230, 160) = 230.
    if (state.AnyShown) due = std::max(due, state.ShownAt + state.SpanSeconds);
    return due;
}
