/*
 * Pairs each kind of Win32 handle with the call that releases it, as template arguments to Unique.
 */
#pragma once
// The handle owners used across the program.
#include <windows.h>
#include "ui/Unique.h"

namespace handles_detail {
inline void CloseKernel(HANDLE h) { ::CloseHandle(h); }
// Registry keys have their own close call; CloseHandle does not release them.
inline void CloseKey(HKEY k) { ::RegCloseKey(k); }
// DeleteObject fails while the object is still selected into a device context, so select it out
// first.
inline void DeleteGdi(HGDIOBJ o) { ::DeleteObject(o); }
inline void DeleteFontHandle(HFONT f) { ::DeleteObject(f); }
inline void DestroyIconHandle(HICON i) { ::DestroyIcon(i); }
// DestroyMenu also destroys the submenus, so a submenu attached to an owned menu must not have a
// second owner.
inline void DestroyMenuHandle(HMENU m) { ::DestroyMenu(m); }
}

using UniqueHandle = Unique<HANDLE, &handles_detail::CloseKernel>;  // processes, threads, snapshots
using UniqueFileHandle = Unique<HANDLE, &handles_detail::CloseKernel, -1>;  // CreateFileW: -1 is "none"
using UniqueHKey = Unique<HKEY, &handles_detail::CloseKey>;
using UniqueGdiObject = Unique<HGDIOBJ, &handles_detail::DeleteGdi>;
using UniqueFont = Unique<HFONT, &handles_detail::DeleteFontHandle>;
using UniqueIcon = Unique<HICON, &handles_detail::DestroyIconHandle>;
using UniqueMenu = Unique<HMENU, &handles_detail::DestroyMenuHandle>;  // with its submenus
