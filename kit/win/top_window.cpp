/*
 * Runs a top-level window on top of a peer: the peer's calls become window messages, and the
 * default message handling turns commands back into peer calls. AttachTopLevel has to come first,
 * because m_top is only a borrowed pointer to the peer handed to CWnd, and DestroyWindow takes
 * everything down again in a fixed order. Painting is governed by two flags that merge requests,
 * while timers are kept by id together with the source that started them.
 */
#include "kit/win/top_window.h"

#include "kit/base/scoped_value.h"
#include "kit/draw/gdi.h"
#include "kit/draw/pixels.h"
#include "kit/win/dialog.h"
#include "kit/win/peer.h"
#include "kit/win/seams.h"
#include "kit/win/winapp.h"

#include <algorithm>
#include <iterator>

namespace kit {

TopLevelWindow::TopLevelWindow() = default;

TopLevelWindow::~TopLevelWindow() {
    // Runs while the members are still alive, so timers and controls can be taken down in order.
    // Inside a destructor the call reaches this class's DestroyWindow, not an override in a
    // derived class.
    DestroyWindow();
}

void TopLevelWindow::AttachTopLevel(std::unique_ptr<TopLevelPeer> peer, CWnd* owner, DWORD style) {
    // Has to be read before the move below, which leaves `peer` empty.
    m_top = peer.get();
    AttachPeer(std::move(peer), owner, 0, style);
    m_systemMenu.Reset();
}

Control& TopLevelWindow::AddControl(std::unique_ptr<ControlPeer> peer, int id, DWORD style) {
    // The vector holds pointers, so the returned reference survives later additions; it ends when
    // DestroyWindow clears the list.
    m_controls.push_back(std::make_unique<Control>(std::move(peer), *this, id, style));
    return *m_controls.back();
}

// A widget that its toolkit parent already took along still leaves the
// window's controls, timers and peer to clear, so that the window can be
// made again.
BOOL TopLevelWindow::DestroyWindow() {
    // A second call, such as the destructor's after an explicit destroy, stops here.
    if (m_top == nullptr)
        return FALSE;
    // Taken before the teardown, as the result reports whether there was a widget at the start.
    const bool hadWidget = HasWindow();
    // The default source reaches the toolkit through TopPeer(), so timers must be stopped before
    // m_top is cleared. Each goes back to the source that started it, even if SetTimerSource has
    // installed another since.
    for (const auto& [id, timer] : m_timers)
        timer.source->Stop(*this, timer.token);
    m_timers.clear();
    // Otherwise AfxGetMainWnd would go on handing out a destroyed window.
    if (CWinApp* app = AfxGetApp(); app != nullptr && app->m_pMainWnd == this)
        app->m_pMainWnd = nullptr;
    // The controls' widgets go with the window's, so the controls go first.
    m_controls.clear();
    m_top = nullptr;
    DetachPeer();
    m_updatePending = false;
    // Left set, this would keep a window that is made again from ever posting a paint request.
    m_paintPosted = false;
    m_accessibleParts.clear();
    return hadWidget ? TRUE : FALSE;
}

Control* TopLevelWindow::GetDlgItem(int nID) const {
    // The first control added wins where several share an id, as labels with IDC_STATIC may.
    for (const auto& control : m_controls)
        if (control->GetDlgCtrlID() == nID)
            return control.get();
    return nullptr;
}

LRESULT TopLevelWindow::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_PAINT:
        // Clears the pending flag without drawing, so an unhandled WM_PAINT still counts as done.
        BeginPaint();
        EndPaint();
        return 0;
    case WM_SYSCOMMAND:
        if (!HasWindow())
            return 0;
        // With the low four bits dropped, 0xF012 becomes 0xF010 and is treated as SC_MOVE.
        switch (static_cast<UINT>(wParam) & 0xFFF0) {
        case SC_CLOSE:
            // Closing goes through a message, so a WM_CLOSE handler decides what happens to the
            // window.
            SendMessage(WM_CLOSE);
            break;
        case SC_MOVE:
            m_top->StartSystemMove();
            break;
        case SC_SIZE:
            if ((GetStyle() & WS_THICKFRAME) != 0)
                m_top->StartSystemResize();
            break;
        case SC_MINIMIZE:
            ShowWindow(SW_MINIMIZE);
            break;
        case SC_MAXIMIZE:
            ShowWindow(SW_SHOWMAXIMIZED);
            break;
        case SC_RESTORE:
            ShowWindow(SW_RESTORE);
            break;
        case SC_KEYMENU:
            if (lParam == ' ') {
                const POINT corner = m_top->ClientOriginOnScreen();
                ShowSystemMenu(corner.x, corner.y);
            }
            break;
        default:
            break;
        }
        return 0;
    case WM_SETICON: {
        HICON icon = reinterpret_cast<HICON>(lParam);
        // A reference, so the assignment below changes the member itself. Any wParam other than
        // ICON_BIG selects the small slot.
        HICON& slot = wParam == ICON_BIG ? m_bigIcon : m_smallIcon;
        HICON previous = slot;
        slot = icon;
        // The peer shows a single icon and the big one wins; a new small icon is stored but not
        // shown while a big one is set.
        if (HasWindow())
            m_top->SetIcon(m_bigIcon != nullptr ? m_bigIcon : m_smallIcon);
        return reinterpret_cast<LRESULT>(previous);
    }
    case WM_QUERYDRAGICON:
        return reinterpret_cast<LRESULT>(m_bigIcon);
    case WM_ICONERASEBKGND:
    case WM_ERASEBKGND:
        if (HasWindow()) {
            const COLORREF background = m_top->BackgroundColour();
            RECT client{};
            GetClientRect(&client);
            // wParam carries a CDC pointer here. When it is null the window's own image is filled
            // instead, with bounds taken from the pixel view rather than the client rectangle.
            if (auto* dc = reinterpret_cast<CDC*>(wParam); dc != nullptr) {
                dc->FillSolidRect(&client, background);
            } else {
                const PixelView pixels = SurfacePixels();
                FillPixels(pixels, RECT{0, 0, pixels.width, pixels.height},
                           PixelFromColour(background));
            }
        }
        return 1;
    case WM_TIMER:
        return 0;
    default:
        return CWnd::DefWindowProc(message, wParam, lParam);
    }
}

