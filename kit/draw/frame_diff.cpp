/*
 * Works out which tiles of a frame may differ between two lists of fills, from the fills alone and
 * not from pixels. MarkChangedRows groups both lists by row, has AddToRow gather each row's fills
 * into disjoint runs sorted from the left, and passes the two rows to MarkRowChanges. That marks
 * the stretches that differ in a ChangedTiles, whose AppendRects turns the marks into rectangles.
 * The row comparison depends on the runs being sorted and disjoint.
 */
#include "kit/draw/frame_diff.h"

#include "kit/draw/pixels.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace kit {

namespace {

// Beyond this many fills on one row, the row is taken as changed wherever
// either list fills it, rather than worked out.
constexpr std::size_t kRowFillsWorkedOut = 32;

// The same colours side by side in both rows, as an ellipse's rows are: then
// only where a boundary moved, and only where the colours on its two sides
// differ, can a pixel differ.
bool MarkMovedBoundaries(LONG y, const RowRuns& a, const RowRuns& b, ChangedTiles& tiles) {
    const auto joined = [](const RowRuns& row) {
        for (std::size_t k = 1; k < row.size(); ++k)
            if (row[k - 1].right != row[k].left)
                return false;
        return true;
    };
    // Nothing is marked before these tests and the colour test have passed, so a false result
    // leaves the row wholly to the walk in MarkRowChanges. Empty rows go that way too, because
    // front and back below need a run.
    if (a.size() != b.size() || a.empty() || !joined(a) || !joined(b))
        return false;
    for (std::size_t k = 0; k < a.size(); ++k)
        if (a[k].pixel != b[k].pixel)
            return false;
    const auto moved = [&](LONG x, LONG other) {
        if (x != other)
            tiles.Mark(RECT{std::min(x, other), y, std::max(x, other), y + 1});
    };
    // Runs 0-10, 10-90, 90-100 against 5-15, 15-85, 85-95, in alternating colours, mark 0-5,
    // 10-15, 85-90 and 95-100.
    moved(a.front().left, b.front().left);
    for (std::size_t k = 1; k < a.size(); ++k)
        if (a[k - 1].pixel != a[k].pixel)
            moved(a[k].left, b[k].left);
    moved(a.back().right, b.back().right);
    return true;
}

// Each list's fills by row: the fills reaching into row `top + r` are
// fills[starts[r]] up to fills[starts[r + 1]], in drawing order.
struct FillsByRow {
    // One entry more than there are rows, so that the last row has an end too. Rows with 2, 0 and
    // 3 fills give 0, 2, 2, 5.
    std::vector<std::size_t> starts;
    // These point into the list given to the constructor, which must outlive this object and stay
    // unchanged.
    std::vector<const RowFill*> fills;

    FillsByRow(const std::vector<RowFill>& list, LONG top, LONG bottom) {
        const auto rows = static_cast<std::size_t>(bottom - top);
        starts.assign(rows + 1, 0);
        // Calls take for each row that a fill reaches, cut to top and bottom. Both passes go
        // through it, so the placing meets exactly the fills that were counted. Fills without
        // width are left out of both.
        const auto each = [&](auto take) {
            for (const RowFill& fill : list) {
                if (fill.rect.right <= fill.rect.left)
                    continue;
                for (LONG y = std::max(fill.rect.top, top); y < std::min(fill.rect.bottom, bottom);
                     ++y)
                    take(static_cast<std::size_t>(y - top), fill);
            }
        };
        // Counted first, then placed.
        each([&](std::size_t row, const RowFill&) { ++starts[row + 1]; });
        // Row r was counted in starts[r + 1], so the running sum makes starts[r] the number of
        // fills in the rows above it.
        for (std::size_t row = 0; row < rows; ++row)
            starts[row + 1] += starts[row];
        fills.resize(starts[rows]);
        // The next free slot of each row, a copy because placing moves it on while starts must
        // stay. The list is walked in its own order, which keeps the drawing order within a row.
        std::vector<std::size_t> next(starts.begin(), starts.end() - 1);
        each([&](std::size_t row, const RowFill& fill) { fills[next[row]++] = &fill; });
    }
    std::size_t Count(std::size_t row) const { return starts[row + 1] - starts[row]; }
};

} // namespace

// Rounded up, so that a partial tile at the right or bottom edge has a mark of its own: a width of
// 100 gives 4 columns, the last 4 pixels wide. m_marked is sized from m_columns and m_rows, so it
// must stay declared after them.
ChangedTiles::ChangedTiles(int width, int height)
    : m_width(width)
    , m_height(height)
    , m_columns((width + kTile - 1) / kTile)
    , m_rows((height + kTile - 1) / kTile)
    , m_marked(static_cast<std::size_t>(m_columns) * static_cast<std::size_t>(m_rows)) {}

// Joins marked neighbours within a tile row, but never one tile row with the next. In a frame 100
// wide, marks in columns 2 and 3 give one rectangle from 64 to 100. What rects already holds is
// kept, and the marks stay set.
void ChangedTiles::AppendRects(std::vector<RECT>& rects) const {
    for (int row = 0; row < m_rows; ++row) {
        const unsigned char* line = m_marked.data() + static_cast<std::ptrdiff_t>(row) * m_columns;
        for (int column = 0; column < m_columns;) {
            if (line[column] == 0) {
                ++column;
                continue;
            }
            const int first = column;
            while (column < m_columns && line[column] != 0)
                ++column;
            rects.push_back(RECT{first * kTile, row * kTile, std::min(column * kTile, m_width),
                                 std::min((row + 1) * kTile, m_height)});
        }
    }
}

