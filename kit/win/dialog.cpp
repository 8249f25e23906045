#include "kit/win/dialog.h"

#include "kit/base/codepage.h"
#include "kit/qt/edit_control.h"
#include "kit/win/icon.h"
#include "kit/win/resources.h"
#include "kit/win/testing.h"
#include "kit/win/winapp.h"
#include "kit/qt/window_widget.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QTimer>
#include <algorithm>
#include <deque>

namespace {

std::deque<std::function<void(CDialog&)>> g_modalActions;
std::vector<CDialog*> g_runningModals;

QString FromProgramText(const char* text) {
    return QString::fromStdString(kit::Utf8FromCp1251(text != nullptr ? text : ""));
}

// A static without SS_NOPREFIX shows "&x" as an underlined x and "&&" as "&";
// Qt's labels show what they are given, so the marks are taken out here.
QString WithoutPrefixMarks(const QString& text) {
    QString shown;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'&' && i + 1 < text.size())
            ++i;
        shown += text[i];
    }
    return shown;
}

QFont DialogFont(const kit::DialogFont& font) {
    QFont result;
    const QString face = QString::fromLatin1(font.face != nullptr ? font.face : "");
    // The Windows dialog faces become the desktop's sans-serif face with
    // Cyrillic letters.
    static const QStringList windowsFaces = {QStringLiteral("MS Shell Dlg"),
                                             QStringLiteral("MS Shell Dlg 2"),
                                             QStringLiteral("Microsoft Sans Serif"),
                                             QStringLiteral("MS Sans Serif"),
                                             QStringLiteral("Tahoma"),
                                             QString()};
    if (windowsFaces.contains(face, Qt::CaseInsensitive))
        result.setFamilies({QStringLiteral("DejaVu Sans"), QStringLiteral("Sans Serif")});
    else
        result.setFamilies({face, QStringLiteral("DejaVu Sans")});
    result.setStyleHint(QFont::SansSerif);
    // Points at 96 dots per inch, as the base units assume.
    result.setPixelSize(std::max(1, kit::MulDiv(font.pointSize, 96, 72)));
    result.setWeight(font.weight >= 600 ? QFont::Bold : QFont::Normal);
    result.setItalic(font.italic);
    return result;
}

QRect DialogRect(int pointSize, int x, int y, int cx, int cy) {
    return QRect(kit::DialogUnitsToPixelsX(x, pointSize), kit::DialogUnitsToPixelsY(y, pointSize),
                 kit::DialogUnitsToPixelsX(cx, pointSize),
                 kit::DialogUnitsToPixelsY(cy, pointSize));
}

bool IsPushButton(const CWnd& control) {
    return dynamic_cast<kit::PushButton*>(control.GetWidget()) != nullptr;
}

bool CanTakeFocus(const CWnd& control) {
    const QWidget* widget = control.GetWidget();
    return widget != nullptr && !widget->isHidden() && widget->isEnabled() &&
           (control.GetStyle() & WS_TABSTOP) != 0;
}

} // namespace

namespace kit::testing {

void OnNextModal(std::function<void(CDialog&)> action) {
    g_modalActions.push_back(std::move(action));
}

void ClearModalActions() {
    g_modalActions.clear();
}

std::vector<CDialog*> RunningModals() {
    return g_runningModals;
}

} // namespace kit::testing

CDataExchange::CDataExchange(CDialog* pDlgWnd, BOOL bSaveAndValidate)
    : m_bSaveAndValidate(bSaveAndValidate)
    , m_pDlgWnd(pDlgWnd) {}

CWnd* CDataExchange::PrepareCtrl(int nIDC) {
    m_idLastControl = nIDC;
    m_bEditLastControl = false;
    return m_pDlgWnd != nullptr ? m_pDlgWnd->GetDlgItem(nIDC) : nullptr;
}

CWnd* CDataExchange::PrepareEditCtrl(int nIDC) {
    CWnd* control = PrepareCtrl(nIDC);
    m_bEditLastControl = true;
    return control;
}

