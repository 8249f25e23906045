#pragma once

// The kit's own Qt widgets behind windows. Only the kit's sources include
// this header.

#include <QEvent>
#include <QPushButton>
#include <QWidget>

class CWnd;

namespace kit {
class TopLevelWindow;
}

namespace kit::qt {

class TopLevelWidgetPeer;

// A top-level window: shows its window's client image and turns what
// happens to it into calls on the window.
class WindowWidget final : public QWidget {
public:
    static constexpr QEvent::Type kPaintRequest = static_cast<QEvent::Type>(QEvent::User + 0x100);

    WindowWidget(TopLevelWindow& window, QWidget* parent, Qt::WindowFlags flags);
    ~WindowWidget() override;

    TopLevelWindow& Window() const { return m_window; }
    // Set by the peer that takes the widget.
    void SetPeer(TopLevelWidgetPeer* peer) { m_peer = peer; }
    TopLevelWidgetPeer* Peer() const { return m_peer; }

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
    TopLevelWindow& m_window;
    TopLevelWidgetPeer* m_peer = nullptr;
    QWindow* m_watchedWindow = nullptr;
};

// A push button; its clicks reach the dialog as WM_COMMAND / BN_CLICKED.
// Q_OBJECT gives it a class name of its own, by which the kit's accessible
// interface is chosen before Qt's for any QPushButton.
class PushButton final : public QPushButton {
    Q_OBJECT

public:
    PushButton(const QString& text, QWidget* parent, CWnd& dialog, int id);

protected:
    // A Windows push button takes the second click of a double-click as a
    // click of its own, whether or not the platform sends a press with it.
    void mouseDoubleClickEvent(QMouseEvent* event) override;
};

// The top-level kit window that `object` belongs to; nullptr for widgets
// that are not the kit's (menus, message boxes).
WindowWidget* KitWindowOf(QObject* object);

} // namespace kit::qt
