// The drawing layer's behaviours that the board relies on, pixel by pixel.

#include "kit/draw/gdi.h"
#include "kit/draw/text_cache.h"
#include "kit/qt/image_surface.h"
#include "tests/memory_context.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <vector>

namespace {

constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kWhite = RGB(255, 255, 255);
// Red, green and blue differ within each of these three colours, so mixed-up channels cannot go
// unnoticed: kRed is 200, 30, 40 and would read back as 40, 30, 200 with red and blue exchanged.
constexpr COLORREF kRed = RGB(200, 30, 40);
constexpr COLORREF kGreen = RGB(20, 180, 60);
constexpr COLORREF kBlue = RGB(30, 40, 210);

// A memory context over a bitmap of its own, as the board makes one.
// Puts the quota back however a test ends.
class QuotaOverride {
public:
    // The setter hands back the quota it replaces, and the destructor passes that value in again.
    // Overrides that nest must therefore end in reverse order, as local variables do.
    explicit QuotaOverride(int quota)
        : m_previous(kit::SetGdiObjectQuota(quota)) {}
    ~QuotaOverride() { kit::SetGdiObjectQuota(m_previous); }
    // A copy would put the same quota back a second time, at the end of its own life.
    QuotaOverride(const QuotaOverride&) = delete;
    QuotaOverride& operator=(const QuotaOverride&) = delete;

private:
    int m_previous;
};

// Rectangles compare as text, which also reads well when they differ.
std::string Show(const RECT& r) {
    return "{" + std::to_string(r.left) + ", " + std::to_string(r.top) + ", " +
           std::to_string(r.right) + ", " + std::to_string(r.bottom) + "}";
}

TEST(MemoryContextDefaults, StartLikeWindows) {
    CDC dc;
    ASSERT_TRUE(dc.CreateCompatibleDC(nullptr));

    LOGPEN pen;
    ASSERT_TRUE(dc.GetCurrentPen()->GetLogPen(&pen));
    EXPECT_EQ(pen.lopnStyle, static_cast<UINT>(PS_SOLID));
    EXPECT_EQ(pen.lopnWidth.x, 1);
    EXPECT_EQ(pen.lopnColor, kBlack);
    LOGBRUSH brush;
    ASSERT_TRUE(dc.GetCurrentBrush()->GetLogBrush(&brush));
    EXPECT_EQ(brush.lbColor, kWhite);
    EXPECT_EQ(dc.GetBkColor(), kWhite);
    EXPECT_EQ(dc.GetTextColor(), kBlack);
    EXPECT_EQ(dc.GetBkMode(), OPAQUE);
    // A new context holds the stock bitmap, which gives GetPixel no pixels to read; that is why
    // the next check expects CLR_INVALID and not a colour.
    EXPECT_EQ(dc.GetCurrentBitmap(), CBitmap::StockBitmap());
    EXPECT_EQ(dc.GetPixel(0, 0), CLR_INVALID) << "nothing to read before a bitmap is selected";
}

TEST(MemoryContextDefaults, DefaultPenDrawsOneBlackPixelWide) {
    MemoryContext memory(20, 20);
    memory.Clear(kWhite);
    memory.dc.MoveToEx(2, 10);
    memory.dc.LineTo(18, 10);
    EXPECT_EQ(memory.dc.GetPixel(5, 10), kBlack);
    EXPECT_EQ(memory.dc.GetPixel(5, 9), kWhite);
    EXPECT_EQ(memory.dc.GetPixel(5, 11), kWhite);
}

// Bitmap memory is recycled between bitmaps; what one frame drew must not
// show through in the next one.
TEST(Bitmaps, StartBlackEvenWhenTheirMemoryIsReused) {
    for (int round = 0; round < 3; ++round) {
        MemoryContext memory(64, 48);
        // InkBox gives the box around the pixels that differ from the colour passed in. When there
        // are none it comes back inverted, with left and top at the bitmap's size and right and
        // bottom at 0, so {64, 48, 0, 0} means that the whole bitmap is black.
        EXPECT_EQ(Show(memory.InkBox(kBlack)), Show(RECT{64, 48, 0, 0})) << "round " << round;
        // This rectangle is what the next round would find if its bitmap took over the memory as
        // it was left. The first round has no such forerunner within the test, so the loop needs
        // more than one.
        memory.dc.FillSolidRect(10, 10, 30, 20, kRed);
    }
}

TEST(Bitmaps, FullFillOfANewBitmapLeavesNothingOfTheOldContent) {
    {
        // The block ends before the second bitmap is made, so the red memory is free to be handed
        // out again for a bitmap of the same size. No Clear follows, and the green fill alone has
        // to account for every pixel.
        MemoryContext memory(32, 32);
        memory.Clear(kRed);
    }
    MemoryContext memory(32, 32);
    memory.dc.FillSolidRect(0, 0, 32, 32, kGreen);
    EXPECT_EQ(Show(memory.InkBox(kGreen)), Show(RECT{32, 32, 0, 0}));
}

TEST(Bitmaps, RefusedForEmptyOrOverlargeSizes) {
    // No width, no height, a negative width, and a size of 10,000,000,000 pixels, which is more
    // than a 32-bit product can hold.
    const SIZE sizes[] = {{0, 10}, {10, 0}, {-5, 10}, {100000, 100000}};
    for (const SIZE& size : sizes) {
        CBitmap bitmap;
        EXPECT_FALSE(bitmap.CreateCompatibleBitmap(nullptr, size.cx, size.cy))
            << size.cx << " x " << size.cy;
    }
}

TEST(Bitmaps, SelectedIntoOneContextAtATime) {
    MemoryContext memory(8, 8);
    CDC other;
    ASSERT_TRUE(other.CreateCompatibleDC(nullptr));
    // The bitmap is still selected in memory.dc, so the second context refuses it and reports that
    // with a null pointer instead of a previous bitmap.
    EXPECT_EQ(other.SelectObject(&memory.bitmap), nullptr);
    EXPECT_FALSE(memory.bitmap.DeleteObject()) << "a selected bitmap cannot be deleted";
}

// Windows keeps a selected bitmap alive; ours leaves the context instead of
// leaving it to draw into freed memory.
TEST(Bitmaps, DestroyedWhileSelectedLeavesTheContextOnItsStockBitmap) {
    CDC dc;
    ASSERT_TRUE(dc.CreateCompatibleDC(nullptr));
    {
        // The block destroys the bitmap while dc still has it selected. Afterwards the fill must
        // do nothing, and GetPixel must answer as it does in a context that never had a bitmap.
        CBitmap bitmap;
        ASSERT_TRUE(bitmap.CreateCompatibleBitmap(nullptr, 16, 16));
        dc.SelectObject(&bitmap);
    }
    EXPECT_EQ(dc.GetCurrentBitmap(), CBitmap::StockBitmap());
    dc.FillSolidRect(0, 0, 16, 16, kRed);
    EXPECT_EQ(dc.GetPixel(0, 0), CLR_INVALID);
}

// One line to draw and the pixels it must cover. The covered box excludes its right and bottom
// edges, as RECTs do here, so {5, 10, 20, 11} is the single row 10 from x = 5 to x = 19.
struct LineCase {
    const char* name;
    int width;
    POINT from;
    POINT to;
    RECT covered; // every pixel inside is the pen's, every one outside is not
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// LineCase. Failures then show the case by name instead of by its raw bytes.
void PrintTo(const LineCase& line, std::ostream* out) {
    *out << line.name;
}

class LineTo : public testing::TestWithParam<LineCase> {};

TEST_P(LineTo, CoversExactlyItsPixels) {
    const LineCase& line = GetParam();
    MemoryContext memory(40, 40);
    memory.Clear(kWhite);
    CPen pen(PS_SOLID, line.width, kRed);
    // Declared after the pen, so it is destroyed first and puts the old pen back while the red one
    // still exists.
    kit::ScopedSelect selection(memory.dc, pen);
    memory.dc.MoveToEx(line.from.x, line.from.y);
    memory.dc.LineTo(line.to.x, line.to.y);

    // The box shows that nothing outside was touched, and the loop below shows that there are no
    // gaps inside; only both together make the coverage exact. In ClippedAtTheEdges the 2-pixel
    // pen on row 0 would cover rows -1 and 0 from x = -10 to 59, and {0, 0, 40, 1} is what is left
    // of that on the 40 by 40 bitmap.
    EXPECT_EQ(Show(memory.InkBox(kWhite)), Show(line.covered));
    for (LONG y = line.covered.top; y < line.covered.bottom; ++y)
        for (LONG x = line.covered.left; x < line.covered.right; ++x)
            ASSERT_EQ(memory.dc.GetPixel(x, y), kRed) << x << ", " << y;
    // The position becomes the end point as it was given, although that pixel is not drawn and
    // even if it lies off the bitmap, as (60, 0) does in the clipped case.
    EXPECT_EQ(memory.dc.GetCurrentPosition().x, line.to.x);
    EXPECT_EQ(memory.dc.GetCurrentPosition().y, line.to.y);
}

// A 2-pixel pen covers its centre row and the row above it (the centre column
// and the one to its left).
INSTANTIATE_TEST_SUITE_P(
    Lines, LineTo,
    testing::Values(
        LineCase{"RightStopsBeforeItsEnd", 1, {5, 10}, {20, 10}, {5, 10, 20, 11}},
        LineCase{"LeftStopsBeforeItsEnd", 1, {20, 10}, {5, 10}, {6, 10, 21, 11}},
        LineCase{"DownStopsBeforeItsEnd", 1, {7, 3}, {7, 30}, {7, 3, 8, 30}},
        LineCase{"UpStopsBeforeItsEnd", 1, {7, 30}, {7, 3}, {7, 4, 8, 31}},
        LineCase{"TwoWideCoversTheRowAbove", 2, {16, 20}, {32, 20}, {16, 19, 32, 21}},
        LineCase{"TwoWideVerticalCoversTheColumnLeft", 2, {12, 5}, {12, 25}, {11, 5, 13, 25}},
        LineCase{"ThreeWideIsCentred", 3, {4, 20}, {10, 20}, {4, 19, 10, 22}},
        LineCase{"ClippedAtTheEdges", 2, {-10, 0}, {60, 0}, {0, 0, 40, 1}},
        LineCase{"ZeroWidthDrawsOnePixelWide", 0, {3, 3}, {9, 3}, {3, 3, 9, 4}}),
    [](const testing::TestParamInfo<LineCase>& info) { return std::string(info.param.name); });

TEST(LineToEdges, DiagonalStopsBeforeItsEnd) {
    MemoryContext memory(10, 10);
    memory.Clear(kWhite);
    memory.dc.MoveToEx(2, 2);
    memory.dc.LineTo(6, 6);
    // Steps 2 to 5 are the four pixels drawn. The end at (6, 6) stays white, which also makes 6
    // the exclusive right and bottom of the ink box.
    for (int step = 2; step < 6; ++step)
        EXPECT_EQ(memory.dc.GetPixel(step, step), kBlack) << step;
    EXPECT_EQ(memory.dc.GetPixel(6, 6), kWhite);
    EXPECT_EQ(Show(memory.InkBox(kWhite)), Show(RECT{2, 2, 6, 6}));
}

TEST(LineToEdges, ZeroLengthAndNullPenDrawNothing) {
    MemoryContext memory(20, 20);
    memory.Clear(kWhite);
    memory.dc.MoveToEx(5, 5);
    // Start and end coincide, and since the end pixel is left out, not even one pixel is drawn.
    // This line uses the default pen; the next one is long enough to show but uses a null pen,
    // whose red must not appear.
    memory.dc.LineTo(5, 5);
    CPen none(PS_NULL, 1, kRed);
    kit::ScopedSelect selection(memory.dc, none);
    memory.dc.MoveToEx(0, 8);
    memory.dc.LineTo(20, 8);
    EXPECT_EQ(Show(memory.InkBox(kWhite)), Show(RECT{20, 20, 0, 0}));
}

TEST(LineToEdges, MoveToExReportsThePreviousPosition) {
    MemoryContext memory(10, 10);
    memory.dc.MoveToEx(3, 4);
    memory.dc.LineTo(7, 4);
    POINT previous{};
    memory.dc.MoveToEx(1, 1, &previous);
    // LineTo moved the position on to its end, so the answer is (7, 4) and not the (3, 4) set by
    // the first MoveToEx.
    EXPECT_EQ(previous.x, 7);
    EXPECT_EQ(previous.y, 4);
}

TEST(Selection, ReturnsWhatWasReplaced) {
    CDC dc;
    ASSERT_TRUE(dc.CreateCompatibleDC(nullptr));
    CPen first(PS_SOLID, 1, kRed);
    CPen second(PS_SOLID, 2, kGreen);
    CPen* stock = dc.GetCurrentPen();
    EXPECT_EQ(dc.SelectObject(&first), stock);
    EXPECT_EQ(dc.SelectObject(&second), &first);
    // Selecting the first pen again matters for the end of the test, where it must still be the
    // current one after the refused selection.
    EXPECT_EQ(dc.SelectObject(&first), &second);

    CBrush brush(kBlue);
    CBrush* stockBrush = dc.GetCurrentBrush();
    EXPECT_EQ(dc.SelectObject(&brush), stockBrush);
    EXPECT_EQ(dc.SelectObject(stockBrush), &brush);

    // A default-constructed pen has nothing behind it until CreatePen succeeds. Selecting it
    // returns null and leaves the current pen in place.
    CPen unmade;
    EXPECT_EQ(dc.SelectObject(&unmade), nullptr);
    EXPECT_EQ(dc.GetCurrentPen(), &first) << "a pen never made is not selected";
}

TEST(Selection, GuardPutsTheOldObjectsBackWhenAnExceptionPasses) {
    MemoryContext memory(10, 10);
    CPen* pen = memory.dc.GetCurrentPen();
    CBrush* brush = memory.dc.GetCurrentBrush();
    try {
        CPen red(PS_SOLID, 2, kRed);
        // Each guard is declared after the object it selects. Unwinding destroys them in reverse
        // order, so the brush guard restores the old brush before green goes, and the pen guard
        // restores the old pen before red goes.
        kit::ScopedSelect penSelection(memory.dc, red);
        CBrush green(kGreen);
        kit::ScopedSelect brushSelection(memory.dc, green);
        EXPECT_EQ(memory.dc.GetCurrentPen(), &red);
        throw CResourceException("test");
    } catch (const CResourceException&) {
    }
    // These are compared as pointers: the context must be back on the very objects it held before
    // the try block, not on others that look alike.
    EXPECT_EQ(memory.dc.GetCurrentPen(), pen);
    EXPECT_EQ(memory.dc.GetCurrentBrush(), brush);
}

// A context draws with the pen it selected, even once that object is gone.
TEST(Selection, ContextKeepsThePenItSelected) {
    MemoryContext memory(20, 20);
    memory.Clear(kWhite);
    {
        CPen red(PS_SOLID, 1, kRed);
        memory.dc.SelectObject(&red);
    }
    // The red pen was destroyed at the end of the block while still selected. Replacing it must
    // work all the same, and the line that follows must come out in the new pen's black.
    memory.dc.SelectObject(CPen::BlackPen());
    memory.dc.MoveToEx(0, 5);
    memory.dc.LineTo(10, 5);
    EXPECT_EQ(memory.dc.GetPixel(4, 5), kBlack);
}

TEST(Resources, PenStylesThatCannotBeMadeThrow) {
    // The constructor cannot return a failure, so it throws, while CreatePen returns false for the
    // same style. The refused call leaves the object unmade, so a valid style can still be created
    // in it, but only once.
    EXPECT_THROW(CPen(1 /* PS_DASH */, 1, kRed), CResourceException);
    CPen pen;
    EXPECT_FALSE(pen.CreatePen(1, 1, kRed));
    EXPECT_TRUE(pen.CreatePen(PS_SOLID, 1, kRed));
    EXPECT_FALSE(pen.CreatePen(PS_SOLID, 1, kRed)) << "a pen is made once";
}

TEST(Resources, SpentQuotaRefusesEveryKindOfObject) {
    kit::ImageSurface window(10, 10);
    const int before = kit::GdiObjectCount();
    {
        // The quota equals the number of objects that exist now, so the very next one is already
        // too many. The window surface is made before this, while there is still room.
        QuotaOverride spent(before);
        EXPECT_THROW(CPen(PS_SOLID, 1, kRed), CResourceException);
        // The braces matter. Written as CBrush(kRed); the statement would declare a variable named
        // kRed, and the constructor that takes a colour would never run.
        EXPECT_THROW(CBrush{kRed}, CResourceException);
        EXPECT_THROW(CClientDC{&window}, CResourceException);
        CBitmap bitmap;
        EXPECT_FALSE(bitmap.CreateCompatibleBitmap(nullptr, 4, 4));
        CDC dc;
        EXPECT_FALSE(dc.CreateCompatibleDC(nullptr));
    }
    // A refused creation must not leave its count behind. The pen made next shows that the old
    // quota is in force again after the block, and that a successful creation adds exactly one.
    EXPECT_EQ(kit::GdiObjectCount(), before);
    CPen pen(PS_SOLID, 1, kRed);
    EXPECT_EQ(kit::GdiObjectCount(), before + 1);
}

TEST(Resources, ClientContextWithoutAWindowThrows) {
    EXPECT_THROW(CClientDC{nullptr}, CResourceException);
}

TEST(Resources, EveryObjectIsGivenBack) {
    const int before = kit::GdiObjectCount();
    {
        kit::ImageSurface window(30, 30);
        CClientDC windowDC(&window);
        MemoryContext memory(30, 30);
        CPen pen(PS_SOLID, 2, kRed);
        CBrush brush(kGreen);
        kit::ScopedSelect penSelection(memory.dc, pen);
        kit::ScopedSelect brushSelection(memory.dc, brush);
        // The five are the window's context, the memory context and its bitmap, the pen and the
        // brush. The surface and the two guards do not count as objects.
        EXPECT_EQ(kit::GdiObjectCount(), before + 5);
    }
    EXPECT_EQ(kit::GdiObjectCount(), before);
}

TEST(Colours, SettersReturnTheOldColour) {
    CDC dc;
    ASSERT_TRUE(dc.CreateCompatibleDC(nullptr));
    // The first call on each setter returns the context's default, and each later call returns
    // what the call before it set.
    EXPECT_EQ(dc.SetBkColor(kRed), kWhite);
    EXPECT_EQ(dc.SetBkColor(kGreen), kRed);
    EXPECT_EQ(dc.SetTextColor(kBlue), kBlack);
    EXPECT_EQ(dc.SetTextColor(kRed), kBlue);
    EXPECT_EQ(dc.SetBkMode(TRANSPARENT), OPAQUE);
    EXPECT_EQ(dc.SetBkMode(OPAQUE), TRANSPARENT);
}

TEST(FillSolidRect, FillsRightAndBottomExclusiveAndKeepsTheColour) {
    MemoryContext memory(30, 30);
    memory.Clear(kWhite);
    // A colour other than the default, so that the last check can tell whether the fill changed
    // the text colour along with the background colour.
    memory.dc.SetTextColor(kBlue);
    const RECT rect{4, 6, 12, 9};
    memory.dc.FillSolidRect(&rect, kRed);
    EXPECT_EQ(Show(memory.InkBox(kWhite)), Show(rect));
    // The box {4, 6, 12, 9} covers x from 4 to 11 and y from 6 to 8, so (11, 8) is the last pixel
    // inside it.
    EXPECT_EQ(memory.dc.GetPixel(11, 8), kRed);
    EXPECT_EQ(memory.dc.GetBkColor(), kRed) << "the fill colour stays the background colour";
    EXPECT_EQ(memory.dc.GetTextColor(), kBlue);
}

TEST(FillSolidRect, EmptyOrOutsideRectanglesChangeNoPixel) {
    MemoryContext memory(10, 10);
    memory.Clear(kWhite);
    // In turn: no width, right and bottom before left and top, wholly left of the bitmap, and
    // starting at x = 10, the first column past its right edge.
    const RECT rects[] = {{5, 5, 5, 9}, {6, 6, 2, 2}, {-20, -20, -1, 4}, {10, 0, 30, 10}};
    for (const RECT& rect : rects)
        memory.dc.FillSolidRect(&rect, kRed);
    EXPECT_EQ(Show(memory.InkBox(kWhite)), Show(RECT{10, 10, 0, 0}));
}

TEST(Ellipse, StaysInsideItsBoxRightAndBottomExclusive) {
    MemoryContext memory(40, 30);
    memory.Clear(kWhite);
    CBrush brush(kRed);
    kit::ScopedSelect selection(memory.dc, brush);
    memory.dc.Ellipse(10, 5, 31, 20);

    // The box is 21 by 15 pixels, x from 10 to 30 and y from 5 to 19, with its middle pixel at
    // (20, 12). The outline must reach all four sides without crossing them.
    EXPECT_EQ(Show(memory.InkBox(kWhite)), Show(RECT{10, 5, 31, 20}));
    EXPECT_EQ(memory.dc.GetPixel(20, 12), kRed) << "filled with the brush";
    EXPECT_EQ(memory.dc.GetPixel(10, 12), kBlack) << "outlined with the pen";
    EXPECT_EQ(memory.dc.GetPixel(30, 12), kBlack);
    EXPECT_EQ(memory.dc.GetPixel(20, 5), kBlack);
    EXPECT_EQ(memory.dc.GetPixel(20, 19), kBlack);
    EXPECT_EQ(memory.dc.GetPixel(11, 12), kRed) << "the outline is one pixel";
    for (int y = 5; y < 20; ++y)
        for (int x = 10; x < 31; ++x) {
            // The mirror images are taken about the middle pixel: 10 + 30 - x turns 10 into 30 and
            // leaves 20 alone, and 5 + 19 - y turns 5 into 19 and leaves 12 alone.
            ASSERT_EQ(memory.dc.GetPixel(x, y), memory.dc.GetPixel(10 + 30 - x, y))
                << x << ", " << y;
            ASSERT_EQ(memory.dc.GetPixel(x, y), memory.dc.GetPixel(x, 5 + 19 - y))
                << x << ", " << y;
        }
}

TEST(Ellipse, OutlineIsClosed) {
    MemoryContext memory(50, 50);
    memory.Clear(kWhite);
    CBrush brush(kRed);
    kit::ScopedSelect selection(memory.dc, brush);
    memory.dc.Ellipse(3, 7, 47, 41);
    // No brush pixel touches the outside, across or down.
    for (int y = 0; y < 50; ++y)
        for (int x = 0; x < 50; ++x) {
            if (memory.dc.GetPixel(x, y) != kRed)
                continue;
            // Only the four direct neighbours count; red and white may still meet at a corner. The
            // ellipse lies well inside the 50 by 50 bitmap, so all four are real pixels.
            const POINT around[] = {{x - 1, y}, {x + 1, y}, {x, y - 1}, {x, y + 1}};
            for (const POINT& p : around)
                ASSERT_NE(memory.dc.GetPixel(p.x, p.y), kWhite) << x << ", " << y;
        }
}

TEST(Ellipse, LargerThanTheBitmapIsCutAtItsEdges) {
    MemoryContext memory(40, 40);
    memory.Clear(kWhite);
    CBrush brush(kRed);
    kit::ScopedSelect selection(memory.dc, brush);
    // The box is 50 pixels each way, which gives a radius of 25 about (20, 20). The middle of each
    // bitmap edge is about 20 away and filled, while the corner (0, 0) is about 28 away and stays
    // white.
    memory.dc.Ellipse(-5, -5, 45, 45);
    EXPECT_EQ(memory.dc.GetPixel(0, 20), kRed);
    EXPECT_EQ(memory.dc.GetPixel(39, 20), kRed);
    EXPECT_EQ(memory.dc.GetPixel(20, 0), kRed);
    EXPECT_EQ(memory.dc.GetPixel(0, 0), kWhite) << "the corner lies outside the ellipse";
}

// "ЖЖЖ" in Windows-1251.
const char kWide[] = "\xC6\xC6\xC6";

// Each test gets a new fixture with its own bitmap. SetUp resets the pixels and both colours but
// not the background mode, which matters to a test that calls it again.
struct TextFixture : testing::Test {
    MemoryContext memory{120, 40};
    void SetUp() override {
        memory.Clear(kWhite);
        memory.dc.SetTextColor(kBlue);
        memory.dc.SetBkColor(kRed);
    }
};

using DrawText = TextFixture;

TEST_F(DrawText, CentresItsBoxBothWaysInOpaqueMode) {
    RECT rect{10, 5, 100, 35};
    const SIZE extent = memory.dc.GetTextExtent(kWide, -1);
    ASSERT_GT(extent.cx, 0);
    memory.dc.DrawTextA(kWide, -1, &rect, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    // The spare room is halved on each axis. In this 90 by 30 rectangle, a text of 40 by 16 would
    // start at 10 + 25 = 35 and 5 + 7 = 12. Ink here includes the red box, so the ink box is the
    // whole text extent and not just the strokes.
    const LONG left = 10 + (90 - extent.cx) / 2;
    const LONG top = 5 + (30 - extent.cy) / 2;
    EXPECT_EQ(Show(memory.InkBox(kWhite)), Show(RECT{left, top, left + extent.cx, top + extent.cy}))
        << Show(memory.InkBox(kWhite));
    EXPECT_EQ(memory.dc.GetPixel(left, top), kRed) << "the box behind the characters";
}

TEST_F(DrawText, WiderTextIsCentredAndClippedAtBothEnds) {
    const std::string text(12, '\xC6');
    // The test means something only if the text is wider than its rectangle. A text 100 wide would
    // start at 40 + (40 - 100) / 2 = 10 and end at 110, and must be cut to 40 and 80.
    ASSERT_GT(memory.dc.GetTextExtent(text.c_str(), -1).cx, 40);
    RECT rect{40, 10, 80, 14};
    memory.dc.DrawTextA(text.c_str(), -1, &rect, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    EXPECT_EQ(Show(memory.InkBox(kWhite)), Show(RECT{40, 10, 80, 14}));
}

TEST_F(DrawText, TransparentModeLeavesTheBackground) {
    memory.dc.SetBkMode(TRANSPARENT);
    RECT rect{0, 0, 120, 40};
    memory.dc.DrawTextA(kWide, -1, &rect, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    int glyph = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 120; ++x) {
            ASSERT_NE(memory.dc.GetPixel(x, y), kRed);
            // Only pixels of the pure text colour are counted. Blended pixels at the edges of the
            // strokes are not, so the check sets a lower bound and no exact number.
            glyph += memory.dc.GetPixel(x, y) == kBlue ? 1 : 0;
        }
    EXPECT_GT(glyph, 20);
}

// Cyrillic А, Р, О look like Latin A, P, O in the font; read as Latin-1 the
// same bytes would be accented letters.
TEST_F(DrawText, ReadsWindows1251) {
    // Two rectangles of equal size, side by side. The same glyphs are centred alike in both, so
    // each pixel on the left must equal the one 60 to its right.
    RECT cyrillic{0, 0, 60, 20};
    RECT latin{60, 0, 120, 20};
    memory.dc.DrawTextA("\xC0\xD0\xCE", -1, &cyrillic, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    memory.dc.DrawTextA("APO", -1, &latin, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 60; ++x)
            ASSERT_EQ(memory.dc.GetPixel(x, y), memory.dc.GetPixel(x + 60, y)) << x << ", " << y;
}

// The kit keeps rendered texts; a change of any attribute must still show.
TEST_F(DrawText, CachedTextFollowsEveryAttribute) {
    struct Change {
        const char* name;
        void (*apply)(CDC&);
        COLORREF expectBox;   // at the box's top-left corner
        COLORREF expectGlyph; // the darkest glyph pixel's colour, exactly
    };
    const Change changes[] = {
        {"as before", [](CDC&) {}, kRed, kBlue},
        {"text colour", [](CDC& dc) { dc.SetTextColor(kGreen); }, kRed, kGreen},
        {"background colour", [](CDC& dc) { dc.SetBkColor(kBlack); }, kBlack, kBlue},
        {"background mode", [](CDC& dc) { dc.SetBkMode(TRANSPARENT); }, kWhite, kBlue},
    };
    RECT first{0, 0, 60, 20};
    // This puts the text into the cache with the starting attributes, so each case below could be
    // served a stale picture if its change were overlooked.
    memory.dc.DrawTextA("H", -1, &first, DT_SINGLELINE);
    for (const Change& change : changes) {
        // Undoes the previous change of colour, but not one of the background mode. The case that
        // sets TRANSPARENT therefore has to stay last in the table.
        SetUp();
        change.apply(memory.dc);
        RECT rect{0, 0, 60, 20};
        memory.dc.DrawTextA("H", -1, &rect, DT_SINGLELINE);
        // Without the centring flags the text box starts at the rectangle's corner, so (0, 0)
        // shows the box colour, or the white bitmap in transparent mode.
        EXPECT_EQ(memory.dc.GetPixel(0, 0), change.expectBox) << change.name;
        bool glyphFound = false;
        for (int y = 0; y < 20 && !glyphFound; ++y)
            for (int x = 0; x < 20 && !glyphFound; ++x)
                glyphFound = memory.dc.GetPixel(x, y) == change.expectGlyph;
        EXPECT_TRUE(glyphFound) << change.name;
    }
}

TEST_F(DrawText, RepeatedTextIsRenderedOnce) {
    RECT rect{0, 0, 120, 40};
    memory.dc.DrawTextA("repeated", -1, &rect, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    // Read after the first drawing, which may itself be a miss. The loop then changes the
    // rectangle's position, and its size from the first one, but not the text or its attributes,
    // so the count must stand still.
    const std::size_t misses = kit::TextCacheStatus().misses;
    for (int i = 0; i < 5; ++i) {
        RECT other{i, 0, 60 + i, 30};
        memory.dc.DrawTextA("repeated", -1, &other, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    }
    EXPECT_EQ(kit::TextCacheStatus().misses, misses);
}

TEST_F(DrawText, EmptyTextDrawsNothing) {
    RECT rect{0, 0, 120, 40};
    // The mode is opaque, yet an empty text leaves no background box either.
    EXPECT_EQ(memory.dc.DrawTextA("", -1, &rect, DT_CENTER | DT_VCENTER | DT_SINGLELINE), 0);
    EXPECT_EQ(Show(memory.InkBox(kWhite)), Show(RECT{120, 40, 0, 0}));
}

TEST(BitBlt, CopiesAndClipsToBothContexts) {
    MemoryContext source(20, 20);
    source.Clear(kWhite);
    source.dc.FillSolidRect(0, 0, 5, 5, kRed);
    MemoryContext target(30, 30);
    target.Clear(kBlack);

    // Only 5 by 3 pixels of the 20 by 20 fit between (25, 27) and the target's edges. They come
    // from the red corner of the source, so the last one, (29, 29), is red too.
    EXPECT_TRUE(target.dc.BitBlt(25, 27, 20, 20, &source.dc, 0, 0, SRCCOPY));
    EXPECT_EQ(target.dc.GetPixel(25, 27), kRed);
    EXPECT_EQ(target.dc.GetPixel(29, 29), kRed);
    EXPECT_EQ(Show(target.InkBox(kBlack)), Show(RECT{25, 27, 30, 30}));

    // Source column -3 lands on target column 0, so columns 0 to 2 get nothing and column 3 gets
    // source column 0. Source rows 15 to 19 fill target rows 0 to 4, and row 5 would need row 20,
    // which does not exist. Pixels without a source keep what they had.
    EXPECT_TRUE(target.dc.BitBlt(0, 0, 10, 10, &source.dc, -3, 15, SRCCOPY));
    EXPECT_EQ(target.dc.GetPixel(2, 0), kBlack) << "no source pixels left of the source";
    EXPECT_EQ(target.dc.GetPixel(3, 0), kWhite);
    EXPECT_EQ(target.dc.GetPixel(3, 5), kBlack) << "none below it either";

    EXPECT_FALSE(target.dc.BitBlt(0, 0, 5, 5, &source.dc, 0, 0, 0x00EE0086 /* SRCPAINT */));
}

TEST(ClientDC, DrawingIsPresentedBeforeTheCallReturns) {
    kit::ImageSurface window(50, 40);
    CClientDC dc(&window);
    dc.FillSolidRect(5, 6, 10, 10, kRed);
    EXPECT_EQ(window.PresentCount(), 1);
    EXPECT_EQ(Show(window.LastPresented()), Show(RECT{5, 6, 15, 16}));
    // QImage gives pixels as 0xAARRGGBB, while a COLORREF has red in its lowest byte. So kRed,
    // 200, 30, 40, reads as C8, 1E, 28 behind an opaque FF.
    EXPECT_EQ(window.Image().pixel(5, 6), 0xFFC81E28u);

    MemoryContext memory(60, 60);
    memory.Clear(kGreen);
    dc.BitBlt(0, 0, 60, 60, &memory.dc, 0, 0, SRCCOPY);
    EXPECT_EQ(window.PresentCount(), 2);
    EXPECT_EQ(Show(window.LastPresented()), Show(RECT{0, 0, 50, 40}))
        << "only what lies on the window";
    EXPECT_EQ(dc.GetPixel(49, 39), kGreen);

    dc.ReleaseDC();
    dc.FillSolidRect(0, 0, 50, 40, kRed);
    EXPECT_EQ(window.PresentCount(), 2) << "nothing is drawn after release";
}

} // namespace
