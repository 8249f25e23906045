/*
 * Turns a sent message into a handler call and passes window operations on to the peer that holds
 * the widget. SendMessage records the message and calls WindowProc, which tries the command route
 * or the message map; what neither takes ends in DefWindowProc, where the peer is asked before the
 * built-in answers. Operations on the widget are skipped while no peer exists, so AttachPeer has
 * to come first. The enabled flag is kept here and changes even without a widget.
 */
#include "kit/win/wnd.h"

#include "kit/base/scoped_value.h"
#include "kit/draw/exceptions.h"
#include "kit/win/msgbox.h"
#include "kit/win/peer.h"
#include "kit/win/top_window.h"

namespace {

// WM_PAINT handlers running now, in any window: a resource exception raised
// inside one is abandoned without a message box, so that a failing paint
// cannot bring up a box whose closing asks for the same paint again.
int g_paintDepth = 0;
// A report of a failed handler is on the screen; while it is, further
// failures (the next timer tick's, say) are abandoned without another box.
bool g_reportingFailure = false;

void ReportFailedHandler(const CException& exception) {
    if (g_paintDepth > 0 || g_reportingFailure)
        return;
    kit::ScopedValue reporting(g_reportingFailure, true);
    kit::ShowMessageBox(exception.GetErrorMessage(), MB_OK | MB_ICONEXCLAMATION);
}

} // namespace

// SetWindowPos compares the addresses of these two and reads nothing from them.
const CWnd CWnd::wndTop;
const CWnd CWnd::wndBottom;

CWnd::CWnd() = default;

CWnd::~CWnd() = default;

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    // A handler may send another message before it returns. The scoped value then brings the outer
    // message back, so that a later Default() in the outer handler passes on its own parameters.
    kit::ScopedValue current(m_current, CurrentMessage{message, wParam, lParam});
    // Declared outside the try block, so the depth still counts a failing paint when the catch
    // clause calls ReportFailedHandler.
    kit::ScopedDepth painting(g_paintDepth, message == WM_PAINT);
    try {
        return WindowProc(message, wParam, lParam);
    } catch (const CException& exception) {
        ReportFailedHandler(exception);
    }
    return 0;
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_COMMAND)
        return OnCommand(wParam, lParam) ? 0 : DefWindowProc(message, wParam, lParam);
    LRESULT result = 0;
    if (DispatchFromMap(message, wParam, lParam, result))
        return result;
    return DefWindowProc(message, wParam, lParam);
}

BOOL CWnd::OnCommand(WPARAM wParam, LPARAM) {
    // The low word is the id, the high word the notification code: wParam 0x00010005 gives id 5
    // and code 1.
    return OnCmdMsg(LOWORD(wParam), HIWORD(wParam));
}

LRESULT CWnd::Default() {
    return DefWindowProc(m_current.message, m_current.wParam, m_current.lParam);
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (LRESULT result = 0; HasWindow() && m_peer->HandleMessage(message, wParam, lParam, result))
        return result;
    switch (message) {
    case WM_CLOSE:
        DestroyWindow();
        return 0;
    case WM_SYSCOMMAND:
        // Windows keeps the low four bits of a system command for itself, so 0xF063 must still
        // match SC_CLOSE, 0xF060. Sending WM_CLOSE instead of destroying directly lets a message
        // map entry for it run.
        if ((static_cast<UINT>(wParam) & 0xFFF0) == SC_CLOSE)
            SendMessage(WM_CLOSE);
        return 0;
    default:
        return 0;
    }
}

void CWnd::OnClose() {
    Default();
}

void CWnd::AttachPeer(std::unique_ptr<kit::WindowPeer> peer, CWnd* parent, int id, DWORD style) {
    m_peer = std::move(peer);
    m_parent = parent;
    m_controlId = id;
    m_style = style;
    m_enabled = (style & WS_DISABLED) == 0;
}

void CWnd::DetachPeer() {
    m_peer.reset();
}

