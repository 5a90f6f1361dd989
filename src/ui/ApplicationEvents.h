#pragma once
// Lets a form react to events of the application as a whole.
#include "ui/Application.h"
#include "ui/Component.h"

class TApplicationEvents : public TComponent, private TApplicationObserver {
public:
    explicit TApplicationEvents(TComponent* AOwner);
    ~TApplicationEvents() override;

    TNotifyEvent OnMinimize;  // the application was minimised
    TNotifyEvent OnRestore;   // the application was restored

private:
    void ApplicationMinimized() override;
    void ApplicationRestored() override;
};
