/*
 * Drives an edit control with real key and clipboard events inside a small parent window and
 * checks that it counts, shows and returns text as a Windows edit control does. Text enters as
 * Windows-1251 or as typed characters, is held with one separator for a line break, and comes out
 * with CR LF, so lengths, limits and selection offsets count a break as two. Keys the control does
 * not take travel on to the parent, which records them. Tables of cases cover text, pasting and
 * selection; single tests cover the rest.
 */
#include "kit/base/codepage.h"
#include "kit/qt/edit_control.h"
#include "kit/qt/translations.h"
#include "kit/win/winmsg.h"
#include "tests/support.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace {

using kit::EditControl;

// The style word of the reading's text box.
constexpr DWORD kReadingStyle =
    ES_MULTILINE | WS_CHILD | WS_VISIBLE | WS_BORDER | WS_VSCROLL | WS_TABSTOP;

using support::Cp1251;
using support::Utf8;

// Stands in for the dialog: records the keys that the control leaves to it.
class Window : public QWidget {
public:
    std::vector<int> keysReceived;

protected:
    // Qt hands a key press that a child widget ignores to its parent, so what arrives here is what
    // the control declined.
    void keyPressEvent(QKeyEvent* event) override {
        // QTest presses the modifier keys themselves too.
        const int key = event->key();
        // Without this filter a Shift+Enter could leave two entries, and the tests that compare
        // the list exactly would fail.
        if (key != Qt::Key_Control && key != Qt::Key_Shift && key != Qt::Key_Alt)
            keysReceived.push_back(key);
    }
};

class EditControlTest : public testing::Test {
protected:
    void SetUp() override {
        window.resize(300, 200);
        edit->setGeometry(0, 0, 200, 150);
        window.show();
        // Key events and focus need a window that is really on screen, so the focus is set only
        // after this wait.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        edit->setFocus();
    }

    // One key event per character: QTest::keyClicks stops at non-ASCII text.
    void Type(const char* utf8) {
        // The key code is Key_unknown, so the control has only the event's text to go by, as with
        // letters of any script.
        for (const QChar character : QString::fromUtf8(utf8))
            QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, QString(character),
                                Qt::NoModifier);
    }

    void CaretToEnd() { edit->moveCursor(QTextCursor::End); }

    // What the control holds for the eye, line breaks as '\n'; toPlainText
    // would turn no-break spaces into spaces.
    std::string Shown() const {
        QString text = edit->document()->toRawText();
        text.replace(QChar::ParagraphSeparator, u'\n');
        return text.toStdString();
    }

    // Declared before the control because the control's initializer takes its address as the
    // parent.
    Window window;
    // Owned by the window through Qt's parent link, so it must not be deleted here.
    EditControl* edit = new EditControl(kReadingStyle, &window);
};

// The text field's own right-click menu is Qt's, in the user's language
// where Qt ships a translation and in English elsewhere.
TEST_F(EditControlTest, ContextMenuSpeaksTheLocalesLanguage) {
    struct Case {
        const char* locale;
        const char* undo; // the first entry, before its shortcut
    };
    const Case cases[] = {
        {"ru_RU", "&Отменить действие"},
        {"de_DE", "&Rückgängig"},
        {"en_US", "&Undo"},
        {"eo", "&Undo"}, // no Esperanto among Qt's translations
    };
    for (const Case& c : cases) {
        // The translator must exist before the menu is made, since the menu's labels are
        // translated at creation. It is also destroyed after the menu, at the end of the round,
        // before the next locale is tried.
        const std::unique_ptr<QTranslator> translator(
            kit::qt::LoadQtTranslations(QLocale(QString::fromLatin1(c.locale))));
        const std::unique_ptr<QMenu> menu(edit->createStandardContextMenu());
        ASSERT_FALSE(menu->actions().isEmpty()) << c.locale;
        // Qt puts the shortcut after a tab in the label: "&Undo\tCtrl+Z" gives "&Undo".
        EXPECT_EQ(menu->actions().first()->text().section(u'\t', 0, 0).toStdString(), c.undo)
            << c.locale;
    }
}

// One text seen from both sides: shown has '\n' for a break, got has CR LF. The length counts
// Windows-1251 characters, not the UTF-8 bytes of the literals.
struct TextCase {
    const char* name;
    const char* set; // UTF-8, turned into Windows-1251 for the control
    const char* shown;
    const char* got;
    int length;
};

// GoogleTest finds this by argument-dependent lookup and prints the row's name instead of its raw
// bytes.
void PrintTo(const TextCase& row, std::ostream* out) {
    *out << row.name;
}