void TopLevelWindow::OnPaint() {
    Default();
}

void TopLevelWindow::OnTimer(UINT_PTR) {
    Default();
}

void TopLevelWindow::OnSysCommand(UINT, LPARAM) {
    Default();
}

void TopLevelWindow::CenterWindow(CWnd* pAlternateOwner) {
    if (!HasWindow())
        return;
    CWnd* owner = pAlternateOwner != nullptr ? pAlternateOwner : GetParent();
    TopLevelWindow* ownerWindow = owner != nullptr ? owner->GetTopLevel() : nullptr;
    m_top->Center(ownerWindow != nullptr && ownerWindow->HasWindow() ? ownerWindow->m_top : nullptr,
                  TopLevelPeer::Recentre::No);
}

void TopLevelWindow::Invalidate(BOOL) {
    PaintRequested();
}

void TopLevelWindow::InvalidateRect(const RECT*, BOOL) {
    PaintRequested();
}

void TopLevelWindow::UpdateWindow() {
    DeliverPaint();
}

// m_updatePending means the window needs painting, m_paintPosted that a request is on its way.
// Three Invalidate calls in a row therefore make one post and one WM_PAINT. If UpdateWindow paints
// in between, the posted request arrives later and finds nothing pending.
void TopLevelWindow::PaintRequested() {
    if (!HasWindow())
        return;
    m_updatePending = true;
    if (!m_paintPosted) {
        m_paintPosted = true;
        m_top->PostPaintRequest();
    }
}

void TopLevelWindow::PaintRequestArrived() {
    // Cleared even if DeliverPaint then turns back, so that the next request can post again.
    m_paintPosted = false;
    DeliverPaint();
}

void TopLevelWindow::DeliverPaint() {
    // A hidden window keeps its pending flag, so the paint is put off rather than dropped.
    if (!m_updatePending || !HasWindow() || !m_top->IsVisible())
        return;
    SendMessage(WM_PAINT);
    // A handler that did not begin a paint would be asked again and again.
    m_updatePending = false;
}

void TopLevelWindow::BeginPaint() {
    m_updatePending = false;
}

UINT_PTR TopLevelWindow::SetTimer(UINT_PTR nIDEvent, UINT nElapse,
                                  void (*)(void*, UINT, UINT_PTR, DWORD)) {
    // Id 0 is refused because 0 is also the failure result.
    if (!HasWindow() || nIDEvent == 0)
        return 0;
    // Setting a running id replaces its timer. The old one must be stopped while its token is
    // still in the map; if the new start fails, the id is left with no timer.
    KillTimer(nIDEvent);
    TimerSource& source = CurrentTimerSource();
    const int token = source.Start(*this, nIDEvent, std::max<UINT>(nElapse, 1));
    if (token == 0)
        return 0;
    // A token means something only to the source that issued it, so the two are stored together.
    m_timers[nIDEvent] = Timer{&source, token};
    return nIDEvent;
}

BOOL TopLevelWindow::KillTimer(UINT_PTR nIDEvent) {
    auto found = m_timers.find(nIDEvent);
    if (found == m_timers.end())
        return FALSE;
    found->second.source->Stop(*this, found->second.token);
    m_timers.erase(found);
    return TRUE;
}

void TopLevelWindow::DeliverTimer(int token) {
    for (const auto& [id, timer] : m_timers) {
        if (timer.token == token) {
            SendMessage(WM_TIMER, id, 0);
            // Leaves at once, because the handler may set or kill timers and so invalidate the
            // loop's iterator. A token that matches no entry, such as one already killed, is
            // ignored.
            return;
        }
    }
}

bool TopLevelWindow::IsTimerSet(UINT_PTR nIDEvent) const {
    return m_timers.count(nIDEvent) != 0;
}

