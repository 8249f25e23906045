#pragma once

// The board: the whole 720 x 750 picture, painted from the cast and the tables
// into an off-screen bitmap and copied to the window in one block. Nothing is
// kept between calls.

#include "core/cast.h"
#include "kit/base/cstring.h"
#include "kit/draw/gdi.h"
#include "kit/draw/surface.h"

namespace render {

// Everything but the disc, into a context of at least 720 x 750. With the disc
// (a spin running) the cast hexagram is not highlighted. The pen is left as it
// was, the text colour pale yellow, the background mode untouched.
void PaintBoard(CDC& dc, const CastState& cast, bool withDisc);

// The spinning disc of radius m_nRadius, centred on the board.
void DrawDisc(CDC& dc, const CastState& cast);

// A new bitmap and memory context for every frame, painted and copied to the
// window's client area at (0, 0); the window shows it when this returns.
void RedrawBoard(kit::Surface& window, const CastState& cast, bool withDisc);

// The text of the toss record: the 18 faces in groups of three, then the six
// line values.
CString TossRecordText(const CastState& cast);

} // namespace render
