/*
 * Forwards the application's minimise and restore notices to optional handlers, staying registered
 * as an observer from construction to destruction.
 */
#include "ui/ApplicationEvents.h"

TApplicationEvents::TApplicationEvents(TComponent* AOwner) : TComponent(AOwner)
{
    Application->AddObserver(this);
}

TApplicationEvents::~TApplicationEvents()
{
    Application->RemoveObserver(this);
}

void TApplicationEvents::ApplicationMinimized()
{
    if (OnMinimize) OnMinimize(this);
}

void TApplicationEvents::ApplicationRestored()
{
    if (OnRestore) OnRestore(this);
}
