/*
 * Makes the program's application object reachable through g_app and derives its names from the
 * executable's path. The constructor registers the object and SetModulePath fills in the names
 * later; until then the executable and help file pointers are null. The public pointers refer to
 * the object's own strings, so they last no longer than it does.
 */
#include "kit/win/winapp.h"

#include "kit/win/icon.h"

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
    // The last dot may belong to a folder: in "/opt/a.b/tool" it lies before the name, so the file
    // has no extension.
    const std::size_t dot = path.rfind('.');
    return dot == std::string::npos || dot <= name ? std::string::npos : dot;
}
} // namespace

namespace kit {

// "/opt/x/tool.bin" gives "tool", and "/opt/x/.profile" gives ".profile".
std::string ExecutableName(const std::string& executablePath) {
    const std::size_t name = NameStart(executablePath);
    const std::size_t extension = ExtensionStart(executablePath);
    return executablePath.substr(name, extension == std::string::npos ? std::string::npos
                                                                      : extension - name);
}

std::string HelpFilePath(const std::string& executablePath) {
    const std::size_t extension = ExtensionStart(executablePath);
    // Without an extension the count is npos and substr keeps the whole path, so ".HLP" is simply
    // added.
    return executablePath.substr(0, extension) + ".HLP";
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
    // An object that is no longer the registered one must not clear another's registration.
    if (g_app == this)
        g_app = nullptr;
}

BOOL CWinApp::InitInstance() {
    return TRUE;
}

int CWinApp::ExitInstance() {
    return 0;
}

void CWinApp::SetModulePath(const std::string& executablePath) {
    m_exeName = kit::ExecutableName(executablePath);
    m_helpFilePath = kit::HelpFilePath(executablePath);
    m_pszExeName = m_exeName.c_str();
    m_pszHelpFilePath = m_helpFilePath.c_str();
    // A name given to the constructor takes precedence over the executable's.
    if (!m_namedByProgram) {
        m_appName = m_exeName;
        m_pszAppName = m_appName.c_str();
    }
}

HICON CWinApp::LoadIcon(UINT nIDResource) const {
    return kit::LoadIconResource(nIDResource);
}

CWinApp* AfxGetApp() {
    return g_app;
}

CWnd* AfxGetMainWnd() {
    return g_app != nullptr ? g_app->m_pMainWnd : nullptr;
}
