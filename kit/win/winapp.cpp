#include "kit/win/winapp.h"

#include "kit/win/icon.h"
#include "kit/base/module_path.h"
#include "kit/win/msgbox.h"
#include "kit/win/wnd.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>
#include <cstdio>

namespace {
CWinApp* g_app = nullptr;

std::size_t NameStart(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? 0 : slash + 1;
}

// Where the extension of the file name begins; npos when it has none. A name
// that only starts with a dot (".profile") has no extension.
std::size_t ExtensionStart(const std::string& path) {
    const std::size_t name = NameStart(path);
    const std::size_t dot = path.rfind('.');
    return dot == std::string::npos || dot <= name ? std::string::npos : dot;
}
} // namespace

namespace kit {

std::string ExecutableName(const std::string& executablePath) {
    const std::size_t name = NameStart(executablePath);
    const std::size_t extension = ExtensionStart(executablePath);
    return executablePath.substr(name, extension == std::string::npos ? std::string::npos
                                                                      : extension - name);
}

std::string HelpFilePath(const std::string& executablePath) {
    const std::size_t extension = ExtensionStart(executablePath);
    return executablePath.substr(0, extension) + ".HLP";
}

int RunApplication(int argc, char** argv) {
    QApplication application(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    CWinApp* app = AfxGetApp();
    if (app == nullptr) {
        std::fputs("The program has no application object.\n", stderr);
        return 1;
    }
    app->SetModulePath(ExecutablePath());
    QApplication::setApplicationName(QString::fromUtf8(app->m_pszExeName));
    // No message loop of the kit's own when InitInstance says there is
    // nothing to run: the main dialog's modal loop was the program's loop.
    if (!app->InitInstance())
        return app->ExitInstance();
    return app->Run();
}

} // namespace kit

CWinApp::CWinApp(LPCSTR lpszAppName) {
    if (lpszAppName != nullptr) {
        m_appName = lpszAppName;
        m_namedByProgram = true;
        m_pszAppName = m_appName.c_str();
    }
    g_app = this;
}

CWinApp::~CWinApp() {
    if (g_app == this)
        g_app = nullptr;
}

BOOL CWinApp::InitInstance() {
    return TRUE;
}

int CWinApp::Run() {
    QApplication::exec();
    return ExitInstance();
}

int CWinApp::ExitInstance() {
    return 0;
}

void CWinApp::SetModulePath(const std::string& executablePath) {
    m_exeName = kit::ExecutableName(executablePath);
    m_helpFilePath = kit::HelpFilePath(executablePath);
    m_pszExeName = m_exeName.c_str();
    m_pszHelpFilePath = m_helpFilePath.c_str();
    if (!m_namedByProgram) {
        m_appName = m_exeName;
        m_pszAppName = m_appName.c_str();
    }
}

HICON CWinApp::LoadIcon(UINT nIDResource) const {
    return kit::LoadIconResource(nIDResource);
}

void CWinApp::OnHelp() {
    const QString path = QString::fromUtf8(m_pszHelpFilePath != nullptr ? m_pszHelpFilePath : "");
    if (!path.isEmpty() && QFileInfo(path).isFile()) {
        if (!QDesktopServices::openUrl(QUrl::fromLocalFile(path)))
            kit::ShowMessageBox(QStringLiteral("The help file %1 could not be opened.").arg(path),
                                MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    kit::ShowMessageBox(QStringLiteral("Help is not available: the help file %1 is missing.")
                            .arg(path.isEmpty() ? QStringLiteral("(none)") : path),
                        MB_OK | MB_ICONEXCLAMATION);
}

CWinApp* AfxGetApp() {
    return g_app;
}

CWnd* AfxGetMainWnd() {
    return g_app != nullptr ? g_app->m_pMainWnd : nullptr;
}
