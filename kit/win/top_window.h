#pragma once

// A top-level window: the window a dialog is. Besides what every window has
// it owns its controls, its client image, its timers, its icons and its
// system menu.
//
// The window is the drawing surface of its client area: it owns an image of
// it, a CClientDC draws into the image, and PresentSurface puts the touched
// part on the screen at once. Paint requests (WM_PAINT) come when the window
// is shown, exposed or restored, and when something invalidates it.

#include "kit/draw/surface.h"
#include "kit/win/accessible.h"
#include "kit/win/system_menu.h"
#include "kit/win/wnd.h"

#include <map>
#include <memory>
#include <vector>

class CMenu;

namespace kit {

class ControlPeer;
class TimerSource;
class TopLevelPeer;

class TopLevelWindow : public CWnd, public Surface {
public:
    TopLevelWindow();
    ~TopLevelWindow() override;

    BOOL DestroyWindow() override;
    Control* GetDlgItem(int nID) const override;
    TopLevelWindow* GetTopLevel() override { return this; }

    void CenterWindow(CWnd* pAlternateOwner = nullptr);

    void Invalidate(BOOL bErase = TRUE);
    void InvalidateRect(const RECT* rect, BOOL bErase = TRUE);
    // Delivers a pending paint request now.
    void UpdateWindow();

    UINT_PTR SetTimer(UINT_PTR nIDEvent, UINT nElapse,
                      void (*lpfnTimer)(void*, UINT, UINT_PTR, DWORD));
    BOOL KillTimer(UINT_PTR nIDEvent);
    bool IsTimerSet(UINT_PTR nIDEvent) const;

    // The system menu; with bRevert the program's additions are dropped and
    // nullptr is returned.
    CMenu* GetSystemMenu(BOOL bRevert);

    HICON SetIcon(HICON hIcon, BOOL bBigIcon);
    HICON GetIcon(BOOL bBigIcon) const;

    // Adds a part of the client area that assistive technology presents as
    // an object of its own, or changes the part of the same id; what changed
    // is announced, and nothing when nothing did.
    void SetAccessiblePart(const AccessiblePart& part);
    const std::vector<AccessiblePart>& AccessibleParts() const { return m_accessibleParts; }

    // kit::Surface.
    double SurfaceScale() override;
    PixelView SurfacePixels() override;
    void PresentSurface(int left, int top, int right, int bottom) override;
    bool ShowPixels(PixelBuffer& buffer, const RECT& source, int x, int y) override;
    void GiveBackPixels(PixelBuffer& buffer) override;

    // The paint cycle of CPaintDC: BeginPaint validates the window.
    void BeginPaint();
    void EndPaint() {}

    // The controls in template order.
    const std::vector<std::unique_ptr<Control>>& Controls() const { return m_controls; }
    TopLevelPeer* TopPeer() const { return m_top; }

    // Called by the peer: what happens to the widget, as the window hears it.
    void PaintRequested();
    void PaintRequestArrived();
    void DeliverPaint();
    void DeliverTimer(int token);
    void CloseRequested();
    void ShowSystemMenu(int globalX, int globalY);
    // The window was clicked or activated while a modal dialog keeps it
    // disabled: as on Windows, that dialog is activated in its place.
    void ActivatedWhileDisabled();

protected:
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    // Default handlers that a derived class calls from its own.
    void OnPaint();
    void OnTimer(UINT_PTR nIDEvent);
    void OnSysCommand(UINT nID, LPARAM lParam);

    // The window takes its widget; `owner` is the window it belongs to, if
    // any (kit use, by the template builder).
    void AttachTopLevel(std::unique_ptr<TopLevelPeer> peer, CWnd* owner, DWORD style);
    // Adds a control over `peer`, owned by this window from now on.
    Control& AddControl(std::unique_ptr<ControlPeer> peer, int id, DWORD style);

private:
    friend class TemplateBuilder;

    TopLevelPeer* m_top = nullptr; // the peer CWnd owns, as a top-level one
    std::vector<std::unique_ptr<Control>> m_controls;

    bool m_updatePending = false;
    bool m_paintPosted = false;

    // Our timer ids, and the source that ticks each with its token there.
    struct Timer {
        TimerSource* source = nullptr;
        int token = 0;
    };
    std::map<UINT_PTR, Timer> m_timers;

    SystemMenu m_systemMenu;
    std::vector<AccessiblePart> m_accessibleParts;
    HICON m_bigIcon = nullptr;
    HICON m_smallIcon = nullptr;
};

} // namespace kit
