/*
 * Draws the board's line figures and captions; y grows downward, so each line's rise is subtracted
 * from the anchor row, and DrawLine picks colour and shape from the line value.
 */
#include "render/glyphs.h"

#include "kit/base/cstring.h"
#include "render/palette.h"

namespace render {

namespace {

constexpr int kLineWidth = 2;
constexpr int kHalfLine = 24;
constexpr int kHalfGap = 8;

void Segment(CDC& dc, int fromX, int toX, int y) {
    dc.MoveToEx(fromX, y);
    dc.LineTo(toX, y);
}

} // namespace

void DrawLine(CDC& dc, int x, int y, int value) {
    // Both pens are made before either is selected, so a pen that cannot be
    // made leaves the selection as it was.
    CPen plainPen(PS_SOLID, kLineWidth, kPlainLineColour);
    CPen changingPen(PS_SOLID, kLineWidth, kChangingLineColour);
    // Values 6 and 9 divide by 3 and take the changing pen, 7 and 8 the plain one. Declared after
    // the pens, the selection ends before they are destroyed.
    kit::ScopedSelect selection(dc, value % 3 == 0 ? changingPen : plainPen);

    if (value % 2 != 0) {
        Segment(dc, x - kHalfLine, x + kHalfLine, y);
    } else {
        // With x = 40 the halves run from 16 to 32 and from 48 to 64.
        Segment(dc, x - kHalfLine, x - kHalfGap, y);
        Segment(dc, x + kHalfGap, x + kHalfLine, y);
    }
}

void DrawTrigram(CDC& dc, int x, int y, const TrigramInfo& trigram) {
    for (int line = 0; line < 3; ++line)
        DrawLine(dc, x, y - kTrigramLineRise[line], trigram.aLine[line]);
    // Matches the header band behind the name.
    dc.SetBkColor(kHeaderColour);
    RECT name = TrigramNameRect(x, y);
    dc.DrawTextA(trigram.pszName, -1, &name, kCentredText);
    dc.SetBkColor(kBlack);
}

void DrawHexagram(CDC& dc, int x, int y, const HexagramInfo& hexagram) {
    for (int line = 0; line < 6; ++line)
        DrawLine(dc, x, y - kHexagramLineRise[line], hexagram.aLine[line]);
    CString number;
    number.Format("%d", hexagram.nKingWen);
    RECT numberRect = HexagramNumberRect(x, y);
    dc.DrawTextA(number, &numberRect, kCentredText);
    RECT name = HexagramNameRect(x, y);
    dc.DrawTextA(hexagram.pszName, -1, &name, kCentredText);
}

} // namespace render
