#include "kit/qt/peers.h"

#include "kit/base/scoped_value.h"
#include "kit/draw/pixels.h"
#include "kit/qt/convert.h"
#include "kit/qt/edit_control.h"
#include "kit/qt/icon.h"
#include "kit/qt/window_widget.h"
#include "kit/win/menu.h"
#include "kit/win/top_window.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QIcon>
#include <QLabel>
#include <QMenu>
#include <QPaintEngine>
#include <QPainter>
#include <QThreadPool>
#include <QWindow>
#include <cmath>

namespace kit::qt {

template <class Base>
void WidgetPeer<Base>::Show(int nCmdShow) {
    switch (nCmdShow) {
    case SW_HIDE:
        m_widget->hide();
        break;
    case SW_MINIMIZE:
    case SW_SHOWMINIMIZED:
        m_widget->showMinimized();
        break;
    case SW_SHOWMAXIMIZED:
        m_widget->showMaximized();
        break;
    case SW_RESTORE:
    case SW_SHOWNORMAL:
        m_widget->showNormal();
        break;
    default:
        m_widget->show();
        break;
    }
}

template <class Base>
void WidgetPeer<Base>::Stack(bool onTop) {
    if (onTop)
        m_widget->raise();
    else
        m_widget->lower();
}

template <class Base>
void WidgetPeer<Base>::Focus(WindowPeer::FocusReason reason) {
    switch (reason) {
    case WindowPeer::FocusReason::Tab:
        m_widget->setFocus(Qt::TabFocusReason);
        break;
    case WindowPeer::FocusReason::Backtab:
        m_widget->setFocus(Qt::BacktabFocusReason);
        break;
    case WindowPeer::FocusReason::Program:
        m_widget->setFocus(Qt::OtherFocusReason);
        break;
    }
}

template <class Base>
void WidgetPeer<Base>::SetAccessibleName(const CString& name) {
    m_widget->setAccessibleName(ToQString(name.GetString()));
}

template class WidgetPeer<ControlPeer>;
template class WidgetPeer<TopLevelPeer>;

RECT ControlWidgetPeer::ScreenRect() const {
    const Zoom* zoom = ZoomOf(m_widget);
    if (zoom == nullptr || zoom->Factor() == 1.0) {
        QRect frame = m_widget->frameGeometry();
        frame.moveTopLeft(m_widget->mapToGlobal(QPoint(0, 0)));
        return RECT{frame.left(), frame.top(), frame.left() + frame.width(),
                    frame.top() + frame.height()};
    }
    const QRect place = zoom->PlaceOf(*m_widget);
    const QPoint client = m_widget->window()->mapToGlobal(QPoint(0, 0));
    return RECT{client.x() + place.left(), client.y() + place.top(),
                client.x() + place.left() + place.width(),
                client.y() + place.top() + place.height()};
}

SIZE ControlWidgetPeer::ClientSize() const {
    const Zoom* zoom = ZoomOf(m_widget);
    const QSize size = zoom != nullptr ? zoom->PlaceOf(*m_widget).size() : m_widget->size();
    return SIZE{size.width(), size.height()};
}

void ControlWidgetPeer::Move(int x, int y) {
    if (Zoom* zoom = ZoomOf(m_widget); zoom != nullptr)
        zoom->Place(*m_widget, QRect(QPoint(x, y), zoom->PlaceOf(*m_widget).size()));
    else
        m_widget->move(x, y);
}

void ControlWidgetPeer::Resize(int width, int height) {
    if (Zoom* zoom = ZoomOf(m_widget); zoom != nullptr)
        zoom->Place(*m_widget, QRect(zoom->PlaceOf(*m_widget).topLeft(), QSize(width, height)));
    else
        m_widget->resize(width, height);
}

ButtonPeer::ButtonPeer(PushButton* button)
    : ControlWidgetPeer(button) {}

void ButtonPeer::SetText(const CString& text) {
    static_cast<QAbstractButton*>(Widget())->setText(ToQString(text.GetString()));
}

CString ButtonPeer::Text() const {
    return FromQString(static_cast<QAbstractButton*>(Widget())->text());
}

StaticPeer::StaticPeer(QLabel* label)
    : ControlWidgetPeer(label) {}

void StaticPeer::SetText(const CString& text) {
    static_cast<QLabel*>(Widget())->setText(ToQString(text.GetString()));
}

CString StaticPeer::Text() const {
    return FromQString(static_cast<QLabel*>(Widget())->text());
}

EditPeer::EditPeer(EditControl* edit)
    : ControlWidgetPeer(edit) {}

EditControl& EditPeer::Edit() const {
    return *static_cast<EditControl*>(Widget());
}

void EditPeer::SetText(const CString& text) {
    Edit().SetText(text);
}

CString EditPeer::Text() const {
    return Edit().Text();
}

bool EditPeer::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    return Edit().HandleMessage(message, wParam, lParam, result);
}

