#include "io/UserSecurity.h"
#include <sddl.h>
#include <vector>
#include "ui/Handles.h"

std::wstring CurrentUserSidText()
{
    HANDLE token = nullptr;
    if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, &token)) return {};
    const UniqueHandle owned(token);
    DWORD size = 0;
    ::GetTokenInformation(token, TokenUser, nullptr, 0, &size);
    std::vector<unsigned char> buffer(size ? size : 1);
    wchar_t* text = nullptr;
    if (!::GetTokenInformation(token, TokenUser, buffer.data(), size, &size) ||
        !::ConvertSidToStringSidW(reinterpret_cast<TOKEN_USER*>(buffer.data())->User.Sid, &text))
        return {};
    std::wstring sidText = text;
    ::LocalFree(text);
    return sidText;
}

TUserOnlySecurity::TUserOnlySecurity(bool mediumLabel)
{
    const std::wstring sid = CurrentUserSidText();
    if (sid.empty()) return;
    // Owned by the user even when elevated (whose objects the administrators' group owns by
    // default): a client checks the owner to know the object is its own user's.
    const std::wstring dacl = L"O:" + sid + L"D:P(A;;GA;;;" + sid + L")";
    // A label may be refused where integrity levels are not kept: the user-only DACL still holds.
    if (!mediumLabel || !::ConvertStringSecurityDescriptorToSecurityDescriptorW(
                            (dacl + L"S:(ML;;NW;;;ME)").c_str(), SDDL_REVISION_1, &descriptor_, nullptr))
        ::ConvertStringSecurityDescriptorToSecurityDescriptorW(dacl.c_str(), SDDL_REVISION_1, &descriptor_, nullptr);
    attributes_.lpSecurityDescriptor = descriptor_;
}

TUserOnlySecurity::~TUserOnlySecurity()
{
    if (descriptor_) ::LocalFree(descriptor_);
}
