#pragma once
// Move-only owner of one Windows handle; copying is a compile error, never a double close.
#include <utility>

template <class H, auto Close, H Invalid = H{}>
class Unique {
public:
    Unique() = default;
    explicit Unique(H h) : h_(h) {}
    Unique(Unique&& o) noexcept : h_(std::exchange(o.h_, Invalid)) {}
    Unique& operator=(Unique&& o) noexcept { reset(std::exchange(o.h_, Invalid)); return *this; }
    Unique(const Unique&) = delete;
    Unique& operator=(const Unique&) = delete;
    ~Unique() { reset(); }

    void reset(H h = Invalid) { if (h_ != Invalid) Close(h_); h_ = h; }
    H release() { return std::exchange(h_, Invalid); }
    H get() const { return h_; }
    explicit operator bool() const { return h_ != Invalid; }

private:
    H h_ = Invalid;
};
