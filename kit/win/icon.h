#pragma once

// Icons: a resource's images, loaded once and shared by every caller, as
// icon handles are; the program never frees one.

#include "kit/win/winmsg.h"

#include <QImage>
#include <QSize>
#include <vector>

class QIcon;

namespace kit {

class Surface;

class Icon {
public:
    // The images in the order of the resource; unreadable files are left out.
    explicit Icon(std::vector<QImage> images);

    // The deepest image of exactly `size` pixels square, else the nearest
    // one scaled; a null image when the icon has none.
    QImage Image(int size) const;
    // Every image, for the window system to choose from.
    QIcon ToQIcon() const;
    bool IsEmpty() const { return m_images.empty(); }

private:
    std::vector<QImage> m_images;
};

// Icon `id` of the registered resources; nullptr when there is none.
HICON LoadIconResource(UINT id);

// Draws the SM_CXICON-sized image of `icon` with its top-left at (x, y) of
// the surface, blending its transparency, and presents the part it touched.
BOOL DrawIcon(Surface& surface, int x, int y, HICON icon);

} // namespace kit
