#include "kit/qt/window_widget.h"

#include "kit/win/dialog.h"
#include "kit/qt/edit_control.h"
#include "kit/win/wnd.h"

#include <QApplication>
#include <QCloseEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QTimerEvent>
#include <QWindow>

namespace kit {

WindowWidget::WindowWidget(CWnd& window, QWidget* parent, Qt::WindowFlags flags)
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
        m_window.m_paintPosted = false;
        m_window.DeliverPaint();
        return true;
    }
    switch (event->type()) {
    case QEvent::Move:
    case QEvent::Resize:
        m_window.FrameChanged();
        break;
    default:
        break;
    }
    return QWidget::event(event);
}

bool WindowWidget::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_watchedWindow && event->type() == QEvent::Expose) {
        if (m_watchedWindow->isExposed())
            m_window.RequestPaint();
        m_window.FrameChanged();
    }
    return QWidget::eventFilter(watched, event);
}

void WindowWidget::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    const QImage& surface = m_window.SurfaceImage();
    for (const QRect& rect : event->region())
        painter.drawImage(rect.topLeft(), surface, rect);
}

void WindowWidget::timerEvent(QTimerEvent* event) {
    m_window.DeliverTimer(event->timerId());
}

// The close box, or the window manager's own Close: WM_SYSCOMMAND SC_CLOSE,
// which the dialog turns into Cancel. The widget itself stays until the
// program ends the dialog.
void WindowWidget::closeEvent(QCloseEvent* event) {
    event->ignore();
    if (m_window.IsWindowEnabled())
        m_window.SendMessage(WM_SYSCOMMAND, SC_CLOSE, 0);
}

void WindowWidget::resizeEvent(QResizeEvent* event) {
    m_window.ClientResized(size());
    QWidget::resizeEvent(event);
}

void WindowWidget::changeEvent(QEvent* event) {
    if (event->type() == QEvent::WindowStateChange) {
        const auto* change = static_cast<QWindowStateChangeEvent*>(event);
        if ((change->oldState() & Qt::WindowMinimized) != 0 && !isMinimized())
            m_window.RequestPaint();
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
    m_window.FrameChanged();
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

void DialogManager::Install() {
    static DialogManager* manager = nullptr;
    if (manager != nullptr || QCoreApplication::instance() == nullptr)
        return;
    manager = new DialogManager;
    manager->setParent(QCoreApplication::instance());
    QCoreApplication::instance()->installEventFilter(manager);
}

namespace {

bool IsInputEvent(QEvent::Type type) {
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
        return true;
    default:
        return false;
    }
}

// Text controls keep their own right-click menu and, when asked, Enter.
bool IsTextControl(const QObject* object) {
    for (; object != nullptr; object = object->parent()) {
        if (qobject_cast<const QPlainTextEdit*>(object) != nullptr ||
            qobject_cast<const QTextEdit*>(object) != nullptr)
            return true;
        if (object->isWidgetType() && static_cast<const QWidget*>(object)->isWindow())
            break;
    }
    return false;
}

} // namespace

bool DialogManager::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (!IsInputEvent(type))
        return false;
    WindowWidget* top = KitWindowOf(watched);
    if (top == nullptr)
        return false;
    CWnd& window = top->Window();
    // A disabled window, the owner of a running modal dialog, takes no input.
    if (!window.IsWindowEnabled())
        return true;

    switch (type) {
    case QEvent::KeyPress:
        return HandleKey(*top, static_cast<QWidget*>(watched),
                         static_cast<const QKeyEvent&>(*event));
    case QEvent::ContextMenu:
        return !IsTextControl(watched);
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        return static_cast<const QMouseEvent*>(event)->button() == Qt::RightButton &&
               !IsTextControl(watched);
    case QEvent::MouseButtonRelease: {
        const auto* mouse = static_cast<const QMouseEvent*>(event);
        if (mouse->button() != Qt::RightButton || IsTextControl(watched))
            return false;
        const QPoint at = mouse->globalPosition().toPoint();
        window.ShowSystemMenu(at.x(), at.y());
        return true;
    }
    default:
        return false;
    }
}

bool DialogManager::HandleKey(WindowWidget& top, QWidget* target, const QKeyEvent& event) {
    CWnd& window = top.Window();
    auto* dialog = dynamic_cast<CDialog*>(&window);
    const Qt::KeyboardModifiers modifiers = event.modifiers() & ~Qt::KeypadModifier;
    const bool alt = (modifiers & Qt::AltModifier) != 0;
    const bool ctrl = (modifiers & Qt::ControlModifier) != 0;
    CWnd* control = window.FindControl(target);

    switch (event.key()) {
    case Qt::Key_F4:
        if (alt && !ctrl) {
            window.SendMessage(WM_SYSCOMMAND, SC_CLOSE, 0);
            return true;
        }
        return false;
    case Qt::Key_Space:
        if (alt && !ctrl) {
            window.SendMessage(WM_SYSCOMMAND, SC_KEYMENU, ' ');
            return true;
        }
        return false;
    case Qt::Key_F1:
        if (modifiers == Qt::NoModifier) {
            window.SendMessage(WM_COMMAND, MAKEWPARAM(static_cast<WORD>(ID_HELP), BN_CLICKED), 0);
            return true;
        }
        return false;
    default:
        break;
    }
    if (dialog == nullptr)
        return false;

    switch (event.key()) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        if (alt || (ctrl && IsTextControl(target)))
            return false;
        dialog->NextTabStop(control,
                            event.key() == Qt::Key_Backtab || (modifiers & Qt::ShiftModifier) != 0);
        return true;
    case Qt::Key_Escape:
        if (modifiers != Qt::NoModifier)
            return false;
        window.SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter: {
        if (alt)
            return false;
        if (IsTextControl(target) &&
            (ctrl || (control != nullptr && (control->GetStyle() & ES_WANTRETURN) != 0)))
            return false; // Ctrl+Enter, or ES_WANTRETURN: a line break in the text
        int id = 0;
        if (control != nullptr && dynamic_cast<PushButton*>(control->GetWidget()) != nullptr) {
            id = control->GetDlgCtrlID();
        } else {
            id = dialog->GetDefID();
            if (CWnd* button = dialog->GetDlgItem(id);
                button != nullptr && !button->GetWidget()->isEnabled())
                return true;
        }
        window.SendMessage(WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), BN_CLICKED), 0);
        return true;
    }
    default:
        return false;
    }
}

} // namespace kit
