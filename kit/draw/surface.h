#pragma once

// What a client-area drawing context draws on. A window owns an image of its
// client area; a CClientDC draws straight into it and presents the touched
// part before the drawing call returns, so drawing outside a paint shows at
// once and never asks for another paint.

#include <cstdint>

namespace kit {

// What the drawing calls write into: 0xFFRRGGBB pixels.
struct PixelView {
    std::uint32_t* bits = nullptr;
    int width = 0;
    int height = 0;
    int stride = 0; // in pixels
};

class Surface {
public:
    // The client area's pixels, at least as large as the client; valid until
    // the window is resized or destroyed.
    virtual PixelView SurfacePixels() = 0;
    // Puts the given part of the pixels on the screen now.
    virtual void PresentSurface(int left, int top, int right, int bottom) = 0;

protected:
    ~Surface() = default;
};

} // namespace kit
