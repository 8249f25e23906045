#pragma once

// A dialog: a window made from a dialog template, run modally by DoModal.
// Its default handling is the Windows dialog manager's: OK and Cancel end
// it, Escape and the close box come as IDCANCEL, Enter presses the focused
// or the default push button, Tab walks the tab stops in template order.

#include "kit/win/top_window.h"

#include <vector>

class CDialog;

namespace kit {
struct DialogResource;
class TemplateBuilder;

// The dialogs whose modal loops are running, outermost first.
const std::vector<CDialog*>& RunningModalDialogs();
} // namespace kit

// What DoDataExchange works with: the dialog, the direction, and the control
// that the last exchange prepared, which gets the focus when a check fails.
class CDataExchange {
public:
    CDataExchange(CDialog* pDlgWnd, BOOL bSaveAndValidate);

    // The control `nIDC`, remembered for Fail; nullptr when there is none.
    CWnd* PrepareCtrl(int nIDC);
    CWnd* PrepareEditCtrl(int nIDC);
    // Abandons the exchange: focuses the last prepared control (an edit
    // control with its whole text selected) and makes UpdateData return FALSE.
    [[noreturn]] void Fail();

    BOOL m_bSaveAndValidate;
    CDialog* m_pDlgWnd;
    int m_idLastControl = 0;
    bool m_bEditLastControl = false;
};

namespace kit {
// Thrown by CDataExchange::Fail and caught by UpdateData.
struct DataExchangeFailed {};
} // namespace kit

class CDialog : public kit::TopLevelWindow {
public:
    explicit CDialog(UINT nIDTemplate, CWnd* pParentWnd = nullptr);
    ~CDialog() override;

    // Creates the window from the template, runs it until EndDialog and
    // returns EndDialog's value; -1 when the window cannot be created.
    virtual INT_PTR DoModal();
    void EndDialog(int nResult);

    // Saving (TRUE) or loading (FALSE) through DoDataExchange; FALSE when a
    // check failed.
    BOOL UpdateData(BOOL bSaveAndValidate = TRUE);

    // The dialog's first step, once its window and controls exist and before
    // it is shown: loads the data. True puts the focus on the first tab stop.
    virtual BOOL OnInitDialog();

    UINT GetTemplateId() const { return m_nIDTemplate; }
    // The push button that Enter presses when no push button has the focus.
    int GetDefID() const;

protected:
    virtual void OnOK();
    virtual void OnCancel();
    virtual void DoDataExchange(CDataExchange* pDX);

    BOOL OnCmdMsg(UINT nID, int nCode) override;
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    DECLARE_MESSAGE_MAP()

private:
    friend class kit::TemplateBuilder;

    LRESULT HandleInitDialog(WPARAM wParam, LPARAM lParam);
    kit::TopLevelWindow* FindOwner();

    UINT m_nIDTemplate;
    CWnd* m_pParentWnd;
    int m_nModalResult = -1;
    bool m_bEnded = false;
    bool m_inModalLoop = false;
};
