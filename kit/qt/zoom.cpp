#include "kit/qt/zoom.h"

#include "kit/draw/surface.h"
#include "kit/qt/frame.h"
#include "kit/qt/peers.h"
#include "kit/qt/window_widget.h"

#include <QGuiApplication>
#include <QWindow>
#include <algorithm>
#include <cmath>

namespace kit::qt {

double ZoomToFit(QSize client, QMargins frame, QRect available) {
    if (client.isEmpty() || available.isEmpty())
        return 1.0;
    const int width = available.width() - frame.left() - frame.right();
    const int height = available.height() - frame.top() - frame.bottom();
    if (client.width() <= width && client.height() <= height)
        return 1.0;
    const double exact = std::min(static_cast<double>(width) / client.width(),
                                  static_cast<double>(height) / client.height());
    // Hundredths, rounded down: a factor that does not wander with every
    // pixel of a panel, and sizes that still fit once rounded.
    const double factor = std::floor(exact * 100.0 + 1e-9) / 100.0;
    return std::clamp(factor, kMinimumZoom, 1.0);
}

Zoom::Zoom(QWidget& window, DWORD style, std::function<void()> changed)
    : m_window(window)
    , m_style(style)
    , m_changed(std::move(changed))
    , m_client(window.size()) {
    m_frameWait.setSingleShot(true);
    m_frameWait.setInterval(kFrameWaitMs);
    m_frameWait.callOnTimeout(&m_window, [this] {
        m_frameSettled = true;
        RefitNow();
    });
}

Zoom::~Zoom() {
    QObject::disconnect(m_screenWatch);
}

void Zoom::SetClientSize(QSize client) {
    m_client = client.expandedTo(QSize(1, 1));
    const double before = m_factor;
    m_factor = Chosen();
    Apply();
    if (m_factor != before && m_changed)
        m_changed();
}

void Zoom::SetFont(const QFont& font) {
    m_font = font;
    m_hasFont = true;
    Apply();
}

void Zoom::Place(QWidget& child, const QRect& logical) {
    const auto known = std::find_if(m_children.begin(), m_children.end(),
                                    [&](const Child& entry) { return entry.widget == &child; });
    if (known != m_children.end())
        known->logical = logical;
    else
        m_children.push_back(Child{&child, logical});
    child.setGeometry(ToWidget(logical));
}

QRect Zoom::PlaceOf(const QWidget& child) const {
    for (const Child& entry : m_children)
        if (entry.widget == &child)
            return entry.logical;
    const QRect shown = child.geometry();
    if (m_factor == 1.0)
        return shown;
    const auto logical = [this](int value) {
        return static_cast<int>(std::lround(value / m_factor));
    };
    return QRect(QPoint(logical(shown.left()), logical(shown.top())),
                 QSize(logical(shown.width()), logical(shown.height())));
}

QRect Zoom::ToWidget(const QRect& logical) const {
    if (m_factor == 1.0)
        return logical;
    const int left = ToDevice(logical.left(), m_factor);
    const int top = ToDevice(logical.top(), m_factor);
    return QRect(left, top, ToDevice(logical.left() + logical.width(), m_factor) - left,
                 ToDevice(logical.top() + logical.height(), m_factor) - top);
}

QRect Zoom::Covering(const QRect& logical) const {
    if (m_factor == 1.0)
        return logical;
    const int left = static_cast<int>(std::floor(logical.left() * m_factor));
    const int top = static_cast<int>(std::floor(logical.top() * m_factor));
    const int right = static_cast<int>(std::ceil((logical.left() + logical.width()) * m_factor));
    const int bottom = static_cast<int>(std::ceil((logical.top() + logical.height()) * m_factor));
    return QRect(left, top, right - left, bottom - top);
}

// Only a window with a sizing frame takes the size the user gives it; any
// other keeps the program's, whatever stale sizes the window system reports
// on the way.
void Zoom::WidgetResized(QSize size) {
    if ((m_style & WS_THICKFRAME) == 0 || size == m_applied)
        return;
    m_applied = size;
    m_client = QSize(std::max(1, static_cast<int>(std::lround(size.width() / m_factor))),
                     std::max(1, static_cast<int>(std::lround(size.height() / m_factor))));
}

// Called from the window system's own geometry and screen events, the new
// layout waits until they are done: resizing inside them would be undone by
// the size they go on to report.
void Zoom::Refit() {
    if (m_refitPending)
        return;
    m_refitPending = true;
    QMetaObject::invokeMethod(
        &m_window,
        [this] {
            m_refitPending = false;
            RefitNow();
        },
        Qt::QueuedConnection);
}

void Zoom::RefitNow() {
    // A maximised or minimised window keeps the factor it has.
    if (m_window.isMaximized() || m_window.isMinimized() || m_window.isFullScreen())
        return;
    // A window manager frames a window a moment after it shows, and a window
    // resized in between may land off its place; until the frame is there,
    // or plainly never comes, the factor waits.
    if (!m_frameSettled && m_window.isVisible()) {
        const QWindow* window = m_window.windowHandle();
        if (window != nullptr && window->frameMargins().isNull()) {
            if (!m_frameWait.isActive())
                m_frameWait.start();
            return;
        }
        m_frameSettled = true;
        m_frameWait.stop();
    }
    const double factor = Chosen();
    if (factor == m_factor)
        return;
    m_factor = factor;
    Apply();
    if (m_changed)
        m_changed();
}

double Zoom::Chosen() {
    QScreen* screen = m_window.screen();
    WatchScreen(screen);
    return ZoomToFit(m_client, FrameNow(),
                     screen != nullptr ? screen->availableGeometry() : QRect());
}

// Until the desktop has framed the window, its frame is taken to be the one
// Windows would draw.
QMargins Zoom::FrameNow() const {
    const QWindow* window = m_window.windowHandle();
    if (!m_window.isVisible() || window == nullptr ||
        (!m_frameSettled && window->frameMargins().isNull()))
        return ReferenceFrame(m_style);
    return window->frameMargins();
}

void Zoom::Apply() {
    const QSize size = ToWidget(QRect(QPoint(), m_client)).size().expandedTo(QSize(1, 1));
    m_applied = size;
    if ((m_style & WS_THICKFRAME) != 0) {
        m_window.resize(size);
    } else {
        m_window.setMinimumSize(0, 0);
        m_window.setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        m_window.setFixedSize(size);
    }
    if (m_hasFont) {
        QFont font = m_font;
        if (m_factor != 1.0) {
            if (font.pixelSize() > 0)
                font.setPixelSize(
                    std::max(1, static_cast<int>(std::lround(font.pixelSize() * m_factor))));
            else if (font.pointSizeF() > 0)
                font.setPointSizeF(font.pointSizeF() * m_factor);
        }
        m_window.setFont(font);
    }
    std::erase_if(m_children, [](const Child& entry) { return entry.widget == nullptr; });
    for (const Child& entry : m_children)
        entry.widget->setGeometry(ToWidget(entry.logical));
}

void Zoom::WatchScreen(QScreen* screen) {
    if (screen == m_screen)
        return;
    QObject::disconnect(m_screenWatch);
    m_screen = screen;
    if (screen != nullptr)
        m_screenWatch = QObject::connect(screen, &QScreen::availableGeometryChanged, &m_window,
                                         [this] { Refit(); });
}

Zoom* ZoomOf(const QWidget* widget) {
    WindowWidget* window = KitWindowOf(const_cast<QWidget*>(widget));
    if (window == nullptr || window->Peer() == nullptr)
        return nullptr;
    return &window->Peer()->WindowZoom();
}

} // namespace kit::qt
