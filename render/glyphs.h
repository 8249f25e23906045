#pragma once

// The figures of the board: one line, a trigram header, a hexagram cell. Each
// is anchored at (x, y): x the figure's centre, y the row of its bottom line.

#include "core/tables.h"
#include "kit/draw/gdi.h"

namespace render {

// DT_CENTER | DT_VCENTER | DT_SINGLELINE, the flags of every board text.
inline constexpr UINT kCentredText = DT_CENTER | DT_VCENTER | DT_SINGLELINE;

// How far each line stands above the bottom one, bottom line first. The
// trigrams of a hexagram are 9 pixels apart, their own lines 6.
inline constexpr int kTrigramLineRise[3] = {0, 10, 20};
inline constexpr int kHexagramLineRise[6] = {0, 6, 12, 21, 27, 33};

constexpr RECT TrigramNameRect(int x, int y) {
    return RECT{x - 39, y, x + 39, y + 39};
}
constexpr RECT HexagramNumberRect(int x, int y) {
    return RECT{x - 39, y - 55, x + 39, y - 34};
}
constexpr RECT HexagramNameRect(int x, int y) {
    return RECT{x - 39, y + 1, x + 39, y + 25};
}

// A line value: odd is solid, even broken; a multiple of 3 (6, 9) is drawn in
// the changing colour. Makes both pens on every call; the pen selected before
// is selected again.
void DrawLine(CDC& dc, int x, int y, int value);

// Three lines and the name below them; leaves the background colour black.
void DrawTrigram(CDC& dc, int x, int y, const TrigramInfo& trigram);

// The King Wen number, six lines and the name, on the caller's background.
void DrawHexagram(CDC& dc, int x, int y, const HexagramInfo& hexagram);

} // namespace render
