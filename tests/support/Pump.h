#pragma once
// Message pumping for tests: windows only act when their messages are dispatched.
#include <functional>

// Dispatches this thread's messages for `milliseconds`.
void PumpFor(unsigned milliseconds);

// Dispatches messages until `done` holds or `milliseconds` have passed; returns `done()`.
bool PumpUntil(const std::function<bool()>& done, unsigned milliseconds);
