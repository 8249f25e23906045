/*
 * Gathers text, caption, button type and owner into one request for the current presenter and
 * returns its answer unchanged. AfxMessageBox first converts its text to UTF-8, taking null as
 * empty, and ignores the help id.
 */
#include "kit/win/msgbox.h"

#include "kit/base/codepage.h"
#include "kit/win/dialog.h"
#include "kit/win/seams.h"
#include "kit/win/winapp.h"

namespace {

// The window the box belongs to: the innermost running modal dialog, else the
// main window.
CWnd* OwnerWindow() {
    // The list runs outermost first, so it is walked in reverse; a dialog whose window does not
    // exist is passed over.
    const std::vector<CDialog*>& modals = kit::RunningModalDialogs();
    for (auto dialog = modals.rbegin(); dialog != modals.rend(); ++dialog)
        if ((*dialog)->HasWindow())
            return *dialog;
    CWnd* main = AfxGetMainWnd();
    return main != nullptr && main->HasWindow() ? main : nullptr;
}

std::string Caption() {
    const CWinApp* app = AfxGetApp();
    return app != nullptr && app->m_pszAppName != nullptr ? app->m_pszAppName : "";
}

} // namespace

namespace kit {

int ShowMessageBox(std::string_view utf8Text, UINT type) {
    return CurrentMessageBoxPresenter().Present(
        MessageBoxRequest{std::string(utf8Text), Caption(), type, OwnerWindow()});
}

} // namespace kit

int AfxMessageBox(LPCSTR lpszText, UINT nType, UINT) {
    return kit::ShowMessageBox(kit::Utf8FromCp1251(lpszText != nullptr ? lpszText : ""), nType);
}
