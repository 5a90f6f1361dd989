#pragma once
// Which small image stands beside a program's state in the list. No windows.h: the decision is
// a function of the row's text, tested without a window.
#include <string_view>

// In the order of the list's images. Each has a shape of its own, so no state is told by colour
// alone.
enum class TRowStateIcon { Running, Held, Failing, NotWatched };

// The kinds of the row's state text: "running" and "running since 14:03, 52 MB"; "stopped",
// "closed normally" and "not running" (watched, waiting for its check): stopped or held; "start
// failed" and "next start in 32 s" (backing off): failing; "not watched". A text of no known kind
// counts as stopped: the image claims nothing the text does not.
TRowStateIcon RowStateIconFor(std::wstring_view rowState);
