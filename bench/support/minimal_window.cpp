// The reference Vivorin's memory is measured against: a window of standard controls (button,
// check box, label, edit, combo box, list box, list view) and a rich edit, as small as a program
// that shows them can be. It links nothing of Vivorin's and ends by itself after two minutes.
#include <windows.h>
#include <commctrl.h>

namespace {
HWND Child(HWND parent, const wchar_t* className, const wchar_t* text, DWORD style, int y, int height)
{
    return ::CreateWindowExW(0, className, text, WS_CHILD | WS_VISIBLE | style, 10, y, 300, height, parent, nullptr,
                             ::GetModuleHandleW(nullptr), nullptr);
}
}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int)
{
    const INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_STANDARD_CLASSES | ICC_LISTVIEW_CLASSES};
    ::InitCommonControlsEx(&controls);
    ::LoadLibraryExW(L"msftedit.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = ::DefWindowProcW;
    windowClass.hInstance = instance;
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    windowClass.lpszClassName = L"VivorinMinimalWindow";
    ::RegisterClassW(&windowClass);
    const HWND window = ::CreateWindowW(L"VivorinMinimalWindow", L"Minimal", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 340,
                                        520, nullptr, nullptr, instance, nullptr);
    Child(window, L"BUTTON", L"Button", BS_PUSHBUTTON, 10, 26);
    Child(window, L"BUTTON", L"Check box", BS_AUTOCHECKBOX, 40, 20);
    Child(window, L"STATIC", L"Label", 0, 65, 20);
    Child(window, L"EDIT", L"Edit", WS_BORDER, 90, 22);
    Child(window, L"COMBOBOX", L"", CBS_DROPDOWNLIST, 120, 100);
    Child(window, L"LISTBOX", L"", WS_BORDER, 150, 60);
    Child(window, WC_LISTVIEWW, L"", LVS_REPORT | WS_BORDER, 215, 80);
    Child(window, L"RICHEDIT50W", L"Log", WS_BORDER | ES_MULTILINE | WS_VSCROLL, 300, 160);
    ::SetTimer(nullptr, 0, 120000, nullptr);
    MSG msg;
    while (::GetMessageW(&msg, nullptr, 0, 0) > 0) {
        if (msg.message == WM_TIMER && !msg.hwnd) break;
        ::DispatchMessageW(&msg);
    }
    return 0;
}
