#pragma once

// The toolkit's side of the window layer's peers: a control's widget and a
// top-level window's widget. Only the kit's sources include this header.

#include "kit/qt/accessible.h"
#include "kit/qt/frame.h"
#include "kit/qt/zoom.h"
#include "kit/win/peer.h"

#include <QEvent>
#include <QImage>
#include <QPointer>
#include <QWidget>
#include <memory>
#include <optional>

class CWnd;
class QEventLoop;
class QLabel;

namespace kit {
class Control;
class EditControl;
class TopLevelWindow;
} // namespace kit

namespace kit::qt {

class PushButton;
class WindowWidget;

// What every peer does with its widget.
template <class Base>
class WidgetPeer : public Base {
public:
    QWidget* Widget() const { return m_widget.data(); }

    bool Exists() const override { return m_widget != nullptr; }
    void Show(int nCmdShow) override;
    bool IsVisible() const override { return m_widget->isVisible(); }
    bool IsHidden() const override { return m_widget->isHidden(); }
    bool IsMinimized() const override { return m_widget->isMinimized(); }
    bool TakesInput() const override { return m_widget->isEnabled(); }
    SIZE ClientSize() const override { return SIZE{m_widget->width(), m_widget->height()}; }
    void Move(int x, int y) override { m_widget->move(x, y); }
    void Stack(bool onTop) override;
    void Focus(WindowPeer::FocusReason reason) override;
    bool HandleMessage(UINT, WPARAM, LPARAM, LRESULT&) override { return false; }
    void SetAccessibleName(const CString& name) override;

protected:
    explicit WidgetPeer(QWidget* widget)
        : m_widget(widget) {}

    QPointer<QWidget> m_widget;
};

// A control's widget belongs to its top-level window's widget, which
// deletes it; the peer only watches it. Its place is the logical one, as
// the program gives it, whatever the window's zoom.
class ControlWidgetPeer : public WidgetPeer<ControlPeer> {
public:
    void SetEnabled(bool enabled) override { m_widget->setEnabled(enabled); }
    RECT ScreenRect() const override;
    SIZE ClientSize() const override;
    void Move(int x, int y) override;
    void Resize(int width, int height) override;
    bool IsPushButton() const override { return false; }
    void SelectAllText() override {}

protected:
    using WidgetPeer::WidgetPeer;
};

class ButtonPeer final : public ControlWidgetPeer {
public:
    explicit ButtonPeer(PushButton* button);
    void SetText(const CString& text) override;
    CString Text() const override;
    bool IsPushButton() const override { return true; }
};

class StaticPeer final : public ControlWidgetPeer {
public:
    explicit StaticPeer(QLabel* label);
    void SetText(const CString& text) override;
    CString Text() const override;
};

class EditPeer final : public ControlWidgetPeer {
public:
    explicit EditPeer(EditControl* edit);
    void SetText(const CString& text) override;
    CString Text() const override;
    bool HandleMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
    void SelectAllText() override;

private:
    EditControl& Edit() const;
};

// Keeps Qt's global thread pool to one thread; every top-level window asks
// for it before it paints.
void KeepOnePoolThread();

// A top-level window's widget, its client image and its frame.
class TopLevelWidgetPeer final : public WidgetPeer<TopLevelPeer> {
public:
    // Takes `widget`: the peer deletes it when it goes. Should the owner's
    // widget, its toolkit parent, go first, the toolkit deletes it and the
    // peer's pointer to it becomes null.
    TopLevelWidgetPeer(WindowWidget* widget, DWORD style);
    ~TopLevelWidgetPeer() override;

    // The widget stays enabled: a disabled top-level window keeps its looks.
    // Only what assistive technology is told changes.
    void SetEnabled(bool) override { m_accessible.EnablingChanged(); }
    void SetText(const CString& text) override;
    CString Text() const override;
    // The window's place on the screen, with its size as the program sees
    // it: the logical client and the desktop's frame.
    RECT ScreenRect() const override;
    SIZE ClientSize() const override;
    // The outer size, reference frame included (SetWindowPos).
    void Resize(int width, int height) override;

