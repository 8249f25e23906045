// Paints Tavel's application icon, a hexagram over a gold coin. It writes
// either its nine images for the program, 16, 32 and 48 pixels square, each as
// a 16-colour palette image, a 256-colour palette image and a true-colour
// image with alpha; or, with --desktop, the desktop's icons: true-colour
// images of 64, 128 and 256 pixels and a scalable SVG.
//
// Usage: draw_icon [--desktop] <output folder>

#include <QByteArray>
#include <QColor>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPen>
#include <QRadialGradient>
#include <QString>
#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <map>
#include <vector>

namespace {

// Every size is laid out by hand on whole pixels: at 16 and 32 pixels a line
// that straddles a pixel boundary turns into a grey smear.
struct Layout {
    int size = 0;
    double rimWidth = 0;
    int lineCount = 0; // 6 lines, or at 16 pixels the lower trigram only
    int lineHeight = 0;
    int lineGap = 0; // between two lines
    int lineWidth = 0;
    int breakWidth = 0; // the opening in the middle of a yin line
};

constexpr std::array<Layout, 3> layouts{{
    {16, 1.25, 3, 2, 1, 8, 2},
    {32, 1.5, 6, 2, 2, 18, 4},
    {48, 2.0, 6, 4, 2, 24, 6},
}};

// The desktop's sizes keep the 48-pixel proportions; the largest is also
// the scalable image's grid.
constexpr std::array<Layout, 3> desktopLayouts{{
    {64, 2.5, 6, 5, 3, 32, 8},
    {128, 5.0, 6, 10, 6, 64, 16},
    {256, 10.0, 6, 20, 12, 128, 32},
}};

// Lines from the bottom up: hexagram 63, yang and yin in turn. Its lower
// trigram, yang-yin-yang, is what the 16-pixel images keep.
constexpr std::array<bool, 6> yangFromBottom{true, false, true, false, true, false};

const QColor rimColour(0x7a, 0x3e, 0x06);
const QColor coinLight(0xff, 0xe0, 0x7a);
const QColor coinDark(0xe0, 0x8a, 0x10);
const QColor lineColour(0x3a, 0x12, 0x04);

// The coin: its centre, the radius of its rim's middle, and its gradient.
struct Coin {
    double centre = 0;
    double radius = 0;
    QPointF light;
    double lightRadius = 0;
};

Coin coinOf(const Layout& layout) {
    const double centre = layout.size / 2.0;
    const double outer = layout.size / 2.0 - 0.5;
    return Coin{centre, outer - layout.rimWidth / 2, QPointF(centre * 0.7, centre * 0.6),
                outer * 1.4};
}

// The bars of the lines, a yin line as two.
std::vector<QRect> barsOf(const Layout& layout) {
    const int stack =
        layout.lineCount * layout.lineHeight + (layout.lineCount - 1) * layout.lineGap;
    const int left = (layout.size - layout.lineWidth) / 2;
    const int bottom = (layout.size + stack) / 2;
    const int half = (layout.lineWidth - layout.breakWidth) / 2;
    std::vector<QRect> bars;
    for (int line = 0; line < layout.lineCount; ++line) {
        const int top = bottom - (line + 1) * layout.lineHeight - line * layout.lineGap;
        if (yangFromBottom[line]) {
            bars.emplace_back(left, top, layout.lineWidth, layout.lineHeight);
        } else {
            bars.emplace_back(left, top, half, layout.lineHeight);
            bars.emplace_back(left + layout.lineWidth - half, top, half, layout.lineHeight);
        }
    }
    return bars;
}

QImage paintTrueColour(const Layout& layout) {
    QImage image(layout.size, layout.size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);

    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);

    const Coin coin = coinOf(layout);
    QRadialGradient gold(coin.light, coin.lightRadius);
    gold.setColorAt(0, coinLight);
    gold.setColorAt(1, coinDark);
    painter.setPen(QPen(rimColour, layout.rimWidth));
    painter.setBrush(gold);
    painter.drawEllipse(QPointF(coin.centre, coin.centre), coin.radius, coin.radius);
    for (const QRect& bar : barsOf(layout))
        painter.fillRect(bar, lineColour);
    return image;
}

