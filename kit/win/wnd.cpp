#include "kit/win/wnd.h"

#include "kit/base/codepage.h"
#include "kit/qt/edit_control.h"
#include "kit/draw/exceptions.h"
#include "kit/draw/gdi.h"
#include "kit/win/icon.h"
#include "kit/win/menu.h"
#include "kit/win/msgbox.h"
#include "kit/win/testing.h"
#include "kit/win/winapp.h"
#include "kit/qt/window_widget.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QIcon>
#include <QLabel>
#include <QMenu>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>
#include <QWindow>

namespace {

// WM_PAINT handlers running now, in any window: a resource exception raised
// inside one is abandoned without a message box, so that a failing paint
// cannot bring up a box whose closing asks for the same paint again.
int g_paintDepth = 0;
// A report of a failed handler is on the screen; while it is, further
// failures (the next timer tick's, say) are abandoned without another box.
bool g_reportingFailure = false;
bool g_manualTimers = false;

QString FromProgramText(const CString& text) {
    return QString::fromStdString(kit::Utf8FromCp1251(text.View()));
}

void ReportFailedHandler(const CException& exception) {
    if (g_paintDepth > 0 || g_reportingFailure)
        return;
    g_reportingFailure = true;
    kit::ShowMessageBox(QString::fromLatin1(exception.GetErrorMessage()),
                        MB_OK | MB_ICONEXCLAMATION);
    g_reportingFailure = false;
}

// The system menu's standard items, in Windows' order.
struct StandardItem {
    UINT id;
    const char* text;
};
constexpr StandardItem kStandardItems[] = {
    {SC_RESTORE, "&Restore"},     {SC_MOVE, "&Move"},         {SC_SIZE, "&Size"},
    {SC_MINIMIZE, "Mi&nimize"},   {SC_MAXIMIZE, "Ma&ximize"}, {0, nullptr},
    {SC_CLOSE, "&Close\tAlt+F4"},
};

} // namespace

const CWnd CWnd::wndTop;
const CWnd CWnd::wndBottom;

namespace kit::testing {
void SetManualTimers(bool manual) {
    g_manualTimers = manual;
}
} // namespace kit::testing

CWnd::CWnd() = default;

CWnd::~CWnd() {
    if (m_topWidget != nullptr)
        DestroyWindow();
}

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    const CurrentMessage saved = m_current;
    m_current = {message, wParam, lParam};
    const bool paint = message == WM_PAINT;
    g_paintDepth += paint ? 1 : 0;
    LRESULT result = 0;
    try {
        result = WindowProc(message, wParam, lParam);
    } catch (const CException& exception) {
        ReportFailedHandler(exception);
    }
    g_paintDepth -= paint ? 1 : 0;
    m_current = saved;
    return result;
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_COMMAND)
        return OnCommand(wParam, lParam) ? 0 : DefWindowProc(message, wParam, lParam);
    LRESULT result = 0;
    if (DispatchFromMap(message, wParam, lParam, result))
        return result;
    return DefWindowProc(message, wParam, lParam);
}

BOOL CWnd::OnCommand(WPARAM wParam, LPARAM) {
    return OnCmdMsg(LOWORD(wParam), HIWORD(wParam));
}

