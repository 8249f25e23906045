#pragma once

// The board's colours and where things stand on it. Board pixels: origin at
// the top-left corner, y downward; rectangles exclude right and bottom.

#include "core/tables.h"
#include "kit/base/wintypes.h"

namespace render {

inline constexpr COLORREF kBlack = RGB(0, 0, 0);
inline constexpr COLORREF kGridColour = RGB(255, 255, 255);
inline constexpr COLORREF kHeaderColour = RGB(95, 55, 55);
inline constexpr COLORREF kHighlightColour = RGB(255, 95, 95);
inline constexpr COLORREF kTextColour = RGB(255, 255, 155);
inline constexpr COLORREF kDiscColour = RGB(255, 155, 55);
inline constexpr COLORREF kPlainLineColour = RGB(255, 255, 155);
inline constexpr COLORREF kChangingLineColour = RGB(255, 95, 95);

// A 9 x 9 grid of cells over the top 720 x 720 pixels; the toss record below.
inline constexpr int kCellSize = 80;
inline constexpr int kGridCells = 9;
inline constexpr int kGridSize = kCellSize * kGridCells;

// Cell (column, row), both 0..8; (0, 0) is the cast cell.
constexpr RECT CellRect(int column, int row) {
    return RECT{kCellSize * column, kCellSize * row, kCellSize * column + kCellSize,
                kCellSize * row + kCellSize};
}

// The cell a hexagram stands in.
constexpr RECT HexagramCell(const HexagramInfo& hexagram) {
    return CellRect(hexagram.nColumn, hexagram.nRow);
}

// A glyph's anchor: x is its centre, y the row of its bottom line.
constexpr POINT TrigramAnchor(int column, int row) {
    return POINT{kCellSize * column + 40, kCellSize * row + 40};
}
constexpr POINT HexagramAnchor(int column, int row) {
    return POINT{kCellSize * column + 40, kCellSize * row + 55};
}
constexpr POINT HexagramAnchor(const HexagramInfo& hexagram) {
    return HexagramAnchor(hexagram.nColumn, hexagram.nRow);
}

// The toss record's text, one pixel inside the band under the grid.
inline constexpr RECT kTossRecordRect{1, kGridSize + 1, kGridSize - 1, kGridSize + 29};

} // namespace render
