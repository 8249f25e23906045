#pragma once

// The "Interpretation" dialog: the reading of a cast in a wrapped,
// scrollable text box, with OK and Cancel beside it.

#include "kit/base/cstring.h"
#include "kit/win/dialog.h"

class CExtInter : public CDialog {
public:
    enum { IDD = 129 };
    static constexpr int kTextControl = 1001;
    // Longer texts are shown, but OK refuses them.
    static constexpr int kMaxTextLength = 60000;

    explicit CExtInter(CWnd* pParent = nullptr);
    ~CExtInter() override;

    CString m_strText;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;

    DECLARE_MESSAGE_MAP()
};
