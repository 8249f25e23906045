#pragma once

// The frame and geometry of a top-level widget. The window manager's frame
// is known only once it has framed the window; until then the whole outer
// size goes to the client, and whatever was sized or centred with the frame
// unknown is done again when it is known.

#include "kit/win/winmsg.h"

#include <QMargins>
#include <QPointer>
#include <QSize>
#include <QWidget>
#include <optional>

namespace kit::qt {

class Frame {
public:
    Frame(QWidget& window, DWORD style)
        : m_window(window)
        , m_style(style) {}

    // The outer size, frame included (SetWindowPos).
    void SetOuterSize(QSize size);
    // Centres the frame over `owner` when it is shown and not minimised,
    // else over the screen's work area; with `again`, once more when the
    // frame becomes known.
    void Center(QWidget* owner, bool again);
    // The widget moved, was resized or exposed: the frame may be known now.
    void Changed();

private:
    QMargins Current() const;
    void ApplyOuterSize();
    void CenterNow(QWidget* owner);

    QWidget& m_window;
    DWORD m_style;
    std::optional<QSize> m_outerSize;
    QMargins m_known;
    bool m_centredByKit = false;
    QPointer<QWidget> m_centreOwner;
};

} // namespace kit::qt