void CDataExchange::Fail() {
    if (m_bSaveAndValidate && m_pDlgWnd != nullptr) {
        if (CWnd* control = m_pDlgWnd->GetDlgItem(m_idLastControl); control != nullptr) {
            control->SetFocus();
            if (m_bEditLastControl) {
                if (auto* edit = dynamic_cast<QPlainTextEdit*>(control->GetWidget()))
                    edit->selectAll();
                else if (auto* line = dynamic_cast<QLineEdit*>(control->GetWidget()))
                    line->selectAll();
            }
        }
    }
    throw kit::DataExchangeFailed{};
}

BEGIN_MESSAGE_MAP(CDialog, CWnd)
    ON_MESSAGE(WM_INITDIALOG, &CDialog::HandleInitDialog)
    ON_COMMAND(IDOK, &CDialog::OnOK)
    ON_COMMAND(IDCANCEL, &CDialog::OnCancel)
END_MESSAGE_MAP()

CDialog::CDialog(UINT nIDTemplate, CWnd* pParentWnd)
    : m_nIDTemplate(nIDTemplate)
    , m_pParentWnd(pParentWnd) {}

CDialog::~CDialog() {
    // A dialog object that goes away while its loop runs takes its window along.
    if (m_loop != nullptr)
        m_loop->exit();
    DestroyWindow();
}

LRESULT CDialog::HandleInitDialog(WPARAM, LPARAM) {
    return OnInitDialog();
}

BOOL CDialog::OnInitDialog() {
    UpdateData(FALSE);
    return TRUE;
}

void CDialog::DoDataExchange(CDataExchange*) {}

BOOL CDialog::UpdateData(BOOL bSaveAndValidate) {
    CDataExchange exchange(this, bSaveAndValidate);
    try {
        DoDataExchange(&exchange);
    } catch (const kit::DataExchangeFailed&) {
        return FALSE;
    }
    return TRUE;
}

void CDialog::OnOK() {
    if (!UpdateData(TRUE))
        return;
    EndDialog(IDOK);
}

void CDialog::OnCancel() {
    EndDialog(IDCANCEL);
}

void CDialog::EndDialog(int nResult) {
    m_nModalResult = nResult;
    m_bEnded = true;
    if (m_loop != nullptr)
        m_loop->exit();
}

int CDialog::GetDefID() const {
    for (const auto& control : m_controls)
        if (IsPushButton(*control) && (control->GetStyle() & BS_TYPEMASK) == BS_DEFPUSHBUTTON)
            return control->GetDlgCtrlID();
    return IDOK;
}

// Commands that the dialog does not take go on to the application object, as
// ID_HELP does.
BOOL CDialog::OnCmdMsg(UINT nID, int nCode) {
    if (CWnd::OnCmdMsg(nID, nCode))
        return TRUE;
    CWinApp* app = AfxGetApp();
    return nCode == static_cast<int>(BN_CLICKED) && app != nullptr ? app->OnCmdMsg(nID, nCode)
                                                                   : FALSE;
}

LRESULT CDialog::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CLOSE:
        // The dialog manager turns closing into Cancel, control 2 or not.
        SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
        return 0;
    case DM_GETDEFID:
        return static_cast<LRESULT>(MAKEWPARAM(static_cast<WORD>(GetDefID()), 0x534B));
    default:
        return CWnd::DefWindowProc(message, wParam, lParam);
    }
}

CWnd* CDialog::FirstTabStop() const {
    for (const auto& control : m_controls)
        if (CanTakeFocus(*control))
            return control.get();
    return nullptr;
}

void CDialog::NextTabStop(CWnd* from, bool backwards) {
    std::vector<CWnd*> stops;
    for (const auto& control : m_controls)
        if (CanTakeFocus(*control))
            stops.push_back(control.get());
    if (stops.empty())
        return;
    auto at = std::find(stops.begin(), stops.end(), from);
    std::size_t next = 0;
    if (at == stops.end())
        next = backwards ? stops.size() - 1 : 0;
    else if (backwards)
        next = (static_cast<std::size_t>(at - stops.begin()) + stops.size() - 1) % stops.size();
    else
        next = (static_cast<std::size_t>(at - stops.begin()) + 1) % stops.size();
    stops[next]->GetWidget()->setFocus(backwards ? Qt::BacktabFocusReason : Qt::TabFocusReason);
}