class EditControlText : public EditControlTest, public testing::WithParamInterface<TextCase> {};

TEST_P(EditControlText, GoesInShowsAndComesOut) {
    const TextCase& row = GetParam();
    edit->SetText(Cp1251(row.set));
    EXPECT_EQ(Shown(), row.shown);
    EXPECT_EQ(Utf8(edit->Text()), row.got);
    EXPECT_EQ(edit->TextLength(), row.length);
    // TextLength has to agree with the text actually returned, not just with the table.
    EXPECT_EQ(edit->TextLength(), edit->Text().GetLength());
}

// In the cyrillic row 3 letters, two breaks of 2, 4 letters, a space and 2 letters give 3 + 4 + 4
// + 1 + 2 = 14. A lone CR or LF is stored as a break too, so "a\nb" goes in with 3 characters and
// comes out with 4.
INSTANTIATE_TEST_SUITE_P(
    Rows, EditControlText,
    testing::Values(TextCase{"empty", "", "", "", 0},
                    TextCase{"crlf_is_one_break_of_two", "one\r\ntwo", "one\ntwo", "one\r\ntwo", 8},
                    TextCase{"breaks_alone", "\r\n\r\n", "\n\n", "\r\n\r\n", 4},
                    TextCase{"trailing_break_kept", "a\r\n", "a\n", "a\r\n", 3},
                    TextCase{"lone_lf_comes_out_as_crlf", "a\nb", "a\nb", "a\r\nb", 4},
                    TextCase{"lone_cr_comes_out_as_crlf", "a\rb", "a\nb", "a\r\nb", 4},
                    TextCase{"cyrillic", "Дао\r\n\r\nПуть ёж", "Дао\n\nПуть ёж",
                             "Дао\r\n\r\nПуть ёж", 14},
                    TextCase{"no_break_space_stays", "a\u00A0b", "a\u00A0b", "a\u00A0b", 3},
                    TextCase{"tab_stays", "a\tb", "a\tb", "a\tb", 3}),
    [](const testing::TestParamInfo<TextCase>& info) { return info.param.name; });

TEST_F(EditControlTest, EveryWindows1251ByteComesBackAsItWent) {
    std::string bytes;
    // The counter is an int because an unsigned char could not pass 0xFF and the loop would not
    // end. It starts at 0x20, since CR and LF among the lower bytes do not come back unchanged
    // when they stand alone.
    for (int byte = 0x20; byte <= 0xFF; ++byte)
        if (byte != 0x98) // the one unassigned byte
            bytes += static_cast<char>(byte);
    edit->SetText(CString(bytes));
    EXPECT_EQ(edit->Text().Str(), bytes);
    EXPECT_EQ(edit->TextLength(), static_cast<int>(bytes.size()));
}

TEST_F(EditControlTest, WrapsAtItsWidthAndNeverScrollsSideways) {
    std::string text;
    for (int word = 0; word < 200; ++word)
        text += "слово ";
    // Wrapping at spaces alone would leave this word sticking out and give the horizontal bar a
    // range, so the control has to break inside it.
    text += std::string(300, 'x'); // one word wider than the control
    edit->SetText(Cp1251(text.c_str()));
    // Lets pending layout and scroll bar updates run before they are measured.
    QCoreApplication::processEvents();

    // A single block with many layout lines shows that wrapping adds no line breaks to the text
    // itself.
    EXPECT_EQ(edit->document()->blockCount(), 1);
    EXPECT_GT(edit->document()->firstBlock().layout()->lineCount(), 20);
    EXPECT_EQ(edit->horizontalScrollBar()->maximum(), 0);
    EXPECT_FALSE(edit->horizontalScrollBar()->isVisible());
    EXPECT_TRUE(edit->verticalScrollBar()->isVisible());
    EXPECT_GT(edit->verticalScrollBar()->maximum(), 0);
}

TEST_F(EditControlTest, IsEditable) {
    Type("Ёлка ");
    EXPECT_EQ(Utf8(edit->Text()), "Ёлка ");
}

TEST_F(EditControlTest, TypingStopsAtTheLimit) {
    edit->SetLimitText(5);
    // Three Latin and two Cyrillic letters reach 5; counted in UTF-8 bytes, the second Cyrillic
    // letter would already be over.
    Type("abcЖЗИЙ");
    EXPECT_EQ(Utf8(edit->Text()), "abcЖЗ");

    // Typing over a selection gives back the selected characters.
    edit->SetSel(0, -1);
    Type("xy");
    EXPECT_EQ(Utf8(edit->Text()), "xy");
}

