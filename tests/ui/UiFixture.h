#pragma once
// A form shown on the virtual display, for tests of the controls placed on it.
#include <windows.h>
#include <gtest/gtest.h>
#include <memory>
#include "support/Pump.h"
#include "ui/Application.h"
#include "ui/Form.h"

class ShownForm : public ::testing::Test {
protected:
    static constexpr int kClientWidth = 400;
    static constexpr int kClientHeight = 300;

    void SetUp() override
    {
        Application->Initialize();
        form = std::make_unique<TForm>(nullptr);
        // Well inside the screen, so no edge of the work area is near.
        form->SetBounds(200, 150, form->Width(), form->Height());
        form->SetClientSize(kClientWidth, kClientHeight);
        form->Show();
        PumpFor(10);
    }

public:
    // Where a child window really is, in its parent's client coordinates.
    static RECT WindowRectInParent(HWND child)
    {
        RECT r{};
        ::GetWindowRect(child, &r);
        ::MapWindowPoints(nullptr, ::GetParent(child), reinterpret_cast<POINT*>(&r), 2);
        return r;
    }

    static std::wstring WindowText(HWND hwnd)
    {
        wchar_t buffer[512] = {};
        ::GetWindowTextW(hwnd, buffer, 512);
        return buffer;
    }

protected:
    std::unique_ptr<TForm> form;
};

// Readable failures for rectangles.
inline bool operator==(const RECT& a, const RECT& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}
inline void PrintTo(const RECT& r, std::ostream* os)
{
    *os << "{" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << "}";
}
