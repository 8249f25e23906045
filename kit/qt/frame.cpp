/*
 * Works out window frames in two ways: from fixed Windows metrics, to turn a template's outer size
 * into a client size, and from the real window, to keep it centred. Center may ask for the
 * centring to be kept; Changed and Resized then repeat it with the remembered owner.
 */
#include "kit/qt/frame.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWindow>
#include <algorithm>

namespace kit::qt {

namespace {

// Windows' classic metrics: SM_CYCAPTION (the caption and the line under
// it), SM_CXDLGFRAME, SM_CXFRAME and SM_CXBORDER.
constexpr int kCaption = 19;
constexpr int kDialogFrame = 3;
constexpr int kSizingFrame = 4;
constexpr int kBorder = 1;

} // namespace

// WS_CAPTION is made of two bits, one of them WS_BORDER, so it is compared whole. A captioned
// window without a sizing frame gets 3 at each edge and 3 + 19 = 22 on top.
QMargins ReferenceFrame(DWORD style) {
    int edge = 0;
    if ((style & WS_THICKFRAME) != 0)
        edge = kSizingFrame;
    else if ((style & WS_CAPTION) == WS_CAPTION || (style & DS_MODALFRAME) != 0)
        edge = kDialogFrame;
    else if ((style & WS_BORDER) != 0)
        edge = kBorder;
    const int caption = (style & WS_CAPTION) == WS_CAPTION ? kCaption : 0;
    return QMargins(edge, edge + caption, edge, edge);
}

// For that frame, an outer size of 200 by 100 leaves 194 by 75. The result never falls below 1 by
// 1.
QSize ClientForOuterSize(DWORD style, QSize outer) {
    const QMargins frame = ReferenceFrame(style);
    return QSize(std::max(1, outer.width() - frame.left() - frame.right()),
                 std::max(1, outer.height() - frame.top() - frame.bottom()));
}

QMargins Frame::Current() const {
    if (!m_window.isVisible())
        return {};
    const QWindow* window = m_window.windowHandle();
    return window != nullptr ? window->frameMargins() : QMargins();
}

void Frame::Changed() {
    const QMargins frame = Current();
    if (frame == m_known)
        return;
    // Stored before centring, so a repeated call with the same margins stops at the check above.
    m_known = frame;
    if (m_centredByKit)
        CenterNow(m_centreOwner);
}

void Frame::Resized() {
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
        // right() is the last pixel inside, hence the + 1: on a work area from 0 to 1919, a 400
        // wide window starts at 1520 at most. One wider than the area keeps its left edge visible.
        frame.moveLeft(
            std::max(work.left(), std::min(frame.left(), work.right() + 1 - frame.width())));
        frame.moveTop(
            std::max(work.top(), std::min(frame.top(), work.bottom() + 1 - frame.height())));
    }
    m_window.move(frame.topLeft());
}

} // namespace kit::qt
