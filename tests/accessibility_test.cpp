// What assistive technology sees of the program's windows through Qt's
// accessibility interfaces, on the offscreen platform: roles and names, the
// board's description and its announcements, and the modal lock holding for
// a screen reader's actions as it does for mouse and keyboard. The same over
// AT-SPI in a real window is screen_reader_test.sh.

#include "app/board_description.h"
#include "app/cast_app.h"
#include "app/cast_dlg.h"
#include "app/resource.h"
#include "core/board_size.h"
#include "interp/interpretation_dialog.h"
#include "kit/qt/peers.h"
#include "kit/testing/testing.h"
#include "tests/program_fixture.h"
#include "tests/window_support.h"

#include <QAccessible>
#include <QApplication>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <vector>

namespace {

using window_support::kLeftOpen;
using window_support::Widget;

// Qt keeps ownership of the interface, so callers hold the pointer without deleting it.
QAccessibleInterface* Accessible(QWidget* widget) {
    return QAccessible::queryAccessibleInterface(widget);
}

// Looks at direct children only and returns the first match, or nullptr when no child has the
// name.
QAccessibleInterface* ChildNamed(QAccessibleInterface* parent, const QString& name) {
    for (int index = 0; index < parent->childCount(); ++index) {
        QAccessibleInterface* child = parent->child(index);
        if (child != nullptr && child->text(QAccessible::Name) == name)
            return child;
    }
    return nullptr;
}

// The board is found by its accessible name among the children of the main window's interface, not
// as a widget.
QAccessibleInterface* Board(CCastDlg& dlg) {
    return ChildNamed(Accessible(kit::qt::WidgetOf(dlg)), QString::fromLatin1(kBoardName));
}

// A missing board gives a text that matches no expected description, so the comparison fails with
// a readable message instead of a null dereference.
std::string Description(CCastDlg& dlg) {
    QAccessibleInterface* board = Board(dlg);
    return board != nullptr ? board->text(QAccessible::Description).toStdString() : "(no board)";
}

void Press(QAccessibleInterface* button) {
    button->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    // The press comes from the event loop, as a screen reader's call returns first.
    QCoreApplication::processEvents();
    // The first pass may queue further events; the second lets those run before the caller looks
    // at the outcome.
    QCoreApplication::processEvents();
}

class Accessibility : public ProgramFixture {};

// One whole toss through the user's route: a click starts the spin, timer ticks turn the coin
// until it shows `face`, a second click stops it. A failed assertion returns from this helper
// only, and the calling test goes on.
void Toss(CCastDlg& dlg, int face) {
    QTest::mouseClick(Widget(dlg, IDC_DICE), Qt::LeftButton);
    // At least one tick is fired, even if the coin shows the wanted face already.
    do
        ASSERT_TRUE(kit::testing::FireTimer(dlg, kSpinTimerId));
    while (dlg.GetCast().m_nCoin != face);
    QTest::mouseClick(Widget(dlg, IDC_DICE), Qt::LeftButton);
}

TEST_F(Accessibility, MainWindowIsADialogWithItsButtonsAndTheBoard) {
    // The checks run inside the program, with its main dialog open. Each path through them has to
    // end the dialog; an ASSERT that returns early leaves that to the fixture's watchdog.
    RunProgram([](CCastDlg& dlg) {
        QAccessibleInterface* window = Accessible(kit::qt::WidgetOf(dlg));
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window->role(), QAccessible::Dialog);
        EXPECT_EQ(window->text(QAccessible::Name), QStringLiteral("Tavel..."));
        for (const char* name : {"Exit", "Dice", "Text..."}) {
            QAccessibleInterface* button = ChildNamed(window, QString::fromLatin1(name));
            ASSERT_NE(button, nullptr) << name;
            EXPECT_EQ(button->role(), QAccessible::Button) << name;
            EXPECT_FALSE(button->state().disabled) << name;
            EXPECT_TRUE(button->actionInterface()->actionNames().contains(
                QAccessibleActionInterface::pressAction()))
                << name;
        }
        QAccessibleInterface* board = Board(dlg);
        ASSERT_NE(board, nullptr);
        EXPECT_EQ(board->parent(), window);
        // The tree must agree in both directions: the board names the window as its parent, and
        // the window finds the board again under the index it reports for it.
        EXPECT_EQ(window->child(window->indexOfChild(board)), board);
        // Accessible rectangles are in screen coordinates, so the client area's origin is mapped
        // there before the comparison.
        const QPoint corner = kit::qt::WidgetOf(dlg)->mapToGlobal(QPoint(0, 0));
        EXPECT_EQ(board->rect(), QRect(corner, QSize(g_boardSize.cx, g_boardSize.cy)));
        // A point 300 pixels in and down lies inside the board, so the hit test has to answer with
        // the board and not with the window around it.
        EXPECT_EQ(window->childAt(corner.x() + 300, corner.y() + 300), board);
        dlg.EndDialog(kLeftOpen);
    });
}

