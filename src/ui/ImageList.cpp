/*
 * Holds program icons in a system image list that can be rebuilt for another DPI. AddIconResource
 * loads an icon and records its name; SetPixelsPerInch makes a new list and replays the names in
 * order, which keeps the indexes. The object owns the list and destroys it, so a handle taken
 * earlier from Handle() is stale after a DPI change.
 */
#include "ui/ImageList.h"
#include "ui/Dpi.h"
#include "ui/DpiScale.h"
#include "ui/Exceptions.h"

TImageList::TImageList(TComponent* AOwner, int width, int height)
    : TComponent(AOwner), designWidth_(width), designHeight_(height), width_(width), height_(height),
      list_(CreateList(width, height))
{
}

TImageList::~TImageList()
{
    ImageList_Destroy(list_);
}

HIMAGELIST TImageList::CreateList(int width, int height)
{
    HIMAGELIST list = ImageList_Create(width, height, ILC_COLOR32 | ILC_MASK, 2, 2);
    if (!list) throw Exception(L"Cannot create an image list");
    return list;
}

int TImageList::Count() const
{
    return ImageList_GetImageCount(list_);
}

int TImageList::AddIconResource(const std::wstring& name)
{
    const int index = AddIcon(name);
    // Recorded only once the icon is in the list: a throwing AddIcon leaves no name without an
    // image.
    iconNames_.push_back(name);
    return index;
}

int TImageList::AddIcon(const std::wstring& name)
{
    // The icon is copied into the list, so the loaded one is ours to destroy. An icon has
    // square images: the list's width picks the one that fits.
    UniqueIcon icon = LoadProgramIcon(name.c_str(), width_);
    if (!icon) throw Exception(L"Icon resource not found: " + name);
    const int index = ImageList_AddIcon(list_, icon.get());
    if (index < 0) throw Exception(L"Cannot add the icon " + name + L" to an image list");
    return index;
}

void TImageList::SetPixelsPerInch(int ppi)
{
    if (ppi <= 0 || ppi == pixelsPerInch_) return;
    // Scaled from the design size, not the current one, so rounding never builds up: 16 becomes 24
    // at 144 dpi.
    const int width = ScaleFromDesign(designWidth_, ppi);
    const int height = ScaleFromDesign(designHeight_, ppi);
    // Created before the old list goes, so a failure here throws with the old list still in place.
    HIMAGELIST list = CreateList(width, height);
    ImageList_Destroy(list_);
    list_ = list;
    width_ = width;
    height_ = height;
    pixelsPerInch_ = ppi;
    // AddIconResource would append to iconNames_ during this loop and invalidate its iterators.
    for (const std::wstring& name : iconNames_) AddIcon(name);
}

void TImageList::Draw(HDC dc, int x, int y, int index) const
{
    if (index < 0 || index >= Count()) return;
    ImageList_Draw(list_, index, dc, x, y, ILD_TRANSPARENT);
}
