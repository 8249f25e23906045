#include "kit/qt/peers.h"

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
#include <QPainter>
#include <QWindow>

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
    QRect frame = m_widget->frameGeometry();
    frame.moveTopLeft(m_widget->mapToGlobal(QPoint(0, 0)));
    return RECT{frame.left(), frame.top(), frame.left() + frame.width(),
                frame.top() + frame.height()};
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

TopLevelWidgetPeer::TopLevelWidgetPeer(WindowWidget* widget, DWORD style)
    : WidgetPeer(widget)
    , m_frame(*widget, style)
    , m_accessible(*widget) {
    widget->SetPeer(this);
}

TopLevelWidgetPeer::~TopLevelWidgetPeer() {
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
    return RECT{frame.left(), frame.top(), frame.left() + frame.width(),
                frame.top() + frame.height()};
}

QImage& TopLevelWidgetPeer::SurfaceImage() {
    const QSize size = m_widget != nullptr ? m_widget->size().expandedTo(QSize(1, 1)) : QSize(1, 1);
    if (m_surface.size() != size)
        ClientResized(size);
    return m_surface;
}

void TopLevelWidgetPeer::ClientResized(QSize size) {
    if (m_surface.size() == size)
        return;
    QImage resized(size, QImage::Format_RGB32);
    const QColor background =
        m_widget != nullptr ? m_widget->palette().color(QPalette::Window) : QColor(Qt::lightGray);
    resized.fill(background);
    if (!m_surface.isNull()) {
        QPainter painter(&resized);
        painter.drawImage(0, 0, m_surface);
    }
    m_surface = std::move(resized);
}

PixelView TopLevelWidgetPeer::ClientPixels() {
    QImage& image = SurfaceImage();
    const QImage::Format format = image.format();
    if (format != QImage::Format_RGB32 && format != QImage::Format_ARGB32 &&
        format != QImage::Format_ARGB32_Premultiplied)
        image.convertTo(QImage::Format_RGB32);
    return PixelView{reinterpret_cast<std::uint32_t*>(image.bits()), image.width(), image.height(),
                     static_cast<int>(image.bytesPerLine() / 4)};
}

void TopLevelWidgetPeer::Present(int left, int top, int right, int bottom) {
    // repaint, not update: the picture is on the screen when this returns.
    m_widget->repaint(QRect(left, top, right - left, bottom - top));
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
