#pragma once

// Inside the drawing layer: where two frames drawn over the same picture may
// differ, worked out from what drew them rather than from their pixels.

#include "kit/base/wintypes.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace kit {

// The changed parts of a frame, gathered in square tiles of kTile pixels, so
// that a change of many thin runs (the ring between two discs) reaches the
// screen as a few rectangles. Fewer rectangles for the toolkit to paint and
// flush cost less than the pixels the tiles add.
class ChangedTiles {
public:
    static constexpr int kTile = 32;

    ChangedTiles(int width, int height);
    // Any rectangle; what lies outside the frame is dropped. Called for each
    // changed run of each row, so kept where the caller can inline it.
    void Mark(const RECT& rect) {
        const LONG left = std::max<LONG>(rect.left, 0);
        const LONG top = std::max<LONG>(rect.top, 0);
        const LONG right = std::min<LONG>(rect.right, m_width);
        const LONG bottom = std::min<LONG>(rect.bottom, m_height);
        if (right <= left || bottom <= top)
            return;
        const LONG first = left / kTile;
        const LONG end = (right + kTile - 1) / kTile;
        for (LONG row = top / kTile; row * kTile < bottom; ++row)
            std::memset(m_marked.data() + static_cast<std::ptrdiff_t>(row) * m_columns + first, 1,
                        static_cast<std::size_t>(end - first));
    }
    // The marked tiles as rectangles cut to the frame: in rows from the top,
    // each row's runs from the left.
    void AppendRects(std::vector<RECT>& rects) const;

private:
    int m_width;
    int m_height;
    int m_columns;
    int m_rows;
    std::vector<unsigned char> m_marked;
};

// A fill of one colour, as the comparison takes a fill and each run of an
// ellipse's rows.
struct RowFill {
    RECT rect;
    std::uint32_t pixel;
};

// What one row shows of some fills drawn in order: disjoint runs from the
// left. A pixel that no fill reaches is in none.
struct Run {
    LONG left;
    LONG right;
    std::uint32_t pixel;
};
using RowRuns = std::vector<Run>;

// Draws `fill` over the row.
void AddToRow(RowRuns& row, const Run& fill);

// Marks row `y` where the two rows differ, a pixel in one and not in the
// other counting as different.
void MarkRowChanges(LONG y, const RowRuns& before, const RowRuns& now, ChangedTiles& tiles);

// Marks where the fills `before`, drawn in order over some picture, leave
// other pixels than the fills `now` drawn over the same picture: row by row,
// what each leaves on the row.
void MarkChangedRows(const std::vector<RowFill>& before, const std::vector<RowFill>& now,
                     int height, ChangedTiles& tiles);

} // namespace kit
