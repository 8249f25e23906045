#pragma once

// A window: what a top-level window and a control have in common. Everything
// that happens to it reaches the program as a message through the window's
// message map; what no entry takes gets the default handling of
// DefWindowProc. A control is a kit::Control (below); a top-level window is a
// kit::TopLevelWindow (kit/win/top_window.h), which dialogs are. Either
// reaches its widget only through its peer (kit/win/peer.h).

#include "kit/base/cstring.h"
#include "kit/win/cmdtarget.h"
#include "kit/win/winmsg.h"

#include <memory>

namespace kit {
class ControlPeer;
class TopLevelWindow;
class WindowPeer;
} // namespace kit

class CWnd : public CCmdTarget {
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

    // Only a top-level window can be destroyed; controls go with it.
    virtual BOOL DestroyWindow();
    BOOL ShowWindow(int nCmdShow);
    BOOL IsWindowVisible() const;
    // Controls grey out as Windows' do; a top-level window keeps its looks
    // and only stops taking input.
    BOOL EnableWindow(BOOL bEnable = TRUE);
    BOOL IsWindowEnabled() const;
    BOOL IsIconic() const;
    bool HasWindow() const;

    void SetWindowText(LPCSTR lpszString);
    CString GetWindowText() const;
    // What a screen reader calls the window, where its text does not say it
    // (an edit control has no caption of its own).
    void SetAccessibleName(LPCSTR lpszName);
    int GetDlgCtrlID() const { return m_controlId; }
    DWORD GetStyle() const { return m_style; }
    // A control of this window; a control has none.
    virtual CWnd* GetDlgItem(int nID) const;
    CWnd* GetParent() const { return m_parent; }
    CWnd* SetFocus();
    static CWnd* GetFocus();

    // Outer rectangle in screen coordinates, frame included.
    void GetWindowRect(RECT* rect) const;
    void GetClientRect(RECT* rect) const;
    // The outer size of a top-level window includes the window manager's
    // frame once there is one.
    BOOL SetWindowPos(const CWnd* pWndInsertAfter, int x, int y, int cx, int cy, UINT nFlags);

    // The top-level window this window is or belongs to; nullptr for none.
    virtual kit::TopLevelWindow* GetTopLevel();

    // The widget behind the window, for the kit (nullptr before it is made).
    kit::WindowPeer* Peer() const { return m_peer.get(); }

protected:
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);
    virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    // DefWindowProc with the message being handled.
    LRESULT Default();

    // Default handlers that a derived class calls from its own.
    void OnClose();

    // The window takes `peer` and owns it from now on (kit use).
    void AttachPeer(std::unique_ptr<kit::WindowPeer> peer, CWnd* parent, int id, DWORD style);
    void DetachPeer();

private:
    struct CurrentMessage {
        UINT message = 0;
        WPARAM wParam = 0;
        LPARAM lParam = 0;
    };

    std::unique_ptr<kit::WindowPeer> m_peer;
    CWnd* m_parent = nullptr;
    int m_controlId = 0;
    DWORD m_style = 0;
    bool m_enabled = true;
    CurrentMessage m_current;
};

namespace kit {

// A control of a dialog: made by the template builder over a control's
// peer and owned by its top-level window, which lists it in template order.
class Control final : public CWnd {
public:
    Control(std::unique_ptr<ControlPeer> peer, TopLevelWindow& parent, int id, DWORD style);

    ControlPeer& Widget() const;
    TopLevelWindow* GetTopLevel() override { return &m_topLevel; }

private:
    TopLevelWindow& m_topLevel;
};

} // namespace kit
