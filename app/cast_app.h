#pragma once

// The application object: runs the main dialog, and the process ends with it.

#include "kit/win/winapp.h"

class CCastApp : public CWinApp {
public:
    CCastApp() = default;
    ~CCastApp() override;

    // Runs the main dialog from start to end; always false, so that the kit
    // starts no message loop of its own.
    BOOL InitInstance() override;

    DECLARE_MESSAGE_MAP()
};

extern CCastApp theApp;
