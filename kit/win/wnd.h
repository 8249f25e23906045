#pragma once

// A window: a top-level dialog window or one of its controls, over a Qt
// widget. Everything that happens to the widget reaches the program as a
// message through the window's message map; what no entry takes gets the
// default handling of DefWindowProc.
//
// A top-level window is the drawing surface of its client area: it owns an
// image of it, a CClientDC draws into the image, and PresentSurface puts the
// touched part on the screen at once. Paint requests (WM_PAINT) come when the
// window is shown, exposed or restored, and when something invalidates it.

#include "kit/win/cmdtarget.h"
#include "kit/base/cstring.h"
#include "kit/draw/surface.h"
#include "kit/win/winmsg.h"

#include <QImage>
#include <QMargins>
#include <QPointer>
#include <QSize>
#include <QWidget>
#include <map>
#include <memory>
#include <optional>
#include <vector>

class CMenu;

namespace kit {
class DialogManager;
class WindowWidget;
} // namespace kit

class CWnd : public CCmdTarget, public kit::Surface {
public:
    CWnd();
    ~CWnd() override;

    // SetWindowPos's insert-after windows.
    static const CWnd wndTop;
    static const CWnd wndBottom;

    // Messages, handled at once through the window procedure. A resource
    // exception out of a handler abandons the message and, outside painting,
    // is reported in the kit's message box.
    LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);

    BOOL DestroyWindow();
    BOOL ShowWindow(int nCmdShow);
    BOOL IsWindowVisible() const;
    BOOL EnableWindow(BOOL bEnable = TRUE);
    BOOL IsWindowEnabled() const;
    BOOL IsIconic() const;
    bool HasWindow() const { return m_widget != nullptr; }

    void SetWindowText(LPCSTR lpszString);
    CString GetWindowText() const;
    int GetDlgCtrlID() const { return m_controlId; }
    DWORD GetStyle() const { return m_style; }
    CWnd* GetDlgItem(int nID) const;
    // The control that `widget` is, or lies inside; nullptr for none.
    CWnd* FindControl(const QWidget* widget) const;
    CWnd* GetParent() const { return m_parent; }
    CWnd* SetFocus();
    static CWnd* GetFocus();

    // Outer rectangle in screen coordinates, frame included.
    void GetWindowRect(RECT* rect) const;
    void GetClientRect(RECT* rect) const;
    // The outer size includes the window manager's frame once there is one.
    BOOL SetWindowPos(const CWnd* pWndInsertAfter, int x, int y, int cx, int cy, UINT nFlags);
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

    // kit::Surface.
    QImage& SurfaceImage() override;
    void PresentSurface(int left, int top, int right, int bottom) override;

    // The Qt widget behind the window, for the kit and for tests.
    QWidget* GetWidget() const;

    // Paint cycle of CPaintDC: BeginPaint validates the window.
    void BeginPaint();
    void EndPaint();
    bool IsPainting() const { return m_paintDepth > 0; }

protected:
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);
    virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    // DefWindowProc with the message being handled.
    LRESULT Default();

    // Default handlers that a derived class calls from its own.
    void OnPaint();
    void OnClose();
    void OnTimer(UINT_PTR nIDEvent);
    void OnSysCommand(UINT nID, LPARAM lParam);

    // Creates the top-level widget of this window (kit use).
    void AttachWidget(kit::WindowWidget* widget, DWORD style, DWORD exStyle);
    // Adds a control made over `widget`, owned by this window (kit use).
    CWnd& AddControl(QWidget* widget, int id, DWORD style);

    kit::WindowWidget* TopWidget() const { return m_topWidget; }

private:
    friend class kit::WindowWidget;
    friend class CDialog;
    friend class kit::DialogManager;

    struct CurrentMessage {
        UINT message = 0;
        WPARAM wParam = 0;
        LPARAM lParam = 0;
    };

    void ApplyOuterSize();
    void ShowSystemMenu(int globalX, int globalY);
    void RequestPaint();
    void DeliverPaint();
    void DeliverTimer(int qtTimerId);
    void FrameChanged();
    QMargins CurrentFrame() const;
    void ClientResized(QSize size);
    void ResetSystemMenu();

    QPointer<QWidget> m_widget;
    kit::WindowWidget* m_topWidget = nullptr;
    CWnd* m_parent = nullptr;
    int m_controlId = 0;
    DWORD m_style = 0;
    DWORD m_exStyle = 0;
    bool m_enabled = true;
    std::vector<std::unique_ptr<CWnd>> m_controls;

    QImage m_surface;
    bool m_updatePending = false;
    bool m_paintPosted = false;
    int m_paintDepth = 0;

    // Our timer ids and the Qt timers behind them (0 while timers are fired
    // by hand in tests).
    std::map<UINT_PTR, int> m_timers;

    std::unique_ptr<CMenu> m_systemMenu;
    bool m_systemMenuOpen = false;
    HICON m_bigIcon = nullptr;
    HICON m_smallIcon = nullptr;

    std::optional<QSize> m_outerSize;
    QMargins m_knownFrame;
    // Centred by the kit when it was shown, so centred again once the frame
    // is known.
    bool m_centredByKit = false;

    CurrentMessage m_current;
};
