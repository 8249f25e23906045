/*
 * Brackets one window paint by object lifetime, with drawing shown when the context is destroyed.
 */
#include "kit/win/paintdc.h"

#include "kit/win/icon.h"
#include "kit/win/top_window.h"

CPaintDC::CPaintDC(kit::TopLevelWindow* pWnd)
    : CDC(pWnd, kit::Presentation::ByOwner)
    , m_window(pWnd) {
    m_window->BeginPaint();
}

CPaintDC::~CPaintDC() {
    DetachSurface();
    RECT client{};
    // The whole client area is presented, and before EndPaint, while the paint is still open.
    m_window->GetClientRect(&client);
    m_window->PresentSurface(client.left, client.top, client.right, client.bottom);
    m_window->EndPaint();
}

BOOL CPaintDC::DrawIcon(int x, int y, HICON hIcon) {
    return kit::DrawIconImage(m_window->SurfacePixels(), x, y, hIcon) ? TRUE : FALSE;
}
