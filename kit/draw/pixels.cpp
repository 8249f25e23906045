/*
 * Keeps 32-bit pixel buffers whose drawing is recorded first and turned into pixels later. A new
 * buffer collects fills, copies and ellipses as commands; they are played either straight into a
 * target, leaving the recording in place, or into the buffer's own memory once a caller asks for a
 * view, which ends the recording. While two buffers of equal size and scale are both still
 * recording, their command lists can be compared to find the rectangles that differ. Played
 * commands and finished buffers end in the free pixel routines at the bottom. Buffers are counted
 * by holder, and the last release hands the memory to a small pool for reuse.
 */
#include "kit/draw/pixels.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

namespace kit {

namespace {

// Enough for a few full windows; beyond it memory goes back to the system.
constexpr std::size_t kPoolBytes = 16u << 20;
constexpr std::size_t kPoolBuffers = 4;
// Larger bitmaps than this are refused rather than attempted.
constexpr std::int64_t kMaxPixels = std::int64_t{1} << 26;

} // namespace

// Released buffers, the most recently released last.
class PixelPool {
public:
    // Built on first use and shared by the whole process. The list and the byte count are changed
    // without a lock, so calls into the pool must not overlap.
    static PixelPool& Instance() {
        static PixelPool pool;
        return pool;
    }
    ~PixelPool() {
        for (PixelBuffer* buffer : m_buffers)
            delete buffer;
    }

    // Searches from the newest release back and hands ownership to the caller. A request for 1000
    // pixels accepts a capacity from 1000 to 2000, so a small bitmap does not tie up a huge block.
    // The buffer still carries the state and pixels of its last use; Create resets the state.
    PixelBuffer* Take(std::size_t pixels) {
        for (auto it = m_buffers.rbegin(); it != m_buffers.rend(); ++it) {
            PixelBuffer* buffer = *it;
            if (buffer->m_capacity >= pixels && buffer->m_capacity <= 2 * pixels) {
                m_bytes -= Bytes(*buffer);
                // A reverse iterator's base() points one past its element, so stepping on by one
                // first gives the forward iterator of the element itself.
                m_buffers.erase(std::next(it).base());
                return buffer;
            }
        }
        return nullptr;
    }

    // Takes ownership, and either keeps the buffer or frees it. Oldest buffers go first until both
    // limits hold: with three of 5 MiB pooled, a 6 MiB one would make 21 MiB, so one is dropped
    // and the total lands on exactly 16 MiB, which is allowed.
    void Give(PixelBuffer* buffer) {
        // A buffer too big to fit even an empty pool is freed at once; otherwise the loop below
        // would throw out all the others for nothing.
        if (Bytes(*buffer) > kPoolBytes) {
            delete buffer;
            return;
        }
        while (!m_buffers.empty() &&
               (m_buffers.size() >= kPoolBuffers || m_bytes + Bytes(*buffer) > kPoolBytes)) {
            m_bytes -= Bytes(*m_buffers.front());
            delete m_buffers.front();
            m_buffers.erase(m_buffers.begin());
        }
        m_buffers.push_back(buffer);
        m_bytes += Bytes(*buffer);
    }

    std::size_t PooledBytes() const { return m_bytes; }

private:
    // Counts capacity, not the width and height in use. Capacity does not change when a buffer is
    // reused, so the amount subtracted in Take equals the amount added in Give.
    static std::size_t Bytes(const PixelBuffer& buffer) {
        return buffer.m_capacity * sizeof(std::uint32_t);
    }