LRESULT CWnd::Default() {
    return DefWindowProc(m_current.message, m_current.wParam, m_current.lParam);
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (auto* edit = dynamic_cast<kit::EditControl*>(m_widget.data());
        edit != nullptr && m_topWidget == nullptr) {
        if (LRESULT result = 0; edit->HandleMessage(message, wParam, lParam, result))
            return result;
    }
    switch (message) {
    case WM_PAINT:
        BeginPaint();
        EndPaint();
        return 0;
    case WM_CLOSE:
        DestroyWindow();
        return 0;
    case WM_SYSCOMMAND:
        switch (static_cast<UINT>(wParam) & 0xFFF0) {
        case SC_CLOSE:
            SendMessage(WM_CLOSE);
            break;
        case SC_MOVE:
            if (m_topWidget != nullptr && m_topWidget->windowHandle() != nullptr)
                m_topWidget->windowHandle()->startSystemMove();
            break;
        case SC_SIZE:
            if (m_topWidget != nullptr && m_topWidget->windowHandle() != nullptr &&
                (m_style & WS_THICKFRAME) != 0)
                m_topWidget->windowHandle()->startSystemResize(Qt::BottomEdge | Qt::RightEdge);
            break;
        case SC_MINIMIZE:
            ShowWindow(SW_MINIMIZE);
            break;
        case SC_MAXIMIZE:
            ShowWindow(SW_SHOWMAXIMIZED);
            break;
        case SC_RESTORE:
            ShowWindow(SW_RESTORE);
            break;
        case SC_KEYMENU:
            if (lParam == ' ' && m_topWidget != nullptr) {
                const QPoint corner = m_topWidget->mapToGlobal(QPoint(0, 0));
                ShowSystemMenu(corner.x(), corner.y());
            }
            break;
        default:
            break;
        }
        return 0;
    case WM_SETICON: {
        HICON icon = reinterpret_cast<HICON>(lParam);
        HICON& slot = wParam == ICON_BIG ? m_bigIcon : m_smallIcon;
        HICON previous = slot;
        slot = icon;
        if (m_topWidget != nullptr) {
            HICON shown = m_bigIcon != nullptr ? m_bigIcon : m_smallIcon;
            m_topWidget->setWindowIcon(shown != nullptr ? shown->ToQIcon() : QIcon());
        }
        return reinterpret_cast<LRESULT>(previous);
    }
    case WM_QUERYDRAGICON:
        return reinterpret_cast<LRESULT>(m_bigIcon);
    case WM_ICONERASEBKGND:
    case WM_ERASEBKGND:
        if (m_topWidget != nullptr) {
            const QColor background = m_topWidget->palette().color(QPalette::Window);
            RECT client{};
            GetClientRect(&client);
            if (auto* dc = reinterpret_cast<CDC*>(wParam); dc != nullptr) {
                dc->FillSolidRect(&client, RGB(static_cast<BYTE>(background.red()),
                                               static_cast<BYTE>(background.green()),
                                               static_cast<BYTE>(background.blue())));
            } else {
                QPainter painter(&SurfaceImage());
                painter.fillRect(m_surface.rect(), background);
            }
        }
        return 1;
    case WM_TIMER:
    default:
        return 0;
    }
}

void CWnd::OnPaint() {
    Default();
}

void CWnd::OnClose() {
    Default();
}

void CWnd::OnTimer(UINT_PTR) {
    Default();
}

void CWnd::OnSysCommand(UINT, LPARAM) {
    Default();
}

void CWnd::AttachWidget(kit::WindowWidget* widget, DWORD style, DWORD exStyle) {
    kit::DialogManager::Install();
    m_topWidget = widget;
    m_widget = widget;
    m_style = style;
    m_exStyle = exStyle;
    m_enabled = (style & WS_DISABLED) == 0;
    ResetSystemMenu();
}

CWnd& CWnd::AddControl(QWidget* widget, int id, DWORD style) {
    auto control = std::make_unique<CWnd>();
    control->m_widget = widget;
    control->m_parent = this;
    control->m_controlId = id;
    control->m_style = style;
    control->m_enabled = (style & WS_DISABLED) == 0;
    m_controls.push_back(std::move(control));
    return *m_controls.back();
}

QWidget* CWnd::GetWidget() const {
    return m_widget.data();
}

BOOL CWnd::DestroyWindow() {
    if (m_widget == nullptr)
        return FALSE;
    if (m_topWidget == nullptr)
        return FALSE; // controls go with their dialog
    for (const auto& [id, qtTimer] : m_timers)
        if (qtTimer != 0)
            m_topWidget->killTimer(qtTimer);
    m_timers.clear();
    if (CWinApp* app = AfxGetApp(); app != nullptr && app->m_pMainWnd == this)
        app->m_pMainWnd = nullptr;
    m_controls.clear();
    kit::WindowWidget* widget = m_topWidget;
    m_topWidget = nullptr;
    m_widget = nullptr;
    delete widget;
    m_surface = QImage();
    m_updatePending = false;
    m_paintPosted = false;
    m_outerSize.reset();
    m_knownFrame = QMargins();
    m_centredByKit = false;
    return TRUE;
}

BOOL CWnd::ShowWindow(int nCmdShow) {
    if (m_widget == nullptr)
        return FALSE;
    const BOOL wasVisible = m_widget->isVisible() ? TRUE : FALSE;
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
    return wasVisible;
}

BOOL CWnd::IsWindowVisible() const {
    return m_widget != nullptr && m_widget->isVisible() ? TRUE : FALSE;
}

BOOL CWnd::EnableWindow(BOOL bEnable) {
    const BOOL wasDisabled = m_enabled ? FALSE : TRUE;
    m_enabled = bEnable != FALSE;
    // Controls grey out as Windows' do; a top-level window keeps its looks
    // and only stops taking input (see DialogManager).
    if (m_widget != nullptr && m_topWidget == nullptr)
        m_widget->setEnabled(m_enabled);
    return wasDisabled;
}

