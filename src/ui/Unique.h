#pragma once
// Move-only owner of one Windows handle; copying is a compile error, never a double close.
// `Invalid` is the handle's "no handle" value as an integer (INVALID_HANDLE_VALUE is -1).
#include <cstdint>
#include <type_traits>
#include <utility>

template <class H, auto Close, std::intptr_t Invalid = 0>
class Unique {
public:
    Unique() = default;
    explicit Unique(H h) : h_(h) {}
    Unique(Unique&& o) noexcept : h_(std::exchange(o.h_, None())) {}
    Unique& operator=(Unique&& o) noexcept { reset(std::exchange(o.h_, None())); return *this; }
    Unique(const Unique&) = delete;
    Unique& operator=(const Unique&) = delete;
    ~Unique() { reset(); }

    void reset(H h = None()) { if (h_ != None()) Close(h_); h_ = h; }
    H release() { return std::exchange(h_, None()); }
    H get() const { return h_; }
    explicit operator bool() const { return h_ != None(); }

    static H None()
    {
        if constexpr (std::is_pointer_v<H>) return reinterpret_cast<H>(Invalid);
        else return static_cast<H>(Invalid);
    }

private:
    H h_ = None();
};
