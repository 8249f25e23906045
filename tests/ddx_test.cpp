/*
 * Runs a modal dialog from an in-memory resource table and checks how its text moves between a
 * member and an edit control. A test sets the members of the fixture's dialog, queues a callback
 * and calls DoModal; the callback then plays the user inside the running dialog and has to get it
 * closed. Message boxes go to a hook that records them. What the callback saw is kept in locals
 * and checked after DoModal returns, together with the member.
 */
#include "kit/qt/edit_control.h"
#include "kit/qt/peers.h"
#include "kit/testing/testing.h"
#include "kit/win/ddx.h"
#include "kit/win/resources.h"
#include "tests/support.h"

#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

constexpr UINT kDialogId = 900;
constexpr int kTextId = 1001;
// No item of kItems has this id, so a lookup in the dialog finds nothing.
constexpr int kMissingId = 4242;

// The edit has no ES_WANTRETURN, so a plain Enter in it reaches the dialog and presses the default
// button, OK.
constexpr kit::DialogItem kItems[] = {
    {.kind = kit::ControlClass::Button,
     .id = IDOK,
     .text = "OK",
     .style = BS_DEFPUSHBUTTON | WS_CHILD | WS_VISIBLE | WS_TABSTOP,
     .x = 100,
     .y = 5,
     .cx = 32,
     .cy = 12},
    {.kind = kit::ControlClass::Edit,
     .id = kTextId,
     .style = ES_MULTILINE | WS_CHILD | WS_VISIBLE | WS_BORDER | WS_VSCROLL | WS_TABSTOP,
     .cx = 90,
     .cy = 80},
};
constexpr kit::DialogResource kDialogs[] = {
    {.id = kDialogId,
     .style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT,
     .cx = 140,
     .cy = 80,
     .caption = "Exchange",
     .font = {},
     .items = kItems},
};
constexpr kit::ResourceTable kTable{.dialogs = kDialogs, .strings = {}, .icons = {}};

// Limit and control id are members so that a test can change them before DoModal.
class TextDialog : public CDialog {
public:
    TextDialog()
        : CDialog(kDialogId) {}

    CString m_strText;
    int m_nLimit = 5;
    int m_nControl = kTextId;

protected:
    // Runs for loading and for saving. The length check has to follow the transfer directly, since
    // it applies to the control and value just exchanged.
    void DoDataExchange(CDataExchange* pDX) override {
        DDX_Text(pDX, m_nControl, m_strText);
        DDV_MaxChars(pDX, m_strText, m_nLimit);
    }
};

class DataExchangeTest : public testing::Test {
protected:
    void SetUp() override {
        // Answering at once keeps a box from waiting for a user. The hook captures the fixture, so
        // TearDown has to remove it.
        kit::testing::SetMessageBoxHook([this](const kit::testing::MessageBoxCall& call) {
            boxes.push_back(call);
            return IDOK;
        });
    }
    void TearDown() override {
        kit::testing::SetMessageBoxHook(nullptr);
        // An action left over from a failed test would otherwise run in the next test's dialog.
        kit::testing::ClearModalActions();
    }

    static kit::EditControl* Edit(CDialog& dialog) {
        return dynamic_cast<kit::EditControl*>(kit::qt::WidgetOf(*dialog.GetDlgItem(kTextId)));
    }

    static void PressEnterIn(CDialog& dialog) { QTest::keyClick(Edit(dialog), Qt::Key_Return); }

    kit::ResourceModule resources{kTable};
    std::vector<kit::testing::MessageBoxCall> boxes;
    TextDialog dialog;
};

