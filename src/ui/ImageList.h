#pragma once
// A list of small images of one size, drawn by index (the system's image list). The size is
// designed at 96 dpi; at another DPI the list holds the icons in the size that fits it.
#include <windows.h>
#include <commctrl.h>
#include <string>
#include <vector>
#include "ui/Component.h"

class TImageList : public TComponent {
public:
    explicit TImageList(TComponent* AOwner, int width = 16, int height = 16);
    ~TImageList() override;

    // The images' size at the list's DPI.
    int Width() const { return width_; }
    int Height() const { return height_; }
    int PixelsPerInch() const { return pixelsPerInch_; }
    // Loads every icon again in the size for `ppi`; the indexes stay.
    void SetPixelsPerInch(int ppi);
    int Count() const;

    // Appends the icon resource `name` of the program (names compare without case); returns its
    // index. Throws Exception when the program has no such icon.
    int AddIconResource(const std::wstring& name);
    // Draws image `index` with its transparency at x, y; an index outside the list draws nothing.
    void Draw(HDC dc, int x, int y, int index) const;

    HIMAGELIST Handle() const { return list_; }

private:
    static HIMAGELIST CreateList(int width, int height);
    int AddIcon(const std::wstring& name);

    int designWidth_, designHeight_;
    int width_, height_;
    int pixelsPerInch_ = 96;
    std::vector<std::wstring> iconNames_;  // in index order, to load them again at another DPI
    HIMAGELIST list_ = nullptr;
};
