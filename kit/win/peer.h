#pragma once

// What a window needs from the toolkit behind it, as the window layer sees
// it: the widget of a control or of a top-level window, reached through these
// interfaces only. kit/qt/ implements them; nothing here names the toolkit.

#include "kit/base/cstring.h"
#include "kit/base/wintypes.h"
#include "kit/draw/surface.h"
#include "kit/win/accessible.h"
#include "kit/win/winmsg.h"

#include <cstddef>

class CMenu;

namespace kit {

// Either kind of window.
class WindowPeer {
public:
    virtual ~WindowPeer() = default;

    // False once the widget has gone (its toolkit parent took it along).
    virtual bool Exists() const = 0;
    virtual void Show(int nCmdShow) = 0;
    virtual bool IsVisible() const = 0;
    // Hidden by the program, whatever its parent's state.
    virtual bool IsHidden() const = 0;
    virtual bool IsMinimized() const = 0;
    virtual bool TakesInput() const = 0;
    virtual void SetEnabled(bool enabled) = 0;
    virtual void SetText(const CString& text) = 0;
    virtual CString Text() const = 0;
    // Screen coordinates, frame included.
    virtual RECT ScreenRect() const = 0;
    virtual SIZE ClientSize() const = 0;
    virtual void Move(int x, int y) = 0;
    virtual void Resize(int width, int height) = 0;
    virtual void Stack(bool onTop) = 0;
    enum class FocusReason { Program, Tab, Backtab };
    virtual void Focus(FocusReason reason) = 0;
    // The messages a control of this kind answers itself (an edit control's
    // EM_ messages); false for any other.
    virtual bool HandleMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) = 0;
    // The name assistive technology gives the window in place of its text.
    virtual void SetAccessibleName(const CString& name) = 0;
};

// A control's widget.
class ControlPeer : public WindowPeer {
public:
    virtual bool IsPushButton() const = 0;
    // What a failed data exchange does to an edit control: all its text
    // selected.
    virtual void SelectAllText() = 0;
};

// A top-level window's widget: its frame, its client image, its timers and
// its modal loop.
class TopLevelPeer : public WindowPeer {
public:
    // The client image at the screen's device pixel ratio, which ClientScale
    // gives; what it shows of a bitmap (ShowPixels) is copied into it first.
    virtual PixelView ClientPixels() = 0;
    virtual double ClientScale() = 0;
    // As kit::Surface's.
    virtual bool ShowPixels(PixelBuffer& buffer, const RECT& source, int x, int y) = 0;
    virtual void GiveBackPixels(PixelBuffer& buffer) = 0;
    // On the screen before this returns.
    virtual void Present(int left, int top, int right, int bottom) = 0;
    // A paint request, delivered once the queue holds nothing else.
    virtual void PostPaintRequest() = 0;
    virtual COLORREF BackgroundColour() const = 0;
    virtual void SetIcon(HICON icon) = 0;
    virtual bool IsMaximized() const = 0;
    virtual POINT ClientOriginOnScreen() const = 0;
    // Centres the frame over `owner` when it is shown and not minimised,
    // else over the screen's work area. With WhenFramed the window is
    // centred again once the window manager's frame is known.
    enum class Recentre { No, WhenFramed };
    virtual void Center(const TopLevelPeer* owner, Recentre recentre) = 0;
    virtual void Activate() = 0;
    virtual void StartSystemMove() = 0;
    virtual void StartSystemResize() = 0;
    // The menu as a popup at (x, y) on the screen; the command chosen, or 0.
    virtual UINT RunPopupMenu(const CMenu& menu, int x, int y) = 0;
    // The dialog's modal loop, until ExitModalLoop.
    virtual void RunModalLoop() = 0;
    virtual void ExitModalLoop() = 0;
    // The toolkit's own timer behind a SetTimer; 0 when none could start.
    virtual int StartTimer(UINT elapse) = 0;
    virtual void StopTimer(int token) = 0;
    // The window's accessible part at `index` of its list is new or has
    // changed; the peer tells assistive technology.
    virtual void AccessiblePartChanged(std::size_t index, AccessibleChange change) = 0;
};

} // namespace kit
