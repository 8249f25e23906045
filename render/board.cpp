#include "render/board.h"

#include "core/board_size.h"
#include "core/tables.h"
#include "render/glyphs.h"
#include "render/palette.h"

namespace render {

namespace {

constexpr RECT kBoardRect{0, 0, g_boardSize.cx, g_boardSize.cy};
constexpr RECT kTopBand{kCellSize, 0, kGridSize, kCellSize};
constexpr RECT kLeftBand{0, kCellSize, kCellSize, kGridSize};

bool IsHexagram(int position) {
    return position >= 0 && position < static_cast<int>(kHexagramCount);
}

void GridLine(CDC& dc, int fromX, int fromY, int toX, int toY) {
    dc.MoveToEx(fromX, fromY);
    dc.LineTo(toX, toY);
}

} // namespace

CString TossRecordText(const CastState& cast) {
    const auto* toss = cast.m_aToss;
    const auto* line = cast.m_aLineSum;
    CString text;
    text.Format("|%d:%d:%d|%d:%d:%d|%d:%d:%d|%d:%d:%d|%d:%d:%d|%d:%d:%d|    |%d|%d|%d|%d|%d|%d|",
                toss[0], toss[1], toss[2], toss[3], toss[4], toss[5], toss[6], toss[7], toss[8],
                toss[9], toss[10], toss[11], toss[12], toss[13], toss[14], toss[15], toss[16],
                toss[17], line[0], line[1], line[2], line[3], line[4], line[5]);
    return text;
}

void PaintBoard(CDC& dc, const CastState& cast, bool withDisc) {
    CPen gridPen(PS_SOLID, 1, kGridColour);
    kit::ScopedSelect selection(dc, gridPen);

    dc.FillSolidRect(&kBoardRect, kBlack);
    dc.FillSolidRect(&kTopBand, kHeaderColour);
    dc.FillSolidRect(&kLeftBand, kHeaderColour);
    const bool highlight = !withDisc && IsHexagram(cast.m_nHexagram);
    if (highlight) {
        const RECT cell = HexagramCell(g_hexagrams[cast.m_nHexagram]);
        dc.FillSolidRect(&cell, kHighlightColour);
    }
    dc.SetTextColor(kTextColour);
    dc.SetBkColor(kBlack);

    // No line along the top or left edge; the last one at y = 720 closes the
    // grid above the toss record.
    for (int y = kCellSize; y <= kGridSize; y += kCellSize)
        GridLine(dc, 0, y, kGridSize, y);
    for (int x = kCellSize; x < kGridSize; x += kCellSize)
        GridLine(dc, x, 0, x, kGridSize);

    const CString record = TossRecordText(cast);
    RECT recordRect = kTossRecordRect;
    dc.DrawTextA(record, &recordRect, kCentredText);

    for (int k = 0; k < static_cast<int>(kTrigramCount); ++k) {
        const POINT anchor = TrigramAnchor(k + 1, 0);
        DrawTrigram(dc, anchor.x, anchor.y, g_trigrams[k]);
    }
    for (int k = 0; k < static_cast<int>(kTrigramCount); ++k) {
        const POINT anchor = TrigramAnchor(0, k + 1);
        DrawTrigram(dc, anchor.x, anchor.y, g_trigrams[k]);
    }

    for (int i = 0; i < static_cast<int>(kHexagramCount); ++i) {
        const HexagramInfo& hexagram = g_hexagrams[i];
        dc.SetBkColor(highlight && i == cast.m_nHexagram ? kHighlightColour : kBlack);
        const POINT anchor = HexagramAnchor(hexagram);
        DrawHexagram(dc, anchor.x, anchor.y, hexagram);
    }

    // The cast reads like a hexagram cell anchored in the cast cell.
    const POINT castAnchor = HexagramAnchor(0, 0);
    for (int k = 0; k < kLineCount; ++k) {
        if (cast.m_aLineSum[k] > 0)
            DrawLine(dc, castAnchor.x, castAnchor.y - kHexagramLineRise[k], cast.m_aLineSum[k]);
    }
    // A finished cast always holds a hexagram; the range is checked anyway,
    // since the state is plain data that a caller may have filled in by hand.
    if (cast.m_nTosses == kTossCount && IsHexagram(cast.m_nHexagram)) {
        const HexagramInfo& castHexagram = g_hexagrams[cast.m_nHexagram];
        dc.SetBkColor(kBlack);
        CString number;
        number.Format("%d", castHexagram.nKingWen);
        RECT numberRect = HexagramNumberRect(castAnchor.x, castAnchor.y);
        dc.DrawTextA(number, &numberRect, kCentredText);
        RECT nameRect = HexagramNameRect(castAnchor.x, castAnchor.y);
        dc.DrawTextA(castHexagram.pszName, -1, &nameRect, kCentredText);
    }
}

void DrawDisc(CDC& dc, const CastState& cast) {
    CBrush discBrush(kDiscColour);
    kit::ScopedSelect selection(dc, discBrush);
    const int centreX = g_boardSize.cx / 2;
    const int centreY = g_boardSize.cy / 2;
    const int radius = cast.m_nRadius;
    dc.Ellipse(centreX - radius, centreY - radius, centreX + radius, centreY + radius);
}

void RedrawBoard(kit::Surface& window, const CastState& cast, bool withDisc) {
    // Made in this order and released in the reverse one: the memory context
    // goes first, then the bitmap, then the window's context. A bitmap or
    // memory context that cannot be made draws nothing, and the window keeps
    // the picture it had.
    CClientDC windowDC(&window);
    CBitmap bitmap;
    bitmap.CreateCompatibleBitmap(&windowDC, g_boardSize.cx, g_boardSize.cy);
    CDC memoryDC;
    memoryDC.CreateCompatibleDC(&windowDC);
    kit::ScopedSelect selection(memoryDC, bitmap);

    PaintBoard(memoryDC, cast, withDisc);
    if (withDisc)
        DrawDisc(memoryDC, cast);
    windowDC.BitBlt(0, 0, g_boardSize.cx, g_boardSize.cy, &memoryDC, 0, 0, SRCCOPY);
}

} // namespace render
