#pragma once

// Inside the drawing layer: bitmap storage and the raster primitives that the
// drawing calls reduce to. Everything here is clipped by the caller.

#include "kit/base/wintypes.h"
#include "kit/draw/gdi.h"

#include <cstdint>
#include <memory>

namespace kit {

constexpr std::uint32_t PixelFromColour(COLORREF colour) {
    return 0xFF000000u | (std::uint32_t{GetRValue(colour)} << 16) |
           (std::uint32_t{GetGValue(colour)} << 8) | GetBValue(colour);
}
constexpr COLORREF ColourFromPixel(std::uint32_t pixel) {
    return RGB(static_cast<BYTE>(pixel >> 16), static_cast<BYTE>(pixel >> 8),
               static_cast<BYTE>(pixel));
}

// A bitmap's pixels. Memory comes from a small pool, since the board makes a
// new full-size bitmap for every frame. A new buffer reads as black; the
// clearing waits until something reads or partly draws it, so a first fill
// of the whole bitmap writes it only once.
class PixelBuffer {
public:
    // Null when the size is empty, overlarge or the memory is not there.
    static PixelBuffer* Create(int width, int height);
    static void Destroy(PixelBuffer* buffer);

    int Width() const { return m_width; }
    int Height() const { return m_height; }
    // The pixels, cleared to black first if nothing has touched them yet.
    PixelView View();
    // The same, for a caller about to overwrite every pixel.
    PixelView ViewForOverwrite();

private:
    friend class PixelPool;
    PixelBuffer() = default;

    std::unique_ptr<std::uint32_t[]> m_bits;
    std::size_t m_capacity = 0;
    int m_width = 0;
    int m_height = 0;
    bool m_clearPending = false;
};

// Memory that the pool keeps for reuse now, in bytes.
std::size_t PooledPixelBytes();

// rect must lie inside the view.
void FillPixels(const PixelView& view, const RECT& rect, std::uint32_t pixel);

// Copies width x height pixels; both rectangles must lie inside their views.
// The two views may be the same buffer, overlapping or not.
void CopyPixels(const PixelView& target, int x, int y, const PixelView& source, int xSource,
                int ySource, int width, int height);

// Composites premultiplied 0xAARRGGBB pixels over the target.
void BlendPixels(const PixelView& target, int x, int y, const std::uint32_t* source,
                 int sourceStride, int width, int height);

// The bounds of clipping `rect` to the view; empty when nothing is left.
RECT ClipToView(const PixelView& view, const RECT& rect);
inline bool IsEmpty(const RECT& rect) {
    return rect.right <= rect.left || rect.bottom <= rect.top;
}

} // namespace kit
