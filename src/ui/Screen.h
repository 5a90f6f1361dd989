#pragma once
// The screen: the primary monitor's size, the whole desktop's size and the list of forms.
#include <vector>

class TForm;

class TScreen {
public:
    int Width() const;          // primary monitor
    int Height() const;
    int DesktopWidth() const;   // the rectangle of all monitors
    int DesktopHeight() const;
    int DesktopLeft() const;
    int DesktopTop() const;

    // Every form that exists, in creation order.
    const std::vector<TForm*>& CustomForms() const { return forms_; }
    int CustomFormCount() const { return static_cast<int>(forms_.size()); }

    void AddForm(TForm* form);
    void RemoveForm(TForm* form);

private:
    std::vector<TForm*> forms_;
};

// The one screen object; it outlives the application object and its forms.
extern TScreen* const Screen;
