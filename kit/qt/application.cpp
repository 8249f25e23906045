// The application's life over the toolkit: the entry point's work, the
// message loop, and opening the help file.

#include "kit/base/codepage.h"
#include "kit/base/module_path.h"
#include "kit/qt/font_match.h"
#include "kit/qt/translations.h"
#include "kit/win/msgbox.h"
#include "kit/win/winapp.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>
#include <cstdio>
#include <string>

namespace kit {

int RunApplication(int argc, char** argv) {
    // The program's text is Windows-1251 throughout; without the converter
    // nothing it shows would read right, so it says so and stops here rather
    // than in the middle of its work.
    if (const std::string problem = CodePageProblem(); !problem.empty()) {
        std::fprintf(stderr, "%s\n", problem.c_str());
        return 1;
    }
    QApplication application(argc, argv);
    // Started once the toolkit is up: alongside its own start the loader
    // would only slow it.
    const qt::FontConfigLoader fonts;
    QApplication::setQuitOnLastWindowClosed(false);
    // The program's own texts are Russian whatever the locale; Qt's follow
    // the user's, and stay English where Qt has no translation.
    qt::LoadQtTranslations();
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

int CWinApp::Run() {
    QApplication::exec();
    return ExitInstance();
}

void CWinApp::OnHelp() {
    const std::string path = m_pszHelpFilePath != nullptr ? m_pszHelpFilePath : "";
    const QString file = QString::fromStdString(path);
    if (!path.empty() && QFileInfo(file).isFile()) {
        if (!QDesktopServices::openUrl(QUrl::fromLocalFile(file)))
            kit::ShowMessageBox("The help file " + path + " could not be opened.",
                                MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    kit::ShowMessageBox("Help is not available: the help file " +
                            (path.empty() ? std::string("(none)") : path) + " is missing.",
                        MB_OK | MB_ICONEXCLAMATION);
}