void AddToRow(RowRuns& row, const Run& fill) {
    // Fills met from left to right, as an ellipse's row gives them.
    if (row.empty() || row.back().right <= fill.left) {
        row.push_back(fill);
        return;
    }
    std::size_t kept = 0;
    Run after{0, 0, 0};
    for (const Run& run : row) {
        if (run.right <= fill.left || run.left >= fill.right) {
            row[kept++] = run;
            continue;
        }
        if (run.left < fill.left)
            row[kept++] = Run{run.left, fill.left, run.pixel};
        if (run.right > fill.right)
            after = Run{fill.right, run.right, run.pixel};
    }
    row.resize(kept);
    row.push_back(fill);
    if (after.right > after.left)
        row.push_back(after);
    // The new fill was put behind runs that may lie to its right. MarkRowChanges only steps
    // forward through a row, so the order by left edge has to be restored.
    std::sort(row.begin(), row.end(), [](const Run& a, const Run& b) { return a.left < b.left; });
}

void MarkRowChanges(LONG y, const RowRuns& a, const RowRuns& b, ChangedTiles& tiles) {
    if (MarkMovedBoundaries(y, a, b, tiles))
        return;
    // Walked from boundary to boundary of either row.
    const auto pixelAt = [](const RowRuns& row, std::size_t k, LONG x, std::uint32_t& pixel) {
        if (k < row.size() && row[k].left <= x && x < row[k].right) {
            pixel = row[k].pixel;
            return true;
        }
        return false;
    };
    // i and j are the first runs of a and b that end after x. Between x and next neither row
    // changes, so one look at x settles the whole stretch. With 0-10 in one colour against 5-20 in
    // another, x stops at 0, 5, 10 and 20, and the stretches merge into a single mark from 0 to
    // 20.
    std::size_t i = 0;
    std::size_t j = 0;
    LONG x = std::numeric_limits<LONG>::min();
    LONG runStart = 0;
    bool inRun = false;
    while (i < a.size() || j < b.size()) {
        LONG next = std::numeric_limits<LONG>::max();
        if (i < a.size())
            next = std::min(next, a[i].left > x ? a[i].left : a[i].right);
        if (j < b.size())
            next = std::min(next, b[j].left > x ? b[j].left : b[j].right);
        std::uint32_t pa = 0;
        std::uint32_t pb = 0;
        const bool ina = pixelAt(a, i, x, pa);
        const bool inb = pixelAt(b, j, x, pb);
        // A pixel that only one row covers counts as different, since the other row shows the
        // picture beneath, whose colour is not known here.
        const bool differ = ina != inb || (ina && pa != pb);
        if (differ && !inRun) {
            inRun = true;
            runStart = x;
        } else if (!differ && inRun) {
            inRun = false;
            tiles.Mark(RECT{runStart, y, x, y + 1});
        }
        x = next;
        while (i < a.size() && a[i].right <= x)
            ++i;
        while (j < b.size() && b[j].right <= x)
            ++j;
    }
    if (inRun)
        tiles.Mark(RECT{runStart, y, x, y + 1});
}

void MarkChangedRows(const std::vector<RowFill>& before, const std::vector<RowFill>& now,
                     int height, ChangedTiles& tiles) {
    // Starts as an inverted range, so two empty lists, or fills wholly above or below the frame,
    // end at the test below.
    LONG top = height;
    LONG bottom = 0;
    for (const auto* list : {&before, &now})
        for (const RowFill& fill : *list) {
            top = std::min<LONG>(top, std::max<LONG>(fill.rect.top, 0));
            bottom = std::max<LONG>(bottom, std::min<LONG>(fill.rect.bottom, height));
        }
    if (top >= bottom)
        return;
    const FillsByRow rows[2] = {FillsByRow(before, top, bottom), FillsByRow(now, top, bottom)};
    RowRuns runs[2];
    for (LONG y = top; y < bottom; ++y) {
        const auto row = static_cast<std::size_t>(y - top);
        // Each AddToRow may walk and sort the whole row, so crowded rows grow costly fast. Marking
        // every fill's full width is enough, because outside all fills both frames show the same
        // picture. A row of exactly 32 fills is still worked out.
        if (rows[0].Count(row) > kRowFillsWorkedOut || rows[1].Count(row) > kRowFillsWorkedOut) {
            for (const FillsByRow& side : rows)
                for (std::size_t k = side.starts[row]; k < side.starts[row + 1]; ++k)
                    tiles.Mark(RECT{side.fills[k]->rect.left, y, side.fills[k]->rect.right, y + 1});
            continue;
        }
        for (int side = 0; side < 2; ++side) {
            runs[side].clear();
            for (std::size_t k = rows[side].starts[row]; k < rows[side].starts[row + 1]; ++k) {
                const RowFill& fill = *rows[side].fills[k];
                AddToRow(runs[side], Run{fill.rect.left, fill.rect.right, fill.pixel});
            }
        }
        MarkRowChanges(y, runs[0], runs[1], tiles);
    }
}

} // namespace kit