// The announcements themselves need a listening bridge, which the offscreen
// platform has not: screen_reader_test.sh counts them over AT-SPI.
TEST_F(Accessibility, BoardDescriptionFollowsTheCast) {
    RunProgram([](CCastDlg& dlg) {
        EXPECT_EQ(Description(dlg), "0 of 18 tosses made.");
        QTest::mouseClick(Widget(dlg, IDC_DICE), Qt::LeftButton);
        EXPECT_EQ(Description(dlg), "0 of 18 tosses made. The coin is spinning.");
        // Unlike Toss, this may fire no tick at all when the coin shows 3 from the start.
        while (dlg.GetCast().m_nCoin != 3)
            ASSERT_TRUE(kit::testing::FireTimer(dlg, kSpinTimerId));
        QTest::mouseClick(Widget(dlg, IDC_DICE), Qt::LeftButton);
        EXPECT_EQ(Description(dlg), "1 of 18 tosses made. Line 1 so far: 3.");
        // Starts at 1 because the first toss was made above. Eighteen threes give six lines of 9:
        // odd, so each is solid and the hexagram is number 1, and divisible by 3, so all six are
        // changing.
        for (int toss = 1; toss < kTossCount; ++toss)
            Toss(dlg, 3);
        EXPECT_NE(Description(dlg).find("Hexagram 1, "), std::string::npos) << Description(dlg);
        EXPECT_NE(Description(dlg).find("Changing lines: 1, 2, 3, 4, 5, 6."), std::string::npos);
        dlg.EndDialog(kLeftOpen);
    });
}

// The About box and the reading each lock the main window for a screen
// reader as they do for mouse and keyboard.
struct ModalCase {
    const char* name;
    // Has to run the modal dialog to its end before it returns, as the test checks the outcome
    // right after the call.
    std::function<void(CCastDlg&)> open;
    // Expected both as the dialog's title and as the name a screen reader gets.
    QString caption;
};

// googletest finds this overload by argument lookup and prints the row's name in messages; the
// other PrintTo functions below serve the same end.
void PrintTo(const ModalCase& row, std::ostream* out) {
    *out << row.name;
}

class ModalLock : public Accessibility, public testing::WithParamInterface<ModalCase> {};

TEST_P(ModalLock, MainWindowReportsDisabledAndRefusesActions) {
    RunProgram([](CCastDlg& dlg) {
        for (int toss = 0; toss < kTossCount; ++toss)
            Toss(dlg, 2);
        // Fetched before the dialog opens and used during and after it; the main window outlives
        // both phases.
        QAccessibleInterface* window = Accessible(kit::qt::WidgetOf(dlg));
        QAccessibleInterface* dice = Accessible(Widget(dlg, IDC_DICE));
        QAccessibleInterface* exit = Accessible(Widget(dlg, IDOK));
        // A whole cast first, so that "Text..." opens the reading.
        QSignalSpy diceClicks(static_cast<QPushButton*>(Widget(dlg, IDC_DICE)),
                              &QPushButton::clicked);
        QSignalSpy exitClicks(static_cast<QPushButton*>(Widget(dlg, IDOK)), &QPushButton::clicked);
        bool opened = false;
        // Registered before the dialog is opened, because the opening call does not return while
        // the dialog runs. The captured locals stay alive for that whole time.
        kit::testing::OnNextModal([&](CDialog& modal) {
            // Without this flag a dialog that never appeared would skip the checks below and let
            // the test pass.
            opened = true;
            QAccessibleInterface* box = Accessible(kit::qt::WidgetOf(modal));
            EXPECT_EQ(box->role(), QAccessible::Dialog);
            EXPECT_EQ(box->text(QAccessible::Name), GetParam().caption);
            EXPECT_FALSE(box->state().disabled);
            for (QAccessibleInterface* locked : {window, dice, exit, Board(dlg)})
                EXPECT_TRUE(locked->state().disabled)
                    << locked->text(QAccessible::Name).toStdString();
            // A disabled button offers no actions, yet a client can still call doAction with a
            // known name, so the presses below are tried regardless.
            EXPECT_TRUE(dice->actionInterface()->actionNames().isEmpty());
            // A copy, so that the comparison after the presses sees the earlier state.
            const CastState before = dlg.GetCast();
            Press(dice);
            Press(exit);
            dice->actionInterface()->doAction(QAccessibleActionInterface::setFocusAction());
            EXPECT_EQ(exitClicks.count(), 0) << "Press on Exit went through";
            EXPECT_EQ(diceClicks.count(), 0) << "Press on Dice went through";
            EXPECT_EQ(dlg.GetCast().m_bSpinning, before.m_bSpinning) << "Dice started a spin";
            EXPECT_FALSE(Widget(dlg, IDC_DICE)->hasFocus());
            // Ends the modal loop, which lets the opening call return to the test.
            modal.EndDialog(IDCANCEL);
        });
        GetParam().open(dlg);
        EXPECT_TRUE(opened);
        EXPECT_FALSE(dice->state().disabled);
        EXPECT_FALSE(window->state().disabled);
        // The same press must work once the lock is lifted. This also shows that the zero counts
        // above came from the lock and not from a press that never reaches the button.
        Press(dice);
        EXPECT_EQ(diceClicks.count(), 1);
        // Exit ends the program; one that did not leaves the loop to the watchdog.
        Press(exit);
        EXPECT_EQ(exitClicks.count(), 1);
    });
}