    PixelView ClientPixels() override;
    double ClientScale() override;
    bool ShowPixels(PixelBuffer& buffer, const RECT& source, int x, int y) override;
    void GiveBackPixels(PixelBuffer& buffer) override;
    void Present(int left, int top, int right, int bottom) override;
    void PostPaintRequest() override;
    COLORREF BackgroundColour() const override;
    void SetIcon(HICON icon) override;
    bool IsMaximized() const override { return m_widget->isMaximized(); }
    POINT ClientOriginOnScreen() const override;
    void Center(const TopLevelPeer* owner, Recentre recentre) override;
    void Activate() override { m_widget->activateWindow(); }
    void StartSystemMove() override;
    void StartSystemResize() override;
    UINT RunPopupMenu(const CMenu& menu, int x, int y) override;
    void RunModalLoop() override;
    void ExitModalLoop() override;
    int StartTimer(UINT elapse) override;
    void StopTimer(int token) override;
    void AccessiblePartChanged(std::size_t index, AccessibleChange change) override {
        m_accessible.Changed(index, change);
    }

    // From the widget. The client image with everything it shows in it.
    QImage& SurfaceImage();
    void ClientResized(QSize size);
    // Qt paints the widget: a paint request the window has waiting is
    // delivered first, inside this paint, so that the first frame on the
    // screen is the program's picture and not an empty surface.
    void Paint(QWidget& widget, const QRegion& region);
    // The widget moved, was resized, exposed or put on another screen.
    void FrameChanged();
    Frame& WindowFrame() { return m_frame; }
    Zoom& WindowZoom() { return m_zoom; }
    AccessibleParts& Accessible() { return m_accessible; }

private:
    // The client image at the widget's size and device pixel ratio, and at
    // the zoom's ratio for the program's drawing.
    void MatchWidget();
    void ZoomChanged();
    // Copies what the window shows of a bitmap into the client image.
    void KeepShownPixels();
    void ReleaseShownPixels();
    // Where `buffer`, about to be shown in place of the shown one, may draw
    // other pixels, in widget coordinates; none when the two cannot be
    // compared and all of it may differ.
    std::optional<QRegion> ChangedFromShown(const PixelBuffer& buffer) const;
    // The widget pixels that the shown bitmap covers whole.
    QRect ShownLogical(qreal scale) const;

    QImage m_surface;
    // The backing store's format, once a paint has shown it; the client image
    // takes it, so that nothing is converted on the way to the screen.
    QImage::Format m_format = QImage::Format_RGB32;
    // What the window shows of a bitmap in place of its client image there,
    // in device pixels: `m_shownSource` of the buffer at `m_shownArea`.
    PixelBuffer* m_shown = nullptr;
    QRect m_shownSource;
    QRect m_shownArea;
    // The shown bitmap has been put on the screen, or is waiting in a paint.
    bool m_shownPresented = false;
    // What the next presenting needs of the bitmap just shown: where it
    // differs from the one before it. None when all of it may differ.
    std::optional<QRegion> m_changedFromBefore;
    // While Paint runs, presenting only gathers what still needs showing.
    bool m_painting = false;
    // The icon waits for the first paint: decoding it and handing it to the
    // window system would only delay the first frame.
    bool m_painted = false;
    bool m_iconWaiting = false;
    HICON m_icon = nullptr;
    QRegion m_presentedInPaint;
    DWORD m_style;
    Frame m_frame;
    Zoom m_zoom;
    AccessibleParts m_accessible;
    QEventLoop* m_loop = nullptr;
    // Expires when the peer goes, for a loop that outlives it on the stack.
    std::shared_ptr<int> m_lifetime = std::make_shared<int>(0);
};

// The widget behind a window, for the kit and for tests; nullptr for none.
QWidget* WidgetOf(const CWnd& window);
// The control of `window` that `widget` is, or lies inside; nullptr for none.
Control* ControlOf(const TopLevelWindow& window, const QWidget* widget);
// A top-level window's client image.
QImage& SurfaceImageOf(TopLevelWindow& window);

} // namespace kit::qt
