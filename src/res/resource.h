// Names of the resources in Vivorin.rc, for the resource script and the code that loads them.
#ifndef VIVORIN_RES_RESOURCE_H
#define VIVORIN_RES_RESOURCE_H

// The manifest sits at resource id 1 (CREATEPROCESS_MANIFEST_RESOURCE_ID), so Windows applies
// it when the process starts: common controls 6, no virtualisation, the declared OS versions.
#define VIVORIN_MANIFEST_ID 1

#ifndef RC_INVOKED
// Icons are looked up by name; Windows compares resource names without regard to case.
inline constexpr const wchar_t* ResMainIcon = L"MAINICON";
inline constexpr const wchar_t* ResFolderIcon = L"XFOLDER";
inline constexpr const wchar_t* ResFolderOpenIcon = L"XFOLDER_OPEN";
inline constexpr const wchar_t* ResStateRunningIcon = L"STATE_RUNNING";
inline constexpr const wchar_t* ResStateHeldIcon = L"STATE_HELD";
inline constexpr const wchar_t* ResStateFailingIcon = L"STATE_FAILING";
inline constexpr const wchar_t* ResStateNotWatchedIcon = L"STATE_NOT_WATCHED";
#endif

#endif
