#pragma once

// The main window: the board, with "Exit", "Dice" and "Text...". It holds the
// one cast for its whole life and is the window that the cast's timer ticks
// and redraws go to.

#include "core/cast.h"
#include "kit/win/dialog.h"

class CCastDlg : public CDialog, public CastHost {
public:
    explicit CCastDlg(CWnd* pParent = nullptr);
    ~CCastDlg() override;

    // CastHost: timer 1 every 20 ms, and the board drawn on this window.
    void StartSpinTimer() override;
    void StopSpinTimer() override;
    void RedrawBoard(bool withDisc) override;

    const CastState& GetCast() const { return m_cast; }

protected:
    BOOL OnInitDialog() override;
    void OnSysCommand(UINT nID, LPARAM lParam);
    void OnPaint();
    HCURSOR OnQueryDragIcon();
    void OnTimer(UINT_PTR nIDEvent);
    void OnDice();
    void OnText();
    // Tells assistive technology what the board shows now.
    void DescribeBoard();

    DECLARE_MESSAGE_MAP()

    CastState m_cast;
    HICON m_hIcon;
};
