#pragma once

#include "kit/base/wintypes.h"

// The board picture: a 9 x 9 grid of 80-pixel cells over the top 720 x 720
// pixels, and the toss record in the band below.
inline constexpr SIZE g_boardSize{720, 750};
