/*
 * Measures texts in the font of the window that draws them and compares the result with the column
 * widths of a live list view. The captions are checked first, with the header's font, then the
 * caller's cells with the list's font. Both go through one lambda that words the fault, so a
 * column can be named once for its caption and again for each cell.
 */
#include "support/ListColumnCheck.h"
#include <commctrl.h>
#include "log/TextHelpers.h"
#include "ui/DateTime.h"

namespace {
int TextWidthIn(HWND window, const std::wstring& text)
{
    HDC dc = ::GetDC(window);
    // A fresh DC doesn't carry the control's font, so it is selected for measuring, and the old
    // one is put back before the DC is released.
    const HGDIOBJ old = ::SelectObject(dc, reinterpret_cast<HFONT>(::SendMessageW(window, WM_GETFONT, 0, 0)));
    SIZE size{};
    ::GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
    ::SelectObject(dc, old);
    ::ReleaseDC(window, dc);
    return size.cx;
}

std::string Narrow(const std::wstring& text)
{
    std::string out;
    for (wchar_t c : text) out += c < 128 ? static_cast<char>(c) : '?';
    return out;
}
}  // namespace

std::vector<std::pair<int, std::wstring>> LongestProgramListTexts()
{
    // A time of day is a fraction of 1: these terms add up to 23:58:58, or 86338 of 86400 seconds.
    const TDateTime late = 23.0 / 24 + 58.0 / 1440 + 58.0 / 86400;
    return {
        {1, L"running since " + TimeToString(false, late) + L", 99999 MB"},
        {1, L"next start in 300 s"},
        {2, L"999"},
        {3, L"exit code -1073741819 at " + TimeToString(true, late)},
    };
}

std::vector<std::string> CutListTexts(HWND list, const std::vector<std::pair<int, std::wstring>>& cells, int imageColumn)
{
    const int dpi = static_cast<int>(::GetDpiForWindow(list));
    // At 144 dpi each side takes 9 pixels, so 18 are added to the text.
    const int margins = 2 * ::MulDiv(6, dpi, 96);
    const HWND header = ListView_GetHeader(list);
    std::vector<std::string> faults;
    auto check = [&](int column, const std::wstring& text, int needed) {
        const int width = ListView_GetColumnWidth(list, column);
        // A text that needs exactly the column's width fits.
        if (width < needed)
            faults.push_back("column " + std::to_string(column) + " is " + std::to_string(width) + " wide for \"" +
                             Narrow(text) + "\", which needs " + std::to_string(needed));
    };
    for (int column = 0; column < Header_GetItemCount(header); ++column) {
        wchar_t caption[128] = {};
        HDITEMW item{};
        item.mask = HDI_TEXT;
        item.pszText = caption;
        item.cchTextMax = 128;
        Header_GetItem(header, column, &item);
        check(column, caption, TextWidthIn(header, caption) + margins);
    }
    // Stays 0 when the list has no small image list, so `imageColumn` then adds nothing.
    int image = 0;
    if (HIMAGELIST images = ListView_GetImageList(list, LVSIL_SMALL)) {
        int cx = 0, cy = 0;
        ::ImageList_GetIconSize(images, &cx, &cy);
        // The gap scales with the dpi: a 24 pixel image at 144 dpi takes 24 + 3 = 27.
        image = cx + ::MulDiv(2, dpi, 96);
    }
    for (const auto& [column, text] : cells)
        check(column, text, TextWidthIn(list, text) + margins + (column == imageColumn ? image : 0));
    return faults;
}