void EditPeer::SelectAllText() {
    Edit().selectAll();
}

void KeepOnePoolThread() {
    // Qt's raster engine hands a gradient fill of 96 rows or more, and the
    // conversion or smooth scaling of a large image, to the global pool in
    // segments of some 64 rows, a pool thread for each up to one a core:
    // Fusion's scroll bar in the reading started eight. One thread does the
    // segments in turn, with the same pixels. It cannot deadlock: Qt's
    // painting and image code is the only user of the pool in the process,
    // its segments are pixel loops that wait on nothing, and a pool thread
    // that paints or converts does the work itself rather than wait on the
    // pool.
    QThreadPool::globalInstance()->setMaxThreadCount(1);
}

TopLevelWidgetPeer::TopLevelWidgetPeer(WindowWidget* widget, DWORD style)
    : WidgetPeer(widget)
    , m_style(style)
    , m_frame(*widget)
    , m_zoom(*widget, style, [this] { ZoomChanged(); })
    , m_accessible(*widget) {
    KeepOnePoolThread();
    widget->SetPeer(this);
}

TopLevelWidgetPeer::~TopLevelWidgetPeer() {
    ReleaseShownPixels();
    if (m_loop != nullptr)
        m_loop->exit();
    delete m_widget.data();
}

void TopLevelWidgetPeer::SetText(const CString& text) {
    m_widget->setWindowTitle(ToQString(text.GetString()));
}

CString TopLevelWidgetPeer::Text() const {
    return FromQString(m_widget->windowTitle());
}

RECT TopLevelWidgetPeer::ScreenRect() const {
    const QRect frame = m_widget->frameGeometry();
    const QSize client = m_zoom.ClientSize();
    const int width = frame.width() - m_widget->width() + client.width();
    const int height = frame.height() - m_widget->height() + client.height();
    return RECT{frame.left(), frame.top(), frame.left() + width, frame.top() + height};
}

SIZE TopLevelWidgetPeer::ClientSize() const {
    const QSize client = m_zoom.ClientSize();
    return SIZE{client.width(), client.height()};
}

void TopLevelWidgetPeer::Resize(int width, int height) {
    m_zoom.SetClientSize(ClientForOuterSize(m_style, QSize(width, height)));
}

void TopLevelWidgetPeer::FrameChanged() {
    m_frame.Changed();
    m_zoom.Refit();
}

// The widget has its new size already; the picture is drawn anew at the
// new ratio, never scaled from the old one.
void TopLevelWidgetPeer::ZoomChanged() {
    MatchWidget();
    m_frame.Resized();
    if (m_widget != nullptr)
        m_widget->update();
}

namespace {

// The kit draws 0xFFRRGGBB pixels; these formats hold them as they are.
bool HoldsKitPixels(QImage::Format format) {
    return format == QImage::Format_RGB32 || format == QImage::Format_ARGB32 ||
           format == QImage::Format_ARGB32_Premultiplied;
}

PixelView ViewOf(QImage& image) {
    return PixelView{reinterpret_cast<std::uint32_t*>(image.bits()), image.width(), image.height(),
                     static_cast<int>(image.bytesPerLine() / 4), image.devicePixelRatio()};
}

TopLevelWindow& WindowOf(QWidget* widget) {
    return static_cast<WindowWidget*>(widget)->Window();
}

// The image over a buffer's pixels, without copying them.
QImage ImageOf(PixelBuffer& buffer, QImage::Format format) {
    const PixelView view = buffer.View();
    return QImage(reinterpret_cast<const uchar*>(view.bits), view.width, view.height,
                  static_cast<qsizetype>(view.stride) * 4, format);
}

// The image over another's pixels, without copying them.
QImage ImageOver(const QImage& image) {
    return QImage(image.constBits(), image.width(), image.height(), image.bytesPerLine(),
                  image.format());
}

} // namespace

