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
    static PixelPool& Instance() {
        static PixelPool pool;
        return pool;
    }
    ~PixelPool() {
        for (PixelBuffer* buffer : m_buffers)
            delete buffer;
    }

    PixelBuffer* Take(std::size_t pixels) {
        for (auto it = m_buffers.rbegin(); it != m_buffers.rend(); ++it) {
            PixelBuffer* buffer = *it;
            if (buffer->m_capacity >= pixels && buffer->m_capacity <= 2 * pixels) {
                m_bytes -= Bytes(*buffer);
                m_buffers.erase(std::next(it).base());
                return buffer;
            }
        }
        return nullptr;
    }

    void Give(PixelBuffer* buffer) {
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
    static std::size_t Bytes(const PixelBuffer& buffer) {
        return buffer.m_capacity * sizeof(std::uint32_t);
    }

    std::vector<PixelBuffer*> m_buffers;
    std::size_t m_bytes = 0;
};

PixelBuffer* PixelBuffer::Create(int width, int height, double scale) {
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
        buffer->m_capacity = pixels;
    }
    buffer->m_width = width;
    buffer->m_height = height;
    buffer->m_scale = scale;
    buffer->m_holders = 1;
    buffer->m_shownBy = nullptr;
    buffer->m_clearPending = true;
    buffer->m_recording = true;
    buffer->m_commands.clear();
    buffer->m_kept.clear();
    return buffer;
}

void PixelBuffer::Destroy(PixelBuffer* buffer) {
    if (buffer != nullptr && --buffer->m_holders == 0)
        PixelPool::Instance().Give(buffer);
}

void PixelBuffer::Hold(PixelBuffer* buffer) {
    ++buffer->m_holders;
}

PixelView PixelBuffer::View() {
    if (m_recording) {
        const PixelView own{m_bits.get(), m_width, m_height, m_width, m_scale};
        Play(own, 0, 0, RECT{0, 0, m_width, m_height});
        m_recording = false;
        m_clearPending = false;
        m_commands.clear();
        m_kept.clear();
    }
    if (m_clearPending) {
        m_clearPending = false;
        FillPixels(PixelView{m_bits.get(), m_width, m_height, m_width},
                   RECT{0, 0, m_width, m_height}, 0xFF000000u);
    }
    return PixelView{m_bits.get(), m_width, m_height, m_width, m_scale};
}

PixelView PixelBuffer::ViewForOverwrite() {
    if (m_recording)
        return View();
    m_clearPending = false;
    return PixelView{m_bits.get(), m_width, m_height, m_width, m_scale};
}

bool PixelBuffer::RecordFill(const RECT& rect, std::uint32_t pixel) {
    if (!m_recording)
        return false;
    // What a fill of the whole buffer covers is never played.
    if (rect.left <= 0 && rect.top <= 0 && rect.right >= m_width && rect.bottom >= m_height) {
        m_commands.clear();
        m_kept.clear();
    }
    m_commands.push_back(Command{rect, pixel, nullptr, 0, false});
    return true;
}

bool PixelBuffer::RecordCopy(const RECT& rect, const std::uint32_t* source, int stride, bool blend,
                             std::shared_ptr<const void> keep) {
    if (!m_recording)
        return false;
    m_commands.push_back(Command{rect, 0, source, stride, blend});
    if (keep != nullptr && (m_kept.empty() || m_kept.back() != keep))
        m_kept.push_back(std::move(keep));
    return true;
}

