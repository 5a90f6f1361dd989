#include "ui/ImageList.h"
#include "ui/Exceptions.h"
#include "ui/Handles.h"

TImageList::TImageList(TComponent* AOwner, int width, int height)
    : TComponent(AOwner), width_(width), height_(height)
{
    list_ = ImageList_Create(width, height, ILC_COLOR32 | ILC_MASK, 2, 2);
    if (!list_) throw Exception(L"Cannot create an image list");
}

TImageList::~TImageList()
{
    ImageList_Destroy(list_);
}

int TImageList::Count() const
{
    return ImageList_GetImageCount(list_);
}

int TImageList::AddIconResource(const std::wstring& name)
{
    // The icon is copied into the list, so the loaded one is ours to destroy.
    UniqueIcon icon(static_cast<HICON>(
        ::LoadImageW(::GetModuleHandleW(nullptr), name.c_str(), IMAGE_ICON, width_, height_, LR_DEFAULTCOLOR)));
    if (!icon) throw Exception(L"Icon resource not found: " + name);
    const int index = ImageList_AddIcon(list_, icon.get());
    if (index < 0) throw Exception(L"Cannot add the icon " + name + L" to an image list");
    return index;
}

void TImageList::Draw(HDC dc, int x, int y, int index) const
{
    if (index < 0 || index >= Count()) return;
    ImageList_Draw(list_, index, dc, x, y, ILD_TRANSPARENT);
}
