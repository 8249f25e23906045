#include "interp/interpretation_dialog.h"

#include "kit/win/ddx.h"

BEGIN_MESSAGE_MAP(CExtInter, CDialog)
END_MESSAGE_MAP()

CExtInter::CExtInter(CWnd* pParent)
    : CDialog(IDD, pParent) {}

CExtInter::~CExtInter() = default;

void CExtInter::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, kTextControl, m_strText);
    DDV_MaxChars(pDX, m_strText, kMaxTextLength);
}