    // Owned through raw pointers; a buffer is in this list only while nobody holds it.
    std::vector<PixelBuffer*> m_buffers;
    // Sum of Bytes over m_buffers; each insertion and removal has to adjust it.
    std::size_t m_bytes = 0;
};

// Returns a buffer with one holder, or null for a size that is not positive, is too large, or
// cannot be allocated. Whether pooled or new, its pixels hold leftovers at this point; it counts
// as black only because playing the commands paints a black background first.
PixelBuffer* PixelBuffer::Create(int width, int height, double scale) {
    // The product is taken in 64 bits, since two large int sides would overflow before the limit
    // could be checked. 8192 by 8192 is exactly the limit and still passes.
    if (width <= 0 || height <= 0 || std::int64_t{width} * height > kMaxPixels)
        return nullptr;
    const std::size_t pixels = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    PixelBuffer* buffer = PixelPool::Instance().Take(pixels);
    if (buffer == nullptr) {
        buffer = new (std::nothrow) PixelBuffer;
        if (buffer == nullptr)
            return nullptr;
        buffer->m_bits.reset(new (std::nothrow) std::uint32_t[pixels]);
        if (!buffer->m_bits) {
            delete buffer;
            return nullptr;
        }
        // Set only for fresh memory. A pooled buffer keeps its own, possibly larger, capacity,
        // which the pool relies on for matching and for its byte count.
        buffer->m_capacity = pixels;
    }
    buffer->m_width = width;
    buffer->m_height = height;
    buffer->m_scale = scale;
    buffer->m_holders = 1;
    buffer->m_shownBy = nullptr;
    buffer->m_clearPending = true;
    buffer->m_recording = true;
    // All of these belong to the recording of the previous use. Ellipse commands refer to
    // m_ellipses by index, so the lists have to be emptied together.
    buffer->m_commands.clear();
    buffer->m_kept.clear();
    buffer->m_ellipses.clear();
    buffer->m_ellipseSpans.clear();
    buffer->m_indexed = false;
    return buffer;
}

// Gives up one hold; only the last one sends the buffer to the pool, after which its memory may be
// handed out again by Create. Null is accepted here, unlike in Hold.
void PixelBuffer::Destroy(PixelBuffer* buffer) {
    if (buffer != nullptr && --buffer->m_holders == 0)
        PixelPool::Instance().Give(buffer);
}

void PixelBuffer::Hold(PixelBuffer* buffer) {
    ++buffer->m_holders;
}

// Ends the recording, because the caller may write through the returned view and the commands
// would then no longer describe the picture. From here on the Record methods return false and
// ChangedSince cannot compare this buffer.
PixelView PixelBuffer::View() {
    if (m_recording) {
        // Built by hand rather than by calling View, which would recurse while m_recording is
        // still set.
        const PixelView own{m_bits.get(), m_width, m_height, m_width, m_scale};
        Play(own, 0, 0, RECT{0, 0, m_width, m_height});
        m_recording = false;
        m_clearPending = false;
        m_commands.clear();
        m_kept.clear();
        m_ellipses.clear();
        m_ellipseSpans.clear();
    }
    if (m_clearPending) {
        m_clearPending = false;
        FillPixels(PixelView{m_bits.get(), m_width, m_height, m_width},
                   RECT{0, 0, m_width, m_height}, 0xFF000000u);
    }
    return PixelView{m_bits.get(), m_width, m_height, m_width, m_scale};
}

// For callers that will write every pixel, so a pending clear can be dropped. A recording is still
// played first, through View.
PixelView PixelBuffer::ViewForOverwrite() {
    if (m_recording)
        return View();
    m_clearPending = false;
    return PixelView{m_bits.get(), m_width, m_height, m_width, m_scale};
}

// Returns false once the buffer is no longer recording; the caller then has to draw into the
// pixels itself. The rectangle is stored unclipped, and clipping happens when it is played.
bool PixelBuffer::RecordFill(const RECT& rect, std::uint32_t pixel) {
    if (!m_recording)
        return false;
    // What a fill of the whole buffer covers is never played.
    if (rect.left <= 0 && rect.top <= 0 && rect.right >= m_width && rect.bottom >= m_height) {
        m_commands.clear();
        m_kept.clear();
        m_ellipses.clear();
        m_ellipseSpans.clear();
    }
    m_commands.push_back(Command{Kind::Fill, rect, pixel, nullptr, 0, false, false});
    // The band index lists commands by position, so any change to the list makes it stale. Leaving
    // this out would play the old selection.
    m_indexed = false;
    return true;
}

// Stores the source pointer, not the pixels, so they must stay alive until the commands are played
// or dropped. Passing an owner in `keep` ensures that; without one the caller has to, and the
// command never counts as equal to another in Same.
bool PixelBuffer::RecordCopy(const RECT& rect, const std::uint32_t* source, int stride, bool blend,
                             std::shared_ptr<const void> keep) {
    if (!m_recording)
        return false;
    m_commands.push_back(Command{Kind::Copy, rect, 0, source, stride, blend, keep != nullptr});
    m_indexed = false;
    // Neighbouring copies from one owner, such as pieces of the same bitmap, share a single entry.
    if (keep != nullptr && (m_kept.empty() || m_kept.back() != keep))
        m_kept.push_back(std::move(keep));
    return true;
}

// The command's rectangle is the shape's box cut to the buffer, so in a buffer 100 wide a box from
// -5 to 20 is recorded as 0 to 20. The full shape is kept beside it, since its curve cannot be
// worked out from the cut box.
bool PixelBuffer::RecordEllipse(const EllipseShape& shape) {
    if (!m_recording)
        return false;
    const auto clamp = [](std::int64_t value, int limit) {
        return static_cast<LONG>(std::clamp<std::int64_t>(value, 0, limit));
    };
    const RECT rect{clamp(shape.left, m_width), clamp(shape.top, m_height),
                    clamp(shape.right, m_width), clamp(shape.bottom, m_height)};
    // Wholly outside the buffer: nothing to draw, but the request counts as handled, so the caller
    // does not draw it again.
    if (IsEmpty(rect))
        return true;
    // An ellipse has no source rows, so the stride field carries its index in m_ellipses. That is
    // why the command is added before the shape.
    m_commands.push_back(Command{Kind::Ellipse, rect, shape.brush, nullptr,
                                 static_cast<int>(m_ellipses.size()), false, false});
    m_ellipses.push_back(shape);
    m_indexed = false;
    return true;
}

// Works out the row spans on first use and caches them until the recording is cleared. Entry 0
// belongs to row rect.top - outline, not rect.top: with a top of 20 and an outline of 2, row 20 is
// entry 2. Callers pass that first row along with the pointer.
const EllipseSpan* PixelBuffer::EllipseSpansOf(const Command& command) const {
    const auto index = static_cast<std::size_t>(command.stride);
    if (m_ellipseSpans.size() < m_ellipses.size())
        m_ellipseSpans.resize(m_ellipses.size());
    std::vector<EllipseSpan>& spans = m_ellipseSpans[index];
    if (spans.empty()) {
        const EllipseShape& shape = m_ellipses[index];
        EllipseSpans(shape, command.rect.top - shape.outline, command.rect.bottom + shape.outline,
                     spans);
    }
    return spans.data();
}

// True only if both commands surely draw the same pixels. Two copies must both hold their source:
// otherwise the memory could have been freed and reused, and an equal address would prove nothing.
// Ellipses are looked up each in its own buffer, because equal indexes may mean different shapes.
bool PixelBuffer::Same(const Command& mine, const PixelBuffer& other, const Command& theirs) const {
    if (mine.kind != theirs.kind || mine.rect.left != theirs.rect.left ||
        mine.rect.top != theirs.rect.top || mine.rect.right != theirs.rect.right ||
        mine.rect.bottom != theirs.rect.bottom)
        return false;
    switch (mine.kind) {
    case Kind::Fill:
        return mine.pixel == theirs.pixel;
    case Kind::Copy:
        return mine.held && theirs.held && mine.source == theirs.source &&
               mine.stride == theirs.stride && mine.blend == theirs.blend;
    case Kind::Ellipse:
        return EllipseOf(mine) == other.EllipseOf(theirs);
    }
    return false;
}

// Returns false if the two cannot be compared, and the caller must then treat everything as
// changed. True with an empty list means the pictures are the same.
bool PixelBuffer::ChangedSince(const PixelBuffer& earlier, std::vector<RECT>& changed) const {
    changed.clear();
    if (!m_recording || !earlier.m_recording || m_width != earlier.m_width ||
        m_height != earlier.m_height || m_scale != earlier.m_scale)
        return false;
    // Both lists start on the same black. Where they run alike from the start
    // and from the end, only the commands between can make a pixel differ,
    // and only inside their rectangles.
    const std::vector<Command>& before = earlier.m_commands;
    const std::vector<Command>& now = m_commands;
    const std::size_t shorter = std::min(before.size(), now.size());
    std::size_t head = 0;
    while (head < shorter && Same(now[head], earlier, before[head]))
        ++head;
    std::size_t tail = 0;
    // Limited to what the head left over, so no command is matched twice. For lists A A and A A A
    // the head takes two and the tail none, leaving one A of the newer list as the difference.
    while (tail < shorter - head &&
           Same(now[now.size() - 1 - tail], earlier, before[before.size() - 1 - tail]))
        ++tail;
    if (head == now.size() && head == before.size())
        return true;
    const Command* const beforeFirst = before.data() + head;
    const Command* const beforeEnd = before.data() + before.size() - tail;
    const Command* const nowFirst = now.data() + head;
    const Command* const nowEnd = now.data() + now.size() - tail;

    ChangedTiles tiles(m_width, m_height);
    const auto hasCopy = [](const Command* first, const Command* end) {
        return std::any_of(first, end, [](const Command& c) { return c.kind == Kind::Copy; });
    };
    if (beforeEnd - beforeFirst == 1 && nowEnd - nowFirst == 1 &&
        beforeFirst->kind == Kind::Ellipse && nowFirst->kind == Kind::Ellipse) {
        MarkEllipseChanges(earlier, *beforeFirst, *nowFirst, tiles);
    } else if (hasCopy(beforeFirst, beforeEnd) || hasCopy(nowFirst, nowEnd)) {
        // A text's pixels are not worked out: its whole box counts.
        for (const Command* command = beforeFirst; command != beforeEnd; ++command)
            tiles.Mark(command->rect);
        for (const Command* command = nowFirst; command != nowEnd; ++command)
            tiles.Mark(command->rect);
    } else {
        // Only fills and ellipses are left here, and both can be expressed as plain fills, so the
        // two sides are compared by the colours they leave in each row.
        MarkChangedRows(earlier.RowFillsOf(beforeFirst, beforeEnd), RowFillsOf(nowFirst, nowEnd),
                        m_height, tiles);
    }
    tiles.AppendRects(changed);
    return true;
}

void PixelBuffer::MarkEllipseChanges(const PixelBuffer& earlier, const Command& before,
                                     const Command& now, ChangedTiles& tiles) const {
    // One ellipse in place of another, as a spinning disc's frames differ:
    // their rows are compared as they are worked out.
    const auto rowOf = [this](const PixelBuffer& owner, const Command& command, LONG y,
                              RowRuns& row) {
        // The two row lists are reused for each y. A row outside the command's box stays empty, so
        // a row only one ellipse reaches is compared with nothing.
        row.clear();
        if (y < command.rect.top || y >= command.rect.bottom)
            return;
        const EllipseShape& shape = owner.EllipseOf(command);
        EllipseRunsOver(
            shape, owner.EllipseSpansOf(command), command.rect.top - shape.outline, y, y + 1,
            [&](std::int64_t, std::int64_t left, std::int64_t right, std::uint32_t pixel) {
                const RECT run = RowRect(left, right, y);
                if (!IsEmpty(run))
                    row.push_back(Run{run.left, run.right, pixel});
            });
    };
    RowRuns rows[2];
    const LONG first = std::min(before.rect.top, now.rect.top);
    const LONG end = std::max(before.rect.bottom, now.rect.bottom);
    for (LONG y = first; y < end; ++y) {
        rowOf(earlier, before, y, rows[0]);
        rowOf(*this, now, y, rows[1]);
        MarkRowChanges(y, rows[0], rows[1], tiles);
    }
}

std::vector<RowFill> PixelBuffer::RowFillsOf(const Command* first, const Command* end) const {
    // An ellipse comes as the fills a context would have made of it.
    std::vector<RowFill> fills;
    // A lower bound: an ellipse usually adds several fills, at least one per visible row.
    fills.reserve(static_cast<std::size_t>(end - first));
    for (const Command* command = first; command != end; ++command) {
        if (command->kind != Kind::Ellipse) {
            fills.push_back(RowFill{command->rect, command->pixel});
            continue;
        }
        const EllipseShape& shape = EllipseOf(*command);
        EllipseRunsOver(
            shape, EllipseSpansOf(*command), command->rect.top - shape.outline, command->rect.top,
            command->rect.bottom,
            [&](std::int64_t y, std::int64_t left, std::int64_t right, std::uint32_t pixel) {
                const RECT run = RowRect(left, right, y);
                if (!IsEmpty(run))
                    fills.push_back(RowFill{run, pixel});
            });
    }
    return fills;
}

// One row's run cut to the buffer's width, `right` being exclusive. A run wholly to one side ends
// with both edges equal and is dropped by the callers as empty. `y` is not clamped; callers pass
// rows from inside a command's box.
RECT PixelBuffer::RowRect(std::int64_t left, std::int64_t right, std::int64_t y) const {
    const auto clamp = [this](std::int64_t x) {
        return static_cast<LONG>(std::clamp<std::int64_t>(x, 0, m_width));
    };
    return RECT{clamp(left), static_cast<LONG>(y), clamp(right), static_cast<LONG>(y + 1)};
}

// Lists, for each band of rows, the commands that reach into it. Band b owns the entries from
// m_bandStarts[b] up to m_bandStarts[b + 1]. If command 0 reaches bands 0 and 1 and command 1 only
// band 1 of three, the starts become 0, 1, 3, 3 and the entries 0, 0, 1.
void PixelBuffer::IndexBands() const {
    if (m_indexed)
        return;
    // Counted first, then placed: one allocation each, reused frame after frame.
    const std::size_t bands = static_cast<std::size_t>((m_height + kBandRows - 1) / kBandRows);
    m_bandStarts.assign(bands + 1, 0);
    // First band and the band after the last one. An empty or off-buffer rectangle gets an end of
    // 0, so the loops below skip it.
    const auto reach = [&](const Command& command) {
        const LONG top = std::max<LONG>(command.rect.top, 0);
        const LONG bottom = std::min<LONG>(command.rect.bottom, m_height);
        return std::pair<std::size_t, std::size_t>(
            static_cast<std::size_t>(top / kBandRows),
            bottom > top ? static_cast<std::size_t>((bottom + kBandRows - 1) / kBandRows) : 0);
    };
    for (const Command& command : m_commands) {
        const auto [first, end] = reach(command);
        // Counts go one slot ahead, so that the running sum turns them into start positions.
        for (std::size_t band = first; band < end; ++band)
            ++m_bandStarts[band + 1];
    }
    for (std::size_t band = 0; band < bands; ++band)
        m_bandStarts[band + 1] += m_bandStarts[band];
    m_bandCommands.resize(m_bandStarts[bands]);
    // Write positions, advanced separately so that m_bandStarts keeps the starts. Commands are
    // placed in list order, so each band keeps the drawing order.
    std::vector<std::size_t> next(m_bandStarts.begin(), m_bandStarts.end() - 1);
    for (std::size_t i = 0; i < m_commands.size(); ++i) {
        const auto [first, end] = reach(m_commands[i]);
        for (std::size_t band = first; band < end; ++band)
            m_bandCommands[next[band]++] = static_cast<std::uint32_t>(i);
    }
    m_indexed = true;
}

// `clip` is in target coordinates and must lie inside the target; buffer row 0 lands on target row
// dy. Bands are counted in buffer rows, hence the shifts by dy.
void PixelBuffer::Play(const PixelView& target, int dx, int dy, const RECT& clip) const {
    IndexBands();
    // Band by band, each with only the commands that reach into it: a paint
    // of a few small rectangles does not go through the whole list for each.
    const LONG firstBand = std::max<LONG>(clip.top - dy, 0) / kBandRows;
    for (LONG band = firstBand; band * kBandRows + dy < clip.bottom; ++band) {
        if (static_cast<std::size_t>(band) + 1 >= m_bandStarts.size())
            break;
        const RECT piece{clip.left, std::max<LONG>(clip.top, band * kBandRows + dy), clip.right,
                         std::min<LONG>(clip.bottom, (band + 1) * kBandRows + dy)};
        if (IsEmpty(piece))
            continue;
        const std::uint32_t* first = m_bandCommands.data() + m_bandStarts[band];
        const std::uint32_t* end = m_bandCommands.data() + m_bandStarts[band + 1];
        PlayPiece(target, dx, dy, piece, first, end);
    }
}

// Draws the rows of one band in three passes: backwards to find what is hidden, then the
// background around the hidden runs, then the remaining commands in order. `first` to `end` must
// list every command reaching the clip, in drawing order.
void PixelBuffer::PlayPiece(const PixelView& target, int dx, int dy, const RECT& clip,
                            const std::uint32_t* first, const std::uint32_t* end) const {
    std::vector<std::pair<LONG, LONG>>& hidden = m_scratch.hidden;
    std::vector<unsigned char>& skipped = m_scratch.skipped;
    std::vector<std::uint32_t>& row = m_scratch.row;
    const auto place = [&](const RECT& rect) {
        return RECT{std::max<LONG>(rect.left + dx, clip.left),
                    std::max<LONG>(rect.top + dy, clip.top),
                    std::min<LONG>(rect.right + dx, clip.right),
                    std::min<LONG>(rect.bottom + dy, clip.bottom)};
    };
    // A run of buffer row `y`, from `left` up to `right`, placed in the clip.
    const auto placeRun = [&](std::int64_t left, std::int64_t right, std::int64_t y) {
        return RECT{static_cast<LONG>(std::max<std::int64_t>(left + dx, clip.left)),
                    static_cast<LONG>(y + dy),
                    static_cast<LONG>(std::min<std::int64_t>(right + dx, clip.right)),
                    static_cast<LONG>(y + dy + 1)};
    };
    // Nothing is written where a later fill covers it: not the background,
    // and not the board's lines and texts under the spinning disc. Going
    // backwards, each row keeps one run of the cover of the fills met so far,
    // the widest where they do not join; a command inside it is left out.
    // The last fill of the whole clip hides everything before it, and what
    // it leaves uncovered takes its colour; a new buffer is black.
    hidden.assign(static_cast<std::size_t>(clip.bottom - clip.top), {0, 0});
    skipped.assign(static_cast<std::size_t>(end - first), 1);
    const std::uint32_t* rest = first;
    std::uint32_t background = 0xFF000000u;
    // A command is tested against later commands only, before its own cover is added. Copies are
    // tested but add no cover, so what lies beneath them is still drawn.
    for (const std::uint32_t* it = end; it != first;) {
        --it;
        const Command& command = m_commands[*it];
        const RECT placed = place(command.rect);
        if (IsEmpty(placed))
            continue;
        if (command.kind == Kind::Fill && placed.left == clip.left && placed.top == clip.top &&
            placed.right == clip.right && placed.bottom == clip.bottom) {
            background = command.pixel;
            // Earlier commands, and this fill itself, are not played; the background pass paints
            // its colour instead.
            rest = it + 1;
            break;
        }
        bool covered = true;
        for (LONG y = placed.top; y < placed.bottom && covered; ++y) {
            // An untouched row holds 0 to 0. No placed rectangle fits in that, because the clip
            // starts at 0 or beyond and empty ones were passed over above.
            const auto [left, right] = hidden[static_cast<std::size_t>(y - clip.top)];
            covered = left <= placed.left && placed.right <= right;
        }
        if (covered)
            continue;
        skipped[static_cast<std::size_t>(it - first)] = 0;
        const auto cover = [&](LONG y, LONG runLeft, LONG runRight) {
            auto& [left, right] = hidden[static_cast<std::size_t>(y - clip.top)];
            // Runs that overlap or touch are joined: 10 to 50 and 40 to 80 give 10 to 80. With a
            // gap only the wider survives, so 60 to 70 leaves 10 to 50 as it is. Joining across
            // the gap would claim cover that does not exist and leave stale pixels.
            if (left >= right || (runLeft <= right && runRight >= left)) {
                left = left >= right ? runLeft : std::min(left, runLeft);
                right = std::max(right, runRight);
            } else if (runRight - runLeft > right - left) {
                left = runLeft;
                right = runRight;
            }
        };
        if (command.kind == Kind::Fill) {
            for (LONG y = placed.top; y < placed.bottom; ++y)
                cover(y, placed.left, placed.right);
        } else if (command.kind == Kind::Ellipse) {
            // Outline and inside together cover each row's whole span.
            const EllipseShape& shape = EllipseOf(command);
            const EllipseSpan* spans = EllipseSpansOf(command);
            const LONG spanFirst = command.rect.top - shape.outline;
            for (LONG y = placed.top; y < placed.bottom; ++y) {
                const EllipseSpan span = spans[y - dy - spanFirst];
                // A span's right end is inclusive, hence the added one.
                const RECT run = placeRun(span.left, span.right + 1, y - dy);
                if (!span.IsEmpty() && run.right > run.left)
                    cover(y, run.left, run.right);
            }
        }
    }
    // One copy per run, from a row of the background.
    const std::size_t width = static_cast<std::size_t>(clip.right - clip.left);
    // The row always holds a single colour throughout, so its first entry stands for all.
    // Refilling it to its full old length keeps that true for a later, wider clip.
    if (row.size() < width || (!row.empty() && row.front() != background))
        row.assign(std::max(width, row.size()), background);
    const auto fill = [&](LONG y, LONG left, LONG right) {
        std::memcpy(target.bits + static_cast<std::ptrdiff_t>(y) * target.stride + left, row.data(),
                    static_cast<std::size_t>(right - left) * sizeof(std::uint32_t));
    };
    // A hidden run needs no background, since the fills and ellipses that formed it are played
    // below. A blend may read stale pixels there, but only where a later command overwrites the
    // result.
    for (LONG y = clip.top; y < clip.bottom; ++y) {
        const auto [left, right] = hidden[static_cast<std::size_t>(y - clip.top)];
        if (left >= right) {
            fill(y, clip.left, clip.right);
            continue;
        }
        if (left > clip.left)
            fill(y, clip.left, left);
        if (right < clip.right)
            fill(y, right, clip.right);
    }
    for (const std::uint32_t* it = rest; it != end; ++it) {
        if (skipped[static_cast<std::size_t>(it - first)] != 0)
            continue;
        const Command& command = m_commands[*it];
        const RECT placed = place(command.rect);
        if (command.kind == Kind::Fill) {
            FillPixels(target, placed, command.pixel);
            continue;
        }
        if (command.kind == Kind::Ellipse) {
            const EllipseShape& shape = EllipseOf(command);
            EllipseRunsOver(
                shape, EllipseSpansOf(command), command.rect.top - shape.outline, placed.top - dy,
                placed.bottom - dy,
                [&](std::int64_t y, std::int64_t left, std::int64_t right, std::uint32_t pixel) {
                    const RECT run = placeRun(left, right, y);
                    if (run.right > run.left)
                        FillPixels(target, run, pixel);
                });
            continue;
        }
        // Skips the source rows and columns that clipping cut away. With rect.left 10, dx 5 and a
        // clip starting at 20, the first pixel read is column 20 - 5 - 10 = 5.
        const std::uint32_t* from =
            command.source +
            static_cast<std::ptrdiff_t>(placed.top - dy - command.rect.top) * command.stride +
            (placed.left - dx - command.rect.left);
        const int copyWidth = placed.right - placed.left;
        const int height = placed.bottom - placed.top;
        if (command.blend) {
            BlendPixels(target, placed.left, placed.top, from, command.stride, copyWidth, height);
        } else {
            // PixelView wants a writable pointer, but CopyPixels only reads from its source.
            const PixelView view{const_cast<std::uint32_t*>(from), copyWidth, height,
                                 command.stride};
            CopyPixels(target, placed.left, placed.top, view, 0, 0, copyWidth, height);
        }
    }
}

// Places the buffer's top left corner at (dx, dy), limited to the clip and the target. A recording
// is played straight into the target and kept, so it can be drawn again or compared with a later
// frame, and the buffer's own memory is not touched.
void PixelBuffer::DrawInto(const PixelView& target, int dx, int dy, const RECT& clip) {
    const RECT inside{std::max<LONG>(clip.left, dx), std::max<LONG>(clip.top, dy),
                      std::min<LONG>(clip.right, dx + m_width),
                      std::min<LONG>(clip.bottom, dy + m_height)};
    const RECT to = ClipToView(target, inside);
    if (IsEmpty(to))
        return;
    if (m_recording) {
        Play(target, dx, dy, to);
        return;
    }
    CopyPixels(target, to.left, to.top, View(), to.left - dx, to.top - dy, to.right - to.left,
               to.bottom - to.top);
}

std::size_t PooledPixelBytes() {
    return PixelPool::Instance().PooledBytes();
}

// A rectangle that misses the view becomes all zeros, so callers never see one with its edges
// reversed.
RECT ClipToView(const PixelView& view, const RECT& rect) {
    RECT clipped{std::max<LONG>(rect.left, 0), std::max<LONG>(rect.top, 0),
                 std::min<LONG>(rect.right, view.width), std::min<LONG>(rect.bottom, view.height)};
    if (IsEmpty(clipped))
        return RECT{};
    return clipped;
}

namespace {

// Below this many pixels a row is filled by plain stores.
constexpr std::size_t kNarrowFill = 64;

// A plain loop of 32-bit stores is all the compiler makes of std::fill here;
// doubling copies let the C library's vectorised memcpy do the work.
void FillRow(std::uint32_t* row, std::size_t width, std::uint32_t pixel) {
    constexpr std::size_t kSeed = 16;
    const std::size_t seeded = std::min(width, kSeed);
    for (std::size_t i = 0; i < seeded; ++i)
        row[i] = pixel;
    // Each pass copies the part already filled, so source and destination never overlap. A width
    // of 100 grows from 16 to 32 to 64, and the last pass copies the remaining 36.
    for (std::size_t done = seeded; done < width;) {
        const std::size_t count = std::min(done, width - done);
        std::memcpy(row + done, row, count * sizeof(std::uint32_t));
        done += count;
    }
}

} // namespace

// Does no clipping: the rectangle must lie inside the view and not be reversed, as a negative
// width would turn into a huge unsigned one. A wide fill writes its first row before looking at
// the height, so it needs at least one row.
void FillPixels(const PixelView& view, const RECT& rect, std::uint32_t pixel) {
    const std::size_t width = static_cast<std::size_t>(rect.right - rect.left);
    std::uint32_t* first =
        view.bits + static_cast<std::ptrdiff_t>(rect.top) * view.stride + rect.left;
    // The board's lines are short runs, a vertical one hundreds of rows of a
    // pixel or two; a call to the C library per row would cost more than the
    // stores.
    if (width <= kNarrowFill) {
        std::uint32_t* row = first;
        for (LONG y = rect.top; y < rect.bottom; ++y, row += view.stride)
            for (std::size_t x = 0; x < width; ++x)
                row[x] = pixel;
        return;
    }
    FillRow(first, width, pixel);
    std::uint32_t* row = first + view.stride;
    for (LONG y = rect.top + 1; y < rect.bottom; ++y, row += view.stride)
        std::memcpy(row, first, width * sizeof(std::uint32_t));
}

// Copies without clipping; both rectangles must fit their views. Source and target may be the same
// bitmap, as in scrolling, and memmove takes care of overlap within a row.
void CopyPixels(const PixelView& target, int x, int y, const PixelView& source, int xSource,
                int ySource, int width, int height) {
    const std::size_t bytes = static_cast<std::size_t>(width) * sizeof(std::uint32_t);
    const std::uint32_t* from =
        source.bits + static_cast<std::ptrdiff_t>(ySource) * source.stride + xSource;
    std::uint32_t* to = target.bits + static_cast<std::ptrdiff_t>(y) * target.stride + x;
    if (from == to)
        return;
    // Moving ten rows down by two from the top would overwrite row 2 with row 0 before row 2 was
    // read. Upward and sideways moves are right in the normal order.
    if (target.bits == source.bits && y > ySource) {
        // Overlapping downwards: copy bottom row first so no row is read after
        // it was overwritten.
        for (int row = height - 1; row >= 0; --row)
            std::memmove(to + static_cast<std::ptrdiff_t>(row) * target.stride,
                         from + static_cast<std::ptrdiff_t>(row) * source.stride, bytes);
        return;
    }
    // With no gaps between rows, the whole block is one piece of memory. memcpy does not allow
    // overlap, so the same bitmap is left to the loop below.
    if (source.stride == width && target.stride == width && target.bits != source.bits) {
        std::memcpy(to, from, bytes * static_cast<std::size_t>(height));
        return;
    }
    for (int row = 0; row < height; ++row, from += source.stride, to += target.stride)
        std::memmove(to, from, bytes);
}

// Takes the nearest source pixel, with `ratio` source pixels to each target pixel. Sampling at
// pixel centres, a ratio of 0.5 from 0 maps columns 0, 1, 2 to 0, 0, 1. Clamping repeats the edge
// pixels where rounding or the start runs outside; the source must not be empty.
void ResamplePixels(const PixelView& target, int x, int y, int width, int height,
                    const PixelView& source, double xSource, double ySource, double ratio) {
    // The column mapping is the same for each row, so it is worked out once.
    std::vector<int> columns(static_cast<std::size_t>(width));
    for (int column = 0; column < width; ++column)
        columns[static_cast<std::size_t>(column)] =
            std::clamp(static_cast<int>(xSource + (column + 0.5) * ratio), 0, source.width - 1);
    for (int row = 0; row < height; ++row) {
        const int sourceRow =
            std::clamp(static_cast<int>(ySource + (row + 0.5) * ratio), 0, source.height - 1);
        const std::uint32_t* from =
            source.bits + static_cast<std::ptrdiff_t>(sourceRow) * source.stride;
        std::uint32_t* to = target.bits + static_cast<std::ptrdiff_t>(y + row) * target.stride + x;
        for (int column = 0; column < width; ++column)
            to[column] = from[columns[static_cast<std::size_t>(column)]];
    }
}

// Source colours must already be multiplied by their alpha, since they are added as they are. The
// result is always opaque. For alpha 128, a source channel of 64 over 200 gives 64 + (200 * 127 +
// 127) / 255 = 164.
void BlendPixels(const PixelView& target, int x, int y, const std::uint32_t* source,
                 int sourceStride, int width, int height) {
    std::uint32_t* to = target.bits + static_cast<std::ptrdiff_t>(y) * target.stride + x;
    for (int row = 0; row < height; ++row, source += sourceStride, to += target.stride) {
        for (int column = 0; column < width; ++column) {
            const std::uint32_t over = source[column];
            const std::uint32_t alpha = over >> 24;
            if (alpha == 0)
                continue;
            if (alpha == 255) {
                to[column] = over;
                continue;
            }
            const std::uint32_t under = to[column];
            const std::uint32_t keep = 255 - alpha;
            std::uint32_t result = 0xFF000000u;
            for (int shift = 0; shift < 24; shift += 8) {
                const std::uint32_t channel =
                    ((over >> shift) & 0xFF) + (((under >> shift) & 0xFF) * keep + 127) / 255;
                // A source channel larger than its alpha could push the sum past 255 and spill
                // into the next channel, so it is capped.
                result |= std::min<std::uint32_t>(channel, 255) << shift;
            }
            to[column] = result;
        }
    }
}

} // namespace kit
