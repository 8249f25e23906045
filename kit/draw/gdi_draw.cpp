// The drawing calls of a context. Each reduces to row fills and row copies
// straight into the target's pixels; only the text cache ever runs QPainter.

#include "kit/draw/gdi.h"
#include "kit/draw/pixels.h"
#include "kit/draw/text_cache.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

namespace {

using kit::PixelView;

RECT Union(const RECT& a, const RECT& b) {
    if (kit::IsEmpty(a))
        return b;
    if (kit::IsEmpty(b))
        return a;
    return RECT{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                std::max(a.bottom, b.bottom)};
}

// Fills the part of `rect` inside the view; returns that part.
RECT FillClipped(const PixelView& view, const RECT& rect, std::uint32_t pixel) {
    const RECT clipped = kit::ClipToView(view, rect);
    if (!kit::IsEmpty(clipped))
        kit::FillPixels(view, clipped, pixel);
    return clipped;
}

// The square a pen of `width` covers around one point of its centre line.
RECT PenSquare(int x, int y, int width) {
    const int before = width / 2;
    return RECT{x - before, y - before, x - before + width, y - before + width};
}

struct Span {
    std::int64_t left = 0;
    std::int64_t right = -1; // inclusive; right < left is an empty row
    bool IsEmpty() const { return right < left; }
};

// The rows of the ellipse inscribed in a box: a pixel belongs to it when its
// centre lies inside. Rows and columns mirror about the box's middle.
class EllipseRows {
public:
    EllipseRows(std::int64_t left, std::int64_t top, std::int64_t right, std::int64_t bottom)
        : m_left(left)
        , m_top(top)
        , m_right(right)
        , m_width(static_cast<double>(right - left))
        , m_height(static_cast<double>(bottom - top))
        , m_rows(bottom - top) {}

    Span Row(std::int64_t y) const {
        const std::int64_t row = y - m_top;
        if (row < 0 || row >= m_rows)
            return Span{};
        // Distances in half pixels keep the middle of an even box exact.
        const double dy = (2.0 * static_cast<double>(row) + 1.0 - m_height) / m_height;
        const double reach = m_width * std::sqrt(std::max(0.0, 1.0 - dy * dy));
        const auto first = std::max<std::int64_t>(
            0, static_cast<std::int64_t>(std::ceil((m_width - 1.0 - reach) / 2.0 - 1e-9)));
        return Span{m_left + first, m_right - 1 - first};
    }

private:
    std::int64_t m_left;
    std::int64_t m_top;
    std::int64_t m_right;
    double m_width;
    double m_height;
    std::int64_t m_rows;
};

RECT RowRect(std::int64_t left, std::int64_t right, std::int64_t y, const PixelView& view) {
    // Clamped to the view first, so that a huge box never overflows a LONG.
    const auto clamp = [&](std::int64_t x) {
        return static_cast<LONG>(std::clamp<std::int64_t>(x, 0, view.width));
    };
    return RECT{clamp(left), static_cast<LONG>(y), clamp(right), static_cast<LONG>(y + 1)};
}

} // namespace

kit::PixelView CDC::TargetForOverwrite(const RECT& rect) {
    if (m_created && m_surface == nullptr && m_bitmap != nullptr && m_bitmap->m_pixels != nullptr) {
        kit::PixelBuffer& pixels = *m_bitmap->m_pixels;
        if (rect.left <= 0 && rect.top <= 0 && rect.right >= pixels.Width() &&
            rect.bottom >= pixels.Height())
            return pixels.ViewForOverwrite();
    }
    return Target();
}

BOOL CDC::LineTo(int x, int y) {
    if (!m_created)
        return FALSE;
    const POINT from = m_position;
    m_position = POINT{x, y};
    if (m_penStyle == PS_NULL || (from.x == x && from.y == y))
        return TRUE;
    const PixelView view = Target();
    if (view.bits == nullptr)
        return TRUE;
    const std::uint32_t pixel = kit::PixelFromColour(m_penColour);
    const int before = m_penWidth / 2;

    // Axis-aligned lines, all the board has, are one rectangle each.
    if (from.y == y || from.x == x) {
        RECT run{};
        if (from.y == y) {
            const LONG left = from.x < x ? from.x : x + 1;
            const LONG right = from.x < x ? x : from.x + 1;
            run = RECT{left, y - before, right, y - before + m_penWidth};
        } else {
            const LONG top = from.y < y ? from.y : y + 1;
            const LONG bottom = from.y < y ? y : from.y + 1;
            run = RECT{x - before, top, x - before + m_penWidth, bottom};
        }
        const RECT drawn = FillClipped(view, run, pixel);
        Touched(drawn.left, drawn.top, drawn.right, drawn.bottom);
        return TRUE;
    }

    // Bresenham's walk, leaving out the end point. A slanted line wholly off
    // the pixels is not walked at all.
    const int reach = m_penWidth;
    if (std::max<LONG>(from.x, x) + reach < 0 || std::min<LONG>(from.x, x) - reach >= view.width ||
        std::max<LONG>(from.y, y) + reach < 0 || std::min<LONG>(from.y, y) - reach >= view.height)
        return TRUE;
    const int dx = std::abs(x - static_cast<int>(from.x));
    const int dy = -std::abs(y - static_cast<int>(from.y));
    const int stepX = from.x < x ? 1 : -1;
    const int stepY = from.y < y ? 1 : -1;
    int error = dx + dy;
    int px = from.x;
    int py = from.y;
    RECT drawn{};
    while (px != x || py != y) {
        drawn = Union(drawn, FillClipped(view, PenSquare(px, py, m_penWidth), pixel));
        const int twice = 2 * error;
        if (twice >= dy) {
            error += dy;
            px += stepX;
        }
        if (twice <= dx) {
            error += dx;
            py += stepY;
        }
    }
    Touched(drawn.left, drawn.top, drawn.right, drawn.bottom);
    return TRUE;
}