// With "abcd" in place only one of the 5 characters is free and the break needs two, so nothing is
// inserted. After Backspace 3 + 2 = 5 fits.
TEST_F(EditControlTest, CtrlEnterBreaksTheLineWhenTwoCharactersFit) {
    edit->SetLimitText(5);
    Type("abcd");
    QTest::keyClick(edit, Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(Utf8(edit->Text()), "abcd");

    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClick(edit, Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(Utf8(edit->Text()), "abc\r\n");
    // The refused Ctrl+Enter must be swallowed as well; passed on, the dialog could take it for
    // its own Enter.
    EXPECT_TRUE(window.keysReceived.empty());
}

// The limit binds the user, not SetText. After Backspace the text has 5 characters against a limit
// of 3, so deleting works while typing stays blocked until the text is below the limit.
TEST_F(EditControlTest, LongerTextFromTheProgramIsShownWholeButTakesNoMoreTyping) {
    edit->SetLimitText(3);
    edit->SetText("abcdef");
    EXPECT_EQ(Shown(), "abcdef");
    CaretToEnd();
    Type("g");
    EXPECT_EQ(edit->Text().Str(), "abcdef");

    QTest::keyClick(edit, Qt::Key_Backspace);
    EXPECT_EQ(edit->Text().Str(), "abcde");
    Type("g");
    EXPECT_EQ(edit->Text().Str(), "abcde");
}

TEST_F(EditControlTest, DefaultLimitAndLiftedLimit) {
    EXPECT_EQ(edit->GetLimitText(), EditControl::kDefaultLimit);
    // Zero does not forbid typing; it lifts the limit to a very large number.
    edit->SetLimitText(0);
    EXPECT_GT(edit->GetLimitText(), 1 << 30);
}

// The text before, the limit and the clipboard go in; after is the whole resulting text, not just
// the pasted part.
struct PasteCase {
    const char* name;
    const char* before; // UTF-8; the caret stands at its end
    int limit;
    const char* clipboard;
    const char* after;
};

void PrintTo(const PasteCase& row, std::ostream* out) {
    *out << row.name;
}

class EditControlPaste : public EditControlTest, public testing::WithParamInterface<PasteCase> {};

TEST_P(EditControlPaste, KeepsToTheLimit) {
    const PasteCase& row = GetParam();
    edit->SetText(Cp1251(row.before));
    edit->SetLimitText(row.limit);
    // The paste goes in at the caret, and the rows expect it behind the existing text.
    CaretToEnd();
    QGuiApplication::clipboard()->setText(QString::fromUtf8(row.clipboard));
    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(Utf8(edit->Text()), row.after);
}

// With "ab" and a limit of 5, "\r\nxy" has room for 3: the break takes 2, "x" takes 1 and "y" is
// dropped. With "abc" and a limit of 4 the break does not fit in the one free place, and the "x"
// behind it is not pulled forward. In the over-full row the room is 5 - 6 = -1, which must count
// as none and must not cut the existing text.
INSTANTIATE_TEST_SUITE_P(
    Rows, EditControlPaste,
    testing::Values(PasteCase{"fits", "ab", 5, "123", "ab123"},
                    PasteCase{"cut_to_the_room_left", "ab", 5, "123456", "ab123"},
                    PasteCase{"cyrillic_cut", "", 3, "Дорога", "Дор"},
                    PasteCase{"line_break_counts_two", "ab", 5, "\r\nxy", "ab\r\nx"},
                    PasteCase{"line_break_never_split", "abc", 4, "\r\nx", "abc"},
                    PasteCase{"lone_lf_becomes_crlf", "", 10, "a\nb", "a\r\nb"},
                    PasteCase{"nothing_when_full", "abcde", 5, "x", "abcde"},
                    PasteCase{"nothing_when_over_full", "abcdef", 5, "x", "abcdef"}),
    [](const testing::TestParamInfo<PasteCase>& info) { return info.param.name; });

TEST_F(EditControlTest, PastingOverASelectionGetsItsRoom) {
    edit->SetText("abcde");
    edit->SetLimitText(5);
    // Selects "bcd". Replacing it leaves 2 characters, so 5 - 2 = 3 of the pasted digits fit.
    edit->SetSel(1, 4);
    QGuiApplication::clipboard()->setText("123456");
    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(edit->Text().Str(), "a123e");
}

TEST_F(EditControlTest, LeavesEnterAndEscapeToTheDialog) {
    edit->SetText("text");
    CaretToEnd();
    QTest::keyClick(edit, Qt::Key_Return);
    // The keypad's Enter has a key code of its own in Qt, so it needs its own check.
    QTest::keyClick(edit, Qt::Key_Enter, Qt::KeypadModifier);
    QTest::keyClick(edit, Qt::Key_Return, Qt::ShiftModifier);
    QTest::keyClick(edit, Qt::Key_Escape);
    EXPECT_EQ(edit->Text().Str(), "text");
    EXPECT_EQ(window.keysReceived,
              (std::vector<int>{Qt::Key_Return, Qt::Key_Enter, Qt::Key_Return, Qt::Key_Escape}));
}

TEST_F(EditControlTest, WantReturnKeepsEnter) {
    // A second control beside the fixture's, also owned by the window; only the extra style bit
    // differs.
    auto* own = new EditControl(kReadingStyle | ES_WANTRETURN, &window);
    own->show();
    own->setFocus();
    QTest::keyClick(own, Qt::Key_Return);
    EXPECT_EQ(own->Text().Str(), "\r\n");
    EXPECT_TRUE(window.keysReceived.empty());
}

// start and end go into SetSel; gotStart and gotEnd are what GetSel must report, in order and
// within the text.
struct SelectionCase {
    const char* name;
    int start;
    int end;
    const char* selected; // as the control's Text gives it
    int gotStart;
    int gotEnd;
};

void PrintTo(const SelectionCase& row, std::ostream* out) {
    *out << row.name;
}

class EditControlSelection : public EditControlTest,
                             public testing::WithParamInterface<SelectionCase> {};

TEST_P(EditControlSelection, CountsLineBreaksAsTwo) {
    const SelectionCase& row = GetParam();
    // Offsets: a is 0, b is 1, the break covers 2 and 3, c is 4, d is 5 and the end is 6.
    edit->SetText("ab\r\ncd");
    edit->SetSel(row.start, row.end);
    QString selected = edit->textCursor().selectedText();
    // Qt's selected text has one separator for a break; the rows are written with CR LF.
    selected.replace(QChar::ParagraphSeparator, "\r\n");
    EXPECT_EQ(selected.toStdString(), row.selected);
    int start = -1;
    int end = -1;
    edit->GetSel(start, end);
    EXPECT_EQ(start, row.gotStart);
    EXPECT_EQ(end, row.gotEnd);
}

// An end of -1 means the end of the text, and 100 is cut back to 6. Offsets given backwards, 6 and
// 4, are swapped. A start of 3 lies inside the break, which cannot be halved, so the selection
// begins at 2 and takes in the whole break.
INSTANTIATE_TEST_SUITE_P(Rows, EditControlSelection,
                         testing::Values(SelectionCase{"all", 0, -1, "ab\r\ncd", 0, 6},
                                         SelectionCase{"after_the_break", 4, 6, "cd", 4, 6},
                                         SelectionCase{"the_break", 2, 4, "\r\n", 2, 4},
                                         SelectionCase{"end_past_the_text", 5, 100, "d", 5, 6},
                                         SelectionCase{"backwards", 6, 4, "cd", 4, 6},
                                         SelectionCase{"between_cr_and_lf", 3, 6, "\r\ncd", 2, 6}),
                         [](const testing::TestParamInfo<SelectionCase>& info) {
                             return info.param.name;
                         });

TEST_F(EditControlTest, NegativeStartDropsTheSelection) {
    edit->SetText("abc");
    // Selects everything first, so that there is a selection for the negative start to drop.
    edit->SetSel(0, -1);
    edit->SetSel(-1, 0);
    EXPECT_FALSE(edit->textCursor().hasSelection());
}

TEST_F(EditControlTest, TabbingInSelectsTheWholeText) {
    auto* button = new QPushButton("OK", &window);
    button->setGeometry(210, 0, 60, 20);
    button->show();
    // Makes the control the next stop after the button, so one Tab leads into it.
    QWidget::setTabOrder(button, edit);
    edit->SetText("ab\r\ncd");
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    // SetUp left the focus in the control; it has to leave before Tab can bring it back in.
    button->setFocus();

    QTest::keyClick(button, Qt::Key_Tab);
    ASSERT_TRUE(edit->hasFocus());
    int start = -1;
    int end = -1;
    edit->GetSel(start, end);
    EXPECT_EQ(start, 0);
    EXPECT_EQ(end, 6);
}

} // namespace
