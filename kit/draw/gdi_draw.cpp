// The drawing calls of a context. Each reduces to row fills and row copies
// straight into the target's pixels; only the text cache ever runs QPainter.

#include "kit/draw/ellipse.h"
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

// Fills the part of `rect` inside the view, or adds it to `recording`;
// returns that part.
RECT FillClipped(const PixelView& view, const RECT& rect, std::uint32_t pixel,
                 kit::PixelBuffer* recording) {
    const RECT clipped = kit::ClipToView(view, rect);
    if (kit::IsEmpty(clipped))
        return clipped;
    if (recording != nullptr)
        recording->RecordFill(clipped, pixel);
    else
        kit::FillPixels(view, clipped, pixel);
    return clipped;
}

// The square a pen of `width` covers around one point of its centre line.
RECT PenSquare(int x, int y, int width) {
    const int before = width / 2;
    return RECT{x - before, y - before, x - before + width, y - before + width};
}

// A logical rectangle's device pixels.
RECT DeviceRect(const RECT& rect, double scale) {
    if (scale == 1.0)
        return rect;
    return RECT{kit::ToDevice(rect.left, scale), kit::ToDevice(rect.top, scale),
                kit::ToDevice(rect.right, scale), kit::ToDevice(rect.bottom, scale)};
}

// A pen or outline width in device pixels: as wide as it scales, and never
// thinner than one pixel.
int DeviceWidth(int width, double scale) {
    return scale == 1.0 ? width : std::max(1, kit::ToDevice(width, scale));
}

RECT RowRect(std::int64_t left, std::int64_t right, std::int64_t y, const PixelView& view) {
    // Clamped to the view first, so that a huge box never overflows a LONG.
    const auto clamp = [&](std::int64_t x) {
        return static_cast<LONG>(std::clamp<std::int64_t>(x, 0, view.width));
    };
    return RECT{clamp(left), static_cast<LONG>(y), clamp(right), static_cast<LONG>(y + 1)};
}

} // namespace

