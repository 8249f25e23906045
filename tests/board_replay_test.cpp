// A bitmap that keeps its drawing as a list until something reads it: what a
// window plays of the list into its own pixels, and what reading the bitmap
// afterwards gives, are the pixels of the bitmap drawn straight.

#include "core/board_size.h"
#include "core/cast.h"
#include "kit/draw/pixels.h"
#include "kit/qt/image_surface.h"
#include "render/board.h"
#include "tests/cast_fixtures.h"

#include <QImage>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// A window that shows a bitmap in place of copying it, and draws what it
// shows into an image of its own when asked; the image starts grey, so that
// a part left undrawn shows.
class ShowingSurface final : public kit::Surface {
public:
    ShowingSurface(int width, int height, double scale, QRgb background = 0xFF808080u)
        : m_image(kit::ToDevice(width, scale), kit::ToDevice(height, scale), QImage::Format_RGB32)
        , m_scale(scale) {
        m_image.fill(background);
    }
    ~ShowingSurface() { Let(); }

    double SurfaceScale() override { return m_scale; }
    kit::PixelView SurfacePixels() override {
        if (m_shown != nullptr)
            GiveBackPixels(*m_shown);
        return View(m_image);
    }
    void PresentSurface(int, int, int, int) override {}
    bool ShowPixels(kit::PixelBuffer& buffer, const RECT& source, int x, int y) override {
        Let();
        kit::PixelBuffer::Hold(&buffer);
        buffer.SetShownBy(this);
        m_shown = &buffer;
        m_dx = x - source.left;
        m_dy = y - source.top;
        m_area = RECT{x, y, x + source.right - source.left, y + source.bottom - source.top};
        return true;
    }
    void GiveBackPixels(kit::PixelBuffer&) override {
        if (m_shown != nullptr)
            m_shown->DrawInto(View(m_image), m_dx, m_dy, m_area);
        Let();
    }

    kit::PixelBuffer* Shown() const { return m_shown; }
    // What the window shows, played in `pieces` bands from the top, as a
    // paint of several rectangles would.
    QImage Played(int pieces) {
        QImage played = m_image.copy();
        const int height = m_area.bottom - m_area.top;
        for (int piece = 0; piece < pieces; ++piece) {
            const RECT band{m_area.left, m_area.top + height * piece / pieces, m_area.right,
                            m_area.top + height * (piece + 1) / pieces};
            m_shown->DrawInto(View(played), m_dx, m_dy, band);
        }
        return played;
    }

private:
    static kit::PixelView View(QImage& image) {
        return kit::PixelView{reinterpret_cast<std::uint32_t*>(image.bits()), image.width(),
                              image.height(), static_cast<int>(image.bytesPerLine() / 4)};
    }
    void Let() { kit::PixelBuffer::StopShowing(m_shown); }

    QImage m_image;
    double m_scale;
    kit::PixelBuffer* m_shown = nullptr;
    int m_dx = 0;
    int m_dy = 0;
    RECT m_area{};
};

QImage Materialised(kit::PixelBuffer& buffer) {
    const kit::PixelView view = buffer.View();
    return QImage(reinterpret_cast<const uchar*>(view.bits), view.width, view.height,
                  view.stride * 4, QImage::Format_RGB32)
        .copy();
}

struct Board {
    const char* name;
    CastState cast;
    bool withDisc;
};

// The board as the bitmap's own pixels take it: the bitmap is read before
// anything is drawn, so that it keeps no list.
QImage DrawnStraight(const Board& board, double scale) {
    kit::ImageSurface window(g_boardSize.cx, g_boardSize.cy, scale);
    CClientDC windowDC(&window);
    CBitmap bitmap;
    bitmap.CreateCompatibleBitmap(&windowDC, g_boardSize.cx, g_boardSize.cy);
    CDC memoryDC;
    memoryDC.CreateCompatibleDC(&windowDC);
    kit::ScopedSelect selection(memoryDC, bitmap);
    EXPECT_EQ(memoryDC.GetPixel(0, 0), RGB(0, 0, 0));
    render::PaintBoard(memoryDC, board.cast, board.withDisc);
    if (board.withDisc)
        render::DrawDisc(memoryDC, board.cast);
    windowDC.BitBlt(0, 0, g_boardSize.cx, g_boardSize.cy, &memoryDC, 0, 0, SRCCOPY);
    QImage image = window.Image().copy();
    image.setDevicePixelRatio(1.0);
    return image;
}

CastState Spinning() {
    CastState cast = fixtures::CastFromFaces({3, 2, 2});
    fixtures::NoHost host;
    cast.OnDice(host);
    cast.OnTimer(host);
    return cast;
}

