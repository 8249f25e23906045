#pragma once

// A top-level window drawn smaller than its own size. When the screen's
// available area cannot hold a window and its desktop frame, the whole
// window is drawn scaled down by one factor below 1: the widget, its
// controls and their fonts take that factor, and the client image is made
// at the screen's ratio times it. The program never sees the factor: sizes
// and places it gives or asks for stay in its own logical pixels, and the
// kit converts them here.

#include "kit/base/wintypes.h"

#include <QFont>
#include <QMargins>
#include <QMetaObject>
#include <QPointer>
#include <QRect>
#include <QScreen>
#include <QSize>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <vector>

namespace kit::qt {

// The factor at which a client of `client` logical pixels and a frame of
// `frame` fit into `available`: 1 when they fit as they are, else the
// largest hundredth that fits, never below kMinimumZoom.
double ZoomToFit(QSize client, QMargins frame, QRect available);
inline constexpr double kMinimumZoom = 0.25;
// How long a shown window waits for the window manager's frame before it
// takes it that there is none.
inline constexpr int kFrameWaitMs = 500;

class Zoom {
public:
    // `changed` runs after the factor has changed and the window has been
    // laid out at it.
    Zoom(QWidget& window, DWORD style, std::function<void()> changed);
    Zoom(const Zoom&) = delete;
    Zoom& operator=(const Zoom&) = delete;
    ~Zoom();

    double Factor() const { return m_factor; }

    // The client size in logical pixels, as the program gives and sees it.
    QSize ClientSize() const { return m_client; }
    void SetClientSize(QSize client);
    // The window's font, at logical size.
    void SetFont(const QFont& font);
    // A control's place in the client, in logical pixels.
    void Place(QWidget& child, const QRect& logical);
    QRect PlaceOf(const QWidget& child) const;

    // A logical client rectangle in the widget's coordinates: edges rounded
    // alike, so that neighbours stay neighbours; Covering rounds outwards.
    QRect ToWidget(const QRect& logical) const;
    QRect Covering(const QRect& logical) const;

    // The widget was resized: by the zoom itself, or by the user or the
    // window manager, whose size then becomes the client's.
    void WidgetResized(QSize size);
    // Chooses the factor again, once the events in hand are handled: the
    // window's screen, its available area or the desktop's frame may have
    // changed.
    void Refit();

private:
    struct Child {
        QPointer<QWidget> widget;
        QRect logical;
    };

    void RefitNow();
    double Chosen();
    QMargins FrameNow() const;
    void Apply();
    void WatchScreen(QScreen* screen);

    QWidget& m_window;
    DWORD m_style;
    std::function<void()> m_changed;
    double m_factor = 1.0;
    QSize m_client;
    QSize m_applied;
    QFont m_font;
    bool m_hasFont = false;
    bool m_refitPending = false;
    bool m_frameSettled = false;
    QTimer m_frameWait;
    std::vector<Child> m_children;
    QPointer<QScreen> m_screen;
    QMetaObject::Connection m_screenWatch;
};

// The zoom of the kit window that `widget` is or lies in; nullptr for a
// widget outside the kit's windows.
Zoom* ZoomOf(const QWidget* widget);

} // namespace kit::qt