kit::PixelView CDC::TargetForOverwrite(const RECT& rect) {
    // `rect` is in device pixels, as the buffer's size is.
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
    kit::PixelBuffer* recording = nullptr;
    const PixelView view = DrawTarget(recording);
    if (view.bits == nullptr && recording == nullptr)
        return TRUE;
    const std::uint32_t pixel = kit::PixelFromColour(m_penColour);
    const double scale = view.scale;
    const int before = m_penWidth / 2;
    // The pen's first row or column keeps its place at any ratio, and its
    // width scales on its own, so that every line of one pen is as wide.
    const int width = DeviceWidth(m_penWidth, scale);
    const auto device = [scale](LONG logical) { return kit::ToDevice(logical, scale); };

    // Axis-aligned lines, all the board has, are one rectangle each.
    if (from.y == y || from.x == x) {
        RECT run{};
        if (from.y == y) {
            const LONG left = from.x < x ? from.x : x + 1;
            const LONG right = from.x < x ? x : from.x + 1;
            const LONG top = device(y - before);
            run = RECT{device(left), top, device(right), top + width};
        } else {
            const LONG top = from.y < y ? from.y : y + 1;
            const LONG bottom = from.y < y ? y : from.y + 1;
            const LONG left = device(x - before);
            run = RECT{left, device(top), left + width, device(bottom)};
        }
        Touched(FillClipped(view, run, pixel, recording));
        return TRUE;
    }

    // Bresenham's walk in device pixels, leaving out the end point. A slanted
    // line wholly off the pixels is not walked at all.
    const int fromX = device(from.x);
    const int fromY = device(from.y);
    const int toX = device(x);
    const int toY = device(y);
    const int reach = width;
    if (std::max(fromX, toX) + reach < 0 || std::min(fromX, toX) - reach >= view.width ||
        std::max(fromY, toY) + reach < 0 || std::min(fromY, toY) - reach >= view.height)
        return TRUE;
    const int dx = std::abs(toX - fromX);
    const int dy = -std::abs(toY - fromY);
    const int stepX = fromX < toX ? 1 : -1;
    const int stepY = fromY < toY ? 1 : -1;
    int error = dx + dy;
    int px = fromX;
    int py = fromY;
    RECT drawn{};
    while (px != toX || py != toY) {
        drawn = Union(drawn, FillClipped(view, PenSquare(px, py, width), pixel, recording));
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
    Touched(drawn);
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
    kit::PixelBuffer* recording = nullptr;
    const PixelView view = DrawTarget(recording);
    if (view.bits == nullptr && recording == nullptr)
        return TRUE;
    const RECT box = DeviceRect(RECT{left, top, right, bottom}, view.scale);
    kit::EllipseShape shape;
    shape.left = box.left;
    shape.top = box.top;
    shape.right = std::max(box.right, box.left + 1);
    shape.bottom = std::max(box.bottom, box.top + 1);
    shape.outline = m_penStyle == PS_NULL ? 0 : DeviceWidth(m_penWidth, view.scale);
    shape.pen = kit::PixelFromColour(m_penColour);
    shape.brush = kit::PixelFromColour(m_brushColour);
    const std::int64_t firstRow = std::max<std::int64_t>(shape.top, 0);
    const std::int64_t endRow = std::min<std::int64_t>(shape.bottom, view.height);
    if (firstRow >= endRow)
        return TRUE;
    // A bitmap keeping a list keeps the ellipse whole: the spinning disc is
    // one command in place of a fill for each run of each of its rows.
    if (recording != nullptr) {
        recording->RecordEllipse(shape);
        return TRUE;
    }
    RECT drawn{};
    kit::EllipseRuns(
        shape, firstRow, endRow,
        [&](std::int64_t y, std::int64_t runLeft, std::int64_t runRight, std::uint32_t pixel) {
            drawn = Union(drawn,
                          FillClipped(view, RowRect(runLeft, runRight, y, view), pixel, nullptr));
        });
    Touched(drawn.left, drawn.top, drawn.right, drawn.bottom);
    return TRUE;
}

void CDC::Fill(const RECT& rect, COLORREF colour) {
    if (kit::IsEmpty(rect))
        return;
    const RECT box = DeviceRect(rect, DeviceScale());
    kit::PixelBuffer* recording = nullptr;
    PixelView view = DrawTarget(recording);
    if (recording == nullptr)
        view = TargetForOverwrite(box);
    if (view.bits == nullptr && recording == nullptr)
        return;
    Touched(FillClipped(view, box, kit::PixelFromColour(colour), recording));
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
        const double scale = DeviceScale();
        const kit::TextPicture picture = kit::RenderText(
            std::string_view(text, count), m_textColour, m_bkColour, m_bkMode == OPAQUE, scale);
        const RECT clip = rect != nullptr ? DeviceRect(*rect, scale) : RECT{};
        PlaceText(picture, kit::ToDevice(x, scale), kit::ToDevice(y, scale),
                  (options & ETO_CLIPPED) != 0 && rect != nullptr ? &clip : nullptr);
    }
    return TRUE;
}

