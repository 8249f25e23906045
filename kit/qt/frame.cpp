#include "kit/qt/frame.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWindow>
#include <algorithm>

namespace kit::qt {

void Frame::SetOuterSize(QSize size) {
    m_outerSize = size;
    ApplyOuterSize();
}

QMargins Frame::Current() const {
    if (!m_window.isVisible())
        return {};
    const QWindow* window = m_window.windowHandle();
    return window != nullptr ? window->frameMargins() : QMargins();
}

void Frame::ApplyOuterSize() {
    if (!m_outerSize)
        return;
    const QMargins frame = Current();
    const QSize client(std::max(1, m_outerSize->width() - frame.left() - frame.right()),
                       std::max(1, m_outerSize->height() - frame.top() - frame.bottom()));
    if ((m_style & WS_THICKFRAME) != 0) {
        m_window.resize(client);
    } else {
        m_window.setMinimumSize(0, 0);
        m_window.setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        m_window.setFixedSize(client);
    }
}

void Frame::Changed() {
    const QMargins frame = Current();
    if (frame == m_known)
        return;
    m_known = frame;
    ApplyOuterSize();
    if (m_centredByKit)
        CenterNow(m_centreOwner);
}

void Frame::Center(QWidget* owner, bool again) {
    if (again) {
        m_centredByKit = true;
        m_centreOwner = owner;
    }
    CenterNow(owner);
}

void Frame::CenterNow(QWidget* owner) {
    QRect area;
    if (owner != nullptr && owner->isVisible() && !owner->isMinimized())
        area = owner->frameGeometry();
    QScreen* screen =
        m_window.screen() != nullptr ? m_window.screen() : QGuiApplication::primaryScreen();
    const QRect work = screen != nullptr ? screen->availableGeometry() : QRect();
    if (area.isNull())
        area = work;
    QRect frame = m_window.frameGeometry();
    frame.moveCenter(area.center());
    // Windows keeps a centred window on the screen's work area.
    if (!work.isNull()) {
        frame.moveLeft(
            std::max(work.left(), std::min(frame.left(), work.right() + 1 - frame.width())));
        frame.moveTop(
            std::max(work.top(), std::min(frame.top(), work.bottom() + 1 - frame.height())));
    }
    m_window.move(frame.topLeft());
}

} // namespace kit::qt
