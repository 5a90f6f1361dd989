#pragma once
// "Start after": the boot start of a program waits for another program of the list, as plain
// functions of plain values: whether to start, wait on, or start anyway at the wait's limit;
// and the circles of programs each waiting for the next, refused in the dialog and broken when
// read from the file. No handle, no window, no clock read inside.
#include <string>
#include <vector>

// What the waiting program learnt of the one it starts after.
struct TStartAfterFacts {
    bool Listed = false;    // that program is in the list
    bool Runs = false;
    bool HasCheck = false;  // it has a health check: it must also answer it
    bool Healthy = false;
    double WaitedSeconds = 0;  // since the boot start was due
    int WaitLimit = 60;        // "Wait up to", seconds
};

enum class TStartAfterStep { Start, Wait, StartAnyway };
TStartAfterStep DecideStartAfter(const TStartAfterFacts& facts);

// Whether two paths name the same program: Windows tells neither case nor slash apart.
bool SameProgramPath(const std::wstring& a, const std::wstring& b);
// The path as SameProgramPath compares it: equal keys for the same program, to index by.
std::wstring ProgramPathKey(const std::wstring& path);

// One program of the list, as far as the order goes.
struct TStartOrder {
    std::wstring Path;
    std::wstring StartAfter;  // empty: none
};

// Whether the program at `index` starting after `candidate` would close a circle (itself
// included: a program cannot wait for itself).
bool StartAfterMakesCircle(const std::vector<TStartOrder>& programs, size_t index, const std::wstring& candidate);
// The programs whose "Start after" must be cleared so no circle is left: in each circle, the
// one latest in the list.
std::vector<size_t> StartAfterCirclesToBreak(std::vector<TStartOrder> programs);
