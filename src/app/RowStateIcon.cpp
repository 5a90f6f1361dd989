/*
 * Folds the six listed row kinds into four images; Held is also the answer for any value without a
 * case.
 */
#include "app/RowStateIcon.h"

TRowStateIcon RowStateIconFor(TRowKind kind)
{
    switch (kind) {
    case TRowKind::Running:
        return TRowStateIcon::Running;
    case TRowKind::StartFailed:
    case TRowKind::BackingOff:
        return TRowStateIcon::Failing;
    case TRowKind::NotWatched:
        return TRowStateIcon::NotWatched;
    case TRowKind::Held:
    case TRowKind::NotRunning:
        break;
    }
    return TRowStateIcon::Held;
}
