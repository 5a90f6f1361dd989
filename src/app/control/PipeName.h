#pragma once
// The control pipe's name, the same in Vivorin and in vivorinctl: one per user and session, so
// a script reaches the Vivorin of its own desktop, and vivorinctl in another session of the same
// user (a remote shell, a scheduled task) finds the user's Vivorins by the names' start.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// "\\.\pipe\Vivorin-<user SID>-<session id>"; empty when the user's SID cannot be read.
std::wstring ControlPipeName();
// The same for another session of this user.
std::wstring ControlPipeName(unsigned long session);
// This process's session.
unsigned long OwnSessionId();

// The session in a pipe's name ("Vivorin-S-1-5-21-...-2", without "\\.\pipe\") when it is a
// control pipe of the user `sid`; nothing for any other name.
std::optional<unsigned long> ControlPipeSession(std::wstring_view pipeName, std::wstring_view sid);
// Whether this user's control pipe of `session` exists now (looked at without connecting).
bool ControlPipeExists(unsigned long session);
// The sessions in which a control pipe of this user exists now.
std::vector<unsigned long> ControlPipeSessions();
