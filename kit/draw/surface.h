#pragma once

// What a client-area drawing context draws on. A window owns an image of its
// client area; a CClientDC draws straight into it and presents the touched
// part before the drawing call returns, so drawing outside a paint shows at
// once and never asks for another paint.

class QImage;

namespace kit {

class Surface {
public:
    // The client area's pixels, Format_RGB32, at least as large as the client.
    virtual QImage& SurfaceImage() = 0;
    // Puts the given part of the image on the screen now.
    virtual void PresentSurface(int left, int top, int right, int bottom) = 0;

protected:
    ~Surface() = default;
};

} // namespace kit
