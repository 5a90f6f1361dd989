#include "ui/ApplicationEvents.h"
#include "ui/Application.h"

TApplicationEvents::TApplicationEvents(TComponent* AOwner) : TComponent(AOwner)
{
    Application->AddEvents(this);
}

TApplicationEvents::~TApplicationEvents()
{
    Application->RemoveEvents(this);
}
