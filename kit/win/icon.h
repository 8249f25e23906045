#pragma once

// Icons: a resource's images, loaded once and shared by every caller, as
// icon handles are; the program never frees one. An HICON is opaque to the
// program.

#include "kit/draw/surface.h"
#include "kit/win/winmsg.h"

namespace kit {

// Icon `id` of the registered resources; nullptr when there is none.
HICON LoadIconResource(UINT id);

// Draws the SM_CXICON-sized image of `icon` with its top-left at (x, y),
// blending its transparency; false when there is nothing to draw.
bool DrawIconImage(PixelView target, int x, int y, HICON icon);

} // namespace kit
