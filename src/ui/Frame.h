#pragma once
// A reusable group of controls placed on a form: the frame owns the controls on it (their
// Owner is the frame, their Parent the frame or a container inside it), so its Name names
// the group they belong to.
#include "ui/WinControl.h"

class TFrame : public TWinControl {
public:
    explicit TFrame(TComponent* AOwner);

protected:
    void CreateParams(TCreateParams& params) override;
};
