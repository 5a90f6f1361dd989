#include "io/GrowingBuffer.h"
#include <algorithm>
#include <vector>

std::wstring ReadGrowingBuffer(const TBufferFill& fill, unsigned long initialSize)
{
    std::vector<wchar_t> buffer(std::clamp(initialSize, 1ul, MaxWidePath));
    for (;;) {
        const unsigned long size = static_cast<unsigned long>(buffer.size());
        const unsigned long result = fill(buffer.data(), size);
        if (result == 0) return {};
        if (result < size) return std::wstring(buffer.data(), result);
        // The limit also ends the loop should the text grow between two calls without end.
        if (size >= MaxWidePath || result > MaxWidePath) return {};
        buffer.resize(result > size ? result : std::min(size * 2, MaxWidePath));
    }
}