BOOL CWnd::IsWindowEnabled() const {
    return m_enabled ? TRUE : FALSE;
}

BOOL CWnd::IsIconic() const {
    return m_widget != nullptr && m_widget->isMinimized() ? TRUE : FALSE;
}

void CWnd::SetWindowText(LPCSTR lpszString) {
    if (m_widget == nullptr)
        return;
    const QString text = FromProgramText(CString(lpszString));
    if (m_topWidget != nullptr)
        m_widget->setWindowTitle(text);
    else if (auto* edit = dynamic_cast<kit::EditControl*>(m_widget.data()))
        edit->SetText(CString(lpszString));
    else if (auto* button = dynamic_cast<QAbstractButton*>(m_widget.data()))
        button->setText(text);
    else if (auto* label = dynamic_cast<QLabel*>(m_widget.data()))
        label->setText(text);
}

CString CWnd::GetWindowText() const {
    QString text;
    if (m_widget == nullptr)
        return {};
    if (m_topWidget != nullptr)
        text = m_widget->windowTitle();
    else if (auto* edit = dynamic_cast<kit::EditControl*>(m_widget.data()))
        return edit->Text();
    else if (auto* button = dynamic_cast<QAbstractButton*>(m_widget.data()))
        text = button->text();
    else if (auto* label = dynamic_cast<QLabel*>(m_widget.data()))
        text = label->text();
    return CString(kit::Cp1251FromUtf8(text.toStdString()));
}

CWnd* CWnd::GetDlgItem(int nID) const {
    for (const auto& control : m_controls)
        if (control->m_controlId == nID)
            return control.get();
    return nullptr;
}

CWnd* CWnd::FindControl(const QWidget* widget) const {
    for (; widget != nullptr; widget = widget->parentWidget()) {
        for (const auto& control : m_controls)
            if (control->m_widget == widget)
                return control.get();
        if (widget->isWindow())
            break;
    }
    return nullptr;
}

CWnd* CWnd::SetFocus() {
    CWnd* previous = GetFocus();
    if (m_widget != nullptr)
        m_widget->setFocus(Qt::OtherFocusReason);
    return previous;
}

CWnd* CWnd::GetFocus() {
    QWidget* focus = QApplication::focusWidget();
    if (focus == nullptr && QApplication::activeWindow() != nullptr)
        focus = QApplication::activeWindow()->focusWidget();
    kit::WindowWidget* top = kit::KitWindowOf(focus);
    if (top == nullptr)
        return nullptr;
    CWnd& window = top->Window();
    CWnd* control = window.FindControl(focus);
    return control != nullptr ? control : &window;
}

void CWnd::GetWindowRect(RECT* rect) const {
    if (rect == nullptr || m_widget == nullptr)
        return;
    QRect frame = m_widget->frameGeometry();
    if (m_topWidget == nullptr)
        frame.moveTopLeft(m_widget->mapToGlobal(QPoint(0, 0)));
    *rect =
        RECT{frame.left(), frame.top(), frame.left() + frame.width(), frame.top() + frame.height()};
}

void CWnd::GetClientRect(RECT* rect) const {
    if (rect == nullptr)
        return;
    *rect = RECT{};
    if (m_widget != nullptr)
        *rect = RECT{0, 0, m_widget->width(), m_widget->height()};
}

BOOL CWnd::SetWindowPos(const CWnd* pWndInsertAfter, int x, int y, int cx, int cy, UINT nFlags) {
    if (m_widget == nullptr)
        return FALSE;
    if ((nFlags & SWP_NOMOVE) == 0)
        m_widget->move(x, y);
    if ((nFlags & SWP_NOSIZE) == 0) {
        if (m_topWidget != nullptr) {
            m_outerSize = QSize(cx, cy);
            ApplyOuterSize();
        } else {
            m_widget->resize(cx, cy);
        }
    }
    if ((nFlags & SWP_NOZORDER) == 0) {
        if (pWndInsertAfter == &wndBottom)
            m_widget->lower();
        else if (pWndInsertAfter == &wndTop)
            m_widget->raise();
    }
    if ((nFlags & SWP_SHOWWINDOW) != 0)
        m_widget->show();
    if ((nFlags & SWP_HIDEWINDOW) != 0)
        m_widget->hide();
    return TRUE;
}

