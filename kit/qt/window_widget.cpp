#include "kit/qt/window_widget.h"

#include "kit/draw/text_cache.h"
#include "kit/qt/peers.h"
#include "kit/win/top_window.h"

#include <QCloseEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QTimerEvent>
#include <QWindow>

namespace kit::qt {

WindowWidget::WindowWidget(TopLevelWindow& window, QWidget* parent, Qt::WindowFlags flags)
    : QWidget(parent, flags)
    , m_window(window) {
    setAttribute(Qt::WA_OpaquePaintEvent);
}

WindowWidget::~WindowWidget() {
    if (m_watchedWindow != nullptr)
        m_watchedWindow->removeEventFilter(this);
}

bool WindowWidget::event(QEvent* event) {
    if (event->type() == kPaintRequest) {
        m_window.PaintRequestArrived();
        return true;
    }
    switch (event->type()) {
    case QEvent::Move:
    case QEvent::Resize:
        if (m_peer != nullptr)
            m_peer->FrameChanged();
        break;
    // On a screen of another device pixel ratio the client image is made
    // anew at that ratio and the window paints itself again into it; a
    // screen of another size may need another zoom.
    case QEvent::ScreenChangeInternal:
        if (m_peer != nullptr) {
            m_peer->ClientResized(size());
            m_peer->FrameChanged();
        }
        update();
        break;
    default:
        break;
    }
    return QWidget::event(event);
}

bool WindowWidget::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_watchedWindow && event->type() == QEvent::Expose) {
        if (m_watchedWindow->isExposed())
            m_window.PaintRequested();
        if (m_peer != nullptr)
            m_peer->FrameChanged();
    }
    return QWidget::eventFilter(watched, event);
}

void WindowWidget::paintEvent(QPaintEvent* event) {
    if (m_peer != nullptr)
        m_peer->Paint(*this, event->region());
}

void WindowWidget::timerEvent(QTimerEvent* event) {
    m_window.DeliverTimer(event->timerId());
}

// The close box, or the window manager's own Close: WM_SYSCOMMAND SC_CLOSE,
// which the dialog turns into Cancel. The widget itself stays until the
// program ends the dialog.
void WindowWidget::closeEvent(QCloseEvent* event) {
    event->ignore();
    m_window.CloseRequested();
}

void WindowWidget::resizeEvent(QResizeEvent* event) {
    if (m_peer != nullptr)
        m_peer->ClientResized(size());
    QWidget::resizeEvent(event);
}

void WindowWidget::changeEvent(QEvent* event) {
    if (event->type() == QEvent::WindowStateChange) {
        const auto* change = static_cast<QWindowStateChangeEvent*>(event);
        if ((change->oldState() & Qt::WindowMinimized) != 0 && !isMinimized())
            m_window.PaintRequested();
    }
    QWidget::changeEvent(event);
}

void WindowWidget::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (m_watchedWindow == nullptr && windowHandle() != nullptr) {
        m_watchedWindow = windowHandle();
        m_watchedWindow->installEventFilter(this);
    }
    // The paint request comes with the window's first expose.
    if (m_peer != nullptr)
        m_peer->FrameChanged();
    // Until the window system has mapped the window and asks for its first
    // paint, the program only waits: the font its texts need is looked up
    // meanwhile, not in that paint.
    QMetaObject::invokeMethod(
        this, [] { PrepareTextFont(); }, Qt::QueuedConnection);
}

PushButton::PushButton(const QString& text, QWidget* parent, CWnd& dialog, int id)
    : QPushButton(text, parent) {
    setAutoDefault(false);
    CWnd* target = &dialog;
    connect(this, &QAbstractButton::clicked, this, [target, id] {
        target->SendMessage(WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), BN_CLICKED), 0);
    });
}

void PushButton::mouseDoubleClickEvent(QMouseEvent* event) {
    if (!isDown())
        mousePressEvent(event);
    else
        event->accept();
}

WindowWidget* KitWindowOf(QObject* object) {
    auto* widget = qobject_cast<QWidget*>(object);
    if (widget == nullptr)
        return nullptr;
    return dynamic_cast<WindowWidget*>(widget->window());
}

} // namespace kit::qt