TEST_F(DataExchangeTest, LoadingFillsTheControlAndSetsItsTypingLimit) {
    // Two letters, CR, LF and one letter make 5, exactly the limit.
    dialog.m_strText = "ab\r\nc";
    CString shown;
    int limit = 0;
    kit::testing::OnNextModal([&](CDialog& running) {
        shown = running.GetDlgItem(kTextId)->GetWindowText();
        limit = static_cast<int>(running.GetDlgItem(kTextId)->SendMessage(EM_GETLIMITTEXT));
        running.EndDialog(IDCANCEL);
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_EQ(shown, CString("ab\r\nc"));
    EXPECT_EQ(limit, 5);
    EXPECT_TRUE(boxes.empty());
}

TEST_F(DataExchangeTest, OkSavesWhatTheUserTyped) {
    kit::testing::OnNextModal([](CDialog& running) {
        kit::EditControl* edit = Edit(running);
        edit->setFocus();
        QTest::keyClicks(edit, "ab");
        // Ctrl+Enter breaks the line; "ab" and the break use 4 of the 5 characters.
        QTest::keyClick(edit, Qt::Key_Return, Qt::ControlModifier);
        QTest::keyClicks(edit, "cdef"); // the limit lets "c" in
        PressEnterIn(running);
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(dialog.m_strText, CString("ab\r\nc"));
    EXPECT_TRUE(boxes.empty());
}

TEST_F(DataExchangeTest, OkRefusesALongerTextUntilItIsCut) {
    dialog.m_strText = "abcdef";
    bool stayedOpen = false;
    bool focusOnText = false;
    int selectionStart = -1;
    int selectionEnd = -1;
    kit::testing::OnNextModal([&](CDialog& running) {
        // Focus is only real in the active window.
        if (!QTest::qWaitFor(
                [&] { return QApplication::activeWindow() == kit::qt::WidgetOf(running); }))
            return running.EndDialog(-2);
        // Takes the focus off the text first, so that finding it there later proves the refusal
        // moved it.
        running.GetDlgItem(IDOK)->SetFocus();
        QTest::keyClick(kit::qt::WidgetOf(*running.GetDlgItem(IDOK)), Qt::Key_Space);
        stayedOpen = kit::testing::RunningModals().size() == 1 && running.IsWindowVisible();
        kit::EditControl* edit = Edit(running);
        focusOnText = QApplication::focusWidget() == edit;
        edit->GetSel(selectionStart, selectionEnd);

        // Drops the selection; otherwise Backspace would delete the whole text instead of the "f".
        edit->moveCursor(QTextCursor::End);
        QTest::keyClick(edit, Qt::Key_Backspace);
        PressEnterIn(running);
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_TRUE(stayedOpen);
    EXPECT_TRUE(focusOnText);
    EXPECT_EQ(selectionStart, 0);
    EXPECT_EQ(selectionEnd, 6);
    EXPECT_EQ(dialog.m_strText, CString("abcde"));
    // One box for the whole run: loading six characters raised none, nor did the second OK.
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Please enter no more than 5 characters.");
    EXPECT_EQ(boxes[0].type & MB_ICONMASK, MB_ICONEXCLAMATION);
}

TEST_F(DataExchangeTest, ALineBreakCountsTwoAgainstTheLimit) {
    // 3 letters and a break of 2 make 5, one over; counted as one, the break would fit.
    dialog.m_strText = "abc\r\n";
    dialog.m_nLimit = 4;
    kit::testing::OnNextModal([this](CDialog& running) {
        PressEnterIn(running);
        // Without a box the Enter was accepted, and the dialog is left to end with IDOK, which
        // fails the test.
        if (!boxes.empty())
            running.EndDialog(IDCANCEL);
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Please enter no more than 4 characters.");
}

TEST_F(DataExchangeTest, AMissingControlIsReportedAndExchangesNothing) {
    dialog.m_nControl = kMissingId;
    dialog.m_strText = "kept";
    kit::testing::OnNextModal([](CDialog& running) { running.EndDialog(IDCANCEL); });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    ASSERT_EQ(boxes.size(), 1u);
    // Compared with the exception's own message, so a change of its wording does not break the
    // test.
    EXPECT_EQ(boxes[0].text, CNotSupportedException().GetErrorMessage());
    EXPECT_EQ(dialog.m_strText, CString("kept"));
}

} // namespace
