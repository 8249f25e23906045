#pragma once

// A paint context: made inside a WM_PAINT handler, it begins the window's
// paint (which validates it) and ends it when it goes, putting what was drawn
// on the screen then.

#include "kit/draw/gdi.h"
#include "kit/win/winmsg.h"

class CWnd;

// What WM_ICONERASEBKGND and WM_ERASEBKGND carry: the context to erase with.
using HDC = CDC*;

class CPaintDC : public CDC {
public:
    explicit CPaintDC(CWnd* pWnd);
    ~CPaintDC() override;

    HDC GetSafeHdc() { return this; }
    // The SM_CXICON-sized image of the icon at (x, y).
    BOOL DrawIcon(int x, int y, HICON hIcon);

private:
    CWnd* m_window;
};