CWnd* CDialog::FindOwner() const {
    CWnd* owner = m_pParentWnd != nullptr ? m_pParentWnd : AfxGetMainWnd();
    if (owner == nullptr || owner == this || owner->TopWidget() == nullptr) {
        for (auto modal = g_runningModals.rbegin();
             modal != g_runningModals.rend() && owner == nullptr; ++modal)
            if (*modal != this && (*modal)->TopWidget() != nullptr)
                owner = *modal;
    }
    while (owner != nullptr && owner->TopWidget() == nullptr && owner->GetParent() != nullptr)
        owner = owner->GetParent();
    if (owner == this || owner == nullptr || owner->TopWidget() == nullptr)
        owner = nullptr;
    // An owner disabled by a running modal dialog hands the new dialog on to
    // that dialog, so that modal runs nest.
    if (owner != nullptr && !owner->IsWindowEnabled()) {
        for (auto modal = g_runningModals.rbegin(); modal != g_runningModals.rend(); ++modal) {
            if (*modal != this && (*modal)->TopWidget() != nullptr) {
                owner = *modal;
                break;
            }
        }
    }
    return owner;
}

bool CDialog::CreateFromTemplate(const kit::DialogResource& resource, CWnd* owner) {
    Qt::WindowFlags flags = owner != nullptr ? Qt::Dialog : Qt::Window;
    flags |= Qt::CustomizeWindowHint;
    if ((resource.style & WS_CAPTION) == WS_CAPTION)
        flags |= Qt::WindowTitleHint;
    if ((resource.style & WS_SYSMENU) != 0)
        flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if ((resource.style & WS_MINIMIZEBOX) != 0 && (resource.style & WS_CAPTION) == WS_CAPTION)
        flags |= Qt::WindowMinimizeButtonHint;
    if ((resource.style & WS_MAXIMIZEBOX) != 0 && (resource.style & WS_CAPTION) == WS_CAPTION)
        flags |= Qt::WindowMaximizeButtonHint;

    auto* widget =
        new kit::WindowWidget(*this, owner != nullptr ? owner->GetWidget() : nullptr, flags);
    AttachWidget(widget, resource.style & ~WS_VISIBLE, resource.exStyle);
    m_parent = owner;
    widget->setFont(DialogFont(resource.font));
    widget->setWindowTitle(FromProgramText(resource.caption));

    const int pointSize = resource.font.pointSize;
    const QRect client = DialogRect(pointSize, resource.x, resource.y, resource.cx, resource.cy);
    if ((resource.style & WS_THICKFRAME) != 0)
        widget->resize(client.size());
    else
        widget->setFixedSize(client.size());
    QPoint origin = client.topLeft();
    if (owner != nullptr && (resource.style & DS_ABSALIGN) == 0)
        origin = owner->GetWidget()->mapToGlobal(origin);
    widget->move(origin);

    for (const kit::DialogItem& item : resource.items) {
        QWidget* control = nullptr;
        QRect place = DialogRect(pointSize, item.x, item.y, item.cx, item.cy);
        const QString text = FromProgramText(item.text);
        switch (item.kind) {
        case kit::ControlClass::Button: {
            auto* button = new kit::PushButton(text, widget, *this, item.id);
            button->setDefault((item.style & BS_TYPEMASK) == BS_DEFPUSHBUTTON);
            control = button;
            break;
        }
        case kit::ControlClass::Static: {
            auto* label = new QLabel(widget);
            label->setTextFormat(Qt::PlainText);
            if ((item.style & SS_TYPEMASK) == SS_ICON) {
                // An icon static takes the size of its icon.
                HICON icon = kit::LoadIconResource(item.imageId);
                const int size = GetSystemMetrics(SM_CXICON);
                if (icon != nullptr)
                    label->setPixmap(QPixmap::fromImage(icon->Image(size)));
                place.setSize(QSize(size, size));
            } else {
                label->setText((item.style & SS_NOPREFIX) != 0 ? text : WithoutPrefixMarks(text));
                label->setWordWrap(true);
                label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
            }
            label->setFocusPolicy(Qt::NoFocus);
            control = label;
            break;
        }
        case kit::ControlClass::Edit: {
            auto* edit = new kit::EditControl(item.style, widget);
            edit->SetText(CString(item.text));
            control = edit;
            break;
        }
        }
        control->setGeometry(place);
        if (dynamic_cast<QLabel*>(control) == nullptr)
            control->setFocusPolicy((item.style & WS_TABSTOP) != 0 ? Qt::StrongFocus
                                                                   : Qt::ClickFocus);
        control->setEnabled((item.style & WS_DISABLED) == 0);
        control->setVisible((item.style & WS_VISIBLE) != 0);
        AddControl(control, item.id, item.style);
    }

    const QPoint placed = widget->pos();
    CWnd* first = FirstTabStop();
    if (SendMessage(WM_INITDIALOG, reinterpret_cast<WPARAM>(first), 0) != 0 &&
        TopWidget() != nullptr) {
        if (CWnd* focus = FirstTabStop(); focus != nullptr)
            focus->GetWidget()->setFocus(Qt::TabFocusReason);
    }
    if (TopWidget() == nullptr)
        return false;

    // A dialog that is hidden at first and sits at 0, 0 is centred over its
    // owner, unless its initial step has moved or shown it.
    const bool hiddenAtOrigin =
        (resource.style & WS_VISIBLE) == 0 && resource.x == 0 && resource.y == 0;
    if ((resource.style & DS_CENTER) != 0 ||
        (hiddenAtOrigin && !widget->isVisible() && widget->pos() == placed)) {
        CenterWindow(owner);
        m_centredByKit = true;
    }
    return true;
}

