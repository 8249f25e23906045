// The nine committed images of the application icon, read back the way the
// program and the desktop read them.

#include <QImage>
#include <QString>
#include <algorithm>
#include <cstdlib>
#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <utility>

namespace {

// IconPath(16, 4) ends in tavel-16-4.png. The images are told apart by size and depth in the name
// alone, so both tests depend on this pattern.
QString IconPath(int size, int bits) {
    return QString("%1/tavel-%2-%3.png").arg(TAVEL_ICON_DIR).arg(size).arg(bits);
}

struct IconCase {
    int size;
    int bits;
};

void PrintTo(const IconCase& icon, std::ostream* out) {
    *out << icon.size << " px, " << icon.bits << " bits";
}

class IconImages : public testing::TestWithParam<IconCase> {};

TEST_P(IconImages, AreSquareInTheirColourDepthAndTransparentAroundTheCoin) {
    const auto [size, bits] = GetParam();
    const QImage image(IconPath(size, bits));
    ASSERT_FALSE(image.isNull()) << qPrintable(IconPath(size, bits));
    EXPECT_EQ(image.width(), size);
    EXPECT_EQ(image.height(), size);
    // 24 stands for true colour: no palette, and an alpha channel for the transparency. The other
    // depths must load as indexed images.
    if (bits == 24) {
        EXPECT_EQ(image.colorCount(), 0);
        EXPECT_TRUE(image.hasAlphaChannel());
    } else {
        EXPECT_EQ(image.format(), QImage::Format_Indexed8);
        EXPECT_GE(image.colorCount(), 2);
        // A palette can hold at most 16 colours at 4 bits and 256 at 8.
        EXPECT_LE(image.colorCount(), 1 << bits);
    }
    for (const auto& [x, y] : {std::pair{0, 0}, {size - 1, 0}, {0, size - 1}, {size - 1, size - 1}})
        EXPECT_EQ(qAlpha(image.pixel(x, y)), 0) << "corner " << x << "," << y;
    EXPECT_EQ(qAlpha(image.pixel(size / 2, size / 2)), 255);
}

// A palette image that went wrong in the packing (pixel order, rows, palette
// order) still loads with the right size; only a comparison with the
// true-colour picture of the same size shows it. The antialiased rim is left
// out: the 16-colour images have only a mask there.
class PaletteImages : public testing::TestWithParam<IconCase> {};

TEST_P(PaletteImages, ShowTheSamePictureAsTheTrueColourImage) {
    const auto [size, bits] = GetParam();
    // Both pictures are brought to the same 32-bit format, so that their pixels compare directly
    // whatever palette the first one had.
    const QImage image = QImage(IconPath(size, bits)).convertToFormat(QImage::Format_ARGB32);
    const QImage reference = QImage(IconPath(size, 24)).convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(image.size(), reference.size());

    // Collected over the whole image, so a wrong picture gives one message about colour and not
    // one for each pixel.
    int worst = 0;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const QRgb a = image.pixel(x, y);
            const QRgb b = reference.pixel(x, y);
            // The reference decides how a pixel is judged. Where it is clear the other must be
            // clear, where it is opaque the other must be opaque and close in colour, and any
            // alpha in between is skipped as the rim.
            if (qAlpha(b) == 0) {
                EXPECT_EQ(qAlpha(a), 0) << "at " << x << "," << y;
            } else if (qAlpha(b) == 255) {
                EXPECT_EQ(qAlpha(a), 255) << "at " << x << "," << y;
                // The differences of the three channels are added up. A pixel off by 30 in each
                // gives 90 and fails, while 30, 30 and 29 give 89 and pass.
                worst =
                    std::max(worst, std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) +
                                        std::abs(qBlue(a) - qBlue(b)));
            }
        }
    }
    EXPECT_LT(worst, 90) << "largest colour difference inside the coin";
}

INSTANTIATE_TEST_SUITE_P(AllNine, IconImages,
                         testing::Values(IconCase{16, 4}, IconCase{16, 8}, IconCase{16, 24},
                                         IconCase{32, 4}, IconCase{32, 8}, IconCase{32, 24},
                                         IconCase{48, 4}, IconCase{48, 8}, IconCase{48, 24}),
                         [](const testing::TestParamInfo<IconCase>& info) {
                             // Gives names such as 16px_4bit. GoogleTest needs them to be unique
                             // within the suite and free of spaces and dashes.
                             return std::to_string(info.param.size) + "px_" +
                                    std::to_string(info.param.bits) + "bit";
                         });

// Three sizes in the two palette depths. The 24-bit images are left out because they are the
// reference and would be compared with themselves.
INSTANTIATE_TEST_SUITE_P(AllSix, PaletteImages,
                         testing::Values(IconCase{16, 4}, IconCase{16, 8}, IconCase{32, 4},
                                         IconCase{32, 8}, IconCase{48, 4}, IconCase{48, 8}),
                         [](const testing::TestParamInfo<IconCase>& info) {
                             return std::to_string(info.param.size) + "px_" +
                                    std::to_string(info.param.bits) + "bit";
                         });

} // namespace
