#pragma once

// The application object. The program defines exactly one, a static object
// of a class derived from CWinApp; the kit's entry point fills in its names,
// calls InitInstance, and runs a message loop only if that returns true.

#include "kit/win/cmdtarget.h"

#include <string>

class CWnd;

class CWinApp : public CCmdTarget {
public:
    // Without a name the application is named after its executable.
    explicit CWinApp(LPCSTR lpszAppName = nullptr);
    ~CWinApp() override;

    virtual BOOL InitInstance();
    // Runs the message loop, then ExitInstance; only after InitInstance
    // returned true.
    virtual int Run();
    // The exit step; the process's exit status.
    virtual int ExitInstance();

    // Icon `nIDResource` of the program's resources; nullptr when missing.
    HICON LoadIcon(UINT nIDResource) const;

    // The default help handler, for the program's command map: opens the help
    // file with the desktop's handler for it, or says that it is missing.
    void OnHelp();

    // Fills in the names from the executable's full path (the entry point
    // does this before InitInstance).
    void SetModulePath(const std::string& executablePath);

    CWnd* m_pMainWnd = nullptr;
    LPCSTR m_pszAppName = nullptr;
    // The executable's file name without folder or extension.
    LPCSTR m_pszExeName = nullptr;
    // The executable's full path with ".HLP" in place of its extension.
    LPCSTR m_pszHelpFilePath = nullptr;

private:
    std::string m_appName;
    std::string m_exeName;
    std::string m_helpFilePath;
    bool m_namedByProgram = false;
};

CWinApp* AfxGetApp();
CWnd* AfxGetMainWnd();

namespace kit {

// The executable's file name without folder and extension.
std::string ExecutableName(const std::string& executablePath);
// The executable's path with its extension replaced by ".HLP", or with ".HLP"
// added where the file name has none.
std::string HelpFilePath(const std::string& executablePath);

// The entry point's work: makes the Qt application and runs the program's
// application object.
int RunApplication(int argc, char** argv);

} // namespace kit