// The same picture as SVG, drawn on the layout's grid.
QByteArray drawSvg(const Layout& layout) {
    const Coin coin = coinOf(layout);
    const auto number = [](double value) { return QByteArray::number(value, 'g', 6); };
    const auto colour = [](const QColor& c) { return c.name(QColor::HexRgb).toLatin1(); };
    const QByteArray size = QByteArray::number(layout.size);
    QByteArray svg = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                     "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" +
                     size + "\" height=\"" + size + "\" viewBox=\"0 0 " + size + " " + size +
                     "\">\n";
    svg += "  <defs>\n    <radialGradient id=\"gold\" gradientUnits=\"userSpaceOnUse\" cx=\"" +
           number(coin.light.x()) + "\" cy=\"" + number(coin.light.y()) + "\" r=\"" +
           number(coin.lightRadius) + "\">\n";
    svg += "      <stop offset=\"0\" stop-color=\"" + colour(coinLight) + "\"/>\n";
    svg += "      <stop offset=\"1\" stop-color=\"" + colour(coinDark) + "\"/>\n";
    svg += "    </radialGradient>\n  </defs>\n";
    svg += "  <circle cx=\"" + number(coin.centre) + "\" cy=\"" + number(coin.centre) + "\" r=\"" +
           number(coin.radius) + "\" fill=\"url(#gold)\" stroke=\"" + colour(rimColour) +
           "\" stroke-width=\"" + number(layout.rimWidth) + "\"/>\n";
    for (const QRect& bar : barsOf(layout))
        svg += "  <rect x=\"" + QByteArray::number(bar.x()) + "\" y=\"" +
               QByteArray::number(bar.y()) + "\" width=\"" + QByteArray::number(bar.width()) +
               "\" height=\"" + QByteArray::number(bar.height()) + "\" fill=\"" +
               colour(lineColour) + "\"/>\n";
    svg += "</svg>\n";
    return svg;
}

struct WeightedColour {
    std::array<int, 4> channel{}; // red, green, blue, alpha
    int count = 0;
};

using Box = std::vector<WeightedColour>;

int widestChannel(const Box& box, int* range) {
    int best = 0;
    *range = -1;
    for (int c = 0; c < 4; ++c) {
        const auto [low, high] = std::minmax_element(
            box.begin(), box.end(), [c](const WeightedColour& a, const WeightedColour& b) {
                return a.channel[c] < b.channel[c];
            });
        const int span = high->channel[c] - low->channel[c];
        if (span > *range) {
            *range = span;
            best = c;
        }
    }
    return best;
}

QRgb average(const Box& box) {
    std::array<long long, 4> sum{};
    long long total = 0;
    for (const WeightedColour& colour : box) {
        for (int c = 0; c < 4; ++c)
            sum[c] += static_cast<long long>(colour.channel[c]) * colour.count;
        total += colour.count;
    }
    auto mean = [&](int c) { return static_cast<int>((sum[c] + total / 2) / total); };
    return qRgba(mean(0), mean(1), mean(2), mean(3));
}

// Median cut over the colours the picture uses, weighted by how many pixels
// use each; returns at most `wanted` colours. Opaque and translucent colours
// start in boxes of their own, so that no average turns an opaque pixel into
// a faintly see-through one.
std::vector<QRgb> medianCut(const std::map<QRgb, int>& histogram, int wanted) {
    Box opaque;
    Box translucent;
    for (const auto& [rgba, count] : histogram) {
        const WeightedColour colour{{qRed(rgba), qGreen(rgba), qBlue(rgba), qAlpha(rgba)}, count};
        (qAlpha(rgba) == 255 ? opaque : translucent).push_back(colour);
    }
    std::vector<Box> boxes;
    for (Box* box : {&opaque, &translucent}) {
        if (!box->empty())
            boxes.push_back(std::move(*box));
    }

    while (static_cast<int>(boxes.size()) < wanted) {
        int chosen = -1;
        int chosenRange = 0;
        int chosenChannel = 0;
        for (int b = 0; b < static_cast<int>(boxes.size()); ++b) {
            if (boxes[b].size() < 2)
                continue;
            int range = 0;
            const int channel = widestChannel(boxes[b], &range);
            if (range > chosenRange) {
                chosen = b;
                chosenRange = range;
                chosenChannel = channel;
            }
        }
        if (chosen < 0)
            break;
        Box& box = boxes[chosen];
        std::sort(box.begin(), box.end(),
                  [c = chosenChannel](const WeightedColour& a, const WeightedColour& b) {
                      return a.channel[c] < b.channel[c];
                  });
        long long total = 0;
        for (const WeightedColour& colour : box)
            total += colour.count;
        long long seen = 0;
        size_t split = 1;
        for (; split < box.size(); ++split) {
            seen += box[split - 1].count;
            if (2 * seen >= total)
                break;
        }
        split = std::clamp<size_t>(split, 1, box.size() - 1);
        Box upper(box.begin() + static_cast<std::ptrdiff_t>(split), box.end());
        box.resize(split);
        boxes.push_back(std::move(upper));
    }

    std::vector<QRgb> palette;
    for (const Box& box : boxes)
        palette.push_back(average(box));
    return palette;
}