// The frame's margins are known only once the window manager has framed the
// window; until then the whole outer size goes to the client, and FrameChanged
// sizes the window again when the margins arrive.
void CWnd::ApplyOuterSize() {
    if (!m_outerSize || m_topWidget == nullptr)
        return;
    const QMargins frame = CurrentFrame();
    const QSize client(std::max(1, m_outerSize->width() - frame.left() - frame.right()),
                       std::max(1, m_outerSize->height() - frame.top() - frame.bottom()));
    if ((m_style & WS_THICKFRAME) != 0) {
        m_topWidget->resize(client);
    } else {
        m_topWidget->setMinimumSize(0, 0);
        m_topWidget->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        m_topWidget->setFixedSize(client);
    }
}

QMargins CWnd::CurrentFrame() const {
    if (m_topWidget == nullptr || !m_topWidget->isVisible())
        return {};
    const QWindow* window = m_topWidget->windowHandle();
    return window != nullptr ? window->frameMargins() : QMargins();
}

// Whatever was sized or centred with the frame unknown is done again now that
// it is known.
void CWnd::FrameChanged() {
    const QMargins frame = CurrentFrame();
    if (frame == m_knownFrame)
        return;
    m_knownFrame = frame;
    ApplyOuterSize();
    if (m_centredByKit)
        CenterWindow(m_parent);
}

void CWnd::CenterWindow(CWnd* pAlternateOwner) {
    if (m_topWidget == nullptr)
        return;
    CWnd* owner = pAlternateOwner != nullptr ? pAlternateOwner : m_parent;
    QRect area;
    if (owner != nullptr && owner->m_widget != nullptr && owner->m_widget->isVisible() &&
        !owner->IsIconic())
        area = owner->m_widget->frameGeometry();
    QScreen* screen =
        m_topWidget->screen() != nullptr ? m_topWidget->screen() : QGuiApplication::primaryScreen();
    const QRect work = screen != nullptr ? screen->availableGeometry() : QRect();
    if (area.isNull())
        area = work;
    QRect frame = m_topWidget->frameGeometry();
    frame.moveCenter(area.center());
    // Windows keeps a centred window on the screen's work area.
    if (!work.isNull()) {
        frame.moveLeft(
            std::max(work.left(), std::min(frame.left(), work.right() + 1 - frame.width())));
        frame.moveTop(
            std::max(work.top(), std::min(frame.top(), work.bottom() + 1 - frame.height())));
    }
    m_topWidget->move(frame.topLeft());
}

void CWnd::Invalidate(BOOL) {
    RequestPaint();
}

void CWnd::InvalidateRect(const RECT*, BOOL) {
    RequestPaint();
}

void CWnd::UpdateWindow() {
    DeliverPaint();
}

void CWnd::RequestPaint() {
    if (m_topWidget == nullptr)
        return;
    m_updatePending = true;
    if (!m_paintPosted) {
        m_paintPosted = true;
        // Windows makes WM_PAINT only when the queue holds nothing else.
        QCoreApplication::postEvent(m_topWidget, new QEvent(kit::WindowWidget::kPaintRequest),
                                    Qt::LowEventPriority);
    }
}

void CWnd::DeliverPaint() {
    if (!m_updatePending || m_topWidget == nullptr || !m_topWidget->isVisible())
        return;
    SendMessage(WM_PAINT);
    // A handler that did not begin a paint would be asked again and again.
    m_updatePending = false;
}

void CWnd::BeginPaint() {
    ++m_paintDepth;
    m_updatePending = false;
}

void CWnd::EndPaint() {
    if (m_paintDepth > 0)
        --m_paintDepth;
}

UINT_PTR CWnd::SetTimer(UINT_PTR nIDEvent, UINT nElapse, void (*)(void*, UINT, UINT_PTR, DWORD)) {
    if (m_topWidget == nullptr || nIDEvent == 0)
        return 0;
    KillTimer(nIDEvent);
    int qtTimer = 0;
    if (!g_manualTimers) {
        qtTimer =
            m_topWidget->startTimer(static_cast<int>(std::max<UINT>(nElapse, 1)), Qt::PreciseTimer);
        if (qtTimer == 0)
            return 0;
    }
    m_timers[nIDEvent] = qtTimer;
    return nIDEvent;
}

BOOL CWnd::KillTimer(UINT_PTR nIDEvent) {
    auto found = m_timers.find(nIDEvent);
    if (found == m_timers.end())
        return FALSE;
    if (found->second != 0 && m_topWidget != nullptr)
        m_topWidget->killTimer(found->second);
    m_timers.erase(found);
    return TRUE;
}