void PixelBuffer::Play(const PixelView& target, int dx, int dy, const RECT& clip) const {
    const auto place = [&](const RECT& rect) {
        return RECT{std::max<LONG>(rect.left + dx, clip.left),
                    std::max<LONG>(rect.top + dy, clip.top),
                    std::min<LONG>(rect.right + dx, clip.right),
                    std::min<LONG>(rect.bottom + dy, clip.bottom)};
    };
    // A new buffer is black; the last fill that covers the whole clip hides
    // everything before it.
    std::size_t first = 0;
    bool covered = false;
    for (std::size_t i = m_commands.size(); i-- > 0;) {
        const Command& command = m_commands[i];
        const RECT placed = place(command.rect);
        if (command.source == nullptr && placed.left == clip.left && placed.top == clip.top &&
            placed.right == clip.right && placed.bottom == clip.bottom) {
            first = i;
            covered = true;
            break;
        }
    }
    const std::uint32_t background = covered ? m_commands[first].pixel : 0xFF000000u;
    const std::size_t rest = covered ? first + 1 : 0;
    // The background is not written where a later fill covers it: under the
    // spinning disc, most of the board, it would be written twice. Each row
    // keeps one run of such cover, the widest where they do not join.
    std::vector<std::pair<LONG, LONG>> hidden(static_cast<std::size_t>(clip.bottom - clip.top));
    for (std::size_t i = rest; i < m_commands.size(); ++i) {
        if (m_commands[i].source != nullptr)
            continue;
        const RECT placed = place(m_commands[i].rect);
        if (IsEmpty(placed))
            continue;
        for (LONG y = placed.top; y < placed.bottom; ++y) {
            auto& [left, right] = hidden[static_cast<std::size_t>(y - clip.top)];
            if (left >= right || (placed.left <= right && placed.right >= left)) {
                left = left >= right ? placed.left : std::min(left, placed.left);
                right = std::max(right, placed.right);
            } else if (placed.right - placed.left > right - left) {
                left = placed.left;
                right = placed.right;
            }
        }
    }
    // One copy per run, from a row of the background.
    const std::vector<std::uint32_t> row(static_cast<std::size_t>(clip.right - clip.left),
                                         background);
    const auto fill = [&](LONG y, LONG left, LONG right) {
        std::memcpy(target.bits + static_cast<std::ptrdiff_t>(y) * target.stride + left, row.data(),
                    static_cast<std::size_t>(right - left) * sizeof(std::uint32_t));
    };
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
    for (std::size_t i = rest; i < m_commands.size(); ++i) {
        const Command& command = m_commands[i];
        const RECT placed = place(command.rect);
        if (IsEmpty(placed))
            continue;
        if (command.source == nullptr) {
            FillPixels(target, placed, command.pixel);
            continue;
        }
        const std::uint32_t* from =
            command.source +
            static_cast<std::ptrdiff_t>(placed.top - dy - command.rect.top) * command.stride +
            (placed.left - dx - command.rect.left);
        const int width = placed.right - placed.left;
        const int height = placed.bottom - placed.top;
        if (command.blend) {
            BlendPixels(target, placed.left, placed.top, from, command.stride, width, height);
        } else {
            const PixelView view{const_cast<std::uint32_t*>(from), width, height, command.stride};
            CopyPixels(target, placed.left, placed.top, view, 0, 0, width, height);
        }
    }
}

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
    for (std::size_t done = seeded; done < width;) {
        const std::size_t count = std::min(done, width - done);
        std::memcpy(row + done, row, count * sizeof(std::uint32_t));
        done += count;
    }
}

} // namespace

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

void CopyPixels(const PixelView& target, int x, int y, const PixelView& source, int xSource,
                int ySource, int width, int height) {
    const std::size_t bytes = static_cast<std::size_t>(width) * sizeof(std::uint32_t);
    const std::uint32_t* from =
        source.bits + static_cast<std::ptrdiff_t>(ySource) * source.stride + xSource;
    std::uint32_t* to = target.bits + static_cast<std::ptrdiff_t>(y) * target.stride + x;
    if (from == to)
        return;
    if (target.bits == source.bits && y > ySource) {
        // Overlapping downwards: copy bottom row first so no row is read after
        // it was overwritten.
        for (int row = height - 1; row >= 0; --row)
            std::memmove(to + static_cast<std::ptrdiff_t>(row) * target.stride,
                         from + static_cast<std::ptrdiff_t>(row) * source.stride, bytes);
        return;
    }
    if (source.stride == width && target.stride == width && target.bits != source.bits) {
        std::memcpy(to, from, bytes * static_cast<std::size_t>(height));
        return;
    }
    for (int row = 0; row < height; ++row, from += source.stride, to += target.stride)
        std::memmove(to, from, bytes);
}

void ResamplePixels(const PixelView& target, int x, int y, int width, int height,
                    const PixelView& source, double xSource, double ySource, double ratio) {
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
                result |= std::min<std::uint32_t>(channel, 255) << shift;
            }
            to[column] = result;
        }
    }
}

} // namespace kit