BOOL CDC::Ellipse(const RECT* rect) {
    return rect != nullptr && Ellipse(rect->left, rect->top, rect->right, rect->bottom);
}

BOOL CDC::Ellipse(int left, int top, int right, int bottom) {
    if (!m_created)
        return FALSE;
    if (right < left)
        std::swap(left, right);
    if (bottom < top)
        std::swap(top, bottom);
    if (right == left || bottom == top)
        return TRUE;
    const PixelView view = Target();
    if (view.bits == nullptr)
        return TRUE;

    // The outline lies inside the box, PS_INSIDEFRAME-fashion; for a one-pixel
    // pen that is where Windows puts it anyway. A pixel is outline when one
    // within the pen's width (counted in steps across and down) is outside.
    const EllipseRows rows(left, top, right, bottom);
    const int outline = m_penStyle == PS_NULL ? 0 : m_penWidth;
    const std::uint32_t penPixel = kit::PixelFromColour(m_penColour);
    const std::uint32_t brushPixel = kit::PixelFromColour(m_brushColour);
    const std::int64_t firstRow = std::max<std::int64_t>(top, 0);
    const std::int64_t endRow = std::min<std::int64_t>(bottom, view.height);
    RECT drawn{};
    for (std::int64_t y = firstRow; y < endRow; ++y) {
        const Span span = rows.Row(y);
        if (span.IsEmpty())
            continue;
        Span inner = span;
        for (int offset = -outline; offset <= outline && !inner.IsEmpty(); ++offset) {
            const Span neighbour = rows.Row(y + offset);
            if (neighbour.IsEmpty()) {
                inner = Span{};
                break;
            }
            const int reach = outline - std::abs(offset);
            inner.left = std::max(inner.left, neighbour.left + reach);
            inner.right = std::min(inner.right, neighbour.right - reach);
        }
        if (inner.IsEmpty()) {
            drawn = Union(drawn,
                          FillClipped(view, RowRect(span.left, span.right + 1, y, view), penPixel));
            continue;
        }
        drawn = Union(drawn, FillClipped(view, RowRect(span.left, inner.left, y, view), penPixel));
        drawn = Union(drawn,
                      FillClipped(view, RowRect(inner.left, inner.right + 1, y, view), brushPixel));
        drawn = Union(
            drawn, FillClipped(view, RowRect(inner.right + 1, span.right + 1, y, view), penPixel));
    }
    Touched(drawn.left, drawn.top, drawn.right, drawn.bottom);
    return TRUE;
}

void CDC::Fill(const RECT& rect, COLORREF colour) {
    if (kit::IsEmpty(rect))
        return;
    const PixelView view = TargetForOverwrite(rect);
    if (view.bits == nullptr)
        return;
    const RECT drawn = FillClipped(view, rect, kit::PixelFromColour(colour));
    Touched(drawn.left, drawn.top, drawn.right, drawn.bottom);
}

void CDC::FillSolidRect(const RECT* rect, COLORREF colour) {
    SetBkColor(colour);
    ExtTextOutA(0, 0, ETO_OPAQUE, rect, nullptr, 0, nullptr);
}

void CDC::FillSolidRect(int x, int y, int width, int height, COLORREF colour) {
    const RECT rect{x, y, x + width, y + height};
    FillSolidRect(&rect, colour);
}

BOOL CDC::ExtTextOutA(int x, int y, UINT options, const RECT* rect, LPCSTR text, UINT count,
                      const int* widths) {
    if (!m_created || widths != nullptr)
        return FALSE;
    if ((options & ETO_OPAQUE) != 0 && rect != nullptr)
        Fill(*rect, m_bkColour);
    if (text != nullptr && count > 0) {
        const kit::TextPicture picture = kit::RenderText(
            std::string_view(text, count), m_textColour, m_bkColour, m_bkMode == OPAQUE);
        PlaceText(picture, x, y, (options & ETO_CLIPPED) != 0 ? rect : nullptr);
    }
    return TRUE;
}