class PlayedBoard : public testing::TestWithParam<double> {
protected:
    double scale = GetParam();
    const Board boards[3] = {
        {"fresh", fixtures::CastFromFaces({}), kWithoutDisc},
        {"spinning", Spinning(), kWithDisc},
        {"finished", fixtures::CastFromFaces(fixtures::kFamilyFaces), kWithoutDisc},
    };
};

TEST_P(PlayedBoard, ShowsAndReadsThePixelsOfTheBoardDrawnStraight) {
    for (const Board& board : boards) {
        SCOPED_TRACE(board.name);
        const QImage straight = DrawnStraight(board, scale);
        // A window that takes only copies has the list played into it.
        kit::ImageSurface copying(g_boardSize.cx, g_boardSize.cy, scale);
        render::RedrawBoard(copying, board.cast, board.withDisc);
        QImage copied = copying.Image().copy();
        copied.setDevicePixelRatio(1.0);
        EXPECT_TRUE(copied == straight);

        ShowingSurface window(g_boardSize.cx, g_boardSize.cy, scale);
        render::RedrawBoard(window, board.cast, board.withDisc);
        ASSERT_NE(window.Shown(), nullptr);
        EXPECT_TRUE(window.Shown()->Recording());
        for (int pieces : {1, 3}) {
            SCOPED_TRACE(pieces);
            EXPECT_TRUE(window.Played(pieces) == straight);
        }
        EXPECT_TRUE(Materialised(*window.Shown()) == straight);
        EXPECT_FALSE(window.Shown()->Recording());
        EXPECT_TRUE(window.Played(2) == straight);
    }
}

// The window keeps what it shows when the next frame draws into the same
// pixels, and that frame is the next board's, whole.
TEST_P(PlayedBoard, ANewFrameOverTheShownOneIsWhole) {
    ShowingSurface window(g_boardSize.cx, g_boardSize.cy, scale);
    for (const Board& board : boards) {
        SCOPED_TRACE(board.name);
        render::RedrawBoard(window, board.cast, board.withDisc);
        EXPECT_TRUE(window.Played(1) == DrawnStraight(board, scale));
    }
}

// A part of a small bitmap, copied to a window away from its corner: the list
// is played shifted and cut as the copy of its pixels would be. The part left
// undrawn in the bitmap shows its black.
TEST_P(PlayedBoard, APartCopiedElsewhereIsPlayedWhereTheCopyWouldGo) {
    const auto draw = [](CDC& dc) {
        dc.FillSolidRect(4, 2, 30, 20, RGB(10, 120, 200));
        CBrush brush(RGB(200, 30, 40));
        kit::ScopedSelect selection(dc, brush);
        dc.Ellipse(1, 1, 25, 21);
        dc.SetBkMode(TRANSPARENT);
        dc.SetTextColor(RGB(250, 250, 120));
        RECT text{0, 0, 40, 30};
        dc.DrawTextA("Tavel", -1, &text, DT_CENTER | DT_VCENTER);
        dc.SetBkMode(OPAQUE);
        dc.ExtTextOutA(6, 16, 0, nullptr, "ab", 2);
    };
    const auto copyTo = [&](kit::Surface& window, bool readFirst) {
        CClientDC windowDC(&window);
        CBitmap bitmap;
        bitmap.CreateCompatibleBitmap(&windowDC, 40, 30);
        CDC memoryDC;
        memoryDC.CreateCompatibleDC(&windowDC);
        kit::ScopedSelect selection(memoryDC, bitmap);
        if (readFirst)
            memoryDC.GetPixel(0, 0);
        draw(memoryDC);
        windowDC.BitBlt(5, 7, 30, 22, &memoryDC, 3, 2, SRCCOPY);
    };
    kit::ImageSurface copying(50, 40, scale);
    copyTo(copying, true);
    QImage copied = copying.Image().copy();
    copied.setDevicePixelRatio(1.0);
    ShowingSurface window(50, 40, scale, 0xFF000000u);
    copyTo(window, false);
    ASSERT_NE(window.Shown(), nullptr);
    EXPECT_TRUE(window.Played(1) == copied);
    EXPECT_TRUE(window.Played(4) == copied);
    kit::ImageSurface played(50, 40, scale);
    copyTo(played, false);
    EXPECT_TRUE(played.Image() == copying.Image());
}

CastState SpinningAfter(int ticks) {
    CastState cast = fixtures::CastFromFaces({3, 2, 2});
    fixtures::NoHost host;
    cast.OnDice(host);
    for (int tick = 0; tick < ticks; ++tick)
        cast.OnTimer(host);
    return cast;
}

