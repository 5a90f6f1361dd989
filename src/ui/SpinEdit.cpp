#include "ui/SpinEdit.h"
#include <commctrl.h>
#include <climits>
#include <cwchar>

namespace {
constexpr int kArrowsWidth = 17;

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

TSpinEdit::TSpinEdit(TComponent* AOwner) : TEdit(AOwner)
{
    SetText(L"0");
}

TSpinEdit::~TSpinEdit()
{
    // The arrows are a sibling window: gone already when the parent's window went first.
    if (upDown_ && ::IsWindow(upDown_)) ::DestroyWindow(upDown_);
}

void TSpinEdit::SetParent(TWinControl* parent)
{
    TEdit::SetParent(parent);
    if (!upDown_) return;
    if (parent_ && parent_->HandleAllocated()) {
        // The arrows go along with the edit.
        ::SetParent(upDown_, parent_->HandleIfAllocated());
        PlaceUpDown();
    } else {
        if (::IsWindow(upDown_)) ::DestroyWindow(upDown_);
        upDown_ = nullptr;
    }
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
    if (upDown_) ::SendMessageW(upDown_, UDM_SETRANGE32, minValue_, maxValue_ == minValue_ ? INT_MAX : maxValue_);
}

int TSpinEdit::CheckValue(int v) const
{
    if (maxValue_ == minValue_) return v;
    if (v < minValue_) return minValue_;
    if (v > maxValue_) return maxValue_;
    return v;
}

int TSpinEdit::Value() const
{
    int v = minValue_;
    if (!ParseInt(Text(), v)) v = minValue_;
    return CheckValue(v);
}

void TSpinEdit::SetValue(int v)
{
    SetText(std::to_wstring(CheckValue(v)));
}

void TSpinEdit::WndProc(TMessage& msg)
{
    TEdit::WndProc(msg);
    // Leaving the field puts a number beyond the limits back inside them; text that is no
    // number stays for the user to correct.
    if (msg.Msg == WM_KILLFOCUS) {
        int typed = 0;
        if (ParseInt(Text(), typed) && CheckValue(typed) != typed) SetValue(typed);
    }
}

void TSpinEdit::CreateHandleDone()
{
    TEdit::CreateHandleDone();
    if (!parent_ || !parent_->HandleAllocated()) return;
    DWORD style = WS_CHILD | UDS_SETBUDDYINT | UDS_ARROWKEYS | UDS_NOTHOUSANDS;
    if (Visible()) style |= WS_VISIBLE;
    if (!Enabled()) style |= WS_DISABLED;
    upDown_ = ::CreateWindowExW(0, UPDOWN_CLASSW, nullptr, style, 0, 0, kArrowsWidth, Height(),
                                parent_->HandleIfAllocated(), nullptr, ::GetModuleHandleW(nullptr), nullptr);
    if (!upDown_) return;
    ::SendMessageW(upDown_, UDM_SETBUDDY, reinterpret_cast<WPARAM>(handle_), 0);
    SendRange();
    PlaceUpDown();
}

void TSpinEdit::PlaceUpDown()
{
    if (!handle_) return;
    // The edit and its arrows share the control's bounds: arrows on the right.
    const int editWidth = std::max(0, Width() - (upDown_ ? kArrowsWidth : 0));
    ::SetWindowPos(handle_, nullptr, Left(), Top(), editWidth, Height(), SWP_NOZORDER | SWP_NOACTIVATE);
    if (upDown_) {
        ::SetWindowPos(upDown_, handle_, Left() + editWidth, Top(), kArrowsWidth, Height(), SWP_NOACTIVATE);
    }
}

void TSpinEdit::BoundsChanged()
{
    PlaceUpDown();
}

void TSpinEdit::VisibleChanged()
{
    TEdit::VisibleChanged();
    if (upDown_) ::ShowWindow(upDown_, Visible() ? SW_SHOWNA : SW_HIDE);
}

void TSpinEdit::EnabledChanged()
{
    TEdit::EnabledChanged();
    if (upDown_) ::EnableWindow(upDown_, Enabled());
}