void TopLevelWidgetPeer::MatchWidget() {
    const QSize size = m_widget != nullptr ? m_widget->size().expandedTo(QSize(1, 1)) : QSize(1, 1);
    const qreal ratio = m_widget != nullptr ? m_widget->devicePixelRatioF() : 1.0;
    const qreal scale = ratio * m_zoom.Factor();
    // The image covers the widget's device pixels and the program's client
    // at its own ratio, which may round a pixel wider at a zoom.
    const QSize client = m_zoom.Factor() != 1.0 ? m_zoom.ClientSize() : size;
    const QSize device(
        std::max({1, ToDevice(size.width(), ratio), ToDevice(client.width(), scale)}),
        std::max({1, ToDevice(size.height(), ratio), ToDevice(client.height(), scale)}));
    if (m_surface.size() == device && m_surface.devicePixelRatio() == scale &&
        m_surface.format() == m_format)
        return;
    KeepShownPixels();
    QImage resized(device, m_format);
    resized.setDevicePixelRatio(scale);
    const QColor background =
        m_widget != nullptr ? m_widget->palette().color(QPalette::Window) : QColor(Qt::lightGray);
    resized.fill(background);
    if (!m_surface.isNull() && m_surface.devicePixelRatio() == scale) {
        QPainter painter(&resized);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawImage(0, 0, m_surface);
    } else if (!m_surface.isNull() && m_widget != nullptr) {
        // A new ratio: the picture is drawn anew at it, never enlarged.
        WindowOf(m_widget).PaintRequested();
    }
    m_surface = std::move(resized);
}

QImage& TopLevelWidgetPeer::SurfaceImage() {
    MatchWidget();
    KeepShownPixels();
    return m_surface;
}

void TopLevelWidgetPeer::ClientResized(QSize) {
    // Before anything is drawn there are no pixels to keep: the first use
    // makes the image, by the first paint in the backing store's format,
    // rather than one here that the paint would have to convert.
    if (!m_surface.isNull())
        MatchWidget();
}

double TopLevelWidgetPeer::ClientScale() {
    MatchWidget();
    return m_surface.devicePixelRatio();
}

PixelView TopLevelWidgetPeer::ClientPixels() {
    return ViewOf(SurfaceImage());
}

bool TopLevelWidgetPeer::ShowPixels(PixelBuffer& buffer, const RECT& source, int x, int y) {
    MatchWidget();
    if (m_widget == nullptr || buffer.Scale() != m_surface.devicePixelRatio())
        return false;
    const QRect area =
        QRect(x, y, source.right - source.left, source.bottom - source.top) & m_surface.rect();
    if (area.isEmpty())
        return false;
    if (Surface* other = buffer.ShownBy(); other != nullptr && other != &WindowOf(m_widget))
        other->GiveBackPixels(buffer);
    const QRect shownSource(source.left + (area.left() - x), source.top + (area.top() - y),
                            area.width(), area.height());
    // The next frame of the same bitmap's size in the same place, after one
    // that went to the screen: only where the two differ need show anew.
    std::optional<QRegion> changed;
    if (m_shown != nullptr && m_shown != &buffer && m_shownPresented && area == m_shownArea &&
        shownSource == m_shownSource)
        changed = ChangedFromShown(buffer);
    // What the last bitmap showed and this one leaves uncovered goes into the
    // client image first.
    if (m_shown != nullptr && !area.contains(m_shownArea))
        KeepShownPixels();
    ReleaseShownPixels();
    PixelBuffer::Hold(&buffer);
    buffer.SetShownBy(&WindowOf(m_widget));
    m_shown = &buffer;
    m_shownArea = area;
    m_shownSource = shownSource;
    m_changedFromBefore = std::move(changed);
    return true;
}