// The nearest entry of the same kind: opaque for an opaque pixel, translucent
// for a translucent one.
int nearest(const std::vector<QRgb>& palette, QRgb colour) {
    int best = 0;
    long long bestDistance = -1;
    for (int i = 0; i < static_cast<int>(palette.size()); ++i) {
        if ((qAlpha(palette[i]) == 255) != (qAlpha(colour) == 255))
            continue;
        const long long dr = qRed(palette[i]) - qRed(colour);
        const long long dg = qGreen(palette[i]) - qGreen(colour);
        const long long db = qBlue(palette[i]) - qBlue(colour);
        const long long da = qAlpha(palette[i]) - qAlpha(colour);
        const long long distance = dr * dr + dg * dg + db * db + da * da;
        if (bestDistance < 0 || distance < bestDistance) {
            best = i;
            bestDistance = distance;
        }
    }
    return best;
}

enum class Transparency { Mask, Alpha };

// Index 0 is the fully transparent entry. With a mask, as the 16-colour images
// of old had, every other pixel is either opaque or transparent; with alpha the
// palette entries keep the antialiased edge's partial coverage.
QImage toPalette(const QImage& trueColour, int colours, Transparency transparency) {
    auto effective = [transparency](QRgb pixel) {
        if (transparency == Transparency::Mask)
            return qAlpha(pixel) < 128 ? qRgba(0, 0, 0, 0) : (pixel | 0xff000000u);
        return qAlpha(pixel) == 0 ? qRgba(0, 0, 0, 0) : pixel;
    };

    std::map<QRgb, int> histogram;
    for (int y = 0; y < trueColour.height(); ++y) {
        for (int x = 0; x < trueColour.width(); ++x) {
            const QRgb pixel = effective(trueColour.pixel(x, y));
            if (qAlpha(pixel) != 0)
                ++histogram[pixel];
        }
    }
    std::vector<QRgb> palette{qRgba(0, 0, 0, 0)};
    const std::vector<QRgb> opaque = medianCut(histogram, colours - 1);
    palette.insert(palette.end(), opaque.begin(), opaque.end());

    QImage indexed(trueColour.size(), QImage::Format_Indexed8);
    indexed.setColorTable(QList<QRgb>(palette.begin(), palette.end()));
    for (int y = 0; y < trueColour.height(); ++y) {
        for (int x = 0; x < trueColour.width(); ++x) {
            const QRgb pixel = effective(trueColour.pixel(x, y));
            indexed.setPixel(x, y, qAlpha(pixel) == 0 ? 0 : nearest(palette, pixel));
        }
    }
    return indexed;
}

quint32 crc32(const QByteArray& bytes) {
    static const std::array<quint32, 256> table = [] {
        std::array<quint32, 256> entries{};
        for (quint32 n = 0; n < 256; ++n) {
            quint32 c = n;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xedb88320u ^ (c >> 1) : c >> 1;
            entries[n] = c;
        }
        return entries;
    }();
    quint32 c = 0xffffffffu;
    for (char byte : bytes)
        c = table[(c ^ static_cast<quint8>(byte)) & 0xff] ^ (c >> 8);
    return c ^ 0xffffffffu;
}

void appendBigEndian(QByteArray& out, quint32 value) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out.append(static_cast<char>((value >> shift) & 0xff));
}

void appendChunk(QByteArray& out, const char* type, const QByteArray& data) {
    appendBigEndian(out, static_cast<quint32>(data.size()));
    const QByteArray typed = QByteArray(type) + data;
    out.append(typed);
    appendBigEndian(out, crc32(typed));
}