INT_PTR CDialog::DoModal() {
    const kit::DialogResource* resource = kit::FindDialogResource(m_nIDTemplate);
    if (resource == nullptr || TopWidget() != nullptr)
        return -1;

    CWnd* owner = FindOwner();
    const bool disableOwner = owner != nullptr && owner->IsWindowEnabled();
    if (disableOwner)
        owner->EnableWindow(FALSE);

    m_nModalResult = -1;
    m_bEnded = false;
    g_runningModals.push_back(this);
    if (CreateFromTemplate(*resource, owner) && !m_bEnded) {
        QWidget* widget = TopWidget();
        widget->show();
        widget->raise();
        widget->activateWindow();
        if (!g_modalActions.empty()) {
            auto action = std::move(g_modalActions.front());
            g_modalActions.pop_front();
            QTimer::singleShot(0, widget, [this, action = std::move(action)] {
                // Lets the window system's answer to the show (activation,
                // the first expose) arrive before the test acts.
                QCoreApplication::processEvents();
                action(*this);
            });
        }
        QEventLoop loop;
        m_loop = &loop;
        if (!m_bEnded)
            loop.exec();
        m_loop = nullptr;
    }
    g_runningModals.erase(std::remove(g_runningModals.begin(), g_runningModals.end(), this),
                          g_runningModals.end());

    // Windows enables the owner before the dialog goes, so that the owner is
    // activated in its place.
    if (disableOwner)
        owner->EnableWindow(TRUE);
    if (TopWidget() != nullptr) {
        RECT covered{};
        GetWindowRect(&covered);
        const bool wasVisible = TopWidget()->isVisible();
        TopWidget()->hide();
        if (owner != nullptr && owner->TopWidget() != nullptr) {
            owner->TopWidget()->activateWindow();
            RECT below{};
            owner->GetWindowRect(&below);
            // A compositing desktop would not ask the owner to paint what the
            // dialog uncovered; Windows does, so the kit asks.
            const bool overlap = covered.left < below.right && below.left < covered.right &&
                                 covered.top < below.bottom && below.top < covered.bottom;
            if (wasVisible && overlap)
                owner->Invalidate();
        }
        DestroyWindow();
    }
    return m_nModalResult;
}