std::optional<QRegion> TopLevelWidgetPeer::ChangedFromShown(const PixelBuffer& buffer) const {
    std::vector<RECT> changed;
    if (!buffer.ChangedSince(*m_shown, changed))
        return std::nullopt;
    // Device pixels of the buffer to the widget's coordinates, rounded
    // outwards.
    const qreal scale = m_widget->devicePixelRatioF();
    const QPoint origin = m_shownArea.topLeft() - m_shownSource.topLeft();
    std::vector<QRect> rects;
    rects.reserve(changed.size());
    for (const RECT& rect : changed) {
        const QPoint topLeft(static_cast<int>(std::floor((rect.left + origin.x()) / scale)),
                             static_cast<int>(std::floor((rect.top + origin.y()) / scale)));
        const QPoint end(static_cast<int>(std::ceil((rect.right + origin.x()) / scale)),
                         static_cast<int>(std::ceil((rect.bottom + origin.y()) / scale)));
        rects.emplace_back(topLeft, end - QPoint(1, 1));
    }
    // The rectangles come in rows from the top, each row from the left, and
    // at a whole ratio they stay apart: the region takes them as they are.
    QRegion region;
    if (scale == std::floor(scale)) {
        region.setRects(rects.data(), static_cast<int>(rects.size()));
    } else {
        for (const QRect& rect : rects)
            region += rect;
    }
    return region;
}

QRect TopLevelWidgetPeer::ShownLogical(qreal scale) const {
    return QRect(QPoint(static_cast<int>(std::ceil(m_shownArea.left() / scale)),
                        static_cast<int>(std::ceil(m_shownArea.top() / scale))),
                 QPoint(static_cast<int>(std::floor((m_shownArea.right() + 1) / scale)) - 1,
                        static_cast<int>(std::floor((m_shownArea.bottom() + 1) / scale)) - 1));
}

void TopLevelWidgetPeer::GiveBackPixels(PixelBuffer& buffer) {
    if (m_shown == &buffer)
        KeepShownPixels();
}

void TopLevelWidgetPeer::KeepShownPixels() {
    if (m_shown == nullptr)
        return;
    if (m_shownArea.intersects(m_surface.rect()) &&
        m_shown->Scale() == m_surface.devicePixelRatio()) {
        const QRect area = m_shownArea & m_surface.rect();
        const QPoint origin = m_shownArea.topLeft() - m_shownSource.topLeft();
        m_shown->DrawInto(ViewOf(m_surface), origin.x(), origin.y(),
                          RECT{area.left(), area.top(), area.right() + 1, area.bottom() + 1});
    }
    ReleaseShownPixels();
}

void TopLevelWidgetPeer::ReleaseShownPixels() {
    PixelBuffer::StopShowing(m_shown);
    m_shownPresented = false;
    m_changedFromBefore.reset();
}

