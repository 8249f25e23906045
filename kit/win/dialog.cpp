#include "kit/win/dialog.h"

#include "kit/base/scoped_value.h"
#include "kit/win/dialog_manager.h"
#include "kit/win/peer.h"
#include "kit/win/resources.h"
#include "kit/win/scoped_disable.h"
#include "kit/win/seams.h"
#include "kit/win/template_builder.h"
#include "kit/win/winapp.h"

#include <algorithm>

namespace {

std::vector<CDialog*> g_runningModals;

// A dialog on the stack of running modal loops for as long as it lives.
class RunningModal {
public:
    explicit RunningModal(CDialog& dialog)
        : m_dialog(dialog) {
        g_runningModals.push_back(&dialog);
    }
    ~RunningModal() {
        g_runningModals.erase(
            std::remove(g_runningModals.begin(), g_runningModals.end(), &m_dialog),
            g_runningModals.end());
    }
    RunningModal(const RunningModal&) = delete;
    RunningModal& operator=(const RunningModal&) = delete;

private:
    CDialog& m_dialog;
};

// The innermost running modal dialog other than `except` that has a window.
kit::TopLevelWindow* InnermostModal(const CDialog* except) {
    for (auto modal = g_runningModals.rbegin(); modal != g_runningModals.rend(); ++modal)
        if (*modal != except && (*modal)->HasWindow())
            return *modal;
    return nullptr;
}

} // namespace

namespace kit {

const std::vector<CDialog*>& RunningModalDialogs() {
    return g_runningModals;
}

} // namespace kit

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
        if (kit::Control* control = m_pDlgWnd->GetDlgItem(m_idLastControl); control != nullptr) {
            control->SetFocus();
            if (m_bEditLastControl)
                control->Widget().SelectAllText();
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
    if (m_inModalLoop && TopPeer() != nullptr)
        TopPeer()->ExitModalLoop();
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
    if (m_inModalLoop && TopPeer() != nullptr)
        TopPeer()->ExitModalLoop();
}

int CDialog::GetDefID() const {
    for (const auto& control : Controls())
        if (control->Widget().IsPushButton() &&
            (control->GetStyle() & BS_TYPEMASK) == BS_DEFPUSHBUTTON)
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
        return TopLevelWindow::DefWindowProc(message, wParam, lParam);
    }
}

kit::TopLevelWindow* CDialog::FindOwner() {
    CWnd* candidate = m_pParentWnd != nullptr ? m_pParentWnd : AfxGetMainWnd();
    if (candidate == nullptr)
        candidate = InnermostModal(this);
    kit::TopLevelWindow* owner = candidate != nullptr ? candidate->GetTopLevel() : nullptr;
    if (owner == this || owner == nullptr || !owner->HasWindow())
        return nullptr;
    // An owner disabled by a running modal dialog hands the new dialog on to
    // that dialog, so that modal runs nest.
    if (!owner->IsWindowEnabled())
        if (kit::TopLevelWindow* modal = InnermostModal(this); modal != nullptr)
            owner = modal;
    return owner;
}

INT_PTR CDialog::DoModal() {
    const kit::DialogResource* resource = kit::FindDialogResource(m_nIDTemplate);
    if (resource == nullptr || HasWindow())
        return -1;
    // What an earlier window left when its owner's widget took it along.
    if (TopPeer() != nullptr)
        DestroyWindow();

    kit::TopLevelWindow* owner = FindOwner();
    m_nModalResult = -1;
    m_bEnded = false;
    {
        // Windows enables the owner before the dialog goes, so that the owner
        // is activated in its place: the guard goes before the window does.
        kit::ScopedDisable disabled(owner);
        RunningModal running(*this);
        if (kit::TemplateBuilder::Build(*this, *resource, owner) && !m_bEnded) {
            TopPeer()->Show(SW_SHOW);
            TopPeer()->Stack(true);
            TopPeer()->Activate();
            if (kit::ModalObserver* observer = kit::CurrentModalObserver(); observer != nullptr)
                observer->ModalStarted(*this);
            if (!m_bEnded && TopPeer() != nullptr) {
                kit::ScopedValue inLoop(m_inModalLoop, true);
                TopPeer()->RunModalLoop();
            }
        }
    }

    if (HasWindow()) {
        RECT covered{};
        GetWindowRect(&covered);
        const bool wasVisible = IsWindowVisible() != FALSE;
        ShowWindow(SW_HIDE);
        if (owner != nullptr && owner->HasWindow()) {
            owner->TopPeer()->Activate();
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