INSTANTIATE_TEST_SUITE_P(
    Rows, ModalLock,
    testing::Values(
        ModalCase{"AboutBox",
                  [](CCastDlg& dlg) { dlg.SendMessage(WM_SYSCOMMAND, IDM_ABOUTBOX, 0); },
                  QStringLiteral("About Tavel")},
        ModalCase{"Reading",
                  [](CCastDlg& dlg) { QTest::mouseClick(Widget(dlg, IDC_TEXT), Qt::LeftButton); },
                  QStringLiteral("Interpretation")}),
    [](const testing::TestParamInfo<ModalCase>& info) { return info.param.name; });

TEST_F(Accessibility, ReadingTextIsNamedAndEditedOnlyAsTypingWould) {
    RunProgram([](CCastDlg& dlg) {
        for (int toss = 0; toss < kTossCount; ++toss)
            Toss(dlg, 2);
        kit::testing::OnNextModal([](CDialog& reading) {
            // The cast relies on this control being a plain text edit; its concrete type is needed
            // for the text, the cursor and the read-only switch.
            auto* edit = static_cast<QPlainTextEdit*>(Widget(reading, CExtInter::kTextControl));
            QAccessibleInterface* text = Accessible(edit);
            ASSERT_NE(text, nullptr);
            EXPECT_EQ(text->role(), QAccessible::EditableText);
            EXPECT_EQ(text->text(QAccessible::Name), QStringLiteral("Reading of the cast"));
            QAccessibleTextInterface* reader = text->textInterface();
            ASSERT_NE(reader, nullptr);
            EXPECT_EQ(reader->text(0, reader->characterCount()), edit->toPlainText());
            QAccessibleEditableTextInterface* editor = text->editableTextInterface();
            ASSERT_NE(editor, nullptr);

            // The carriage return must not survive: the document holds one line break, seven
            // characters in total.
            editor->replaceText(0, reader->characterCount(), QStringLiteral("one\r\ntwo"));
            EXPECT_EQ(edit->toPlainText(), QStringLiteral("one\ntwo"));
            // Offsets count the line break as one character: "one" takes 0 to 2, the break 3 and
            // "two" 4 to 6, with the end offset 7 excluded.
            reader->setSelection(0, 4, 7);
            EXPECT_EQ(edit->textCursor().selectedText(), QStringLiteral("two"));
            // A disabled window, as under a message box, takes nothing.
            reading.EnableWindow(FALSE);
            EXPECT_TRUE(text->state().disabled);
            editor->insertText(0, QStringLiteral("x"));
            reader->setCursorPosition(1);
            EXPECT_EQ(edit->toPlainText(), QStringLiteral("one\ntwo"));
            // A cursor move would have dropped the selection, so its survival shows that
            // setCursorPosition was refused as well.
            EXPECT_EQ(edit->textCursor().selectedText(), QStringLiteral("two"));
            reading.EnableWindow(TRUE);
            // The window is enabled again first, so that a refusal here can come from the
            // read-only state alone.
            edit->setReadOnly(true);
            editor->insertText(0, QStringLiteral("x"));
            EXPECT_EQ(edit->toPlainText(), QStringLiteral("one\ntwo")) << "read-only was ignored";
            reading.EndDialog(IDCANCEL);
        });
        QTest::mouseClick(Widget(dlg, IDC_TEXT), Qt::LeftButton);
        dlg.EndDialog(kLeftOpen);
    });
}