CMenu* TopLevelWindow::GetSystemMenu(BOOL bRevert) {
    if (!HasWindow() || (GetStyle() & WS_SYSMENU) == 0)
        return nullptr;
    if (bRevert) {
        m_systemMenu.Reset();
        return nullptr;
    }
    return &m_systemMenu.Menu();
}

void TopLevelWindow::ShowSystemMenu(int globalX, int globalY) {
    if (!HasWindow() || m_systemMenu.IsOpen() || (GetStyle() & WS_SYSMENU) == 0)
        return;
    // Done just before the popup opens, so the greying matches the window's present state.
    m_systemMenu.Update({GetStyle(), m_top->IsMinimized(), m_top->IsMaximized()});
    UINT chosen = 0;
    {
        // While the popup runs, the flag turns away a second call. The block ends before the
        // choice is sent, so the command does not run under it.
        ScopedValue open(m_systemMenu.OpenFlag(), true);
        chosen = m_top->RunPopupMenu(m_systemMenu.Menu(), globalX, globalY);
    }
    // The window may have gone while the menu was open.
    if (chosen != 0 && HasWindow())
        SendMessage(WM_SYSCOMMAND, chosen, 0);
}

void TopLevelWindow::ActivatedWhileDisabled() {
    if (IsWindowEnabled())
        return;
    const std::vector<CDialog*>& modals = RunningModalDialogs();
    for (auto modal = modals.rbegin(); modal != modals.rend(); ++modal) {
        if (*modal == this || !(*modal)->HasWindow())
            continue;
        // A dialog that is itself disabled waits for whatever disabled it,
        // a message box of the toolkit's, which the toolkit keeps in front.
        if ((*modal)->IsWindowEnabled() && (*modal)->TopPeer()->IsVisible()) {
            (*modal)->TopPeer()->Stack(true);
            (*modal)->TopPeer()->Activate();
        }
        // Only the first candidate from the back of the list is considered, even when it was
        // disabled or hidden and so not raised.
        return;
    }
}

void TopLevelWindow::SetAccessiblePart(const AccessiblePart& part) {
    auto same = std::find_if(m_accessibleParts.begin(), m_accessibleParts.end(),
                             [&](const AccessiblePart& known) { return known.id == part.id; });
    // Differences are collected before the stored part is overwritten and announced afterwards, so
    // whoever reads AccessibleParts on the announcement finds the new values.
    std::vector<AccessibleChange> changes;
    if (same == m_accessibleParts.end()) {
        m_accessibleParts.push_back(part);
        // push_back may move the elements, so the iterator has to be taken afresh.
        same = std::prev(m_accessibleParts.end());
        changes.push_back(AccessibleChange::Added);
    } else {
        const bool moved = same->rect.left != part.rect.left || same->rect.top != part.rect.top ||
                           same->rect.right != part.rect.right ||
                           same->rect.bottom != part.rect.bottom;
        if (moved)
            changes.push_back(AccessibleChange::Place);
        if (same->name != part.name)
            changes.push_back(AccessibleChange::Name);
        if (same->description != part.description)
            changes.push_back(AccessibleChange::Description);
        *same = part;
    }
    if (!HasWindow())
        return;
    // The peer is given the position in AccessibleParts, not the id: the third part added has
    // index 2.
    const auto index = static_cast<std::size_t>(same - m_accessibleParts.begin());
    for (const AccessibleChange change : changes)
        m_top->AccessiblePartChanged(index, change);
}

void TopLevelWindow::CloseRequested() {
    // A disabled window ignores the request, so an owner cannot be closed from under its modal
    // dialog. Otherwise it takes the same path as Close in the system menu.
    if (IsWindowEnabled())
        SendMessage(WM_SYSCOMMAND, SC_CLOSE, 0);
}

HICON TopLevelWindow::SetIcon(HICON hIcon, BOOL bBigIcon) {
    return reinterpret_cast<HICON>(
        SendMessage(WM_SETICON, bBigIcon ? ICON_BIG : ICON_SMALL, reinterpret_cast<LPARAM>(hIcon)));
}

HICON TopLevelWindow::GetIcon(BOOL bBigIcon) const {
    return bBigIcon ? m_bigIcon : m_smallIcon;
}

double TopLevelWindow::SurfaceScale() {
    return HasWindow() ? m_top->ClientScale() : 1.0;
}

bool TopLevelWindow::ShowPixels(PixelBuffer& buffer, const RECT& source, int x, int y) {
    return HasWindow() && m_top->ShowPixels(buffer, source, x, y);
}

void TopLevelWindow::GiveBackPixels(PixelBuffer& buffer) {
    if (HasWindow())
        m_top->GiveBackPixels(buffer);
}

PixelView TopLevelWindow::SurfacePixels() {
    return HasWindow() ? m_top->ClientPixels() : PixelView{};
}

void TopLevelWindow::PresentSurface(int left, int top, int right, int bottom) {
    if (!HasWindow() || right <= left || bottom <= top)
        return;
    m_top->Present(left, top, right, bottom);
}

} // namespace kit
