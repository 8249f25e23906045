#pragma once

// A paint context: made inside a WM_PAINT handler, it begins the window's
// paint (which validates it) and ends it when it goes, putting what was drawn
// on the screen then. It is the paint cycle's guard: however the handler
// leaves, the paint ends.

#include "kit/draw/gdi.h"
#include "kit/win/winmsg.h"

namespace kit {
class TopLevelWindow;
}

// What WM_ICONERASEBKGND and WM_ERASEBKGND carry: the context to erase with.
using HDC = CDC*;

class CPaintDC : public CDC {
public:
    explicit CPaintDC(kit::TopLevelWindow* pWnd);
    ~CPaintDC() override;
    CPaintDC(const CPaintDC&) = delete;
    CPaintDC& operator=(const CPaintDC&) = delete;

    HDC GetSafeHdc() { return this; }
    // The SM_CXICON-sized image of the icon at (x, y).
    BOOL DrawIcon(int x, int y, HICON hIcon);

private:
    kit::TopLevelWindow* m_window;
};