// A click on the main window, or the window manager activating it, while the
// About box runs brings the About box forward; Escape then closes it.
TEST_F(Accessibility, DisabledOwnerHandsActivationToItsDialog) {
    // Each way gets its own run of the program, so the second does not start from the activation
    // state the first one left behind.
    const std::vector<std::pair<const char*, std::function<void(QWidget*)>>> ways = {
        {"click",
         [](QWidget* main) { QTest::mouseClick(main, Qt::LeftButton, {}, QPoint(300, 300)); }},
        {"activation", [](QWidget* main) { main->activateWindow(); }},
    };
    for (const auto& [way, touch] : ways) {
        // The init-captures copy the structured bindings, which a lambda cannot capture directly
        // before C++20.
        RunProgram([&, way = way, touch = touch](CCastDlg& dlg) {
            kit::testing::OnNextModal([&](CDialog& about) {
                QWidget* box = kit::qt::WidgetOf(about);
                // The box must have become active once already; otherwise its first activation
                // could be taken for the one that the touch is meant to cause.
                ASSERT_TRUE(QTest::qWaitForWindowActive(box)) << way;
                kit::qt::WidgetOf(dlg)->activateWindow();
                // Lets queued activation events run before the touch itself.
                QTest::qWait(20);
                touch(kit::qt::WidgetOf(dlg));
                // Activation arrives through the event loop, so the state is polled; a single look
                // could come too early.
                EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == box; }))
                    << way << ": the About box was not activated";
                // Escape where the keyboard is now; one that did not close the
                // box leaves the loop to the fixture's watchdog.
                QWidget* focus = QApplication::focusWidget();
                if (focus != nullptr && focus->window() == box)
                    QTest::keyClick(focus, Qt::Key_Escape);
                else
                    ADD_FAILURE() << way << ": the keyboard is not in the About box";
                // Repeats the test above, so the box is also closed when Escape had no widget to
                // go to. SendMessage below returns only after the box has ended.
                if (focus == nullptr || focus->window() != box)
                    about.EndDialog(kLeftOpen);
            });
            dlg.SendMessage(WM_SYSCOMMAND, IDM_ABOUTBOX, 0);
            EXPECT_TRUE(dlg.IsWindowEnabled()) << way;
            dlg.EndDialog(kLeftOpen);
        });
    }
}

// Shift+F10 and the Menu key open the system menu as Alt+Space does; a
// plain F10 or one with Ctrl does not.
struct MenuKeyCase {
    const char* name;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    // Whether the key is expected to bring up the menu, and through it the About box.
    bool opens;
};

void PrintTo(const MenuKeyCase& row, std::ostream* out) {
    *out << row.name;
}

class MenuKeys : public Accessibility, public testing::WithParamInterface<MenuKeyCase> {};

TEST_P(MenuKeys, OpenTheSystemMenuWithTheAboutItem) {
    RunProgram([](CCastDlg& dlg) {
        QString last;
        bool aboutOpened = false;
        // Registered for the keys that should do nothing too, so that a menu opened by mistake is
        // noticed.
        kit::testing::OnNextModal([&](CDialog& about) {
            aboutOpened = about.GetTemplateId() == IDD_ABOUTBOX;
            about.EndDialog(IDOK);
        });
        // An open menu may hold up the key click below, so the choice is made from a timer. No
        // popup is the expected result for the keys that must not open one; `last` then stays
        // empty.
        QTimer::singleShot(100, [&] {
            auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (popup == nullptr)
                return;
            last = popup->actions().back()->text();
            // Return triggers the active item, here the last one, which should open the About box.
            popup->setActiveAction(popup->actions().back());
            QTest::keyClick(popup, Qt::Key_Return);
        });
        // The key goes to a button rather than to the dialog, as it would with the keyboard focus
        // on a control.
        QTest::keyClick(Widget(dlg, IDC_DICE), GetParam().key, GetParam().modifiers);
        // Longer than the timer's 100 ms, so that its lambda has run before the locals it refers
        // to go out of scope.
        QTest::qWait(200);
        // When no menu opened, the registered action is still waiting; it refers to this test's
        // locals and must not meet a later dialog.
        kit::testing::ClearModalActions();
        EXPECT_EQ(aboutOpened, GetParam().opens);
        if (GetParam().opens) {
            EXPECT_EQ(last, QStringLiteral("&About Tavel..."));
        }
        // Space on a button normally clicks it, so Alt+Space sent to Dice must not have started a
        // spin.
        EXPECT_EQ(dlg.GetCast().m_bSpinning, 0);
        dlg.EndDialog(kLeftOpen);
    });
}