int CDC::DrawTextA(LPCSTR text, int count, RECT* rect, UINT format) {
    if (!m_created || text == nullptr || rect == nullptr)
        return 0;
    const std::size_t length = count < 0 ? std::strlen(text) : static_cast<std::size_t>(count);
    if (length == 0)
        return 0;
    const double scale = DeviceScale();
    const kit::TextPicture picture = kit::RenderText(std::string_view(text, length), m_textColour,
                                                     m_bkColour, m_bkMode == OPAQUE, scale);
    // Placed in device pixels, so that the text rendered at the ratio is
    // centred as exactly as a text at ratio 1.
    const RECT box = DeviceRect(*rect, scale);
    int x = box.left;
    if ((format & DT_CENTER) != 0)
        x = box.left + (box.right - box.left - picture.width) / 2;
    else if ((format & DT_RIGHT) != 0)
        x = box.right - picture.width;
    int y = box.top;
    if ((format & DT_VCENTER) != 0)
        y = box.top + (box.bottom - box.top - picture.height) / 2;
    else if ((format & DT_BOTTOM) != 0)
        y = box.bottom - picture.height;
    PlaceText(picture, x, y, (format & DT_NOCLIP) != 0 ? nullptr : &box);
    // As in Windows: with a vertical placement, the distance from the top of
    // the rectangle to the bottom of the text, in logical pixels.
    const int height = picture.logicalHeight;
    if ((format & DT_VCENTER) != 0)
        return (rect->bottom - rect->top - height) / 2 + height;
    if ((format & DT_BOTTOM) != 0)
        return rect->bottom - rect->top;
    return height;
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
    kit::PixelBuffer* recording = nullptr;
    PixelView view = DrawTarget(recording);
    if (recording == nullptr)
        view = picture.opaque ? TargetForOverwrite(box) : Target();
    if (view.bits == nullptr && recording == nullptr)
        return;
    box = kit::ClipToView(view, box);
    if (kit::IsEmpty(box))
        return;
    const int width = box.right - box.left;
    const int height = box.bottom - box.top;
    const std::uint32_t* source =
        picture.pixels + static_cast<std::ptrdiff_t>(box.top - y) * picture.stride + (box.left - x);
    if (recording != nullptr) {
        recording->RecordCopy(box, source, picture.stride, !picture.opaque, picture.keep);
    } else if (picture.opaque) {
        const PixelView from{const_cast<std::uint32_t*>(source), width, height, picture.stride};
        kit::CopyPixels(view, box.left, box.top, from, 0, 0, width, height);
    } else {
        kit::BlendPixels(view, box.left, box.top, source, picture.stride, width, height);
    }
    Touched(box);
}

BOOL CDC::BitBlt(int x, int y, int width, int height, CDC* source, int xSource, int ySource,
                 DWORD rop) {
    if (!m_created || source == nullptr || !source->m_created || rop != SRCCOPY || width < 0 ||
        height < 0)
        return FALSE;
    const double scale = DeviceScale();
    const double sourceScale = source->DeviceScale();
    if (scale != sourceScale)
        return ResampleFrom(x, y, width, height, *source, xSource, ySource);
    // Device pixels from here on.
    const int deviceX = kit::ToDevice(x, scale);
    const int deviceY = kit::ToDevice(y, scale);
    const int deviceWidth = kit::ToDevice(x + width, scale) - deviceX;
    const int deviceHeight = kit::ToDevice(y + height, scale) - deviceY;
    xSource = kit::ToDevice(xSource, scale);
    ySource = kit::ToDevice(ySource, scale);

    // A whole bitmap's worth onto a window is shown from the bitmap itself
    // when the window can, in place of a copy of it.
    // Its pixels are not read for that, so that a bitmap keeping its drawing
    // as a list goes to the window as the list.
    if (m_surface != nullptr && source->m_created && source->m_surface == nullptr &&
        source->m_bitmap != nullptr && source->m_bitmap->m_pixels != nullptr) {
        const kit::PixelBuffer& buffer = *source->m_bitmap->m_pixels;
        const int left = std::max(0, -xSource);
        const int top = std::max(0, -ySource);
        const int right = std::min(deviceWidth, buffer.Width() - xSource);
        const int bottom = std::min(deviceHeight, buffer.Height() - ySource);
        if (right <= left || bottom <= top)
            return TRUE;
        const RECT shown{xSource + left, ySource + top, xSource + right, ySource + bottom};
        if (m_surface->ShowPixels(*source->m_bitmap->m_pixels, shown, deviceX + left,
                                  deviceY + top)) {
            Touched(deviceX + left, deviceY + top, deviceX + right, deviceY + bottom);
            return TRUE;
        }
    }

    // A bitmap that keeps its drawing as a list is played into the target
    // rather than read, so that the copy is the only write of its pixels.
    kit::PixelBuffer* list = nullptr;
    if (source != this && source->m_surface == nullptr && source->m_bitmap != nullptr &&
        source->m_bitmap->m_pixels != nullptr && source->m_bitmap->m_pixels->Recording())
        list = source->m_bitmap->m_pixels;
    const PixelView from = list != nullptr ? PixelView{nullptr, list->Width(), list->Height(),
                                                       list->Width(), list->Scale()}
                                           : source->Source();
    if (from.bits == nullptr && list == nullptr)
        return TRUE;
    // What the copy can cover: the wanted rectangle where the source has pixels.
    const RECT covered{std::max(deviceX, deviceX - xSource), std::max(deviceY, deviceY - ySource),
                       std::min(deviceX + deviceWidth, deviceX - xSource + from.width),
                       std::min(deviceY + deviceHeight, deviceY - ySource + from.height)};
    const PixelView to = source == this ? Target() : TargetForOverwrite(covered);
    if (to.bits == nullptr)
        return TRUE;
    const int left = std::max({0, -xSource, -deviceX});
    const int top = std::max({0, -ySource, -deviceY});
    const int right = std::min({deviceWidth, from.width - xSource, to.width - deviceX});
    const int bottom = std::min({deviceHeight, from.height - ySource, to.height - deviceY});
    if (right <= left || bottom <= top)
        return TRUE;
    if (list != nullptr)
        list->DrawInto(to, deviceX - xSource, deviceY - ySource,
                       RECT{deviceX + left, deviceY + top, deviceX + right, deviceY + bottom});
    else
        kit::CopyPixels(to, deviceX + left, deviceY + top, from, xSource + left, ySource + top,
                        right - left, bottom - top);
    Touched(deviceX + left, deviceY + top, deviceX + right, deviceY + bottom);
    return TRUE;
}

