#include "kit/draw/exceptions.h"
#include "kit/draw/pixels.h"
#include "kit/draw/text_cache.h"
#include "kit/qt/convert.h"
#include "kit/qt/font_match.h"

#include <QCoreApplication>
#include <QFont>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <list>
#include <string>
#include <unordered_map>
#include <vector>

namespace kit {

namespace {

// The Windows system font is a bold sans serif; DejaVu Sans Bold has every
// Cyrillic letter. At 12 pixels it is 14 pixels high, and the widest board
// name, "Т'УНГ ЖЕН", takes 76 of its cell's 78. Its file is found through
// fontconfig by family and style and loaded as it is, so that the face does
// not depend on what the desktop would put in its place.
constexpr const char* kFontFamily = "DejaVu Sans";
constexpr const char* kFontStyle = "Bold";
constexpr int kFontPixelSize = 12;

// A frame of the board holds about 150 texts of some 2 KB each; the bound
// leaves room for many frames' worth of changing texts.
constexpr std::size_t kCacheBytes = 4u << 20;
constexpr std::size_t kCacheEntries = 2048;

struct SystemFont {
    QFont font;
    QFontMetrics metrics;
};

// The system font at a device pixel ratio: its pixel size scaled, so that the
// glyphs are hinted and rasterised at the size they show.
struct ScaledFont {
    double scale = 1.0;
    SystemFont* font = nullptr;
};

const SystemFont& Font();

// Made on first use and kept for the life of the process, as the system font
// is. A program sees one or two ratios in its life; the list stays short.
const SystemFont& FontAt(double scale) {
    const SystemFont& base = Font();
    if (scale == 1.0)
        return base;
    static std::vector<ScaledFont>* fonts = new std::vector<ScaledFont>;
    for (const ScaledFont& scaled : *fonts)
        if (scaled.scale == scale)
            return *scaled.font;
    QFont qfont = base.font;
    qfont.setPixelSize(std::max(1, static_cast<int>(kFontPixelSize * scale + 0.5)));
    fonts->push_back(ScaledFont{scale, new SystemFont{qfont, QFontMetrics(qfont)}});
    return *fonts->back().font;
}

// Made on first use and kept for the life of the process: a QFont must not be
// destroyed after the application object, which static destruction would do.
const SystemFont& Font() {
    static SystemFont* font = nullptr;
    if (font != nullptr)
        return *font;
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr)
        throw CResourceException("system font (no QGuiApplication)");

    // Without the font the board still draws, in the nearest face fontconfig
    // has or else Qt's default, and the user is told why it looks wrong.
    const QString wantedFamily = QString::fromLatin1(kFontFamily);
    const QString wantedStyle = QString::fromLatin1(kFontStyle);
    const qt::FontMatch match = qt::MatchFont(wantedFamily, wantedStyle);
    if (const QString problem = qt::FontMatchProblem(match, wantedFamily, wantedStyle);
        !problem.isEmpty())
        std::fprintf(stderr, "%s: %s\n", qPrintable(QCoreApplication::applicationName()),
                     qPrintable(problem));
    QString family;
    const int id = match.file.isEmpty() ? -1 : QFontDatabase::addApplicationFont(match.file);
    if (id >= 0)
        family = QFontDatabase::applicationFontFamilies(id).value(0);
    QFont qfont =
        family.isEmpty() ? QFontDatabase::systemFont(QFontDatabase::GeneralFont) : QFont(family);
    qfont.setPixelSize(kFontPixelSize);
    qfont.setWeight(QFont::Bold);
    qfont.setStyle(QFont::StyleNormal);
    font = new SystemFont{qfont, QFontMetrics(qfont)};
    return *font;
}

struct Key {
    std::string_view text;
    COLORREF textColour = 0;
    COLORREF bkColour = 0;
    bool opaque = false;
    double scale = 1.0;
    bool operator==(const Key&) const = default;
};

struct KeyHash {
    std::size_t operator()(const Key& key) const {
        std::size_t hash = std::hash<std::string_view>{}(key.text);
        const std::uint64_t colours = (std::uint64_t{key.textColour} << 32) ^ key.bkColour ^
                                      (key.opaque ? 0x5bd1e995u : 0u) ^
                                      (static_cast<std::uint64_t>(key.scale * 64.0) << 40);
        return hash ^ (std::hash<std::uint64_t>{}(colours) + 0x9e3779b97f4a7c15ull + (hash << 6) +
                       (hash >> 2));
    }
};

struct Entry {
    std::string text;
    COLORREF textColour = 0;
    COLORREF bkColour = 0;
    bool opaque = false;
    double scale = 1.0;
    int width = 0;
    int height = 0;
    int logicalWidth = 0;
    int logicalHeight = 0;
    // Shared, so that a bitmap's list of drawing can hold it past a trim.
    std::shared_ptr<std::vector<std::uint32_t>> pixels =
        std::make_shared<std::vector<std::uint32_t>>();