INSTANTIATE_TEST_SUITE_P(
    Rows, MenuKeys,
    testing::Values(MenuKeyCase{"ShiftF10", Qt::Key_F10, Qt::ShiftModifier, true},
                    MenuKeyCase{"MenuKey", Qt::Key_Menu, Qt::NoModifier, true},
                    MenuKeyCase{"AltSpace", Qt::Key_Space, Qt::AltModifier, true},
                    MenuKeyCase{"PlainF10", Qt::Key_F10, Qt::NoModifier, false},
                    MenuKeyCase{"CtrlShiftF10", Qt::Key_F10,
                                Qt::ShiftModifier | Qt::ControlModifier, false}),
    [](const testing::TestParamInfo<MenuKeyCase>& info) { return info.param.name; });

// The description itself, from a cast's state.
struct DescriptionCase {
    const char* name;
    int tosses;        // made with the faces below, in order
    const char* faces; // '2' or '3' per toss
    bool spinning;
    // The hexagram's meaning passed to the description; empty leaves that part out.
    const char* meaning;
    const char* expected;
};

void PrintTo(const DescriptionCase& row, std::ostream* out) {
    *out << row.name;
}

class BoardDescriptionOf : public testing::TestWithParam<DescriptionCase> {};

// Builds the state by hand, without a window or a timer, and so has to keep tosses, line sums and
// hexagram index consistent itself.
TEST_P(BoardDescriptionOf, SaysTheTossesLinesAndHexagram) {
    const DescriptionCase& row = GetParam();
    CastState cast;
    // The digit's character code becomes its value, '3' - '0' being 3; `faces` needs at least
    // `tosses` characters.
    for (int toss = 0; toss < row.tosses; ++toss)
        cast.m_aToss[toss] = row.faces[toss] - '0';
    cast.m_nTosses = row.tosses;
    // Integer division leaves out a line under way: 5 tosses make 5 / 3 = 1 finished line, and the
    // last two faces get no sum.
    for (int line = 0; line < row.tosses / kTossesPerLine; ++line) {
        const std::int32_t* coins = &cast.m_aToss[line * kTossesPerLine];
        cast.m_aLineSum[line] = coins[0] + coins[1] + coins[2];
    }
    if (row.tosses == kTossCount) {
        // The index has one bit per line, the first line lowest, set when the sum is odd. Six odd
        // sums give 1 + 2 + 4 + 8 + 16 + 32 = 63, six even ones 0. The bits are added up, so the
        // start must be 0.
        cast.m_nHexagram = 0;
        for (int line = 0; line < kLineCount; ++line)
            cast.m_nHexagram += (cast.m_aLineSum[line] % 2) << line;
    }
    cast.m_bSpinning = row.spinning ? 1 : 0;
    EXPECT_EQ(BoardDescription(cast, CString(row.meaning)).Str(), std::string(row.expected));
}

INSTANTIATE_TEST_SUITE_P(
    Rows, BoardDescriptionOf,
    testing::Values(
        DescriptionCase{"Fresh", 0, "", false, "", "0 of 18 tosses made."},
        DescriptionCase{"FirstSpin", 0, "", true, "", "0 of 18 tosses made. The coin is spinning."},
        DescriptionCase{"LineUnderWay", 5, "32233", false, "",
                        "5 of 18 tosses made. Line 1: 7, young yang. Line 2 so far: 3, 3."},
        DescriptionCase{"OldLines", 6, "333222", true, "",
                        "6 of 18 tosses made. The coin is spinning. Line 1: 9, old yang, "
                        "changing. Line 2: 6, old yin, changing."},
        // All yang: King Wen 1; lines 1 and 6 are old.
        DescriptionCase{"CompleteWithChangingLines", 18, "333223223223223333", false, "Creative",
                        "18 of 18 tosses made. Line 1: 9, old yang, changing. Line 2: 7, young "
                        "yang. Line 3: 7, young yang. Line 4: 7, young yang. Line 5: 7, young "
                        "yang. Line 6: 9, old yang, changing. Hexagram 1, \xD8'\xC8\xC5\xCD: "
                        "Creative. Changing lines: 1, 6."},
        // All young yin: King Wen 2; no meaning when the file is not there.
        DescriptionCase{"CompleteWithoutMeaning", 18, "332332332332332332", false, "",
                        "18 of 18 tosses made. Line 1: 8, young yin. Line 2: 8, young yin. Line "
                        "3: 8, young yin. Line 4: 8, young yin. Line 5: 8, young yin. Line 6: 8, "
                        "young yin. Hexagram 2, \xCA\xD3\xCD. No changing lines."}),
    [](const testing::TestParamInfo<DescriptionCase>& info) { return info.param.name; });

} // namespace
