/*
 * Walks the window tree under a root depth first and puts each geometric fault into words. At each
 * level the visible children are gathered once, each is held against the parent's client area and
 * against the siblings after it, and then its own children get the same treatment. All levels
 * append to one list, so the faults come out in tree order.
 */
#include "support/LayoutCheck.h"
#include <commctrl.h>
#include <algorithm>

namespace {
std::string Describe(HWND hwnd)
{
    wchar_t cls[64] = {}, text[64] = {};
    ::GetClassNameW(hwnd, cls, 64);
    ::GetWindowTextW(hwnd, text, 64);
    std::string out;
    // Characters outside ASCII become '?', which keeps the fault text plain whatever the control
    // shows.
    for (const wchar_t* p : std::initializer_list<const wchar_t*>{cls, L" \"", text, L"\""})
        for (; *p; ++p) out += *p < 128 ? static_cast<char>(*p) : '?';
    return out;
}

bool HasClass(HWND hwnd, const wchar_t* name)
{
    wchar_t cls[64] = {};
    ::GetClassNameW(hwnd, cls, 64);
    return ::lstrcmpiW(cls, name) == 0;
}

bool IsGroupBox(HWND hwnd)
{
    // The button type is a number within the masked bits, not a flag, so the whole field is
    // compared.
    return HasClass(hwnd, L"Button") && (::GetWindowLongW(hwnd, GWL_STYLE) & BS_TYPEMASK) == BS_GROUPBOX;
}

RECT InParent(HWND hwnd)
{
    RECT r{};
    ::GetWindowRect(hwnd, &r);
    ::MapWindowPoints(nullptr, ::GetParent(hwnd), reinterpret_cast<POINT*>(&r), 2);
    return r;
}

bool Inside(const RECT& inner, const RECT& outer)
{
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

void Check(HWND parent, std::vector<std::string>& faults)
{
    std::vector<HWND> shown;
    // IsWindowVisible is also false under a hidden ancestor, so the root must be shown for
    // anything to be checked.
    for (HWND child = ::GetWindow(parent, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT))
        if (::IsWindowVisible(child)) shown.push_back(child);
    RECT client{};
    ::GetClientRect(parent, &client);
    for (size_t i = 0; i < shown.size(); ++i) {
        const RECT a = InParent(shown[i]);
        if (!Inside(a, client)) faults.push_back(Describe(shown[i]) + " reaches past " + Describe(parent));
        // Starting after i reports each pair once.
        for (size_t j = i + 1; j < shown.size(); ++j) {
            const RECT b = InParent(shown[j]);
            RECT both{};
            // Touching edges are no overlap: a right edge at 100 and a left edge at 100 leave an
            // empty intersection.
            if (!::IntersectRect(&both, &a, &b)) continue;
            if ((IsGroupBox(shown[i]) && Inside(b, a)) || (IsGroupBox(shown[j]) && Inside(a, b))) continue;
            if (HasClass(shown[i], UPDOWN_CLASSW) || HasClass(shown[j], UPDOWN_CLASSW)) continue;
            faults.push_back(Describe(shown[i]) + " overlaps " + Describe(shown[j]));
        }
        Check(shown[i], faults);
    }
}
}  // namespace

std::vector<std::string> LayoutFaults(HWND root)
{
    std::vector<std::string> faults;
    Check(root, faults);
    return faults;
}