void TopLevelWidgetPeer::Paint(QWidget& widget, const QRegion& region) {
    QPainter painter(&widget);
    // The client is opaque: a plain copy, with no blending of its alpha.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    // The image the backing store paints into tells its format.
    QImage* store = nullptr;
    if (QPaintDevice* device = painter.paintEngine()->paintDevice();
        device != nullptr && device->devType() == QInternal::Image) {
        store = static_cast<QImage*>(device);
        if (HoldsKitPixels(store->format()))
            m_format = store->format();
    }
    MatchWidget();
    {
        ScopedValue painting(m_painting, true);
        m_presentedInPaint = QRegion();
        WindowOf(m_widget).DeliverPaint();
    }
    // Widget coordinates to device pixels: the screen's ratio, which is the
    // client image's unless the window is zoomed.
    const qreal scale = widget.devicePixelRatioF();
    // Where the backing store is an image of the client's own format and
    // ratio, the pixels are copied into it row by row, inside the region the
    // paint may touch. Qt would blend rather than copy under a clip of more
    // than one rectangle (a dialog's, around its controls), and blends a large
    // area on pool threads.
    const QTransform transform = painter.deviceTransform();
    if (store != nullptr && (store->format() != m_surface.format() ||
                             transform.type() > QTransform::TxScale || transform.m11() != scale ||
                             transform.m22() != scale || store->devicePixelRatio() != scale))
        store = nullptr;
    const auto toDevice = [scale](const QRect& logical) {
        return QRect(ToDevice(logical.left(), scale), ToDevice(logical.top(), scale),
                     ToDevice(logical.right() + 1, scale) - ToDevice(logical.left(), scale),
                     ToDevice(logical.bottom() + 1, scale) - ToDevice(logical.top(), scale));
    };
    // Device pixels are copied as they are: the painter draws the image at its
    // own ratio, one image pixel to one backing store pixel.
    const auto draw = [&](const QImage& image, const QRect& logical, QPoint imageOrigin) {
        const QRect device = toDevice(logical);
        const QRect from = device.translated(-imageOrigin) & image.rect();
        if (from.isEmpty())
            return;
        if (store != nullptr) {
            const QRect to = from.translated(imageOrigin) & store->rect();
            if (to.isEmpty())
                return;
            const PixelView source{const_cast<std::uint32_t*>(
                                       reinterpret_cast<const std::uint32_t*>(image.constBits())),
                                   image.width(), image.height(),
                                   static_cast<int>(image.bytesPerLine() / 4), scale};
            CopyPixels(ViewOf(*store), to.left(), to.top(), source, to.left() - imageOrigin.x(),
                       to.top() - imageOrigin.y(), to.width(), to.height());
            return;
        }
        painter.drawImage(QPointF((from.left() + imageOrigin.x()) / scale,
                                  (from.top() + imageOrigin.y()) / scale),
                          image, from);
    };
    QRegion fromSurface = region;
    if (m_shown != nullptr) {
        const QRect shownLogical = ShownLogical(scale);
        const QPoint origin = m_shownArea.topLeft() - m_shownSource.topLeft();
        if (store != nullptr) {
            // Straight into the backing store: a bitmap that kept its drawing
            // as a list is drawn there, the frame written once.
            const PixelView to = ViewOf(*store);
            for (const QRect& rect : region& shownLogical) {
                const QRect device = toDevice(rect) & m_shownArea;
                if (!device.isEmpty())
                    m_shown->DrawInto(
                        to, origin.x(), origin.y(),
                        RECT{device.left(), device.top(), device.right() + 1, device.bottom() + 1});
            }
        } else {
            QImage shown = ImageOf(*m_shown, m_surface.format());
            shown.setDevicePixelRatio(scale);
            for (const QRect& rect : region& shownLogical)
                draw(shown, rect, origin);
        }
        fromSurface -= shownLogical;
    }
    if (m_surface.devicePixelRatio() == scale) {
        for (const QRect& rect : fromSurface)
            draw(m_surface, rect, QPoint());
    } else {
        QImage surface = ImageOver(m_surface);
        surface.setDevicePixelRatio(scale);
        for (const QRect& rect : fromSurface)
            draw(surface, rect, QPoint());
    }
    const QRegion left = m_presentedInPaint - region;
    if (!left.isEmpty())
        widget.update(left);
    if (!m_painted) {
        m_painted = true;
        // Once this frame is flushed; the widget takes the call along if it
        // goes first.
        if (m_iconWaiting)
            QMetaObject::invokeMethod(
                m_widget, [this] { SetIcon(m_icon); }, Qt::QueuedConnection);
    }
}

void TopLevelWidgetPeer::Present(int left, int top, int right, int bottom) {
    const QRect rect = m_zoom.Covering(QRect(left, top, right - left, bottom - top));
    QRegion region(rect);
    // A frame shown just before differs from the last only in part; the rest
    // is on the screen already, or is waiting for a paint that shows it.
    if (m_changedFromBefore.has_value()) {
        region =
            (region - ShownLogical(m_widget->devicePixelRatioF())) + (*m_changedFromBefore & rect);
        m_changedFromBefore.reset();
    }
    if (m_shown != nullptr)
        m_shownPresented = true;
    if (m_painting) {
        m_presentedInPaint += region;
        return;
    }
    // repaint, not update: the picture is on the screen when this returns.
    if (!region.isEmpty())
        m_widget->repaint(region);
}

void TopLevelWidgetPeer::PostPaintRequest() {
    // Windows makes WM_PAINT only when the queue holds nothing else.
    QCoreApplication::postEvent(m_widget, new QEvent(WindowWidget::kPaintRequest),
                                Qt::LowEventPriority);
}

