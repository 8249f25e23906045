#pragma once

// The About box: the program's icon, name and version, and the maker's notice.

#include "kit/win/dialog.h"

class CAboutDlg : public CDialog {
public:
    explicit CAboutDlg(CWnd* pParent = nullptr);
    ~CAboutDlg() override;

    DECLARE_MESSAGE_MAP()
};
