#pragma once
// What only the current user may open: its SID, and a security descriptor that admits it alone,
// for the pipes Vivorin makes (a pipe made without one takes Windows' default, which lets every
// user read).
#include <windows.h>
#include <string>

// The current user's SID as text ("S-1-5-21-..."); empty when it cannot be read.
std::wstring CurrentUserSidText();

// Security attributes admitting the current user alone, with `mediumLabel` also the medium
// integrity label (an unelevated process of that user may then open what an elevated one made).
class TUserOnlySecurity {
public:
    explicit TUserOnlySecurity(bool mediumLabel = false);
    ~TUserOnlySecurity();
    TUserOnlySecurity(const TUserOnlySecurity&) = delete;
    TUserOnlySecurity& operator=(const TUserOnlySecurity&) = delete;

    // False when the user's SID or the descriptor could not be made: nothing may be created then.
    bool Valid() const { return descriptor_ != nullptr; }
    SECURITY_ATTRIBUTES* Attributes() { return &attributes_; }

private:
    PSECURITY_DESCRIPTOR descriptor_ = nullptr;
    SECURITY_ATTRIBUTES attributes_{sizeof(SECURITY_ATTRIBUTES), nullptr, FALSE};
};