COLORREF TopLevelWidgetPeer::BackgroundColour() const {
    const QColor background = m_widget->palette().color(QPalette::Window);
    return RGB(static_cast<BYTE>(background.red()), static_cast<BYTE>(background.green()),
               static_cast<BYTE>(background.blue()));
}

void TopLevelWidgetPeer::SetIcon(HICON icon) {
    m_icon = icon;
    if (!m_painted) {
        m_iconWaiting = true;
        return;
    }
    m_iconWaiting = false;
    m_widget->setWindowIcon(icon != nullptr ? icon->ToQIcon() : QIcon());
}

POINT TopLevelWidgetPeer::ClientOriginOnScreen() const {
    const QPoint corner = m_widget->mapToGlobal(QPoint(0, 0));
    return POINT{corner.x(), corner.y()};
}

void TopLevelWidgetPeer::Center(const TopLevelPeer* owner, Recentre recentre) {
    const auto* ownerPeer = dynamic_cast<const TopLevelWidgetPeer*>(owner);
    m_frame.Center(ownerPeer != nullptr ? ownerPeer->Widget() : nullptr,
                   recentre == Recentre::WhenFramed);
}

void TopLevelWidgetPeer::StartSystemMove() {
    if (QWindow* window = m_widget->windowHandle(); window != nullptr)
        window->startSystemMove();
}

void TopLevelWidgetPeer::StartSystemResize() {
    if (QWindow* window = m_widget->windowHandle(); window != nullptr)
        window->startSystemResize(Qt::BottomEdge | Qt::RightEdge);
}

UINT TopLevelWidgetPeer::RunPopupMenu(const CMenu& menu, int x, int y) {
    QMenu popup;
    popup.setObjectName(QStringLiteral("kit-system-menu"));
    for (const CMenu::Item& item : menu.Items()) {
        if ((item.flags & MF_SEPARATOR) != 0) {
            popup.addSeparator();
            continue;
        }
        QAction* action = popup.addAction(ToQString(item.text.GetString()));
        action->setData(item.id);
        action->setEnabled((item.flags & (MF_GRAYED | MF_DISABLED)) == 0);
    }
    QPointer<QWidget> alive(m_widget);
    QAction* chosen = popup.exec(QPoint(x, y));
    if (alive == nullptr || chosen == nullptr)
        return 0;
    return chosen->data().toUInt();
}

void TopLevelWidgetPeer::RunModalLoop() {
    QEventLoop loop;
    m_loop = &loop;
    const std::weak_ptr<int> alive = m_lifetime;
    loop.exec();
    // The window destroyed inside the loop took the peer along; nothing of
    // it may be touched then.
    if (!alive.expired())
        m_loop = nullptr;
}

void TopLevelWidgetPeer::ExitModalLoop() {
    if (m_loop != nullptr)
        m_loop->exit();
}

int TopLevelWidgetPeer::StartTimer(UINT elapse) {
    return m_widget->startTimer(static_cast<int>(elapse), Qt::PreciseTimer);
}

void TopLevelWidgetPeer::StopTimer(int token) {
    if (m_widget != nullptr)
        m_widget->killTimer(token);
}

QWidget* WidgetOf(const CWnd& window) {
    const WindowPeer* peer = window.Peer();
    if (const auto* control = dynamic_cast<const WidgetPeer<ControlPeer>*>(peer))
        return control->Widget();
    if (const auto* top = dynamic_cast<const WidgetPeer<TopLevelPeer>*>(peer))
        return top->Widget();
    return nullptr;
}

Control* ControlOf(const TopLevelWindow& window, const QWidget* widget) {
    for (; widget != nullptr; widget = widget->parentWidget()) {
        for (const auto& control : window.Controls())
            if (WidgetOf(*control) == widget)
                return control.get();
        if (widget->isWindow())
            break;
    }
    return nullptr;
}

QImage& SurfaceImageOf(TopLevelWindow& window) {
    static QImage none;
    auto* peer = dynamic_cast<TopLevelWidgetPeer*>(window.TopPeer());
    return peer != nullptr ? peer->SurfaceImage() : none;
}

} // namespace kit::qt
