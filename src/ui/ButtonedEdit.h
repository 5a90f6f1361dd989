#pragma once
// A one-line edit with a small button inside its right end that shows an image of an image
// list (another image while the mouse is over it). The text never runs under the button.
#include <functional>
#include "ui/CustomEdit.h"
#include "ui/ImageList.h"

class TEditButtonGlyph;

class TButtonedEdit : public TCustomEdit {
public:
    explicit TButtonedEdit(TComponent* AOwner);

    // The images of the right button; not owned.
    TImageList* Images() const { return images_; }
    void SetImages(TImageList* images);

    // The right button: its image, its image under the mouse, whether it shows, its hint.
    struct TRightButton {
        int ImageIndex = -1;
        int HotImageIndex = -1;
    };
    TRightButton RightButton;
    bool RightButtonVisible() const;
    void SetRightButtonVisible(bool visible);
    void SetRightButtonHint(const std::wstring& hint);
    const std::wstring& RightButtonHint() const;
    // The button's window, for tests and hints.
    TWinControl* RightButtonControl() const;

    TNotifyEvent OnRightButtonClick;
    // A typed character before the edit takes it; setting it to 0 swallows it.
    std::function<void(TObject* Sender, wchar_t& key)> OnKeyPress;

    void WndProc(TMessage& msg) override;

protected:
    void CreateParams(TCreateParams& params) override;
    void CreateWnd() override;
    void FontChanged() override;
    void ColorChanged() override;
    void ChangeScale(int toPPI, int fromPPI) override;

private:
    // The button's width from the images, which take the edit's DPI.
    void FitButton();
    // Keeps the text clear of the button.
    void UpdateTextMargin();

    TImageList* images_ = nullptr;
    TEditButtonGlyph* glyph_ = nullptr;  // owned
};
