#pragma once
// Gives a variable a value for the rest of a scope and puts the old value back at its end, also
// when the scope is left by an exception.
#include <utility>

template <class T>
class TValueScope {
public:
    TValueScope(T& place, T value) : place_(place), old_(std::exchange(place, std::move(value))) {}
    ~TValueScope() { place_ = std::move(old_); }
    TValueScope(const TValueScope&) = delete;
    TValueScope& operator=(const TValueScope&) = delete;

private:
    T& place_;
    T old_;
};