int CDC::DrawTextA(LPCSTR text, int count, RECT* rect, UINT format) {
    if (!m_created || text == nullptr || rect == nullptr)
        return 0;
    const std::size_t length = count < 0 ? std::strlen(text) : static_cast<std::size_t>(count);
    if (length == 0)
        return 0;
    const kit::TextPicture picture = kit::RenderText(std::string_view(text, length), m_textColour,
                                                     m_bkColour, m_bkMode == OPAQUE);
    int x = rect->left;
    if ((format & DT_CENTER) != 0)
        x = rect->left + (rect->right - rect->left - picture.width) / 2;
    else if ((format & DT_RIGHT) != 0)
        x = rect->right - picture.width;
    int y = rect->top;
    if ((format & DT_VCENTER) != 0)
        y = rect->top + (rect->bottom - rect->top - picture.height) / 2;
    else if ((format & DT_BOTTOM) != 0)
        y = rect->bottom - picture.height;
    PlaceText(picture, x, y, (format & DT_NOCLIP) != 0 ? nullptr : rect);
    // As in Windows: with a vertical placement, the distance from the top of
    // the rectangle to the bottom of the text.
    if ((format & (DT_VCENTER | DT_BOTTOM)) != 0)
        return y + picture.height - rect->top;
    return picture.height;
}

SIZE CDC::GetTextExtent(LPCSTR text, int count) const {
    if (text == nullptr)
        return SIZE{};
    const std::size_t length = count < 0 ? std::strlen(text) : static_cast<std::size_t>(count);
    if (length == 0)
        return SIZE{0, kit::MeasureText("A").cy};
    return kit::MeasureText(std::string_view(text, length));
}

void CDC::PlaceText(const kit::TextPicture& picture, int x, int y, const RECT* clip) {
    if (picture.width <= 0)
        return;
    RECT box{x, y, x + picture.width, y + picture.height};
    if (clip != nullptr) {
        box = RECT{std::max(box.left, clip->left), std::max(box.top, clip->top),
                   std::min(box.right, clip->right), std::min(box.bottom, clip->bottom)};
        if (kit::IsEmpty(box))
            return;
    }
    const PixelView view = picture.opaque ? TargetForOverwrite(box) : Target();
    if (view.bits == nullptr)
        return;
    box = kit::ClipToView(view, box);
    if (kit::IsEmpty(box))
        return;
    const int width = box.right - box.left;
    const int height = box.bottom - box.top;
    const std::uint32_t* source =
        picture.pixels + static_cast<std::ptrdiff_t>(box.top - y) * picture.stride + (box.left - x);
    if (picture.opaque) {
        const PixelView from{const_cast<std::uint32_t*>(source), width, height, picture.stride};
        kit::CopyPixels(view, box.left, box.top, from, 0, 0, width, height);
    } else {
        kit::BlendPixels(view, box.left, box.top, source, picture.stride, width, height);
    }
    Touched(box.left, box.top, box.right, box.bottom);
}

BOOL CDC::BitBlt(int x, int y, int width, int height, CDC* source, int xSource, int ySource,
                 DWORD rop) {
    if (!m_created || source == nullptr || !source->m_created || rop != SRCCOPY || width < 0 ||
        height < 0)
        return FALSE;
    const PixelView from = source->Target();
    // What the copy can cover: the wanted rectangle where the source has pixels.
    const RECT covered{std::max(x, x - xSource), std::max(y, y - ySource),
                       std::min(x + width, x - xSource + from.width),
                       std::min(y + height, y - ySource + from.height)};
    const PixelView to = source == this ? Target() : TargetForOverwrite(covered);
    if (from.bits == nullptr || to.bits == nullptr)
        return TRUE;
    const int left = std::max({0, -xSource, -x});
    const int top = std::max({0, -ySource, -y});
    const int right = std::min({width, from.width - xSource, to.width - x});
    const int bottom = std::min({height, from.height - ySource, to.height - y});
    if (right <= left || bottom <= top)
        return TRUE;
    kit::CopyPixels(to, x + left, y + top, from, xSource + left, ySource + top, right - left,
                    bottom - top);
    Touched(x + left, y + top, x + right, y + bottom);
    return TRUE;
}

COLORREF CDC::GetPixel(int x, int y) {
    const PixelView view = Target();
    if (view.bits == nullptr || x < 0 || y < 0 || x >= view.width || y >= view.height)
        return CLR_INVALID;
    return kit::ColourFromPixel(view.bits[static_cast<std::ptrdiff_t>(y) * view.stride + x]);
}
