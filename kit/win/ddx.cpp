/*
 * Moves text between edit controls and members while CDialog::UpdateData runs. DDV_MaxChars acts
 * on the control that the exchange recorded last, so it belongs right after its DDX_Text.
 */
#include "kit/win/ddx.h"

#include "kit/win/edit.h"
#include "kit/win/msgbox.h"

void DDX_Text(CDataExchange* pDX, int nIDC, CString& value) {
    CWnd* control = pDX->PrepareEditCtrl(nIDC);
    if (control == nullptr)
        throw CNotSupportedException();
    if (pDX->m_bSaveAndValidate)
        value = control->GetWindowText();
    else
        control->SetWindowText(value);
}

void DDV_MaxChars(CDataExchange* pDX, const CString& value, int nChars) {
    if (pDX->m_bSaveAndValidate) {
        if (value.GetLength() > nChars) {
            CString limit;
            limit.Format("%d", nChars);
            CString prompt("Please enter no more than %1 characters.");
            prompt.Replace("%1", limit.View());
            AfxMessageBox(prompt, MB_OK | MB_ICONEXCLAMATION);
            // Throws, which UpdateData turns into FALSE; the member already holds the long text by
            // then.
            pDX->Fail();
        }
        return;
    }
    if (pDX->m_idLastControl == 0 || !pDX->m_bEditLastControl)
        return;
    if (CWnd* control = pDX->m_pDlgWnd->GetDlgItem(pDX->m_idLastControl); control != nullptr)
        control->SendMessage(EM_LIMITTEXT, static_cast<WPARAM>(nChars), 0);
}
