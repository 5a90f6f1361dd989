#pragma once
// Which small image stands beside a program's state in the list. No windows.h: the decision is
// a function of the kind of state the row shows, tested without a window.
#include "app/watch/LifeRules.h"

// In the order of the list's images. Each has a shape of its own, so no state is told by colour
// alone.
enum class TRowStateIcon { Running, Held, Failing, NotWatched };

// Running; stopped, closed normally, or not running while watched (waiting for its check):
// stopped or held; a failed start or a back-off: failing; neither start option: not watched.
TRowStateIcon RowStateIconFor(TRowKind kind);
