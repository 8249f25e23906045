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
    explicit Frame(QWidget& window)
        : m_window(window) {}

    // Centres the frame over `owner` when it is shown and not minimised,
    // else over the screen's work area; with `again`, once more when the
    // frame becomes known.
    void Center(QWidget* owner, bool again);
    // The widget moved, was resized or exposed: the frame may be known now.
    void Changed();
    // The window took another size: a window the kit centres is centred
    // again.
    void Resized();

private:
    QMargins Current() const;
    void CenterNow(QWidget* owner);

    QWidget& m_window;
    QMargins m_known;
    bool m_centredByKit = false;
    QPointer<QWidget> m_centreOwner;
};

} // namespace kit::qt