// Two frames one after the other, as a window gets them; the window may put
// on the screen only where the second differs from the first.
struct FramePair {
    const char* name;
    Board first;
    Board second;
    // The most of the board the second may be found to change, in hundredths:
    // a disc that grows or shrinks by a step changes a ring (in whole tiles),
    // where the large disc itself covers two thirds of the board.
    int mostChanged;
};

class ChangedPart : public PlayedBoard {};

TEST_P(ChangedPart, TheFirstFramePlusTheChangedPartsIsTheSecond) {
    const FramePair pairs[] = {
        {"the same frame again",
         {"spinning", SpinningAfter(3), kWithDisc},
         {"spinning", SpinningAfter(3), kWithDisc},
         0},
        {"the disc grows",
         {"small", SpinningAfter(3), kWithDisc},
         {"larger", SpinningAfter(4), kWithDisc},
         12},
        {"the disc shrinks",
         {"large", SpinningAfter(70), kWithDisc},
         {"smaller", SpinningAfter(71), kWithDisc},
         30},
        {"the spin stops",
         {"spinning", SpinningAfter(5), kWithDisc},
         {"board", SpinningAfter(5), kWithoutDisc},
         100},
        {"the cast finishes",
         {"fresh", fixtures::CastFromFaces({}), kWithoutDisc},
         {"finished", fixtures::CastFromFaces(fixtures::kFamilyFaces), kWithoutDisc},
         100},
    };
    for (const FramePair& pair : pairs) {
        SCOPED_TRACE(pair.name);
        ShowingSurface before(g_boardSize.cx, g_boardSize.cy, scale);
        render::RedrawBoard(before, pair.first.cast, pair.first.withDisc);
        ShowingSurface after(g_boardSize.cx, g_boardSize.cy, scale);
        render::RedrawBoard(after, pair.second.cast, pair.second.withDisc);
        ASSERT_NE(before.Shown(), nullptr);
        ASSERT_NE(after.Shown(), nullptr);
        std::vector<RECT> changed;
        ASSERT_TRUE(after.Shown()->ChangedSince(*before.Shown(), changed));

        QImage screen = before.Played(1);
        const kit::PixelView view{reinterpret_cast<std::uint32_t*>(screen.bits()), screen.width(),
                                  screen.height(), static_cast<int>(screen.bytesPerLine() / 4)};
        double area = 0;
        for (const RECT& rect : changed) {
            after.Shown()->DrawInto(view, 0, 0, rect);
            area += static_cast<double>(rect.right - rect.left) * (rect.bottom - rect.top);
        }
        EXPECT_TRUE(screen == DrawnStraight(pair.second, scale));
        EXPECT_LE(area, pair.mostChanged / 100.0 * screen.width() * screen.height());
        // Both still keep their lists: the comparison reads no pixels.
        EXPECT_TRUE(before.Shown()->Recording());
        EXPECT_TRUE(after.Shown()->Recording());
    }
}

// A bitmap that has given up its list cannot be compared; neither can two of
// other sizes.
TEST(ChangedPartOf, BitmapsThatCannotBeComparedSaySo) {
    ShowingSurface board(g_boardSize.cx, g_boardSize.cy, 1.0);
    render::RedrawBoard(board, SpinningAfter(1), kWithDisc);
    ShowingSurface read(g_boardSize.cx, g_boardSize.cy, 1.0);
    render::RedrawBoard(read, SpinningAfter(2), kWithDisc);
    ShowingSurface small(40, 30, 1.0);
    {
        CClientDC windowDC(&small);
        CBitmap bitmap;
        bitmap.CreateCompatibleBitmap(&windowDC, 40, 30);
        CDC memoryDC;
        memoryDC.CreateCompatibleDC(&windowDC);
        kit::ScopedSelect selection(memoryDC, bitmap);
        memoryDC.FillSolidRect(0, 0, 40, 30, RGB(1, 2, 3));
        windowDC.BitBlt(0, 0, 40, 30, &memoryDC, 0, 0, SRCCOPY);
    }
    std::vector<RECT> changed{RECT{1, 2, 3, 4}};
    EXPECT_FALSE(small.Shown()->ChangedSince(*board.Shown(), changed));
    EXPECT_TRUE(changed.empty());
    Materialised(*read.Shown());
    EXPECT_FALSE(read.Shown()->ChangedSince(*board.Shown(), changed));
    EXPECT_FALSE(board.Shown()->ChangedSince(*read.Shown(), changed));
}

std::string RatioName(const testing::TestParamInfo<double>& info) {
    return "Percent" + std::to_string(static_cast<int>(info.param * 100));
}

INSTANTIATE_TEST_SUITE_P(Ratios, PlayedBoard, testing::Values(1.0, 2.0), RatioName);
INSTANTIATE_TEST_SUITE_P(Ratios, ChangedPart, testing::Values(1.0, 1.5, 2.0), RatioName);

} // namespace
