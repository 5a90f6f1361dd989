/*
 * Execute's result tells the caller whether a handler ran, not how it fared.
 */
#include "ui/Action.h"

TAction::TAction(TComponent* AOwner) : TComponent(AOwner) {}

bool TAction::Execute()
{
    if (!enabled_ || !OnExecute) return false;
    OnExecute(this);
    return true;
}
