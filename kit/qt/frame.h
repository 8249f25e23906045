#pragma once

// The frame and geometry of a top-level widget. A size the program gives
// for the whole window is meant for the Windows frame of the window's style,
// so the client gets what that frame would leave of it, the same on every
// desktop; the desktop's own frame, whatever its size, goes around the
// client. The desktop's frame is known only once it has framed the window,
// so a window centred before that is centred again when it is known.

#include "kit/win/winmsg.h"

#include <QMargins>
#include <QPointer>
#include <QSize>
#include <QWidget>

namespace kit::qt {

// The frame Windows draws around a window of `style` in its classic look at
// 96 dots per inch: what AdjustWindowRect adds to a client rectangle.
QMargins ReferenceFrame(DWORD style);
// The client that an outer size leaves inside the reference frame.
QSize ClientForOuterSize(DWORD style, QSize outer);

class Frame {
public:
    Frame(QWidget& window, DWORD style)
        : m_window(window)
        , m_style(style) {}

    // The outer size, reference frame included (SetWindowPos).
    void SetOuterSize(QSize size);
    // Centres the frame over `owner` when it is shown and not minimised,
    // else over the screen's work area; with `again`, once more when the
    // frame becomes known.
    void Center(QWidget* owner, bool again);
    // The widget moved, was resized or exposed: the frame may be known now.
    void Changed();

private:
    QMargins Current() const;
    void CenterNow(QWidget* owner);

    QWidget& m_window;
    DWORD m_style;
    QMargins m_known;
    bool m_centredByKit = false;
    QPointer<QWidget> m_centreOwner;
};

} // namespace kit::qt
