#pragma once
// A DLL of System32 loaded when a feature first asks for it, not at Vivorin's start: a library
// linked the usual way is mapped (with what it loads in turn) into every run, used or not. Only
// from System32, never from the program's folder or the current one. Once loaded it stays until
// the process ends, since a thread of the pool may still be inside it.
#include <windows.h>
#include <mutex>

class TSystemLibrary {
public:
    explicit TSystemLibrary(const wchar_t* fileName) : fileName_(fileName) {}
    TSystemLibrary(const TSystemLibrary&) = delete;
    TSystemLibrary& operator=(const TSystemLibrary&) = delete;

    // The function `name` as type F, the library loaded at the first call from any thread; null
    // when the library or the function cannot be had (Error says why).
    template <class F>
    F Function(const char* name)
    {
        return reinterpret_cast<F>(Find(name));
    }
    FARPROC Find(const char* name);
    // Why the library could not be loaded (0: it was, or it was not asked for yet).
    unsigned long Error() const { return error_; }

private:
    const wchar_t* fileName_;
    std::once_flag loaded_;
    HMODULE module_ = nullptr;
    unsigned long error_ = 0;
};