BOOL CDC::ResampleFrom(int x, int y, int width, int height, CDC& source, int xSource, int ySource) {
    const PixelView from = source.Source();
    const PixelView to = Target();
    if (from.bits == nullptr || to.bits == nullptr)
        return TRUE;
    // The logical rectangle that both have, then its device pixels here.
    const double sourceLogicalWidth = from.width / from.scale;
    const double sourceLogicalHeight = from.height / from.scale;
    const double left = std::max<double>(x, x - xSource);
    const double top = std::max<double>(y, y - ySource);
    const double right = std::min<double>(x + width, x - xSource + sourceLogicalWidth);
    const double bottom = std::min<double>(y + height, y - ySource + sourceLogicalHeight);
    const RECT target =
        kit::ClipToView(to, RECT{static_cast<LONG>(std::ceil(left * to.scale - 0.5)),
                                 static_cast<LONG>(std::ceil(top * to.scale - 0.5)),
                                 static_cast<LONG>(std::ceil(right * to.scale - 0.5)),
                                 static_cast<LONG>(std::ceil(bottom * to.scale - 0.5))});
    if (kit::IsEmpty(target))
        return TRUE;
    const double ratio = from.scale / to.scale;
    kit::ResamplePixels(to, target.left, target.top, target.right - target.left,
                        target.bottom - target.top, from,
                        target.left * ratio + (xSource - x) * from.scale,
                        target.top * ratio + (ySource - y) * from.scale, ratio);
    Touched(target);
    return TRUE;
}

COLORREF CDC::GetPixel(int x, int y) {
    const PixelView view = Source();
    x = kit::ToDevice(x, view.scale);
    y = kit::ToDevice(y, view.scale);
    if (view.bits == nullptr || x < 0 || y < 0 || x >= view.width || y >= view.height)
        return CLR_INVALID;
    return kit::ColourFromPixel(view.bits[static_cast<std::ptrdiff_t>(y) * view.stride + x]);
}