void CWnd::DeliverTimer(int qtTimerId) {
    for (const auto& [id, qtTimer] : m_timers) {
        if (qtTimer == qtTimerId) {
            SendMessage(WM_TIMER, id, 0);
            return;
        }
    }
}

bool CWnd::IsTimerSet(UINT_PTR nIDEvent) const {
    return m_timers.count(nIDEvent) != 0;
}

namespace kit::testing {

bool FireTimer(CWnd& window, UINT_PTR id) {
    if (!window.IsTimerSet(id))
        return false;
    window.SendMessage(WM_TIMER, id, 0);
    return true;
}

} // namespace kit::testing

void CWnd::ResetSystemMenu() {
    m_systemMenu = std::make_unique<CMenu>();
    for (const StandardItem& item : kStandardItems) {
        if (item.text == nullptr)
            m_systemMenu->AppendMenu(MF_SEPARATOR);
        else
            m_systemMenu->AppendMenu(MF_STRING, item.id, item.text);
    }
}

CMenu* CWnd::GetSystemMenu(BOOL bRevert) {
    if (m_topWidget == nullptr || (m_style & WS_SYSMENU) == 0)
        return nullptr;
    if (bRevert) {
        ResetSystemMenu();
        return nullptr;
    }
    return m_systemMenu.get();
}

// The standard items are greyed by the window's style and state each time the
// menu opens, as Windows does.
void CWnd::ShowSystemMenu(int globalX, int globalY) {
    if (m_systemMenu == nullptr || m_topWidget == nullptr || m_systemMenuOpen ||
        (m_style & WS_SYSMENU) == 0)
        return;
    const bool minimised = m_topWidget->isMinimized();
    const bool maximised = m_topWidget->isMaximized();
    const bool sizing = (m_style & WS_THICKFRAME) != 0;
    auto state = [&](UINT id) {
        switch (id) {
        case SC_RESTORE:
            return minimised || maximised;
        case SC_MOVE:
            return !maximised;
        case SC_SIZE:
            return sizing && !minimised && !maximised;
        case SC_MINIMIZE:
            return (m_style & WS_MINIMIZEBOX) != 0 && !minimised;
        case SC_MAXIMIZE:
            return (m_style & WS_MAXIMIZEBOX) != 0 && !maximised;
        default:
            return true;
        }
    };
    for (const StandardItem& item : kStandardItems)
        if (item.text != nullptr)
            m_systemMenu->EnableMenuItem(item.id,
                                         MF_BYCOMMAND | (state(item.id) ? MF_ENABLED : MF_GRAYED));

    QMenu popup;
    popup.setObjectName(QStringLiteral("kit-system-menu"));
    for (const CMenu::Item& item : m_systemMenu->Items()) {
        if ((item.flags & MF_SEPARATOR) != 0) {
            popup.addSeparator();
            continue;
        }
        QAction* action = popup.addAction(FromProgramText(item.text));
        action->setData(item.id);
        action->setEnabled((item.flags & (MF_GRAYED | MF_DISABLED)) == 0);
    }
    m_systemMenuOpen = true;
    QPointer<kit::WindowWidget> alive(m_topWidget);
    QAction* chosen = popup.exec(QPoint(globalX, globalY));
    if (alive == nullptr)
        return;
    m_systemMenuOpen = false;
    if (chosen != nullptr)
        SendMessage(WM_SYSCOMMAND, chosen->data().toUInt(), 0);
}

HICON CWnd::SetIcon(HICON hIcon, BOOL bBigIcon) {
    return reinterpret_cast<HICON>(
        SendMessage(WM_SETICON, bBigIcon ? ICON_BIG : ICON_SMALL, reinterpret_cast<LPARAM>(hIcon)));
}

HICON CWnd::GetIcon(BOOL bBigIcon) const {
    return bBigIcon ? m_bigIcon : m_smallIcon;
}

QImage& CWnd::SurfaceImage() {
    const QSize size = m_widget != nullptr ? m_widget->size().expandedTo(QSize(1, 1)) : QSize(1, 1);
    if (m_surface.size() != size)
        ClientResized(size);
    return m_surface;
}

void CWnd::ClientResized(QSize size) {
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

void CWnd::PresentSurface(int left, int top, int right, int bottom) {
    if (m_topWidget == nullptr || right <= left || bottom <= top)
        return;
    // repaint, not update: the picture is on the screen when this returns.
    m_topWidget->repaint(QRect(left, top, right - left, bottom - top));
}
