#include "app/RowStateIcon.h"

TRowStateIcon RowStateIconFor(std::wstring_view rowState)
{
    auto startsWith = [rowState](std::wstring_view prefix) { return rowState.substr(0, prefix.size()) == prefix; };
    if (startsWith(L"running")) return TRowStateIcon::Running;
    if (startsWith(L"start failed") || startsWith(L"next start in")) return TRowStateIcon::Failing;
    if (rowState == L"not watched") return TRowStateIcon::NotWatched;
    return TRowStateIcon::Held;
}
