#pragma once
// The text Windows gives for one of its error codes, for the messages of file errors.
#include <string>

// Windows' own message for `code`, without the trailing line break; "System error N" when
// Windows has none.
std::wstring SystemErrorMessage(unsigned long code);
