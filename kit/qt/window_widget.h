#pragma once

// The kit's own Qt widgets behind windows. Only the kit's sources include
// this header.

#include <QEvent>
#include <QKeyEvent>
#include <QPushButton>
#include <QWidget>

class CWnd;

namespace kit {

// A top-level window: shows its CWnd's surface image and turns what happens
// to it into messages.
class WindowWidget final : public QWidget {
public:
    static constexpr QEvent::Type kPaintRequest = static_cast<QEvent::Type>(QEvent::User + 0x100);

    WindowWidget(CWnd& window, QWidget* parent, Qt::WindowFlags flags);
    ~WindowWidget() override;

    CWnd& Window() const { return m_window; }

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    CWnd& m_window;
    QWindow* m_watchedWindow = nullptr;
};

// A push button; its clicks reach the dialog as WM_COMMAND / BN_CLICKED.
class PushButton final : public QPushButton {
public:
    PushButton(const QString& text, QWidget* parent, CWnd& dialog, int id);

protected:
    // A Windows push button takes the second click of a double-click as a
    // click of its own, whether or not the platform sends a press with it.
    void mouseDoubleClickEvent(QMouseEvent* event) override;
};

// The top-level kit window that `widget` belongs to; nullptr for widgets
// that are not the kit's (menus, message boxes).
WindowWidget* KitWindowOf(QObject* object);

// The application-wide filter that makes kit windows behave as dialogs: input
// to a disabled window is dropped, and the dialog keys (Tab, Enter, Escape,
// F1, Alt+F4, Alt+Space) and the right-click system menu are handled.
class DialogManager final : public QObject {
public:
    static void Install();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool HandleKey(WindowWidget& top, QWidget* target, const QKeyEvent& event);
};

} // namespace kit
