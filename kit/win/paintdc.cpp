#include "kit/win/paintdc.h"

#include "kit/win/icon.h"
#include "kit/win/wnd.h"

#include <QPainter>

CPaintDC::CPaintDC(CWnd* pWnd)
    : CDC(pWnd, kit::Presentation::ByOwner)
    , m_window(pWnd) {
    m_window->BeginPaint();
}

CPaintDC::~CPaintDC() {
    DetachSurface();
    RECT client{};
    m_window->GetClientRect(&client);
    m_window->PresentSurface(client.left, client.top, client.right, client.bottom);
    m_window->EndPaint();
}

BOOL CPaintDC::DrawIcon(int x, int y, HICON hIcon) {
    if (hIcon == nullptr)
        return FALSE;
    const QImage image = hIcon->Image(GetSystemMetrics(SM_CXICON));
    if (image.isNull())
        return FALSE;
    QPainter painter(&m_window->SurfaceImage());
    painter.drawImage(x, y, image);
    return TRUE;
}
