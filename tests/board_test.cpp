// The glyphs and the painted board, checked at the pixels that matter.

#include "core/board_size.h"
#include "core/cast.h"
#include "core/tables.h"
#include "kit/draw/gdi.h"
#include "kit/qt/image_surface.h"
#include "render/board.h"
#include "render/glyphs.h"
#include "render/palette.h"
#include "tests/cast_fixtures.h"
#include "tests/memory_context.h"

#include <algorithm>
#include <cstdlib>
#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <vector>

namespace {

using namespace render;

// Checks the line, trigram and hexagram glyphs, the toss record's text, the whole board and the
// disc, mostly by single pixels and by the box around the ink. The glyph and PaintBoard tests draw
// straight into a Board in memory, while PaintedBoard and Disc go through RedrawBoard and read the
// window's image, so they also cover the copy to the window. Casts are built from fixed faces, and
// some then have single fields overwritten to reach states that those faces do not give. Two tests
// lower the GDI object quota to break the drawing midway and put it back before they look at the
// result. Coordinates are written out for cells of 80 pixels, with right and bottom exclusive.
constexpr COLORREF kWhite = RGB(255, 255, 255);

using fixtures::kFamilyFaces;
// Faces go in toss order, three to a line from the first line up; an empty list gives the fresh
// cast, and {3, 2, 2} completes only the first line, a 7.
CastState Cast(std::initializer_list<int> faces) {
    return fixtures::CastFromFaces(faces);
}

// The cell of g_hexagrams[53], number 37, which kFamilyFaces casts: column 6 and row 7 of the
// 80-pixel cells, so 6 * 80 = 480 and 7 * 80 = 560. Its left column and top row are grid lines,
// not cell background.
constexpr RECT kFamilyCell{480, 560, 560, 640};

// A memory context of the board's size.
struct Board : MemoryContext {
    Board()
        : MemoryContext(g_boardSize.cx, g_boardSize.cy) {}
};

// Rectangles are compared as text, so that a failed check prints all four sides of both.
std::string Show(const RECT& r) {
    return "{" + std::to_string(r.left) + ", " + std::to_string(r.top) + ", " +
           std::to_string(r.right) + ", " + std::to_string(r.bottom) + "}";
}

struct LineCase {
    int value;
    bool solid;
    COLORREF colour;
};

// GoogleTest finds this by argument-dependent lookup; without it a failing case would be shown as
// raw bytes.
void PrintTo(const LineCase& line, std::ostream* out) {
    *out << "value " << line.value;
}

class LineGlyph : public testing::TestWithParam<LineCase> {};

// A 2-pixel pen covers the anchor row and the one above; the segments stop
// before their end points.
TEST_P(LineGlyph, RunsFromXMinus24ToXPlus23) {
    const LineCase& line = GetParam();
    Board board;
    const int x = 100;
    const int y = 50;
    DrawLine(board.dc, x, y, line.value);
    for (int row : {y - 1, y}) {
        // With x = 100 the ink covers columns 76 to 123, and a broken line leaves 92 to 107 black:
        // two segments of 16 pixels around a gap of 16.
        for (int column = x - 24; column < x + 24; ++column) {
            const bool inGap = !line.solid && column >= x - 8 && column < x + 8;
            ASSERT_EQ(board.At(column, row), inGap ? kBlack : line.colour)
                << "column " << column << ", row " << row;
        }
        // The columns next to both ends must stay black, which catches a pen that draws its end
        // point or has wide caps.
        EXPECT_EQ(board.At(x - 25, row), kBlack);
        EXPECT_EQ(board.At(x + 24, row), kBlack);
    }
    // The box over a wider area catches stray ink that the two rows above cannot show; here it is
    // {76, 49, 124, 51}.
    EXPECT_EQ(Show(board.InkBox(RECT{0, 0, 200, 100}, kBlack)),
              Show(RECT{x - 24, y - 1, x + 24, y + 1}));
}

// The cases agree with two rules: an odd value is solid, and a multiple of three has the changing
// colour. So 5 is solid and plain, 4 broken and plain. For -3 the remainder by 2 is -1 in C++, so
// a test for a remainder of exactly 1 would wrongly break that line.
INSTANTIATE_TEST_SUITE_P(
    Values, LineGlyph,
    testing::Values(LineCase{6, false, kChangingLineColour}, LineCase{7, true, kPlainLineColour},
                    LineCase{8, false, kPlainLineColour}, LineCase{9, true, kChangingLineColour},
                    // A recorded 0 face can make any sum.
                    LineCase{5, true, kPlainLineColour}, LineCase{3, true, kChangingLineColour},
                    LineCase{-3, true, kChangingLineColour}, LineCase{4, false, kPlainLineColour}),
    [](const testing::TestParamInfo<LineCase>& info) {
        // Test names may hold only letters, digits and underscores, so -3 becomes "minus3".
        const int value = info.param.value;
        return (value < 0 ? "minus" : "") + std::to_string(value < 0 ? -value : value);
    });

struct GlyphCall {
    const char* name;
    // A plain function pointer is enough, as lambdas without captures convert to it.
    void (*draw)(CDC&);
};

class GlyphRoutine : public testing::TestWithParam<GlyphCall> {};

void PrintTo(const GlyphCall& call, std::ostream* out) {
    *out << call.name;
}

TEST_P(GlyphRoutine, LeavesThePenAndTheObjectCountAsTheyWere) {
    Board board;
    // The pen differs from the default one and is made before the count is taken, so it belongs to
    // the baseline. It is declared before the selection and therefore outlives it.
    CPen callers(PS_SOLID, 3, RGB(1, 2, 3));
    kit::ScopedSelect selection(board.dc, callers);
    const int objects = kit::GdiObjectCount();
    GetParam().draw(board.dc);
    // Compared by address: an equal pen made anew would not do, the caller's own object must be
    // selected again.
    EXPECT_EQ(board.dc.GetCurrentPen(), &callers);
    EXPECT_EQ(kit::GdiObjectCount(), objects);
}

INSTANTIATE_TEST_SUITE_P(
    Glyphs, GlyphRoutine,
    testing::Values(
        GlyphCall{"DrawLineYang", [](CDC& dc) { DrawLine(dc, 40, 40, 7); }},
        GlyphCall{"DrawLineChangingYin", [](CDC& dc) { DrawLine(dc, 40, 40, 6); }},
        GlyphCall{"DrawTrigram", [](CDC& dc) { DrawTrigram(dc, 40, 40, g_trigrams[3]); }},
        GlyphCall{"DrawHexagram", [](CDC& dc) { DrawHexagram(dc, 40, 55, g_hexagrams[61]); }}),
    [](const testing::TestParamInfo<GlyphCall>& info) { return std::string(info.param.name); });

TEST(Glyphs, TrigramLeavesTheBackgroundBlackWhateverItWas) {
    Board board;
    // A colour unlike black, so that the check below cannot pass just because the background was
    // never changed.
    board.dc.SetBkColor(RGB(10, 200, 30));
    board.dc.SetTextColor(kTextColour);
    DrawTrigram(board.dc, 120, 40, g_trigrams[0]);
    EXPECT_EQ(board.dc.GetBkColor(), kBlack);
    EXPECT_EQ(board.dc.GetTextColor(), kTextColour);
}

// The anchor (120, 40) is the centre of the bottom line, and the others stand at y = 30 and 20.
// Column 120 lies in the gap of a broken line and column 100 in its left segment, so the two
// together tell broken from missing.
TEST(Glyphs, TrigramLinesAreTenPixelsApartWithTheNameBelow) {
    Board board;
    board.dc.SetTextColor(kTextColour);
    const TrigramInfo& kan = g_trigrams[3]; // yin, yang, yin
    DrawTrigram(board.dc, 120, 40, kan);
    EXPECT_EQ(board.At(120, 40), kBlack) << "bottom line broken";
    EXPECT_EQ(board.At(120, 30), kPlainLineColour) << "middle line solid";
    EXPECT_EQ(board.At(120, 20), kBlack) << "top line broken";
    EXPECT_EQ(board.At(100, 20), kPlainLineColour);
    // The text is drawn opaque, so against black the ink box is the whole text box with its
    // header-coloured background, not only the letters.
    const RECT name = board.InkBox(RECT{81, 42, 160, 80}, kBlack);
    EXPECT_GT(board.Count(name, kHeaderColour), 0) << "the name stands on the header colour";
    // The free space left and right of the name between 81 and 159 may differ by one pixel, as an
    // odd remainder cannot be halved.
    EXPECT_LE(std::abs((name.left - 81) - (159 - name.right)), 1)
        << "centred across: " << Show(name);
}

TEST(Glyphs, HexagramTextsStandOnTheCallersBackground) {
    Board board;
    board.dc.SetTextColor(kTextColour);
    // Set by the caller, since DrawHexagram, unlike DrawTrigram, takes the background colour as it
    // finds it.
    board.dc.SetBkColor(kHighlightColour);
    DrawHexagram(board.dc, 40, 55, g_hexagrams[53]);
    EXPECT_EQ(board.dc.GetBkColor(), kHighlightColour);
    EXPECT_GT(board.Count(RECT{1, 0, 79, 21}, kHighlightColour), 0) << "the number";
    EXPECT_GT(board.Count(RECT{1, 56, 79, 80}, kHighlightColour), 0) << "the name";
    // Rows 21 to 55 lie between the number and the name; the background must not spill into them,
    // where the lines are drawn.
    EXPECT_EQ(board.Count(RECT{0, 21, 80, 56}, kHighlightColour), 0) << "the lines' rows";
}

TEST(Glyphs, HexagramLinesStandAtTheirRises) {
    Board board;
    DrawHexagram(board.dc, 40, 55, g_hexagrams[53]); // lines 7, 8, 7, 8, 7, 7
    const bool solid[] = {true, false, true, false, true, true};
    // Column 20 is inside the left segment of every line, broken or solid; column 40 is the centre
    // and is coloured only for a solid one.
    for (int line = 0; line < 6; ++line) {
        const int y = 55 - kHexagramLineRise[line];
        EXPECT_EQ(board.At(20, y), kPlainLineColour) << "line " << line + 1;
        EXPECT_EQ(board.At(40, y), solid[line] ? kPlainLineColour : kBlack) << "line " << line + 1;
    }
}

// The second pen of a line cannot be made: nothing stays selected or made.
TEST(Glyphs, PenThatCannotBeMadeLeavesTheContextAsItWas) {
    Board board;
    CPen* pen = board.dc.GetCurrentPen();
    const int objects = kit::GdiObjectCount();
    // One object more than now exists: the first pen of the line can be made and the second
    // cannot.
    const int quota = kit::SetGdiObjectQuota(objects + 1);
    // EXPECT and not ASSERT, so that the quota is put back even when no exception comes.
    EXPECT_THROW(DrawLine(board.dc, 40, 40, 7), CResourceException);
    kit::SetGdiObjectQuota(quota);
    EXPECT_EQ(board.dc.GetCurrentPen(), pen);
    EXPECT_EQ(kit::GdiObjectCount(), objects);
    EXPECT_EQ(board.Count(RECT{0, 0, 80, 80}, kPlainLineColour), 0);
}

// Every name of the tables fits its rectangle in the system font; so does
// the widest toss record.
TEST(Glyphs, EveryTextFitsItsRectangle) {
    Board board;
    for (const TrigramInfo& trigram : g_trigrams) {
        // A length of -1 means that the text runs to its terminating zero.
        const SIZE size = board.dc.GetTextExtent(trigram.pszName, -1);
        EXPECT_LE(size.cx, 78) << trigram.nIndex;
        EXPECT_LE(size.cy, 39) << trigram.nIndex;
    }
    for (const HexagramInfo& hexagram : g_hexagrams) {
        const SIZE name = board.dc.GetTextExtent(hexagram.pszName, -1);
        // The name's rectangle in a cell runs from 1 to 79 across and from 56 to 80 down, which
        // leaves 78 by 24 pixels; the number has rows 0 to 20, hence 21.
        EXPECT_LE(name.cx, 78) << "position " << int{hexagram.nIndex};
        EXPECT_LE(name.cy, 24) << "position " << int{hexagram.nIndex};
        const SIZE number = board.dc.GetTextExtent(std::to_string(hexagram.nKingWen).c_str(), -1);
        EXPECT_LE(number.cy, 21);
    }
    CastState widest;
    // The fields are filled directly with the highest face, 3, and the highest sum of three such
    // faces, 9.
    for (int& toss : widest.m_aToss)
        toss = 3;
    for (int& line : widest.m_aLineSum)
        line = 9;
    const SIZE record = board.dc.GetTextExtent(TossRecordText(widest));
    EXPECT_LE(record.cx, 718);
    EXPECT_LE(record.cy, 28);
}

TEST(TossRecord, ListsTheFacesInGroupsAndThenTheLines) {
    // The number of groups does not depend on progress: faces not yet thrown and lines not yet
    // complete stand as 0.
    EXPECT_STREQ(TossRecordText(Cast({})).GetString(),
                 "|0:0:0|0:0:0|0:0:0|0:0:0|0:0:0|0:0:0|    |0|0|0|0|0|0|");
    EXPECT_STREQ(TossRecordText(Cast({3, 2, 2})).GetString(),
                 "|3:2:2|0:0:0|0:0:0|0:0:0|0:0:0|0:0:0|    |7|0|0|0|0|0|");
    // Each sum is that of its own group, for example 3:3:2 gives the 8 in fourth place.
    EXPECT_STREQ(TossRecordText(Cast(kFamilyFaces)).GetString(),
                 "|3:3:3|2:2:2|3:2:2|3:3:2|2:3:2|3:3:3|    |9|6|7|8|7|9|");
}

// The whole frame as the window receives it.
class PaintedBoard : public testing::Test, public PixelQueries<PaintedBoard> {
    // At is protected, and the base template needs it to read this fixture's pixels for Count and
    // InkBox.
    friend PixelQueries<PaintedBoard>;

protected:
    kit::ImageSurface window{g_boardSize.cx, g_boardSize.cy};

