/*
 * Starts the main dialog, which lives on InitInstance's stack and runs modally, so m_pMainWnd
 * points to a live window only until that function returns.
 */
#include "app/cast_app.h"

#include "app/cast_dlg.h"

BEGIN_MESSAGE_MAP(CCastApp, CWinApp)
    ON_COMMAND(ID_HELP, &CWinApp::OnHelp)
END_MESSAGE_MAP()

CCastApp theApp;

CCastApp::~CCastApp() = default;

BOOL CCastApp::InitInstance() {
    CWinApp::InitInstance();

    CCastDlg dlg;
    m_pMainWnd = &dlg;
    dlg.DoModal();

    return FALSE;
}
