// Many frames in a row, as a long spin draws them: every object is given
// back and the kit's caches stay within their bounds. Under the sanitizer
// build the leak check at exit covers what the counts cannot see.

#include "core/board_size.h"
#include "core/cast.h"
#include "kit/draw/gdi.h"
#include "kit/draw/pixels.h"
#include "kit/draw/text_cache.h"
#include "kit/qt/image_surface.h"
#include "render/board.h"
#include "tests/cast_fixtures.h"

#include <gtest/gtest.h>

namespace {

TEST(BoardSoak, TwoThousandFramesGiveEverythingBack) {
    kit::ImageSurface window(g_boardSize.cx, g_boardSize.cy);
    CastState cast;
    cast.ResetCast();
    fixtures::NoHost host;
    const int objects = kit::GdiObjectCount();

    // Tosses go on during the spin, so the toss record's text keeps changing.
    for (int frame = 0; frame < 2000; ++frame) {
        if (frame % 40 == 0) {
            if (cast.m_nTosses == kTossCount)
                cast.ResetCast();
            cast.OnDice(host);
        }
        if (frame % 40 == 39) {
            cast.OnDice(host);
            render::RedrawBoard(window, cast, kWithoutDisc);
            continue;
        }
        cast.OnTimer(host);
        render::RedrawBoard(window, cast, kWithDisc);
        ASSERT_EQ(kit::GdiObjectCount(), objects) << "frame " << frame;
    }

    const kit::TextCacheStatistics texts = kit::TextCacheStatus();
    EXPECT_LE(texts.bytes, std::size_t{4} << 20);
    EXPECT_LE(kit::PooledPixelBytes(), std::size_t{16} << 20);
    EXPECT_EQ(window.PresentCount(), 2000);
}

} // namespace
