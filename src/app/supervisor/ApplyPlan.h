#pragma once
// What applying a list of programs (a file, or the INI changed from outside) changes in the
// watched list: a plain decision, free of <windows.h>. Programs are matched by path, compared
// without case.
#include <cstddef>
#include <string>
#include <vector>
#include "app/watch/ProgramSettings.h"

struct TApplyPlan {
    static constexpr size_t kNew = static_cast<size_t>(-1);
    // The programs as wanted, in the wanted order.
    struct TWanted {
        TProgramSettings Settings;
        size_t From = kNew;          // the index of the watched program it continues; kNew: added
        bool Changed = false;        // its options differ from that program's
        bool StartChanged = false;   // and among them one of how it starts
    };
    std::vector<TWanted> Programs;
    // The indexes of the watched programs that are no longer watched, rising.
    std::vector<size_t> Removed;
    // One line per change, "added third.exe", "removed other.exe",
    // "changed target.exe: delay 1 -> 7"; none when the list already matches.
    std::vector<std::wstring> Lines;
    bool Empty() const { return Lines.empty(); }
};

TApplyPlan PlanApply(const std::vector<TProgramSettings>& current, const std::vector<TProgramSettings>& wanted);

// What `apply` answers: the plan's lines, one a line, or "no change".
std::wstring PlanAnswerText(const TApplyPlan& plan);
