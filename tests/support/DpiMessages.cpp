/*
 * Puts a form through a DPI change and records its measurements so that two states can be
 * compared. SendDpiChanged delivers the message synchronously and then pumps; ScaledSizes walks
 * the control tree into a map, and ExpectSameSizes checks one such map against another.
 */
#include "support/DpiMessages.h"
#include <gtest/gtest.h>
#include "support/Pump.h"

int FontHeightOnWindow(HWND hwnd)
{
    // Zeroed so that the height reads 0 when the window returns no font and GetObjectW fills
    // nothing in.
    LOGFONTW lf{};
    ::GetObjectW(reinterpret_cast<HFONT>(::SendMessageW(hwnd, WM_GETFONT, 0, 0)), sizeof(lf), &lf);
    return lf.lfHeight;
}

RECT ScaledRect(const RECT& r, int dpi, int fromDpi)
{
    // MulDiv rounds to the nearest pixel: a left of 10 and right of 111 taken from 96 to 144 is
    // 101 wide, gives 151.5, rounds to 152 and ends at 162.
    return {r.left, r.top, r.left + ::MulDiv(r.right - r.left, dpi, fromDpi),
            r.top + ::MulDiv(r.bottom - r.top, dpi, fromDpi)};
}

void SendDpiChanged(TForm& form, int dpi, const RECT& suggested)
{
    ::SendMessageW(form.Handle(), WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&suggested));
    PumpFor(20);
}

void SendDpiChanged(TForm& form, int dpi, int fromDpi)
{
    RECT r{};
    ::GetWindowRect(form.Handle(), &r);
    SendDpiChanged(form, dpi, ScaledRect(r, dpi, fromDpi));
}

namespace {
void CollectSizes(const TControl& control, const std::string& path, std::map<std::string, int>& out)
{
    out[path + ".left"] = control.Left();
    out[path + ".top"] = control.Top();
    out[path + ".width"] = control.Width();
    out[path + ".height"] = control.Height();
    const TMargins& m = control.Margins();
    out[path + ".margins.left"] = m.Left;
    out[path + ".margins.top"] = m.Top;
    out[path + ".margins.right"] = m.Right;
    out[path + ".margins.bottom"] = m.Bottom;
    out[path + ".font"] = control.Font().Height();
    const auto* window = dynamic_cast<const TWinControl*>(&control);
    if (!window) return;
    for (size_t i = 0; i < window->Controls().size(); ++i) {
        const TControl& child = *window->Controls()[i];
        std::string name(child.Name().begin(), child.Name().end());
        // An unnamed third child of the window gets the path "window/2", as the index counts named
        // siblings too.
        if (name.empty()) name = std::to_string(i);
        CollectSizes(child, path + "/" + name, out);
    }
}
}  // namespace

std::map<std::string, int> ScaledSizes(TWinControl& window)
{
    std::map<std::string, int> sizes;
    CollectSizes(window, "window", sizes);
    if (auto* form = dynamic_cast<TForm*>(&window)) {
        sizes["window.clientWidth"] = form->ClientWidth();
        sizes["window.clientHeight"] = form->ClientHeight();
        sizes["window.minWidth"] = form->Constraints.MinWidth;
        sizes["window.minHeight"] = form->Constraints.MinHeight;
        sizes["window.maxWidth"] = form->Constraints.MaxWidth;
        sizes["window.maxHeight"] = form->Constraints.MaxHeight;
    }
    return sizes;
}

void ExpectSameSizes(const std::map<std::string, int>& actual, const std::map<std::string, int>& expected)
{
    // Sizes found only in `actual` are not looked at. Neither kind of failure stops the loop, so
    // one run reports all the differences.
    for (const auto& [size, value] : expected) {
        const auto found = actual.find(size);
        if (found == actual.end())
            ADD_FAILURE() << size << " is missing";
        else
            EXPECT_EQ(found->second, value) << size;
    }
}
