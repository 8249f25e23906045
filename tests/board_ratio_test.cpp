// The board at device pixel ratios above 1: drawn anew at the ratio, every
// shape where its logical place scales to, and nothing enlarged from a
// picture at ratio 1.

#include "core/board_size.h"
#include "core/cast.h"
#include "kit/qt/image_surface.h"
#include "render/board.h"
#include "render/glyphs.h"
#include "render/palette.h"
#include "tests/cast_fixtures.h"

#include <gtest/gtest.h>
#include <string>

namespace {

using namespace render;

constexpr COLORREF kWhite = RGB(255, 255, 255);

COLORREF At(const QImage& image, int x, int y) {
    const QRgb pixel = image.pixel(x, y);
    return RGB(qRed(pixel), qGreen(pixel), qBlue(pixel));
}

int Device(int logical, double scale) {
    return kit::ToDevice(logical, scale);
}

// A pen's device width: as wide as it scales, at least one pixel.
int PenWidth(int logical, double scale) {
    return std::max(1, Device(logical, scale));
}

class BoardAtRatio : public testing::TestWithParam<double> {
protected:
    double scale = GetParam();
    kit::ImageSurface window{g_boardSize.cx, g_boardSize.cy, scale};

    const QImage& Draw(const CastState& cast, bool withDisc) {
        RedrawBoard(window, cast, withDisc);
        return window.Image();
    }
};

std::string RatioName(const testing::TestParamInfo<double>& info) {
    std::string name = std::to_string(static_cast<int>(info.param * 100));
    return "Percent" + name;
}

TEST_P(BoardAtRatio, FillsTheBoardTimesTheRatio) {
    const QImage& image = Draw(fixtures::CastFromFaces({}), kWithoutDisc);
    EXPECT_EQ(image.width(), Device(g_boardSize.cx, scale));
    EXPECT_EQ(image.height(), Device(g_boardSize.cy, scale));
    EXPECT_EQ(At(image, image.width() - 1, image.height() - 1), kBlack);
    EXPECT_EQ(At(image, Device(kCellSize + 40, scale), Device(5, scale)), kHeaderColour);
}

// Every grid line of the one-pixel pen is equally wide and starts where its
// logical row or column does; the pixels on either side are not grid.
TEST_P(BoardAtRatio, GridLinesKeepTheirPlaceAndOneWidth) {
    const QImage& image = Draw(fixtures::CastFromFaces({}), kWithoutDisc);
    const int width = PenWidth(1, scale);
    const int column = Device(4 * kCellSize + 40, scale);
    for (int k = 1; k <= kGridCells; ++k) {
        const int first = Device(k * kCellSize, scale);
        SCOPED_TRACE("row line " + std::to_string(k));
        for (int row = first; row < first + width; ++row)
            EXPECT_EQ(At(image, column, row), kWhite) << row;
        EXPECT_NE(At(image, column, first - 1), kWhite);
        EXPECT_NE(At(image, column, first + width), kWhite);
    }
    const int row = Device(4 * kCellSize + 5, scale);
    for (int k = 1; k < kGridCells; ++k) {
        const int first = Device(k * kCellSize, scale);
        SCOPED_TRACE("column line " + std::to_string(k));
        for (int x = first; x < first + width; ++x)
            EXPECT_EQ(At(image, x, row), kWhite) << x;
        EXPECT_NE(At(image, first - 1, row), kWhite);
        EXPECT_NE(At(image, first + width, row), kWhite);
    }
}

// The two-pixel pen of the figures scales to its device width, and each line
// starts at the device row of its logical top row.
TEST_P(BoardAtRatio, FigureLinesAreAsWideAsTheyScale) {
    const QImage& image = Draw(fixtures::CastFromFaces({}), kWithoutDisc);
    const POINT anchor = TrigramAnchor(1, 0);
    const int column = Device(anchor.x - 20, scale);
    const auto isLine = [&](int y) {
        const COLORREF colour = At(image, column, y);
        return colour == kPlainLineColour || colour == kChangingLineColour;
    };
    for (int line = 0; line < 3; ++line) {
        const int first = Device(anchor.y - kTrigramLineRise[line] - 1, scale);
        const int width = PenWidth(2, scale);
        SCOPED_TRACE("line " + std::to_string(line));
        EXPECT_FALSE(isLine(first - 1));
        for (int y = first; y < first + width; ++y)
            EXPECT_TRUE(isLine(y)) << y;
        EXPECT_FALSE(isLine(first + width));
    }
}

INSTANTIATE_TEST_SUITE_P(Ratios, BoardAtRatio, testing::Values(0.7, 1.25, 1.5, 2.0, 3.0),
                         RatioName);

// 2 x 2 blocks of a ratio-2 picture that are not one colour: a picture
// enlarged from ratio 1 has none.
int MixedBlocks(const QImage& image, const RECT& logical) {
    int mixed = 0;
    for (int y = logical.top; y < logical.bottom; ++y)
        for (int x = logical.left; x < logical.right; ++x) {
            const QRgb corner = image.pixel(2 * x, 2 * y);
            if (image.pixel(2 * x + 1, 2 * y) != corner ||
                image.pixel(2 * x, 2 * y + 1) != corner ||
                image.pixel(2 * x + 1, 2 * y + 1) != corner)
                ++mixed;
        }
    return mixed;
}

// The ink of a text, in device pixels.
RECT InkBox(const QImage& image, const RECT& device, COLORREF background) {
    RECT box{device.right, device.bottom, device.left, device.top};
    for (int y = device.top; y < device.bottom; ++y)
        for (int x = device.left; x < device.right; ++x)
            if (At(image, x, y) != background) {
                box.left = std::min<LONG>(box.left, x);
                box.top = std::min<LONG>(box.top, y);
                box.right = std::max<LONG>(box.right, x + 1);
                box.bottom = std::max<LONG>(box.bottom, y + 1);
            }
    return box;
}

TEST(BoardAtRatioTwo, TextIsRenderedAtTwiceItsSizeNotEnlarged) {
    kit::ImageSurface single(g_boardSize.cx, g_boardSize.cy);
    kit::ImageSurface twice(g_boardSize.cx, g_boardSize.cy, 2.0);
    const CastState cast = fixtures::CastFromFaces({});
    RedrawBoard(single, cast, kWithoutDisc);
    RedrawBoard(twice, cast, kWithoutDisc);

    // The name under the hexagram in the last cell of the first row.
    const POINT anchor = HexagramAnchor(8, 1);
    const RECT name = HexagramNameRect(anchor.x, anchor.y);
    const RECT one = InkBox(single.Image(), name, kBlack);
    const RECT two = InkBox(
        twice.Image(), RECT{2 * name.left, 2 * name.top, 2 * name.right, 2 * name.bottom}, kBlack);
    ASSERT_LT(one.left, one.right);
    EXPECT_NEAR(two.bottom - two.top, 2 * (one.bottom - one.top), 3);
    EXPECT_NEAR(two.right - two.left, 2 * (one.right - one.left), 6);
    EXPECT_GT(MixedBlocks(twice.Image(), name), (name.right - name.left) * 2);
}

TEST(BoardAtRatioTwo, DiscEdgeIsDrawnAtDeviceResolution) {
    kit::ImageSurface twice(g_boardSize.cx, g_boardSize.cy, 2.0);
    CastState cast = fixtures::CastFromFaces({});
    cast.m_nRadius = 101;
    RedrawBoard(twice, cast, kWithDisc);
    const int centreX = g_boardSize.cx / 2;
    const int centreY = g_boardSize.cy / 2;
    EXPECT_EQ(At(twice.Image(), 2 * centreX, 2 * centreY), kDiscColour);
    // The right half of the edge, row by row: rounded at device pixels, not
    // in steps of two.
    const RECT edge{centreX, centreY - 100, centreX + 102, centreY + 100};
    EXPECT_GT(MixedBlocks(twice.Image(), edge), 20);
}

TEST(BoardAtRatioTwo, FrameBitmapTakesTheWindowsRatio) {
    kit::ImageSurface twice(40, 30, 2.0);
    CClientDC windowDC(&twice);
    CBitmap bitmap;
    ASSERT_TRUE(bitmap.CreateCompatibleBitmap(&windowDC, 40, 30));
    EXPECT_EQ(bitmap.GetSize().cx, 40);
    EXPECT_EQ(bitmap.GetSize().cy, 30);
    CDC memoryDC;
    ASSERT_TRUE(memoryDC.CreateCompatibleDC(&windowDC));
    EXPECT_EQ(memoryDC.DeviceScale(), 2.0);
    kit::ScopedSelect selection(memoryDC, bitmap);
    memoryDC.FillSolidRect(10, 10, 1, 1, kDiscColour);
    EXPECT_EQ(memoryDC.GetPixel(10, 10), kDiscColour);
    EXPECT_EQ(memoryDC.GetPixel(11, 10), kBlack);
    ASSERT_TRUE(windowDC.BitBlt(0, 0, 40, 30, &memoryDC, 0, 0, SRCCOPY));
    // One logical pixel, two by two device pixels, nothing beside them.
    const QImage& image = twice.Image();
    EXPECT_EQ(At(image, 20, 20), kDiscColour);
    EXPECT_EQ(At(image, 21, 21), kDiscColour);
    EXPECT_EQ(At(image, 22, 20), kBlack);
    EXPECT_EQ(At(image, 19, 21), kBlack);
    EXPECT_EQ(twice.LastPresented().right, 40);
}

// A bitmap of ratio 1 copied to a window of ratio 2 still lands where its
// logical pixels say, each pixel covering its four device pixels.
TEST(BoardAtRatioTwo, CopyBetweenRatiosKeepsLogicalPlaces) {
    kit::ImageSurface twice(20, 20, 2.0);
    CClientDC windowDC(&twice);
    CBitmap bitmap;
    ASSERT_TRUE(bitmap.CreateCompatibleBitmap(nullptr, 10, 10));
    CDC memoryDC;
    ASSERT_TRUE(memoryDC.CreateCompatibleDC(nullptr));
    kit::ScopedSelect selection(memoryDC, bitmap);
    memoryDC.FillSolidRect(3, 4, 1, 1, kHighlightColour);
    ASSERT_TRUE(windowDC.BitBlt(5, 5, 10, 10, &memoryDC, 0, 0, SRCCOPY));
    const QImage& image = twice.Image();
    for (int y = 18; y < 20; ++y)
        for (int x = 16; x < 18; ++x)
            EXPECT_EQ(At(image, x, y), kHighlightColour) << x << "," << y;
    EXPECT_EQ(At(image, 15, 18), kBlack);
    EXPECT_EQ(At(image, 18, 18), kBlack);
    EXPECT_EQ(At(image, 16, 17), kBlack);
    EXPECT_EQ(At(image, 16, 20), kBlack);
}

} // namespace
