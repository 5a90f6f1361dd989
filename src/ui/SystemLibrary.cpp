/*
 * Loads the DLL at most once, even after a failure, then looks up each name afresh.
 */
#include "ui/SystemLibrary.h"

FARPROC TSystemLibrary::Find(const char* name)
{
    std::call_once(loaded_, [this] {
        module_ = ::LoadLibraryExW(fileName_, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
        if (!module_) error_ = ::GetLastError();
    });
    return module_ ? ::GetProcAddress(module_, name) : nullptr;
}
