/*
 * Connects window messages to the cast. Clicks on Dice and timer ticks go to m_cast along with
 * this dialog as its CastHost, which gives the cast the means to run the timer and redraw the
 * board. The accessible description is a separate copy of the state, so the handlers that reset
 * the cast or pass on a click call DescribeBoard afterwards.
 */
#include "app/cast_dlg.h"

#include "app/about_dlg.h"
#include "app/board_description.h"
#include "app/resource.h"
#include "core/board_size.h"
#include "core/tables.h"
#include "interp/interpretation_dialog.h"
#include "interp/reading.h"
#include "kit/win/menu.h"
#include "kit/win/paintdc.h"
#include "kit/win/resources.h"
#include "kit/win/winapp.h"
#include "render/board.h"

BEGIN_MESSAGE_MAP(CCastDlg, CDialog)
    ON_WM_SYSCOMMAND()
    ON_WM_PAINT()
    ON_WM_QUERYDRAGICON()
    ON_WM_TIMER()
    ON_BN_CLICKED(IDC_DICE, &CCastDlg::OnDice)
    ON_BN_CLICKED(IDC_TEXT, &CCastDlg::OnText)
END_MESSAGE_MAP()

CCastDlg::CCastDlg(CWnd* pParent)
    : CDialog(IDD_TAVEL_DIALOG, pParent)
    , m_hIcon(AfxGetApp()->LoadIcon(IDR_MAINFRAME)) {}

CCastDlg::~CCastDlg() = default;

BOOL CCastDlg::OnInitDialog() {
    CDialog::OnInitDialog();

    if (CMenu* pSysMenu = GetSystemMenu(FALSE); pSysMenu != nullptr) {
        CString strAboutMenu;
        AfxLoadString(IDS_ABOUTBOX, strAboutMenu);
        // Without a caption neither the separator nor the item is added, so the menu never ends in
        // a bare separator.
        if (!strAboutMenu.IsEmpty()) {
            pSysMenu->AppendMenu(MF_SEPARATOR);
            pSysMenu->AppendMenu(MF_STRING, IDM_ABOUTBOX, strAboutMenu);
        }
    }

    SetIcon(m_hIcon, TRUE);
    SetIcon(m_hIcon, FALSE);

    SetWindowText("Tavel...");
    // SWP_NOZORDER makes the call ignore wndBottom, so just the position and the size in pixels
    // take effect.
    SetWindowPos(&wndBottom, 0, 0, 850, 780, SWP_NOZORDER);

    m_cast.ResetCast();
    DescribeBoard();
    return TRUE;
}

void CCastDlg::OnSysCommand(UINT nID, LPARAM lParam) {
    // The low four bits are masked off before comparing: 0x0013 still matches 0x0010.
    if ((nID & 0xFFF0) == IDM_ABOUTBOX) {
        CAboutDlg dlgAbout;
        dlgAbout.DoModal();
    } else {
        CDialog::OnSysCommand(nID, lParam);
    }
}

void CCastDlg::OnPaint() {
    if (IsIconic()) {
        CPaintDC dc(this);
        SendMessage(WM_ICONERASEBKGND, reinterpret_cast<WPARAM>(dc.GetSafeHdc()), 0);

        const int cxIcon = GetSystemMetrics(SM_CXICON);
        const int cyIcon = GetSystemMetrics(SM_CYICON);
        RECT rect;
        GetClientRect(&rect);
        // Adding 1 rounds an odd gap up: a client width of 101 and a 32-pixel icon give x = 35.
        const int x = (rect.right - rect.left - cxIcon + 1) / 2;
        const int y = (rect.bottom - rect.top - cyIcon + 1) / 2;

        dc.DrawIcon(x, y, m_hIcon);
    } else {
        RedrawBoard(kWithoutDisc);
        CDialog::OnPaint();
    }
}

HCURSOR CCastDlg::OnQueryDragIcon() {
    return static_cast<HCURSOR>(m_hIcon);
}

void CCastDlg::OnTimer(UINT_PTR nIDEvent) {
    // Ticks do not refresh the accessible description, which spares rebuilding it every 20 ms
    // during a spin.
    m_cast.OnTimer(*this);
    CDialog::OnTimer(nIDEvent);
}

void CCastDlg::OnDice() {
    m_cast.OnDice(*this);
    DescribeBoard();
}

void CCastDlg::OnText() {
    CExtInter dlg;
    // Until the last toss is recorded there is no reading to assemble, so the button does nothing.
    if (m_cast.m_nTosses != kTossCount)
        return;
    dlg.m_strText += AssembleReading(g_hexagrams[m_cast.m_nHexagram].nKingWen, m_cast.m_aLineSum);
    // OK clears the cast for a new one; any other result keeps it, and the same reading can be
    // opened again.
    if (dlg.DoModal() == IDOK) {
        m_cast.ResetCast();
        DescribeBoard();
    }
}

void CCastDlg::DescribeBoard() {
    // The meaning is read from disk only for a complete cast, and the sign check keeps a negative
    // index away from g_hexagrams.
    const bool complete = m_cast.m_nTosses == kTossCount && m_cast.m_nHexagram >= 0;
    kit::AccessiblePart board;
    board.id = 1;
    board.rect = RECT{0, 0, g_boardSize.cx, g_boardSize.cy};
    board.name = kBoardName;
    board.description = BoardDescription(
        m_cast, complete ? HexagramMeaning(g_hexagrams[m_cast.m_nHexagram].nKingWen) : CString());
    SetAccessiblePart(board);
}

void CCastDlg::StartSpinTimer() {
    // With no callback given, ticks arrive as WM_TIMER messages, which the message map sends to
    // OnTimer.
    SetTimer(kSpinTimerId, kSpinPeriodMs, nullptr);
}

void CCastDlg::StopSpinTimer() {
    KillTimer(kSpinTimerId);
}

void CCastDlg::RedrawBoard(bool withDisc) {
    render::RedrawBoard(*this, m_cast, withDisc);
}
