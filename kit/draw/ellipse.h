#pragma once

// Inside the drawing layer: the pixels of an ellipse and its outline, row by
// row. A context draws them at once, and a bitmap that keeps its drawing as a
// list keeps the ellipse whole and draws its rows when it is played.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace kit {

// An ellipse inscribed in a box of device pixels: a pixel belongs to it when
// its centre lies inside. The outline, `outline` pixels wide, lies inside the
// box, PS_INSIDEFRAME-fashion (for a one-pixel pen that is where Windows puts
// it anyway): a pixel is outline when one within the pen's width, counted in
// steps across and down, is outside.
struct EllipseShape {
    std::int64_t left = 0;
    std::int64_t top = 0;
    std::int64_t right = 0;
    std::int64_t bottom = 0;
    int outline = 0;
    std::uint32_t pen = 0;
    std::uint32_t brush = 0;

    bool operator==(const EllipseShape&) const = default;
};

// One row of the ellipse, its ends inclusive; right < left is an empty row.
struct EllipseSpan {
    std::int64_t left = 0;
    std::int64_t right = -1;
    bool IsEmpty() const { return right < left; }
};

// Rows and columns mirror about the box's middle.
inline EllipseSpan EllipseRow(const EllipseShape& shape, std::int64_t y) {
    const std::int64_t row = y - shape.top;
    if (row < 0 || y >= shape.bottom)
        return EllipseSpan{};
    const double width = static_cast<double>(shape.right - shape.left);
    const double height = static_cast<double>(shape.bottom - shape.top);
    // Distances in half pixels keep the middle of an even box exact.
    const double dy = (2.0 * static_cast<double>(row) + 1.0 - height) / height;
    const double reach = width * std::sqrt(std::max(0.0, 1.0 - dy * dy));
    const auto first = std::max<std::int64_t>(
        0, static_cast<std::int64_t>(std::ceil((width - 1.0 - reach) / 2.0 - 1e-9)));
    return EllipseSpan{shape.left + first, shape.right - 1 - first};
}

// The spans of rows `first` up to `end`, those outside the box empty.
inline void EllipseSpans(const EllipseShape& shape, std::int64_t first, std::int64_t end,
                         std::vector<EllipseSpan>& spans) {
    spans.resize(static_cast<std::size_t>(std::max<std::int64_t>(end - first, 0)));
    for (std::size_t i = 0; i < spans.size(); ++i)
        spans[i] = EllipseRow(shape, first + static_cast<std::int64_t>(i));
}

// Calls `run(y, left, right, pixel)` for the runs of rows `firstRow` up to
// `endRow`, each row from the left: outline, inside, outline, or one run of
// outline where the inside is empty. `right` is exclusive. `spans` holds the
// rows from `spanFirst` on, at least from `firstRow - outline` up to
// `endRow + outline`, so that each row is worked out once, not once for every
// row whose outline looks at it.
template <typename Run>
void EllipseRunsOver(const EllipseShape& shape, const EllipseSpan* spans, std::int64_t spanFirst,
                     std::int64_t firstRow, std::int64_t endRow, Run run) {
    const int outline = shape.outline;
    const auto spanAt = [&](std::int64_t y) { return spans[y - spanFirst]; };
    for (std::int64_t y = std::max(firstRow, shape.top); y < std::min(endRow, shape.bottom); ++y) {
        const EllipseSpan span = spanAt(y);
        if (span.IsEmpty())
            continue;
        EllipseSpan inner = span;
        for (int offset = -outline; offset <= outline && !inner.IsEmpty(); ++offset) {
            const EllipseSpan neighbour = spanAt(y + offset);
            if (neighbour.IsEmpty()) {
                inner = EllipseSpan{};
                break;
            }
            const int reach = outline - std::abs(offset);
            inner.left = std::max(inner.left, neighbour.left + reach);
            inner.right = std::min(inner.right, neighbour.right - reach);
        }
        if (inner.IsEmpty()) {
            run(y, span.left, span.right + 1, shape.pen);
            continue;
        }
        if (inner.left > span.left)
            run(y, span.left, inner.left, shape.pen);
        run(y, inner.left, inner.right + 1, shape.brush);
        if (span.right > inner.right)
            run(y, inner.right + 1, span.right + 1, shape.pen);
    }
}

// The same, working out the spans it needs.
template <typename Run>
void EllipseRuns(const EllipseShape& shape, std::int64_t firstRow, std::int64_t endRow, Run run) {
    firstRow = std::max(firstRow, shape.top);
    endRow = std::min(endRow, shape.bottom);
    if (firstRow >= endRow)
        return;
    std::vector<EllipseSpan> spans;
    EllipseSpans(shape, firstRow - shape.outline, endRow + shape.outline, spans);
    EllipseRunsOver(shape, spans.data(), firstRow - shape.outline, firstRow, endRow, run);
}

} // namespace kit
