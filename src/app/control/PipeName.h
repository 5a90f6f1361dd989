#pragma once
// The control pipe's name, the same in Vivorin and in vivorinctl: one per user and session, so
// a script reaches the Vivorin of its own desktop and no other.
#include <string>

// "\\.\pipe\Vivorin-<user SID>-<session id>"; empty when the user's SID cannot be read.
std::wstring ControlPipeName();