bool CWnd::HasWindow() const {
    return m_peer != nullptr && m_peer->Exists();
}

kit::TopLevelWindow* CWnd::GetTopLevel() {
    return nullptr;
}

BOOL CWnd::DestroyWindow() {
    return FALSE;
}

BOOL CWnd::ShowWindow(int nCmdShow) {
    if (!HasWindow())
        return FALSE;
    // Read before Show changes it, since the caller is told the earlier state.
    const BOOL wasVisible = m_peer->IsVisible() ? TRUE : FALSE;
    m_peer->Show(nCmdShow);
    return wasVisible;
}

BOOL CWnd::IsWindowVisible() const {
    return HasWindow() && m_peer->IsVisible() ? TRUE : FALSE;
}

BOOL CWnd::EnableWindow(BOOL bEnable) {
    const BOOL wasDisabled = m_enabled ? FALSE : TRUE;
    m_enabled = bEnable != FALSE;
    if (HasWindow())
        m_peer->SetEnabled(m_enabled);
    return wasDisabled;
}

BOOL CWnd::IsWindowEnabled() const {
    return m_enabled ? TRUE : FALSE;
}

BOOL CWnd::IsIconic() const {
    return HasWindow() && m_peer->IsMinimized() ? TRUE : FALSE;
}

void CWnd::SetWindowText(LPCSTR lpszString) {
    if (HasWindow())
        m_peer->SetText(CString(lpszString));
}

void CWnd::SetAccessibleName(LPCSTR lpszName) {
    if (HasWindow())
        m_peer->SetAccessibleName(CString(lpszName));
}

CString CWnd::GetWindowText() const {
    return HasWindow() ? m_peer->Text() : CString();
}

CWnd* CWnd::GetDlgItem(int) const {
    return nullptr;
}

CWnd* CWnd::SetFocus() {
    CWnd* previous = GetFocus();
    if (HasWindow())
        m_peer->Focus(kit::WindowPeer::FocusReason::Program);
    return previous;
}

// Without a window the caller's rectangle stays as it was, while GetClientRect zeroes it;
// initialise it before the call.
void CWnd::GetWindowRect(RECT* rect) const {
    if (rect != nullptr && HasWindow())
        *rect = m_peer->ScreenRect();
}

void CWnd::GetClientRect(RECT* rect) const {
    if (rect == nullptr)
        return;
    *rect = RECT{};
    if (HasWindow()) {
        const SIZE size = m_peer->ClientSize();
        *rect = RECT{0, 0, size.cx, size.cy};
    }
}

BOOL CWnd::SetWindowPos(const CWnd* pWndInsertAfter, int x, int y, int cx, int cy, UINT nFlags) {
    if (!HasWindow())
        return FALSE;
    if ((nFlags & SWP_NOMOVE) == 0)
        m_peer->Move(x, y);
    if ((nFlags & SWP_NOSIZE) == 0)
        m_peer->Resize(cx, cy);
    if ((nFlags & SWP_NOZORDER) == 0) {
        if (pWndInsertAfter == &wndBottom)
            m_peer->Stack(false);
        else if (pWndInsertAfter == &wndTop)
            m_peer->Stack(true);
    }
    if ((nFlags & SWP_SHOWWINDOW) != 0)
        m_peer->Show(SW_SHOW);
    // Comes after the show step, so hiding wins when both flags are set.
    if ((nFlags & SWP_HIDEWINDOW) != 0)
        m_peer->Show(SW_HIDE);
    return TRUE;
}

namespace kit {

Control::Control(std::unique_ptr<ControlPeer> peer, TopLevelWindow& parent, int id, DWORD style)
    : m_topLevel(parent) {
    AttachPeer(std::move(peer), &parent, id, style);
}

ControlPeer& Control::Widget() const {
    // The constructor accepts nothing but a ControlPeer, which makes the downcast valid; the peer
    // must still be attached, as it is dereferenced unchecked.
    return static_cast<ControlPeer&>(*Peer());
}

} // namespace kit
