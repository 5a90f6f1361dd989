#pragma once
// Lets a form react to events of the application as a whole.
#include "ui/Component.h"

class TApplicationEvents : public TComponent {
public:
    explicit TApplicationEvents(TComponent* AOwner);
    ~TApplicationEvents() override;

    TNotifyEvent OnMinimize;  // the application was minimised
    TNotifyEvent OnRestore;   // the application was restored
};