// Qt writes every palette image with 8 bits a pixel; a 16-colour image is
// meant to hold 4, so that one is encoded here.
QByteArray encodeFourBitPng(const QImage& indexed) {
    const QList<QRgb> palette = indexed.colorTable();
    QByteArray header;
    appendBigEndian(header, static_cast<quint32>(indexed.width()));
    appendBigEndian(header, static_cast<quint32>(indexed.height()));
    header.append(char(4));    // bit depth
    header.append(char(3));    // colour type: palette
    header.append(3, char(0)); // deflate, adaptive filtering, no interlace
    QByteArray colours;
    QByteArray alphas;
    for (QRgb entry : palette) {
        colours.append(static_cast<char>(qRed(entry)));
        colours.append(static_cast<char>(qGreen(entry)));
        colours.append(static_cast<char>(qBlue(entry)));
        alphas.append(static_cast<char>(qAlpha(entry)));
    }
    // Entries past the end of tRNS are opaque.
    while (!alphas.isEmpty() && static_cast<quint8>(alphas.back()) == 0xff)
        alphas.chop(1);
    QByteArray rows;
    for (int y = 0; y < indexed.height(); ++y) {
        rows.append(char(0)); // filter: none
        for (int x = 0; x < indexed.width(); x += 2) {
            const int high = indexed.pixelIndex(x, y);
            const int low = x + 1 < indexed.width() ? indexed.pixelIndex(x + 1, y) : 0;
            rows.append(static_cast<char>((high << 4) | low));
        }
    }
    // qCompress puts the length in front of a zlib stream; PNG wants the stream.
    const QByteArray compressed = qCompress(rows, 9).mid(4);

    QByteArray png("\x89PNG\r\n\x1a\n", 8);
    appendChunk(png, "IHDR", header);
    appendChunk(png, "PLTE", colours);
    if (!alphas.isEmpty())
        appendChunk(png, "tRNS", alphas);
    appendChunk(png, "IDAT", compressed);
    appendChunk(png, "IEND", {});
    return png;
}

bool write(const QImage& image, const QDir& folder, int size, int bits) {
    const QString path = folder.filePath(QString("tavel-%1-%2.png").arg(size).arg(bits));
    bool saved = false;
    if (bits == 4) {
        QFile file(path);
        saved = file.open(QIODevice::WriteOnly) && file.write(encodeFourBitPng(image)) >= 0 &&
                file.flush();
    } else {
        saved = image.save(path, "PNG");
    }
    if (!saved) {
        std::fprintf(stderr, "draw_icon: cannot write %s\n", qPrintable(path));
        return false;
    }
    return true;
}

} // namespace

bool writeDesktopIcons(const QDir& folder) {
    bool written = true;
    for (const Layout& layout : desktopLayouts) {
        const QString path = folder.filePath(QString("tavel-%1.png").arg(layout.size));
        if (!paintTrueColour(layout).save(path, "PNG")) {
            std::fprintf(stderr, "draw_icon: cannot write %s\n", qPrintable(path));
            written = false;
        }
    }
    const QString path = folder.filePath("tavel.svg");
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(drawSvg(desktopLayouts.back())) < 0 ||
        !file.flush()) {
        std::fprintf(stderr, "draw_icon: cannot write %s\n", qPrintable(path));
        written = false;
    }
    return written;
}

int main(int argc, char** argv) {
    const bool desktop = argc == 3 && std::strcmp(argv[1], "--desktop") == 0;
    if (argc != 2 && !desktop) {
        std::fprintf(stderr, "usage: draw_icon [--desktop] <output folder>\n");
        return 2;
    }
    const char* name = argv[argc - 1];
    const QDir folder(QString::fromLocal8Bit(name));
    if (!folder.exists()) {
        std::fprintf(stderr, "draw_icon: no folder %s\n", name);
        return 1;
    }
    if (desktop)
        return writeDesktopIcons(folder) ? 0 : 1;
    bool written = true;
    for (const Layout& layout : layouts) {
        const QImage trueColour = paintTrueColour(layout);
        written &= write(toPalette(trueColour, 16, Transparency::Mask), folder, layout.size, 4);
        written &= write(toPalette(trueColour, 256, Transparency::Alpha), folder, layout.size, 8);
        written &= write(trueColour, folder, layout.size, 24);
    }
    return written ? 0 : 1;
}
