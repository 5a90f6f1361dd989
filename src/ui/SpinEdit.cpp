#include "ui/SpinEdit.h"
#include <commctrl.h>
#include <climits>
#include <cwchar>

namespace {
constexpr int kArrowsWidth = 17;  // at 96 dpi

// Whole-number text as the user may type it; false for anything else or out of int range.
bool ParseInt(const std::wstring& text, int& value)
{
    size_t start = text.find_first_not_of(L' ');
    if (start == std::wstring::npos) return false;
    const std::wstring trimmed = text.substr(start, text.find_last_not_of(L' ') - start + 1);
    if (trimmed.empty()) return false;
    wchar_t* end = nullptr;
    errno = 0;
    const long long parsed = std::wcstoll(trimmed.c_str(), &end, 10);
    if (errno != 0 || end == trimmed.c_str() || *end != L'\0') return false;
    if (parsed < INT_MIN || parsed > INT_MAX) return false;
    value = static_cast<int>(parsed);
    return true;
}
}  // namespace

TSpinEdit::TSpinEdit(TComponent* AOwner) : TCustomEdit(AOwner)
{
    SetText(L"0");
}

// The arrows go with the edit's window; their own owner destroys them, or learns that Windows
// did with their parent.
TSpinEdit::~TSpinEdit() = default;

void TSpinEdit::SetParent(TWinControl* parent)
{
    TCustomEdit::SetParent(parent);
    if (!UpDownHandle()) return;
    if (Parent() && Parent()->HandleAllocated() && handle_) {
        // The arrows go along with the edit.
        ::SetParent(UpDownHandle(), Parent()->HandleIfAllocated());
        PlaceUpDown();
    } else {
        upDown_.reset();
    }
}

void TSpinEdit::SetIncrement(int v)
{
    increment_ = v;
    SendIncrement();
}

void TSpinEdit::SendIncrement()
{
    if (!UpDownHandle()) return;
    UDACCEL accel{0, static_cast<UINT>(increment_)};
    ::SendMessageW(UpDownHandle(), UDM_SETACCEL, 1, reinterpret_cast<LPARAM>(&accel));
}

void TSpinEdit::SetMinValue(int v)
{
    minValue_ = v;
    SendRange();
}

void TSpinEdit::SetMaxValue(int v)
{
    maxValue_ = v;
    SendRange();
}

void TSpinEdit::SendRange()
{
    // Equal limits mean no limits; the arrows then count up from the minimum.
    if (UpDownHandle()) ::SendMessageW(UpDownHandle(), UDM_SETRANGE32, minValue_, maxValue_ == minValue_ ? INT_MAX : maxValue_);
}

int TSpinEdit::CheckValue(int v) const
{
    if (maxValue_ == minValue_) return v;
    if (v < minValue_) return minValue_;
    if (v > maxValue_) return maxValue_;
    return v;
}

int TSpinEdit::TypedValue() const
{
    int v = minValue_;
    if (!ParseInt(Text(), v)) v = minValue_;
    return v;
}

int TSpinEdit::Value() const
{
    return CheckValue(TypedValue());
}

void TSpinEdit::SetValue(int v)
{
    SetText(std::to_wstring(CheckValue(v)));
}

void TSpinEdit::WndProc(TMessage& msg)
{
    TCustomEdit::WndProc(msg);
    // Leaving the field puts a number beyond the limits back inside them; text that is no
    // number stays for the user to correct.
    if (msg.Msg == WM_KILLFOCUS) {
        int typed = 0;
        if (ParseInt(Text(), typed) && CheckValue(typed) != typed) SetValue(typed);
    }
}

void TSpinEdit::CreateWnd()
{
    TCustomEdit::CreateWnd();
    if (!Parent() || !Parent()->HandleAllocated()) return;
    DWORD style = WS_CHILD | UDS_SETBUDDYINT | UDS_ARROWKEYS | UDS_NOTHOUSANDS;
    if (Visible()) style |= WS_VISIBLE;
    if (!Enabled()) style |= WS_DISABLED;
    upDown_ = std::make_unique<TOwnedWindow>(TOwnedWindow::SystemClass, UPDOWN_CLASSW, style, 0,
                                             Parent()->HandleIfAllocated());
    ::SendMessageW(UpDownHandle(), UDM_SETBUDDY, reinterpret_cast<WPARAM>(handle_), 0);
    SendRange();
    SendIncrement();
    PlaceUpDown();
}

void TSpinEdit::DestroyWnd()
{
    upDown_.reset();
    TCustomEdit::DestroyWnd();
}

void TSpinEdit::PlaceUpDown()
{
    if (!handle_) return;
    // The edit and its arrows share the control's bounds: arrows on the right.
    HWND arrows = UpDownHandle();
    const int arrowsWidth = ScaleValue(kArrowsWidth);
    const int editWidth = std::max(0, Width() - (arrows ? arrowsWidth : 0));
    ::SetWindowPos(handle_, nullptr, Left(), Top(), editWidth, Height(), SWP_NOZORDER | SWP_NOACTIVATE);
    if (arrows) ::SetWindowPos(arrows, handle_, Left() + editWidth, Top(), arrowsWidth, Height(), SWP_NOACTIVATE);
}

void TSpinEdit::BoundsChanged()
{
    PlaceUpDown();
}

void TSpinEdit::VisibleChanged()
{
    TCustomEdit::VisibleChanged();
    if (UpDownHandle()) ::ShowWindow(UpDownHandle(), Visible() ? SW_SHOWNA : SW_HIDE);
}

void TSpinEdit::EnabledChanged()
{
    TCustomEdit::EnabledChanged();
    if (UpDownHandle()) ::EnableWindow(UpDownHandle(), Enabled());
}
