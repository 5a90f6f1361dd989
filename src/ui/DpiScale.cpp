/*
 * Converts sizes between resolutions in whole-number arithmetic.
 */
#include "ui/DpiScale.h"

int ScaleForDpi(int value, int toDpi, int fromDpi)
{
    if (fromDpi <= 0 || toDpi == fromDpi) return value;
    const long long product = static_cast<long long>(value) * toDpi;
    const long long half = fromDpi / 2;
    // For -11 from 96 to 144 dpi the product is -1584, and -((1584 + 48) / 96) gives -17 for the
    // exact -16.5.
    return static_cast<int>(product >= 0 ? (product + half) / fromDpi : -((-product + half) / fromDpi));
}

int TScaledSize::Scale(int pixels, int toDpi, int fromDpi)
{
    if (!known_ || pixels != scaled_) given_ = {pixels, fromDpi};
    known_ = true;
    scaled_ = given_.At(toDpi);
    return scaled_;
}
