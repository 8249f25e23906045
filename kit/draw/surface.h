#pragma once

// What a client-area drawing context draws on. A window owns an image of its
// client area; a CClientDC draws straight into it and presents the touched
// part before the drawing call returns, so drawing outside a paint shows at
// once and never asks for another paint.

#include "kit/base/wintypes.h"

#include <cstdint>

namespace kit {

// What the drawing calls write into: 0xFFRRGGBB pixels. Width, height and
// stride count device pixels; `scale` is the device pixels per logical pixel,
// the screen's device pixel ratio. Programs draw in logical pixels, and the
// drawing calls place and size everything by the ratio, so that nothing is
// drawn small and enlarged afterwards.
struct PixelView {
    std::uint32_t* bits = nullptr;
    int width = 0;
    int height = 0;
    int stride = 0; // in pixels
    double scale = 1.0;
};

// Where logical coordinate `logical` falls in device pixels at `scale`. Every
// edge is rounded the same way, so that neighbouring rectangles stay
// neighbours at any ratio.
inline int ToDevice(int logical, double scale) {
    if (scale == 1.0)
        return logical;
    const double device = static_cast<double>(logical) * scale;
    return static_cast<int>(device < 0 ? device - 0.5 : device + 0.5);
}

class PixelBuffer;

class Surface {
public:
    // The device pixels per logical pixel that SurfacePixels has now.
    virtual double SurfaceScale() = 0;
    // The client area's pixels, at least as large as the client at the
    // window's device pixel ratio; valid until the window is resized, moves to
    // a screen of another ratio, or is destroyed.
    virtual PixelView SurfacePixels() = 0;
    // Puts the given part of the pixels on the screen now; logical pixels.
    virtual void PresentSurface(int left, int top, int right, int bottom) = 0;

    // A copy from a bitmap onto the surface may, in place of copying, leave
    // the bitmap's pixels with the surface, which then shows `source` (device
    // pixels of the buffer) at device (x, y) until it is drawn on or shown
    // something else. The surface holds the buffer meanwhile; false when it
    // takes only copies. A copy of the whole frame per tick is the dearest
    // thing a spinning board does, and this makes it one copy, the toolkit's.
    virtual bool ShowPixels(PixelBuffer& /*buffer*/, const RECT& /*source*/, int /*x*/, int /*y*/) {
        return false;
    }
    // Copies what it shows of `buffer` into its own pixels and lets it go,
    // before something draws into the buffer.
    virtual void GiveBackPixels(PixelBuffer& /*buffer*/) {}

protected:
    ~Surface() = default;
};

} // namespace kit