    void Redraw(const CastState& cast, bool withDisc) { RedrawBoard(window, cast, withDisc); }
    COLORREF At(int x, int y) {
        const QRgb pixel = window.Image().pixel(x, y);
        // QRgb holds red in the higher byte and COLORREF in the lowest, so the channels are
        // repacked; compared raw, red and blue would be swapped.
        return RGB(qRed(pixel), qGreen(pixel), qBlue(pixel));
    }
    // The text's glyphs, drawn on black, lie in its box centred in `rect`
    // and fill most of its width: side bearings aside, the box is centred.
    void ExpectCentredText(const RECT& rect, const char* text) {
        // A context of its own measures the text, so the window under test is not drawn on.
        Board measure;
        const SIZE extent = measure.dc.GetTextExtent(text, -1);
        // For example, a text 20 wide in a rectangle from 1 to 79 starts at 1 + (78 - 20) / 2 =
        // 30.
        const LONG left = rect.left + (rect.right - rect.left - extent.cx) / 2;
        const LONG top = rect.top + (rect.bottom - rect.top - extent.cy) / 2;
        const RECT ink = InkBox(rect, kBlack);
        EXPECT_GE(ink.left, left) << Show(ink);
        EXPECT_LE(ink.right, left + extent.cx) << Show(ink);
        EXPECT_GE(ink.top, top) << Show(ink);
        EXPECT_LE(ink.bottom, top + extent.cy) << Show(ink);
        // Four pixels are allowed for side bearings. Without this lower limit a clipped or missing
        // part of the text would still pass the checks above.
        EXPECT_GE(ink.right - ink.left, extent.cx - 4) << Show(ink);
    }
};

TEST_F(PaintedBoard, ReachesTheWindowInOneBlock) {
    Redraw(Cast({}), kWithoutDisc);
    EXPECT_EQ(window.PresentCount(), 1);
    // Nine cells of 80 pixels across make 720; the toss band adds 30 rows below the grid.
    EXPECT_EQ(Show(window.LastPresented()), Show(RECT{0, 0, 720, 750}));
}

TEST_F(PaintedBoard, HeaderBandsAndBlackCorners) {
    Redraw(Cast({}), kWithoutDisc);
    struct Sample {
        const char* where;
        POINT point;
        COLORREF colour;
    };
    // The points keep clear of the grid lines at multiples of 80 and lie near the ends of each
    // band, so that a band too short or too long shows.
    const Sample samples[] = {
        {"top band, left end", {82, 2}, kHeaderColour},
        {"top band, right end", {718, 78}, kHeaderColour},
        {"left band, top end", {2, 82}, kHeaderColour},
        {"left band, bottom end", {78, 718}, kHeaderColour},
        {"cast cell", {5, 5}, kBlack},
        {"cast cell, inner corner", {79, 79}, kBlack},
        {"a hexagram cell", {85, 85}, kBlack},
        {"toss band, left end", {0, 735}, kBlack},
        {"toss band, right end", {719, 749}, kBlack},
    };
    for (const Sample& sample : samples)
        EXPECT_EQ(At(sample.point.x, sample.point.y), sample.colour) << sample.where;
}

TEST_F(PaintedBoard, GridHasNoLineAlongTheTopLeftOrRightEdge) {
    Redraw(Cast({}), kWithoutDisc);
    // Horizontal lines run to k = 9, since y = 720 is still on the board and divides the grid from
    // the toss band. Vertical ones end at 8, as x = 720 is already past the last column, 719.
    for (int k = 1; k <= 9; ++k) {
        EXPECT_EQ(At(0, 80 * k), kWhite) << "horizontal line " << 80 * k << " from x = 0";
        EXPECT_EQ(At(719, 80 * k), kWhite) << "horizontal line " << 80 * k << " to x = 719";
        EXPECT_EQ(At(5, 80 * k + 1), k == 9 ? kBlack : kHeaderColour) << "one pixel thin";
    }
    for (int k = 1; k <= 8; ++k) {
        EXPECT_EQ(At(80 * k, 2), kWhite) << "vertical line " << 80 * k << " from y = 0";
        EXPECT_EQ(At(80 * k, 719), kWhite) << "vertical line " << 80 * k << " to y = 719";
        // Only white is ruled out here, because the toss record's text may cover this pixel.
        EXPECT_NE(At(80 * k, 735), kWhite) << "vertical line " << 80 * k << " stops at the grid";
    }
    // Only the lines across them touch the edges.
    EXPECT_EQ(Count(RECT{0, 0, 720, 1}, kWhite), 8) << "no line at y = 0";
    // Rows 0 to 719 take in the lines at 80 to 640, eight in all; the one at 720 is just outside
    // the rectangle.
    EXPECT_EQ(Count(RECT{0, 0, 1, 720}, kWhite), 8) << "no line at x = 0";
    EXPECT_EQ(Count(RECT{719, 0, 720, 720}, kWhite), 8) << "no line at x = 720";
}

TEST_F(PaintedBoard, FreshBoardHighlightsNothing) {
    // A highlighted frame comes first, so that the zero below also proves that the next frame
    // painted over it.
    Redraw(Cast(kFamilyFaces), kWithoutDisc);
    ASSERT_GT(Count(kFamilyCell, kHighlightColour), 0);
    Redraw(Cast({}), kWithoutDisc);
    EXPECT_EQ(Count(RECT{0, 0, 720, 750}, kHighlightColour), 0);
    // With no ink found, InkBox returns its starting box turned inside out, {right, bottom, left,
    // top} of the area searched. The area ends at 79 to leave out the grid lines at 80.
    EXPECT_EQ(Show(InkBox(RECT{0, 0, 79, 79}, kBlack)), Show(RECT{79, 79, 0, 0}))
        << "the cast cell is black and empty";
}

TEST_F(PaintedBoard, CastCellIsHighlightedOnlyWithoutTheDisc) {
    CastState cast = Cast(kFamilyFaces);
    Redraw(cast, kWithoutDisc);
    EXPECT_EQ(At(kFamilyCell.left + 2, kFamilyCell.top + 2), kHighlightColour);
    EXPECT_EQ(At(kFamilyCell.right - 2, kFamilyCell.bottom - 2), kHighlightColour);
    EXPECT_EQ(At(kFamilyCell.left + 10, kFamilyCell.top), kWhite) << "the grid crosses its top";
    EXPECT_EQ(At(kFamilyCell.left, kFamilyCell.top + 10), kWhite) << "and its left edge";
    // Offset 16 is the left end of a line centred at 40, and 55 is the row of the first line. That
    // line was cast as a changing 9, yet in the table's cell it is drawn plain.
    EXPECT_EQ(At(kFamilyCell.left + 16, kFamilyCell.top + 55), kPlainLineColour)
        << "its lines in the plain colour";
    // The changing lines in the cast cell share the highlight's colour.
    const RECT hexagramCells{80, 80, 720, 720};
    // The region starts at 80, 80 and so leaves out the cast cell, whose changing lines would be
    // counted too.
    EXPECT_EQ(Count(hexagramCells, kHighlightColour), Count(kFamilyCell, kHighlightColour))
        << "no other cell highlighted";

    // A small disc, far from the cell.
    cast.m_nRadius = 60;
    // The disc covers about 300 to 420 across and 315 to 435 down, while the cell starts at 480,
    // 560. The highlight is therefore gone because of the flag, not because the disc hides it.
    Redraw(cast, kWithDisc);
    EXPECT_EQ(Count(hexagramCells, kHighlightColour), 0);
}

TEST_F(PaintedBoard, OutOfRangeHexagramHighlightsNothing) {
    // Valid positions are 0 to 63, so -1 and 64 are the nearest wrong values on either side.
    for (int position : {-1, 64, 1000}) {
        CastState cast = Cast(kFamilyFaces);
        // Only the position is overwritten; the faces and sums are still those of a finished cast,
        // so the number must depend on the position being in range.
        cast.m_nHexagram = position;
        Redraw(cast, kWithoutDisc);
        EXPECT_EQ(Count(RECT{80, 80, 720, 720}, kHighlightColour), 0) << position;
        EXPECT_EQ(Show(InkBox(RECT{1, 0, 79, 21}, kBlack)), Show(RECT{79, 21, 1, 0}))
            << "no number for position " << position;
    }
}

struct CastLineCase {
    int sum;
    bool drawn;
    bool solid;
    COLORREF colour;
};

TEST_F(PaintedBoard, CastLinesShowAsSoonAsTheyAreComplete) {
    // Sums of 0 and below leave the row empty here, although DrawLine itself draws a -3. The board
    // makes that choice before it calls the glyph.
    const CastLineCase lines[] = {
        {9, true, true, kChangingLineColour},
        {6, true, false, kChangingLineColour},
        {7, true, true, kPlainLineColour},
        {8, true, false, kPlainLineColour},
        {0, false, false, kBlack},
        {-2, false, false, kBlack},
    };
    // The sums are written straight into a fresh cast, so that each line can be checked without
    // the earlier ones having been thrown.
    CastState cast = Cast({});
    for (int k = 0; k < 6; ++k)
        cast.m_aLineSum[k] = lines[k].sum;
    Redraw(cast, kWithoutDisc);
    for (int k = 0; k < 6; ++k) {
        const int y = 55 - kHexagramLineRise[k];
        const CastLineCase& line = lines[k];
        // Column 16 is the first one of the line, checked on both rows of the two-pixel pen;
        // column 40 tells solid from broken.
        EXPECT_EQ(At(16, y), line.drawn ? line.colour : kBlack) << "line " << k + 1;
        EXPECT_EQ(At(16, y - 1), line.drawn ? line.colour : kBlack) << "line " << k + 1;
        EXPECT_EQ(At(40, y), line.drawn && line.solid ? line.colour : kBlack) << "line " << k + 1;
    }
}

TEST_F(PaintedBoard, FinishedCastShowsNumberAndNameInTheCastCell) {
    Redraw(Cast({3, 2, 2}), kWithoutDisc);
    EXPECT_EQ(At(40, 55), kPlainLineColour) << "the first line, a 7, solid";
    EXPECT_EQ(Show(InkBox(RECT{1, 0, 79, 21}, kBlack)), Show(RECT{79, 21, 1, 0}))
        << "no number before the cast is complete";

    Redraw(Cast(kFamilyFaces), kWithoutDisc);
    ExpectCentredText(RECT{1, 0, 79, 21}, "37");
    ExpectCentredText(RECT{1, 56, 79, 80}, g_hexagrams[53].pszName);
    // The highlight and changing colours are the same red. Red pixels in the whole cell equal in
    // number to those in the lines' rows mean none behind the number or the name.
    EXPECT_EQ(Count(RECT{0, 0, 80, 80}, kHighlightColour),
              Count(RECT{0, 21, 80, 56}, kChangingLineColour))
        << "texts on black: the only red in the cast cell is its changing lines";
}

TEST_F(PaintedBoard, TossRecordIsCentredInItsBand) {
    const CastState cast = Cast(kFamilyFaces);
    Redraw(cast, kWithoutDisc);
    // The expected text comes from the same function the board uses, so this checks its place
    // only; the wording is checked in the TossRecord test.
    ExpectCentredText(kTossRecordRect, TossRecordText(cast).GetString());
    EXPECT_GT(Count(kTossRecordRect, kTextColour), 0);
}

TEST_F(PaintedBoard, LongestNameIsCentredInsideItsCell) {
    Redraw(Cast({}), kWithoutDisc);
    const HexagramInfo& longest = g_hexagrams[61]; // "Т'УНГ ЖЕН"
    const RECT cell = HexagramCell(longest);
    const LONG left = cell.left;
    const LONG top = cell.top;
    // The same offsets as the name in the cast cell, moved to this hexagram's own cell.
    const RECT nameRect{left + 1, top + 56, left + 79, top + 80};
    ExpectCentredText(nameRect, longest.pszName);
    const RECT ink = InkBox(nameRect, kBlack);
    // Strictly inside: ink that reaches the first or last column could just as well have been cut
    // off there.
    EXPECT_GT(ink.left, nameRect.left) << "not clipped: " << Show(ink);
    EXPECT_LT(ink.right, nameRect.right) << "not clipped: " << Show(ink);
}

struct DiscCase {
    const char* name;
    int radius;
    std::vector<POINT> disc;    // disc colour
    std::vector<POINT> outline; // black, the context's default pen
    std::vector<POINT> outside; // neither
};

void PrintTo(const DiscCase& disc, std::ostream* out) {
    *out << disc.name;
}

class Disc : public testing::TestWithParam<DiscCase> {};

// With radius 370 the box runs from -10 to 730 across and from 5 to 745 down, so the sides are cut
// while the outline still shows at rows 5 and 744. With 380 it passes all four edges, and that
// case lists no outline points.
TEST_P(Disc, IsCentredOnTheBoardAndCutAtItsEdges) {
    const DiscCase& disc = GetParam();
    kit::ImageSurface window(g_boardSize.cx, g_boardSize.cy);
    CastState cast = Cast(kFamilyFaces);
    cast.m_nRadius = disc.radius;
    RedrawBoard(window, cast, kWithDisc);
    const auto at = [&](POINT p) {
        const QRgb pixel = window.Image().pixel(p.x, p.y);
        return RGB(qRed(pixel), qGreen(pixel), qBlue(pixel));
    };
    for (const POINT& p : disc.disc)
        EXPECT_EQ(at(p), kDiscColour) << p.x << ", " << p.y;
    for (const POINT& p : disc.outline)
        EXPECT_EQ(at(p), kBlack) << p.x << ", " << p.y;
    for (const POINT& p : disc.outside) {
        EXPECT_NE(at(p), kDiscColour) << p.x << ", " << p.y;
        EXPECT_NE(at(p), kBlack) << p.x << ", " << p.y;
    }
}

// The box is 360 - r, 375 - r, 360 + r, 375 + r with right and bottom
// exclusive; the points outside sit on grid lines, which are white.
INSTANTIATE_TEST_SUITE_P(
    Radii, Disc,
    testing::Values(DiscCase{"Small",
                             60,
                             {{360, 375}, {301, 375}, {418, 375}, {360, 316}, {360, 433}},
                             {{300, 375}, {419, 375}, {360, 315}, {360, 434}},
                             {{320, 314}, {320, 436}}},
                    DiscCase{"OverHalfTheWidth",
                             370,
                             {{0, 375}, {719, 375}, {360, 6}, {360, 743}},
                             {{360, 5}, {360, 744}},
                             {{360, 0}, {320, 0}, {0, 80}, {719, 720}}},
                    DiscCase{"OverHalfTheHeight",
                             380,
                             {{0, 375}, {719, 375}, {360, 0}, {360, 749}, {80, 200}},
                             {},
                             {{0, 80}, {80, 0}, {719, 720}}}),
    [](const testing::TestParamInfo<DiscCase>& info) { return std::string(info.param.name); });

// Wherever the frame breaks, the window keeps its last picture and every
// object made for the frame is given back.
TEST_F(PaintedBoard, FrameThatCannotBeMadeLeavesTheWindowAsItWas) {
    Redraw(Cast({}), kWithoutDisc);
    // A deep copy, so that later drawing into the window cannot change the picture it is compared
    // with.
    const QImage before = window.Image().copy();
    const int presents = window.PresentCount();
    // Counted after a complete frame, so that whatever a first frame might leave behind is already
    // in the baseline.
    const int objects = kit::GdiObjectCount();
    // The client context, the bitmap, the memory context, the grid pen and a
    // line's two pens: the most that are alive at once.
    for (int allowed = 0; allowed < 6; ++allowed) {
        // Each round breaks the frame one object later: 0 stops it at the client context, 5 at the
        // second pen of a line.
        const int quota = kit::SetGdiObjectQuota(objects + allowed);
        EXPECT_THROW(Redraw(Cast(kFamilyFaces), kWithoutDisc), CResourceException)
            << allowed << " objects allowed";
        kit::SetGdiObjectQuota(quota);
        EXPECT_EQ(kit::GdiObjectCount(), objects) << allowed << " objects allowed";
        // A frame that breaks must not present anything, not even the part already drawn into its
        // bitmap.
        EXPECT_EQ(window.PresentCount(), presents) << allowed << " objects allowed";
        EXPECT_TRUE(window.Image() == before) << allowed << " objects allowed";
    }
    // Six is exactly enough, which pins the peak. A change that keeps one more object alive at the
    // same time fails here, and the loop's limit must then move with this number.
    const int quota = kit::SetGdiObjectQuota(objects + 6);
    EXPECT_NO_THROW(Redraw(Cast(kFamilyFaces), kWithoutDisc));
    kit::SetGdiObjectQuota(quota);
    EXPECT_EQ(window.PresentCount(), presents + 1);
}

TEST(PaintBoard, LeavesThePenAndSetsThePaleYellowText) {
    Board board;
    CPen callers(PS_SOLID, 1, RGB(9, 9, 9));
    kit::ScopedSelect selection(board.dc, callers);
    // The GDI default is OPAQUE, so a reset to the default would be noticed below.
    board.dc.SetBkMode(TRANSPARENT);
    PaintBoard(board.dc, Cast(kFamilyFaces), kWithoutDisc);
    EXPECT_EQ(board.dc.GetCurrentPen(), &callers);
    EXPECT_EQ(board.dc.GetTextColor(), kTextColour);
    EXPECT_EQ(board.dc.GetBkMode(), TRANSPARENT) << "the background mode is not touched";
}

TEST(PaintBoard, KeepsNothingBetweenCalls) {
    Board first;
    Board second;
    PaintBoard(first.dc, Cast({3, 2, 2}), kWithoutDisc);
    PaintBoard(second.dc, Cast(kFamilyFaces), kWithoutDisc);
    // The second board has had a finished cast with its highlight, number and name painted first.
    // Any pixel or context setting left over from it would make this frame differ from the one on
    // the fresh board.
    PaintBoard(second.dc, Cast({3, 2, 2}), kWithoutDisc);
    for (int y = 0; y < g_boardSize.cy; ++y)
        for (int x = 0; x < g_boardSize.cx; ++x)
            ASSERT_EQ(first.At(x, y), second.At(x, y)) << x << ", " << y;
}

} // namespace
