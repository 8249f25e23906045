#pragma once

// Inside the drawing layer: bitmap storage and the raster primitives that the
// drawing calls reduce to. Everything here is clipped by the caller.

#include "kit/base/wintypes.h"
#include "kit/draw/ellipse.h"
#include "kit/draw/frame_diff.h"
#include "kit/draw/gdi.h"

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace kit {

constexpr std::uint32_t PixelFromColour(COLORREF colour) {
    return 0xFF000000u | (std::uint32_t{GetRValue(colour)} << 16) |
           (std::uint32_t{GetGValue(colour)} << 8) | GetBValue(colour);
}
constexpr COLORREF ColourFromPixel(std::uint32_t pixel) {
    return RGB(static_cast<BYTE>(pixel >> 16), static_cast<BYTE>(pixel >> 8),
               static_cast<BYTE>(pixel));
}

// A bitmap's pixels. Memory comes from a small pool, since the board makes a
// new full-size bitmap for every frame. A new buffer reads as black; the
// clearing waits until something reads or partly draws it, so a first fill
// of the whole bitmap writes it only once.
//
// A window may show a bitmap's pixels for a while in place of copying them
// (Surface::ShowPixels); the buffer then has two holders and goes back to the
// pool when the last lets go.
//
// Until something reads it, a new buffer keeps the fills and copies drawn into
// it as a list in place of pixels. A window showing it plays the list straight
// into its own, warm, pixels: a frame is then written once, where filling a
// cold bitmap and copying it would write it twice. Reading the pixels plays
// the list into the buffer first, and drawing goes on into the pixels.
class PixelBuffer {
public:
    // Width and height in device pixels at `scale`. Null when the size is
    // empty, overlarge or the memory is not there.
    static PixelBuffer* Create(int width, int height, double scale = 1.0);
    // Lets go of the creator's hold.
    static void Destroy(PixelBuffer* buffer);
    // Another holder, and its letting go.
    static void Hold(PixelBuffer* buffer);
    static void Release(PixelBuffer* buffer) { Destroy(buffer); }
    // A surface's letting go of the buffer it shows: no longer shown by it,
    // its hold given back, the pointer null. Nothing for a null pointer.
    static void StopShowing(PixelBuffer*& shown) {
        if (shown == nullptr)
            return;
        shown->SetShownBy(nullptr);
        Release(shown);
        shown = nullptr;
    }

    int Width() const { return m_width; }
    int Height() const { return m_height; }
    double Scale() const { return m_scale; }
    // The surface showing these pixels now, if any; it must give them back
    // before anything draws into them.
    Surface* ShownBy() const { return m_shownBy; }
    void SetShownBy(Surface* surface) { m_shownBy = surface; }
    // The pixels, cleared to black first if nothing has touched them yet.
    PixelView View();
    // The same, for a caller about to overwrite every pixel.
    PixelView ViewForOverwrite();

    // While nothing has read the pixels, these keep the drawing in the list
    // and return true; `rect` lies inside the buffer. A copy reads `source`
    // (`stride` pixels a row) at the rectangle's top-left corner, and `keep`
    // holds that memory until the list is played.
    bool Recording() const { return m_recording; }
    bool RecordFill(const RECT& rect, std::uint32_t pixel);
    bool RecordCopy(const RECT& rect, const std::uint32_t* source, int stride, bool blend,
                    std::shared_ptr<const void> keep);
    // An ellipse that reaches into the buffer.
    bool RecordEllipse(const EllipseShape& shape);
    // Where this picture may differ from `earlier`'s, as rectangles of device
    // pixels covering whole tiles (ChangedTiles), in rows from the top:
    // outside them, playing either list gives the same pixels. False
    // when the two cannot be compared (either holds pixels, or they differ in
    // size or scale); `earlier` must keep its list until then. A spinning
    // board differs from its last frame only under the disc, and a window
    // that shows the frames need put only that part on the screen.
    bool ChangedSince(const PixelBuffer& earlier, std::vector<RECT>& changed) const;

    // Draws the pixels, where buffer pixel (x, y) lands on target pixel
    // (x + dx, y + dy), inside `clip` (target pixels) only; for a recording
    // buffer, by playing its list there.
    void DrawInto(const PixelView& target, int dx, int dy, const RECT& clip);

private:
    friend class PixelPool;
    PixelBuffer() = default;

    enum class Kind : std::uint8_t { Fill, Copy, Ellipse };
    struct Command {
        Kind kind = Kind::Fill;
        // Inside the buffer; an ellipse's box cut to it.
        RECT rect{};
        std::uint32_t pixel = 0;
        const std::uint32_t* source = nullptr;
        // A copy's source row length; an ellipse's place in m_ellipses.
        int stride = 0;
        bool blend = false;
        // The source is held by `m_kept`, so that the same pointer in another
        // list, held too, reads the same pixels.
        bool held = false;
    };
    // Marks where the ellipse `now` of this list and `before` of `earlier`'s
    // differ, row by row.
    void MarkEllipseChanges(const PixelBuffer& earlier, const Command& before, const Command& now,
                            ChangedTiles& tiles) const;
    // The fills and ellipses `first` up to `end` as row fills.
    std::vector<RowFill> RowFillsOf(const Command* first, const Command* end) const;
    // A run of row `y` cut to the buffer's width.
    RECT RowRect(std::int64_t left, std::int64_t right, std::int64_t y) const;
    // Whether `mine` of this list draws what `theirs` of `other` does.
    bool Same(const Command& mine, const PixelBuffer& other, const Command& theirs) const;
    const EllipseShape& EllipseOf(const Command& command) const {
        return m_ellipses[static_cast<std::size_t>(command.stride)];
    }
    // An ellipse's row spans, worked out once for every band that plays it:
    // from the top of its rectangle less its outline to the bottom plus it.
    const EllipseSpan* EllipseSpansOf(const Command& command) const;
    void Play(const PixelView& target, int dx, int dy, const RECT& clip) const;
    // What playing works in, kept from one play to the next: a spinning
    // frame is played in some forty rectangles fifty times a second.
    struct PlayScratch {
        std::vector<std::pair<LONG, LONG>> hidden; // each row's covered run
        std::vector<unsigned char> skipped;        // each command left out
        std::vector<std::uint32_t> row;            // a row of the background
    };
    // Plays the commands `first` to `end` (indices) inside `clip`, which lies
    // within one band of rows.
    void PlayPiece(const PixelView& target, int dx, int dy, const RECT& clip,
                   const std::uint32_t* first, const std::uint32_t* end) const;
    // The commands that reach into each band of kBandRows rows, in order.
    void IndexBands() const;
    static constexpr int kBandRows = 16;

    std::unique_ptr<std::uint32_t[]> m_bits;
    std::size_t m_capacity = 0;
    int m_width = 0;
    int m_height = 0;
    double m_scale = 1.0;
    int m_holders = 0;
    Surface* m_shownBy = nullptr;
    bool m_clearPending = false;
    bool m_recording = false;
    std::vector<Command> m_commands;
    std::vector<std::shared_ptr<const void>> m_kept;
    std::vector<EllipseShape> m_ellipses;
    mutable std::vector<std::vector<EllipseSpan>> m_ellipseSpans;
    // The band index: band b's commands are m_bandCommands[m_bandStarts[b]]
    // up to m_bandCommands[m_bandStarts[b + 1]].
    mutable bool m_indexed = false;
    mutable std::vector<std::size_t> m_bandStarts;
    mutable std::vector<std::uint32_t> m_bandCommands;
    mutable PlayScratch m_scratch;
};

// Memory that the pool keeps for reuse now, in bytes.
std::size_t PooledPixelBytes();

// rect must lie inside the view.
void FillPixels(const PixelView& view, const RECT& rect, std::uint32_t pixel);

// Copies width x height pixels; both rectangles must lie inside their views.
// The two views may be the same buffer, overlapping or not.
void CopyPixels(const PixelView& target, int x, int y, const PixelView& source, int xSource,
                int ySource, int width, int height);

// Copies a width x height rectangle of device pixels from a view of another
// scale, each target pixel taking the source pixel under its centre. Only a
// copy between contexts of different ratios comes here.
void ResamplePixels(const PixelView& target, int x, int y, int width, int height,
                    const PixelView& source, double xSource, double ySource, double ratio);

// Composites premultiplied 0xAARRGGBB pixels over the target.
void BlendPixels(const PixelView& target, int x, int y, const std::uint32_t* source,
                 int sourceStride, int width, int height);

// The bounds of clipping `rect` to the view; empty when nothing is left.
RECT ClipToView(const PixelView& view, const RECT& rect);
inline bool IsEmpty(const RECT& rect) {
    return rect.right <= rect.left || rect.bottom <= rect.top;
}

} // namespace kit
