/*
 * Looks at events before Qt delivers them and decides which ones a kit window's widgets get to
 * see. Each input event is traced to its top-level kit window; events outside such windows pass
 * untouched. A disabled window loses its input at this point, before any key or menu handling. For
 * an enabled one, key presses are described in a DialogKeyPress and offered to the DialogManager,
 * and right clicks outside text controls open the system menu.
 */
#include "kit/qt/event_filter.h"

#include "kit/qt/peers.h"
#include "kit/qt/window_widget.h"
#include "kit/win/dialog_manager.h"
#include "kit/win/top_window.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace kit::qt {
namespace {

// Events left out of this list, such as painting, timers and focus changes, still reach a disabled
// window.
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
    // The walk goes up through the parents because mouse events arrive at a text control's inner
    // viewport, not at the control itself. It stops at the window, so a text control in an owner
    // window does not count.
    for (; object != nullptr; object = object->parent()) {
        if (qobject_cast<const QPlainTextEdit*>(object) != nullptr ||
            qobject_cast<const QTextEdit*>(object) != nullptr)
            return true;
        if (object->isWidgetType() && static_cast<const QWidget*>(object)->isWindow())
            break;
    }
    return false;
}

// Return and the keypad's Enter become one key. Shift+Tab normally arrives from Qt as Key_Backtab,
// hence its own entry.
DialogKey KeyOf(int key) {
    switch (key) {
    case Qt::Key_Tab:
        return DialogKey::Tab;
    case Qt::Key_Backtab:
        return DialogKey::Backtab;
    case Qt::Key_Escape:
        return DialogKey::Escape;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return DialogKey::Enter;
    case Qt::Key_F1:
        return DialogKey::F1;
    case Qt::Key_F4:
        return DialogKey::F4;
    case Qt::Key_F10:
        return DialogKey::F10;
    case Qt::Key_Menu:
        return DialogKey::Menu;
    case Qt::Key_Space:
        return DialogKey::Space;
    default:
        return DialogKey::Other;
    }
}

class InputFilter final : public QObject {
protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

// Returning true drops the event; returning false lets Qt deliver it as usual.
bool InputFilter::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type == QEvent::WindowActivate) {
        // The window manager activated a window that a modal dialog keeps
        // disabled (a click on its frame): Windows activates the dialog.
        if (WindowWidget* top = KitWindowOf(watched);
            top == watched && !top->Window().IsWindowEnabled())
            top->Window().ActivatedWhileDisabled();
        return false;
    }
    if (!IsInputEvent(type))
        return false;
    WindowWidget* top = KitWindowOf(watched);
    if (top == nullptr)
        return false;
    TopLevelWindow& window = top->Window();
    // A disabled window, the owner of a running modal dialog, takes no input;
    // a click on it brings the dialog forward.
    if (!window.IsWindowEnabled()) {
        // A press on a widget brings the dialog forward; moves, releases, keys and the rest are
        // dropped without effect.
        if (type == QEvent::MouseButtonPress && watched->isWidgetType())
            window.ActivatedWhileDisabled();
        return true;
    }

    switch (type) {
    case QEvent::KeyPress: {
        const auto& key = static_cast<const QKeyEvent&>(*event);
        // Keypad keys carry KeypadModifier; left in, it would make `plain` false for the keypad's
        // Enter.
        const Qt::KeyboardModifiers modifiers = key.modifiers() & ~Qt::KeypadModifier;
        auto* target = static_cast<QWidget*>(watched);
        DialogKeyPress press;
        press.key = KeyOf(key.key());
        press.alt = (modifiers & Qt::AltModifier) != 0;
        press.ctrl = (modifiers & Qt::ControlModifier) != 0;
        press.shift = (modifiers & Qt::ShiftModifier) != 0;
        press.plain = modifiers == Qt::NoModifier;
        press.inTextControl = IsTextControl(target);
        // The manager's answer decides whether the control sees the key at all. When a control
        // ignores a key it was given, Qt offers it to the parent widget and this runs again with
        // the parent as `watched`, so inTextControl can differ the second time.
        return DialogManager::HandleKey(window, ControlOf(window, target), press);
    }
    case QEvent::ContextMenu:
        return !IsTextControl(watched);
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        // The right button's press is swallowed so that the widget does not react to it; the menu
        // waits for the release. Other buttons pass.
        return static_cast<const QMouseEvent*>(event)->button() == Qt::RightButton &&
               !IsTextControl(watched);
    case QEvent::MouseButtonRelease: {
        const auto* mouse = static_cast<const QMouseEvent*>(event);
        if (mouse->button() != Qt::RightButton || IsTextControl(watched))
            return false;
        // The menu is placed in screen coordinates, so the position within the widget is not used.
        const QPoint at = mouse->globalPosition().toPoint();
        window.ShowSystemMenu(at.x(), at.y());
        return true;
    }
    default:
        return false;
    }
}

} // namespace

void InstallInputFilter() {
    static InputFilter* filter = nullptr;
    // A call made before the application object exists leaves `filter` null, so a later call can
    // still install it; once installed, further calls do nothing.
    if (filter != nullptr || QCoreApplication::instance() == nullptr)
        return;
    // The application object owns the filter and deletes it at exit.
    filter = new InputFilter;
    filter->setParent(QCoreApplication::instance());
    QCoreApplication::instance()->installEventFilter(filter);
}

} // namespace kit::qt
