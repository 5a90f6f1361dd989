#pragma once
// A list of small images of one size, drawn by index (the system's image list).
#include <windows.h>
#include <commctrl.h>
#include <string>
#include "ui/Component.h"

class TImageList : public TComponent {
public:
    explicit TImageList(TComponent* AOwner, int width = 16, int height = 16);
    ~TImageList() override;

    int Width() const { return width_; }
    int Height() const { return height_; }
    int Count() const;

    // Appends the icon resource `name` of the program (names compare without case); returns its
    // index. Throws Exception when the program has no such icon.
    int AddIconResource(const std::wstring& name);
    // Draws image `index` with its transparency at x, y; an index outside the list draws nothing.
    void Draw(HDC dc, int x, int y, int index) const;

    HIMAGELIST Handle() const { return list_; }

private:
    int width_;
    int height_;
    HIMAGELIST list_ = nullptr;
};
