#pragma once

// Drawing into a memory context and asking about its pixels, for the tests
// of the drawing kit and of the board.

#include "kit/draw/gdi.h"

#include <algorithm>
#include <gtest/gtest.h>

// Questions about the pixels of a picture whose class has At(x, y).
template <typename Picture>
struct PixelQueries {
    int Count(const RECT& area, COLORREF colour) {
        int count = 0;
        for (LONG y = area.top; y < area.bottom; ++y)
            for (LONG x = area.left; x < area.right; ++x)
                count += Self().At(x, y) == colour ? 1 : 0;
        return count;
    }
    // The smallest rectangle holding every pixel in `area` that is not
    // `background`; {right, bottom, left, top} of `area` when there is none.
    RECT InkBox(const RECT& area, COLORREF background) {
        RECT box{area.right, area.bottom, area.left, area.top};
        for (LONG y = area.top; y < area.bottom; ++y)
            for (LONG x = area.left; x < area.right; ++x)
                if (Self().At(x, y) != background) {
                    box.left = std::min(box.left, x);
                    box.top = std::min(box.top, y);
                    box.right = std::max(box.right, x + 1);
                    box.bottom = std::max(box.bottom, y + 1);
                }
        return box;
    }

private:
    Picture& Self() { return static_cast<Picture&>(*this); }
};

// A memory context with a bitmap of the given size selected into it.
struct MemoryContext : PixelQueries<MemoryContext> {
    CBitmap bitmap;
    CDC dc;
    CBitmap* stock = nullptr;

    MemoryContext(int width, int height) {
        EXPECT_TRUE(bitmap.CreateCompatibleBitmap(nullptr, width, height));
        EXPECT_TRUE(dc.CreateCompatibleDC(nullptr));
        stock = dc.SelectObject(&bitmap);
    }
    ~MemoryContext() { dc.SelectObject(stock); }

    COLORREF At(int x, int y) { return dc.GetPixel(x, y); }
    RECT Area() const {
        const SIZE size = bitmap.GetSize();
        return RECT{0, 0, size.cx, size.cy};
    }
    void Clear(COLORREF colour) {
        const RECT area = Area();
        dc.FillSolidRect(&area, colour);
    }
    using PixelQueries::InkBox;
    RECT InkBox(COLORREF background) { return InkBox(Area(), background); }
};
