// Which window has the keyboard focus, from the toolkit's answer.

#include "kit/qt/peers.h"
#include "kit/qt/window_widget.h"
#include "kit/win/top_window.h"

#include <QApplication>

// Without a focus widget, the active window's own remembered one is used. Focus on a widget that
// belongs to no control yields the top-level window; focus outside kit windows yields null.
CWnd* CWnd::GetFocus() {
    QWidget* focus = QApplication::focusWidget();
    if (focus == nullptr && QApplication::activeWindow() != nullptr)
        focus = QApplication::activeWindow()->focusWidget();
    kit::qt::WindowWidget* top = kit::qt::KitWindowOf(focus);
    if (top == nullptr)
        return nullptr;
    kit::TopLevelWindow& window = top->Window();
    CWnd* control = kit::qt::ControlOf(window, focus);
    return control != nullptr ? control : &window;
}
