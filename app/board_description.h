#pragma once

// What a screen reader is told of the board, which the program paints
// itself: its name, and a description of the cast so far that changes with
// every toss.

#include "core/cast.h"
#include "kit/base/cstring.h"

inline constexpr const char* kBoardName = "Board of hexagrams";

// How many tosses are made, the values of the lines and the coins of the line
// being tossed; once all are made, the hexagram's King Wen number, name and
// `meaning` (left out when empty) and its changing lines.
CString BoardDescription(const CastState& cast, const CString& meaning);

// The meaning of the hexagram of King Wen number nKingWen, from its section 0
// in the program folder; empty when that cannot be read.
CString HexagramMeaning(int nKingWen);
