#pragma once

// What the tests of real windows share: the result a test's body ends the
// main dialog with when it leaves the program's own ending untried, a
// dialog's control as a widget, a colour as a pixel, and a virtual screen by
// its name.

#include "kit/base/wintypes.h"
#include "kit/qt/peers.h"
#include "kit/win/wnd.h"

#include <QGuiApplication>
#include <QImage>
#include <QScreen>
#include <QWidget>

namespace window_support {

constexpr int kLeftOpen = 77;

// The widget of the dialog's control `id`; nullptr for no such control.
inline QWidget* Widget(CWnd& window, int id) {
    CWnd* control = window.GetDlgItem(id);
    return control != nullptr ? kit::qt::WidgetOf(*control) : nullptr;
}

inline QRgb Pixel(COLORREF colour) {
    return qRgb(GetRValue(colour), GetGValue(colour), GetBValue(colour));
}

inline QScreen* ScreenNamed(const char* name) {
    for (QScreen* screen : QGuiApplication::screens())
        if (screen->name() == QLatin1String(name))
            return screen;
    return nullptr;
}

} // namespace window_support