    Key MakeKey() const { return Key{text, textColour, bkColour, opaque, scale}; }
    std::size_t Bytes() const { return pixels->size() * sizeof(std::uint32_t) + text.size(); }
};

class TextCache {
public:
    TextPicture Find(std::string_view text, COLORREF textColour, COLORREF bkColour, bool opaque,
                     double scale) {
        // The background colour does not show in transparent mode.
        const Key key{text, textColour, opaque ? bkColour : 0, opaque, scale};
        auto found = m_index.find(key);
        if (found != m_index.end()) {
            m_entries.splice(m_entries.begin(), m_entries, found->second);
            return Picture(*found->second);
        }
        ++m_misses;
        m_entries.push_front(Render(key));
        m_bytes += m_entries.front().Bytes();
        m_index.emplace(m_entries.front().MakeKey(), m_entries.begin());
        Trim();
        return Picture(m_entries.front());
    }

    TextCacheStatistics Status() const { return {m_entries.size(), m_bytes, m_misses}; }

private:
    static TextPicture Picture(const Entry& entry) {
        return TextPicture{entry.pixels->data(), entry.width,  entry.width,
                           entry.height,         entry.opaque, entry.logicalWidth,
                           entry.logicalHeight,  entry.pixels};
    }

    // A painter open on an image at least `width` x `height`, kept for the life
    // of the process as the fonts are; it only grows.
    static QPainter& ScratchPainter(int width, int height) {
        static QImage* image = nullptr;
        static QPainter* painter = nullptr;
        if (image != nullptr && image->width() >= width && image->height() >= height)
            return *painter;
        const QSize size = image != nullptr ? image->size().expandedTo(QSize(width, height))
                                            : QSize(std::max(width, 256), std::max(height, 64));
        if (painter != nullptr) {
            painter->end();
            delete painter;
            delete image;
        }
        image = new QImage(size, QImage::Format_ARGB32_Premultiplied);
        painter = new QPainter(image);
        return *painter;
    }

    static Entry Render(const Key& key) {
        const SystemFont& logical = Font();
        const SystemFont& font = FontAt(key.scale);
        const QString text = qt::ToQString(key.text);
        Entry entry;
        entry.text = key.text;
        entry.textColour = key.textColour;
        entry.bkColour = key.bkColour;
        entry.opaque = key.opaque;
        entry.scale = key.scale;
        entry.logicalWidth = logical.metrics.horizontalAdvance(text);
        entry.logicalHeight = logical.metrics.height();
        entry.width = &font == &logical ? entry.logicalWidth : font.metrics.horizontalAdvance(text);
        entry.height = &font == &logical ? entry.logicalHeight : font.metrics.height();
        if (entry.width <= 0 || entry.height <= 0) {
            entry.width = 0;
            return entry;
        }
        // Straight into the entry's own pixels, with one painter kept for all
        // texts: the first frame renders some 150 of them, and opening a
        // painter and an image for each was most of the cost.
        entry.pixels->resize(static_cast<std::size_t>(entry.width) * entry.height);
        QPainter& painter = ScratchPainter(entry.width, entry.height);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.fillRect(0, 0, entry.width, entry.height,
                         key.opaque ? QColor::fromRgb(PixelFromColour(key.bkColour))
                                    : QColor(Qt::transparent));
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        painter.setFont(font.font);
        painter.setPen(QColor::fromRgb(PixelFromColour(key.textColour)));
        painter.drawText(0, font.metrics.ascent(), text);
        const QImage& scratch = *static_cast<QImage*>(painter.device());
        for (int y = 0; y < entry.height; ++y)
            std::memcpy(entry.pixels->data() + static_cast<std::size_t>(y) * entry.width,
                        scratch.constScanLine(y), static_cast<std::size_t>(entry.width) * 4);
        return entry;
    }

    void Trim() {
        while (m_entries.size() > 1 &&
               (m_bytes > kCacheBytes || m_entries.size() > kCacheEntries)) {
            const Entry& oldest = m_entries.back();
            m_index.erase(oldest.MakeKey());
            m_bytes -= oldest.Bytes();
            m_entries.pop_back();
        }
    }

    // Most recently used first; the index's keys view the entries' own text.
    std::list<Entry> m_entries;
    std::unordered_map<Key, std::list<Entry>::iterator, KeyHash> m_index;
    std::size_t m_bytes = 0;
    std::size_t m_misses = 0;
};

TextCache& Cache() {
    static TextCache cache;
    return cache;
}

} // namespace

SIZE MeasureText(std::string_view text) {
    const SystemFont& font = Font();
    return SIZE{font.metrics.horizontalAdvance(qt::ToQString(text)), font.metrics.height()};
}

void PrepareTextFont() {
    try {
        Font();
    } catch (const CResourceException&) {
        // The first text reports it.
    }
}

TextPicture RenderText(std::string_view text, COLORREF textColour, COLORREF bkColour,
                       bool opaqueBackground, double scale) {
    return Cache().Find(text, textColour, bkColour, opaqueBackground, scale);
}

TextCacheStatistics TextCacheStatus() {
    return Cache().Status();
}

} // namespace kit
