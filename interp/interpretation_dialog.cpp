#include "interp/interpretation_dialog.h"

#include "kit/win/ddx.h"

BEGIN_MESSAGE_MAP(CExtInter, CDialog)
END_MESSAGE_MAP()

CExtInter::CExtInter(CWnd* pParent)
    : CDialog(IDD, pParent) {}

CExtInter::~CExtInter() = default;

BOOL CExtInter::OnInitDialog() {
    const BOOL focusFirst = CDialog::OnInitDialog();
    // The text box has no caption for a screen reader to name it by.
    if (CWnd* text = GetDlgItem(kTextControl); text != nullptr)
        text->SetAccessibleName("Reading of the cast");
    return focusFirst;
}

void CExtInter::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, kTextControl, m_strText);
    DDV_MaxChars(pDX, m_strText, kMaxTextLength);
}
