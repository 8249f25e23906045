// "Text..." on the real main window: the reading in the "Interpretation"
// dialog, and what OK, Cancel and the other ways out do to the cast.

#include "app/cast_dlg.h"
#include "app/resource.h"
#include "core/tables.h"
#include "interp/interpretation_dialog.h"
#include "kit/base/codepage.h"
#include "kit/base/module_path.h"
#include "kit/qt/edit_control.h"
#include "kit/qt/peers.h"
#include "kit/testing/testing.h"
#include "kit/win/winapp.h"
#include "temp_folder.h"
#include "tests/modal_fixture.h"
#include "tests/process_usage.h"
#include "tests/support.h"

#include <QApplication>
#include <QImage>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QThread>
#include <QThreadPool>
#include <array>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <iterator>
#include <ostream>
#include <string>
#include <sys/inotify.h>
#include <unistd.h>
#include <vector>

namespace {

using LineValues = std::array<int, kLineCount>;

// Counts the times a file is opened, as the kernel sees it.
class OpenCounter {
public:
    // Watches the file itself, so the file has to exist before the counter is made. IN_NONBLOCK
    // lets Opens() drain the queue and return instead of waiting for the next event.
    explicit OpenCounter(const std::string& path)
        : m_descriptor(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
        if (m_descriptor >= 0)
            // The kernel folds an event into an identical one still unread,
            // so the closes are watched too: each open then stands apart.
            inotify_add_watch(m_descriptor, path.c_str(), IN_OPEN | IN_CLOSE);
    }
    ~OpenCounter() {
        if (m_descriptor >= 0)
            close(m_descriptor);
    }
    // The counter owns its descriptor; a copy would close the same number a second time.
    OpenCounter(const OpenCounter&) = delete;
    OpenCounter& operator=(const OpenCounter&) = delete;

    bool Watching() const { return m_descriptor >= 0; }

    // Drains the waiting events and returns the total since construction, not since the last call.
    // To count the opens of one step, take the difference of two calls.
    int Opens() {
        // The bytes are read as inotify_event below, so the buffer needs that type's alignment.
        alignas(inotify_event) char buffer[4096];
        for (;;) {
            const ssize_t length = read(m_descriptor, buffer, sizeof buffer);
            // On an empty queue the non-blocking read returns -1, which ends the loop.
            if (length <= 0)
                return m_opens;
            for (ssize_t offset = 0; offset < length;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + offset);
                m_opens += (event->mask & IN_OPEN) != 0 ? 1 : 0;
                // Events vary in length: `len` bytes of name follow the fixed header, and the next
                // event starts after both.
                offset += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            }
        }
    }

private:
    int m_descriptor;
    int m_opens = 0;
};

using support::Utf8;

// Odd values (7, 9) set the line's bit and even ones (6, 8) leave it clear, with the first line in
// the lowest bit. {7, 9, 8, 6, 7, 8} gives 1 + 2 + 16 = 19 as the index into g_hexagrams. Whether
// a line changes does not matter here: {9, 6, 6, 9, 9, 6} and {7, 8, 8, 7, 7, 8} both give 25 and
// so share a file.
int KingWenOf(const LineValues& lines) {
    int position = 0;
    for (int line = 0; line < kLineCount; ++line)
        position |= (lines[static_cast<std::size_t>(line)] % 2) << line;
    return g_hexagrams[position].nKingWen;
}

// Number 5 gives "TQ/tq05.txt". The slash is for creating the file on disk; the program's own
// messages name it with a backslash.
std::string FileName(int kingWen) {
    char name[16];
    std::snprintf(name, sizeof name, "TQ/tq%02d.txt", kingWen);
    return name;
}

// Section 0 is the hexagram, sections 1 to 6 its lines. Each heading is
// followed by an empty line, and each text ends with one, as in the library.
std::string Heading(int section) {
    return section == 0 ? "Знак в целом" : "Черта " + std::to_string(section);
}
// The reading shows headings in capitals while the file holds them in mixed case. The capitals are
// spelled out here, so the expected text does not depend on a case conversion.
std::string ShownHeading(int section) {
    return section == 0 ? "ЗНАК В ЦЕЛОМ" : "ЧЕРТА " + std::to_string(section);
}
// The first sentence counts as one repeat, and each further repeat adds 20 characters. Section 3
// with one repeat is 13 characters long, with 450 it is 13 + 449 * 20 = 8993.
std::string Body(int section, int repeats) {
    std::string body = "Толкование " + std::to_string(section) + ".";
    for (int i = 1; i < repeats; ++i)
        body += " Ещё немного текста.";
    return body;
}

// The first line stands before any marker and belongs to no section, so it must not turn up in a
// reading. Lines end in a bare line feed here, while Reading() expects CR LF, so the tests cover
// that conversion as well.
std::string FileText(int repeats) {
    std::string text = "Книга перемен\n";
    for (int section = 0; section <= kLineCount; ++section)
        text += "#" + std::to_string(section) + ". " + Heading(section) + "\n\n" +
                Body(section, repeats) + "\n\n";
    return kit::Cp1251FromUtf8(text);
}

// The text the dialog should show for `sections`, in the order given. It is UTF-8, to be compared
// with what Utf8() makes of the window text.
std::string Reading(const std::vector<int>& sections, int repeats = 1) {
    std::string reading;
    for (const int section : sections)
        reading += ShownHeading(section) + "\r\n\r\n" + Body(section, repeats) + "\r\n\r\n";
    return reading;
}

// QTest::qWaitForWindowActive takes a dialog for active as soon as the
// window that owns it is; the focus follows QApplication's active window.
bool BecomesActive(QWidget* window) {
    return QTest::qWaitFor([window] { return QApplication::activeWindow() == window; });
}

// The click is handled before this returns. When the button opens a modal dialog, that means after
// the dialog has closed.
void Click(CWnd& dialog, int id) {
    QTest::mouseClick(kit::qt::WidgetOf(*dialog.GetDlgItem(id)), Qt::LeftButton);
}

kit::EditControl* TextBox(CDialog& dialog) {
    return dynamic_cast<kit::EditControl*>(
        kit::qt::WidgetOf(*dialog.GetDlgItem(CExtInter::kTextControl)));
}

// Runs the program's real window against files the test writes to `folder`. A test writes the
// hexagram's file first, then calls Cast and OpenReading inside WithMainWindow, and compares what
// it collected once the window is gone.
class ReadingTest : public ModalFixture {
protected:
    void SetUp() override {
        ModalFixture::SetUp();
        AfxGetApp()->SetModulePath("/opt/tavel/tavel");
        // From here on the program looks for its TQ files in the test's temporary folder.
        kit::testing::SetProgramFolder(folder.Path());
    }

    // The program folder and the main window pointer outlive the fixture, while the folder they
    // were set up with does not, so both are cleared for the next test.
    void TearDown() override {
        ModalFixture::TearDown();
        kit::testing::SetProgramFolder({});
        AfxGetApp()->m_pMainWnd = nullptr;
    }

    // Runs the main window as the program does and `drive` inside it; the
    // window closes when `drive` returns.
    void WithMainWindow(const std::function<void(CCastDlg&)>& drive) {
        CCastDlg main;
        AfxGetApp()->m_pMainWnd = &main;
        // Has to be registered before DoModal, which does not return until the window closes.
        kit::testing::OnNextModal([&](CDialog&) {
            if (QTest::qWaitForWindowExposed(kit::qt::WidgetOf(main))) {
                QCoreApplication::processEvents();
                // The pending paints are handled first, so the picture is complete. copy() gives
                // it pixels of its own, which later drawing on the surface cannot change.
                emptyBoard = kit::qt::SurfaceImageOf(main).copy();
                drive(main);
            } else {
                ADD_FAILURE() << "the main window did not show";
            }
            // A failed ASSERT inside `drive` returns from that lambda alone, so this line is still
            // reached and DoModal comes back.
            main.EndDialog(IDOK);
        });
        main.DoModal();
        AfxGetApp()->m_pMainWnd = nullptr;
    }

    // One toss showing `face`: a press of "Dice" to spin, ticks until the
    // coin shows that face, and a press to stop.
    static void Toss(CCastDlg& main, int face) {
        Click(main, IDC_DICE);
        // No tick is fired when the coin shows the face already. The bound of three keeps a face
        // that does not come up from hanging the test.
        for (int tick = 0; tick < 3 && main.GetCast().m_nCoin != face; ++tick)
            kit::testing::FireTimer(main, kSpinTimerId);
        Click(main, IDC_DICE);
    }

    // Makes the first `tosses` tosses of the cast that would give `lines`. With 17 the last line
    // is one coin short and the cast stays unfinished.
    static void Cast(CCastDlg& main, const LineValues& lines, int tosses = kTossCount) {
        for (int toss = 0; toss < tosses; ++toss) {
            const int value = lines[static_cast<std::size_t>(toss / kTossesPerLine)];
            // 9 = 3+3+3, 8 = 3+3+2, 7 = 3+2+2, 6 = 2+2+2.
            const int heads = value - 6;
            // The threes of a line come first. In {7, 8, ...} toss 5 belongs to the second line,
            // value 8, which has two threes; 5 % 3 = 2 is not below 2, so this toss shows a 2.
            Toss(main, toss % kTossesPerLine < heads ? 3 : 2);
        }
    }

    // Presses "Text..." and runs `inside` in the dialog that opens; true
    // when one opened.
    static bool OpenReading(CCastDlg& main, std::function<void(CDialog&)> inside) {
        bool opened = false;
        kit::testing::OnNextModal([&](CDialog& dialog) {
            opened = true;
            // Focus checks and key presses inside the dialog depend on it being the active window.
            // If it does not become active, it is closed here, as `inside` would otherwise have
            // done it.
            if (!BecomesActive(kit::qt::WidgetOf(dialog))) {
                ADD_FAILURE() << "the reading did not become the active window";
                dialog.EndDialog(IDCANCEL);
                return;
            }
            // Nothing closes the dialog after this call, so `inside` has to leave it by one of its
            // ways out.
            inside(dialog);
        });
        Click(main, IDC_TEXT);
        // If the button opened nothing, the action is still waiting and would run in the next
        // modal window instead.
        kit::testing::ClearModalActions();
        return opened;
    }

    // What the board shows once the paint requests have been handled.
    static QImage Board(CCastDlg& main) {
        QCoreApplication::processEvents();
        return kit::qt::SurfaceImageOf(main).copy();
    }

    TempFolder folder;
    // The board before the first toss, taken anew by each WithMainWindow. A reset cast has to look
    // exactly like this again.
    QImage emptyBoard;
};

// Without a 6 or a 9 no line changes, so the reading is section 0 alone.
constexpr LineValues kNoChange = {7, 8, 8, 7, 7, 8};
// The second line is a 9 and the fourth a 6, so the reading has sections 0, 2 and 4. Sections
// count lines from 1, the array from 0.
constexpr LineValues kTwoChange = {7, 9, 8, 6, 7, 8};

// `spinning` adds one more press of "Dice" after the `tosses` finished ones, which leaves the next
// coin in the air.
struct UnfinishedCase {
    const char* name;
    int tosses;
    bool spinning;
};

// GoogleTest uses this to print the parameter; without it a failure would show the bytes of the
// struct.
void PrintTo(const UnfinishedCase& row, std::ostream* out) {
    *out << row.name;
}

class ReadingOfUnfinishedCast : public ReadingTest,
                                public testing::WithParamInterface<UnfinishedCase> {};

TEST_P(ReadingOfUnfinishedCast, OpensNothingAndChangesNothing) {
    const int kingWen = KingWenOf(kNoChange);
    folder.Write(FileName(kingWen), FileText(1));
    OpenCounter opens(folder.Path() + FileName(kingWen));
    ASSERT_TRUE(opens.Watching());
    WithMainWindow([&](CCastDlg& main) {
        Cast(main, kNoChange, GetParam().tosses);
        if (GetParam().spinning)
            Click(main, IDC_DICE);
        // A copy, because GetCast() refers to the live cast, which is compared with this one byte
        // by byte after the press.
        const CastState before = main.GetCast();
        const QImage board = Board(main);

        // The action is there in case a dialog does open: it closes it, so the test fails instead
        // of waiting.
        EXPECT_FALSE(OpenReading(main, [](CDialog& dialog) { dialog.EndDialog(IDCANCEL); }));
        EXPECT_EQ(std::memcmp(&before, &main.GetCast(), sizeof before), 0);
        EXPECT_EQ(Board(main), board);
    });
    // The hexagram's file is in place, so a count of zero means the program did not try it, not
    // that it was missing.
    EXPECT_EQ(opens.Opens(), 0);
}

INSTANTIATE_TEST_SUITE_P(Rows, ReadingOfUnfinishedCast,
                         testing::Values(UnfinishedCase{"NoToss", 0, false},
                                         UnfinishedCase{"SeventeenTosses", 17, false},
                                         UnfinishedCase{"LastTossSpinning", 17, true}),
                         [](const testing::TestParamInfo<UnfinishedCase>& info) {
                             return info.param.name;
                         });

struct ReadingCase {
    const char* name;
    LineValues lines;
    std::vector<int> sections;
};

void PrintTo(const ReadingCase& row, std::ostream* out) {
    *out << row.name;
}

class ReadingOfCast : public ReadingTest, public testing::WithParamInterface<ReadingCase> {};

TEST_P(ReadingOfCast, ShowsSectionZeroAndTheChangingLinesReadAfresh) {
    const ReadingCase& row = GetParam();
    const int kingWen = KingWenOf(row.lines);
    folder.Write(FileName(kingWen), FileText(1));
    // Made after the file is written, since a watch needs an existing file, and before the cast,
    // so that opens during the cast are seen too.
    OpenCounter opens(folder.Path() + FileName(kingWen));
    ASSERT_TRUE(opens.Watching());
    std::string shown;
    std::string widgetText;
    int opensBefore = 0;
    WithMainWindow([&](CCastDlg& main) {
        Cast(main, row.lines);
        ASSERT_EQ(main.GetCast().m_nTosses, kTossCount);
        // The finished cast's description for screen readers read the
        // meaning already; the reading reads its sections again.
        opensBefore = opens.Opens();
        EXPECT_TRUE(OpenReading(main, [&](CDialog& dialog) {
            shown = Utf8(dialog.GetDlgItem(CExtInter::kTextControl)->GetWindowText());
            // Read from the widget itself, besides the window text above. Its lines are separated
            // by plain line feeds, so one heading is looked for below and not the whole reading.
            widgetText = TextBox(dialog)->toPlainText().toStdString();
            Click(dialog, IDCANCEL);
        }));
    });
    EXPECT_EQ(shown, Reading(row.sections));
    EXPECT_NE(widgetText.find(ShownHeading(row.sections.back())), std::string::npos);
    // Each section costs one open of the file: sections 0, 2 and 4 make three.
    EXPECT_EQ(opens.Opens() - opensBefore, static_cast<int>(row.sections.size()));
}

INSTANTIATE_TEST_SUITE_P(
    Rows, ReadingOfCast,
    testing::Values(ReadingCase{"NoChangingLine", kNoChange, {0}},
                    ReadingCase{"AllSixChanging", {9, 6, 6, 9, 9, 6}, {0, 1, 2, 3, 4, 5, 6}},
                    ReadingCase{"SixAndNineInLineOrder", kTwoChange, {0, 2, 4}}),
    [](const testing::TestParamInfo<ReadingCase>& info) { return info.param.name; });

TEST_F(ReadingTest, OpensCentredOverTheDisabledBoardWithTheFocusOnOk) {
    folder.Write(FileName(KingWenOf(kNoChange)), FileText(1));
    WithMainWindow([&](CCastDlg& main) {
        Cast(main, kNoChange);
        OpenReading(main, [&](CDialog& dialog) {
            EXPECT_EQ(kit::qt::WidgetOf(dialog)->windowTitle(), "Interpretation");
            EXPECT_FALSE(main.IsWindowEnabled());
            EXPECT_EQ(QApplication::focusWidget(), kit::qt::WidgetOf(*dialog.GetDlgItem(IDOK)));
            // Both centres include the desktop frame. Halving odd sizes can move a centre by a
            // pixel in each direction, so a distance of 2 across both axes is accepted.
            const QPoint centre = kit::qt::WidgetOf(dialog)->frameGeometry().center();
            const QPoint under = kit::qt::WidgetOf(main)->frameGeometry().center();
            EXPECT_LE((centre - under).manhattanLength(), 2);

            // The text fills the left side from top to bottom, the buttons
            // stand to its right.
            const QRect client = kit::qt::WidgetOf(dialog)->rect();
            const QRect text = TextBox(dialog)->geometry();
            EXPECT_EQ(text.topLeft(), QPoint(0, 0));
            EXPECT_EQ(text.height(), client.height());
            // Dialog units follow the 11-point font, so the captions fit.
            for (const int id : {IDOK, IDCANCEL}) {
                const auto* button =
                    static_cast<QPushButton*>(kit::qt::WidgetOf(*dialog.GetDlgItem(id)));
                // right() is the text's last column, so a button beyond it does not overlap the
                // text.
                EXPECT_GT(button->x(), text.right());
                EXPECT_GE(button->width(),
                          button->fontMetrics().horizontalAdvance(button->text()) + 8);
            }
            Click(dialog, IDCANCEL);
        });
        EXPECT_TRUE(main.IsWindowEnabled());
    });
}

TEST_F(ReadingTest, MissingFileShowsTheErrorOncePerPieceAndOkStillResets) {
    // The file written below gets number kingWen % 64 + 1, which is never kingWen and stays within
    // 1 to 64: 5 leads to 6, and 64 back to 1.
    const int kingWen = KingWenOf(kTwoChange);
    // The folder is there, with another hexagram's file in it.
    folder.Write(FileName(kingWen % 64 + 1), FileText(1));
    std::string shown;
    WithMainWindow([&](CCastDlg& main) {
        Cast(main, kTwoChange);
        OpenReading(main, [&](CDialog& dialog) {
            shown = Utf8(dialog.GetDlgItem(CExtInter::kTextControl)->GetWindowText());
            Click(dialog, IDOK);
        });
        EXPECT_EQ(main.GetCast().m_nTosses, 0);
    });
    char error[64];
    // The message stands in for a piece of the text. kTwoChange asks for sections 0, 2 and 4, so
    // it appears three times in a row.
    std::snprintf(error, sizeof error, "Can't open file TQ\\tq%02d.txt, error = 2!!!\r\n", kingWen);
    EXPECT_EQ(shown, std::string(error) + error + error);
    // The error is shown in the reading itself and not in a message box.
    EXPECT_TRUE(boxes.empty());
}

TEST_F(ReadingTest, OkResetsTheCastAndTheBoardAsSoonAsTheDialogCloses) {
    folder.Write(FileName(KingWenOf(kTwoChange)), FileText(1));
    WithMainWindow([&](CCastDlg& main) {
        Cast(main, kTwoChange);
        // Makes sure that the cast is visible on the board; otherwise the comparison with the
        // empty board after OK would prove nothing.
        ASSERT_NE(Board(main), emptyBoard);

        EXPECT_TRUE(OpenReading(main, [](CDialog& dialog) { Click(dialog, IDOK); }));
        EXPECT_EQ(main.GetCast().m_nTosses, 0);
        EXPECT_EQ(main.GetCast().m_nHexagram, -1);
        EXPECT_EQ(Board(main), emptyBoard) << "no highlight and no tosses after the repaint";

        // The next toss has to count as the first of a new cast.
        Toss(main, 3);
        EXPECT_EQ(main.GetCast().m_nTosses, 1);
    });
    EXPECT_TRUE(boxes.empty());
}

// `leave` must close the dialog in some way other than OK, since OpenReading waits until it is
// closed.
struct WayOut {
    const char* name;
    std::function<void(CDialog&)> leave;
};

void PrintTo(const WayOut& row, std::ostream* out) {
    *out << row.name;
}

class ReadingLeftWithout : public ReadingTest, public testing::WithParamInterface<WayOut> {};

TEST_P(ReadingLeftWithout, OkKeepsTheCastAndTheSameReading) {
    folder.Write(FileName(KingWenOf(kTwoChange)), FileText(1));
    std::vector<std::string> readings;
    WithMainWindow([&](CCastDlg& main) {
        Cast(main, kTwoChange);
        const CastState cast = main.GetCast();
        const QImage board = Board(main);
        // The second round shows that leaving the dialog the first time had no effect on what
        // opens next.
        for (int time = 0; time < 2; ++time) {
            EXPECT_TRUE(OpenReading(main, [&](CDialog& dialog) {
                readings.push_back(
                    Utf8(dialog.GetDlgItem(CExtInter::kTextControl)->GetWindowText()));
                GetParam().leave(dialog);
            }));
            EXPECT_EQ(std::memcmp(&cast, &main.GetCast(), sizeof cast), 0);
            EXPECT_EQ(Board(main), board);
        }
    });
    EXPECT_EQ(readings, std::vector<std::string>(2, Reading({0, 2, 4})));
}

INSTANTIATE_TEST_SUITE_P(
    Rows, ReadingLeftWithout,
    testing::Values(
        WayOut{"Cancel", [](CDialog& dialog) { Click(dialog, IDCANCEL); }},
        WayOut{"Escape", [](CDialog& dialog) { QTest::keyClick(TextBox(dialog), Qt::Key_Escape); }},
        WayOut{"CloseBox", [](CDialog& dialog) { kit::qt::WidgetOf(dialog)->close(); }}),
    [](const testing::TestParamInfo<WayOut>& info) { return info.param.name; });

TEST_F(ReadingTest, EnterInTheTextPressesOk) {
    folder.Write(FileName(KingWenOf(kNoChange)), FileText(1));
    WithMainWindow([&](CCastDlg& main) {
        Cast(main, kNoChange);
        OpenReading(main, [](CDialog& dialog) {
            kit::EditControl* text = TextBox(dialog);
            // The dialog opens with the focus on OK, where Enter would press the button anyway.
            // The click moves the focus into the text first, so the key really goes through the
            // edit control.
            QTest::mouseClick(text->viewport(), Qt::LeftButton, {}, QPoint(20, 10));
            ASSERT_EQ(QApplication::focusWidget(), text);
            QTest::keyClick(text, Qt::Key_Return);
        });
        // No tosses are left, which is the mark of OK; Cancel would have kept all of them.
        EXPECT_EQ(main.GetCast().m_nTosses, 0);
    });
}

TEST_F(ReadingTest, TypingInTheTextChangesNothingOutsideTheDialog) {
    const std::string file = FileName(KingWenOf(kNoChange));
    folder.Write(file, FileText(1));
    std::string typed;
    std::string reopened;
    WithMainWindow([&](CCastDlg& main) {
        Cast(main, kNoChange);
        const CastState cast = main.GetCast();
        OpenReading(main, [&](CDialog& dialog) {
            kit::EditControl* text = TextBox(dialog);
            text->setFocus();
            // Typing at the end puts the new words after the reading, where the expected text has
            // them.
            text->moveCursor(QTextCursor::End);
            for (const QChar letter : QString::fromUtf8("Моя запись"))
                QTest::sendKeyEvent(QTest::Click, text, Qt::Key_unknown, QString(letter),
                                    Qt::NoModifier);
            // With Ctrl held, Enter adds a line break; alone it would press OK and close the
            // dialog.
            QTest::keyClick(text, Qt::Key_Return, Qt::ControlModifier);
            typed = Utf8(dialog.GetDlgItem(CExtInter::kTextControl)->GetWindowText());
            Click(dialog, IDCANCEL);
        });
        EXPECT_EQ(std::memcmp(&cast, &main.GetCast(), sizeof cast), 0);
        OpenReading(main, [&](CDialog& dialog) {
            reopened = Utf8(dialog.GetDlgItem(CExtInter::kTextControl)->GetWindowText());
            Click(dialog, IDCANCEL);
        });
    });
    EXPECT_EQ(typed, Reading({0}) + "Моя запись\r\n");
    EXPECT_EQ(reopened, Reading({0}));
    // Opened in binary mode, so the stored bytes are compared as they are, line ends included.
    std::ifstream stored(folder.Path() + file, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(stored), {}), FileText(1));
}

TEST_F(ReadingTest, AReadingOverTheLimitIsShownWholeButOkRefusesIt) {
    // Seven sections of some 9000 characters each.
    constexpr int kRepeats = 450;
    constexpr LineValues kAllChange = {9, 6, 6, 9, 9, 6};
    folder.Write(FileName(KingWenOf(kAllChange)), FileText(kRepeats));
    const std::string expected = Reading({0, 1, 2, 3, 4, 5, 6}, kRepeats);
    // In Windows-1251 a character is one byte, so the size is the length in characters. If the
    // limit were raised past this text, the test would stop here.
    ASSERT_GT(kit::Cp1251FromUtf8(expected).size(), std::size_t{CExtInter::kMaxTextLength});

    std::string shown;
    int shownLength = 0;
    bool stayedOpen = false;
    bool focusOnText = false;
    int selectionStart = -1;
    int selectionEnd = -1;
    WithMainWindow([&](CCastDlg& main) {
        Cast(main, kAllChange);
        OpenReading(main, [&](CDialog& dialog) {
            kit::EditControl* text = TextBox(dialog);
            shown = Utf8(text->Text());
            shownLength = text->TextLength();

            Click(dialog, IDOK);
            // The two modal windows are the main window and the reading, so the warning has gone
            // by now and OK has not closed the dialog.
            stayedOpen = kit::testing::RunningModals().size() == 2 && dialog.IsWindowVisible();
            focusOnText = QApplication::focusWidget() == text;
            // OK is expected to select the whole text, from 0 to its length; the starting values
            // of -1 cannot pass for that.
            text->GetSel(selectionStart, selectionEnd);
            Click(dialog, IDCANCEL);
        });
        EXPECT_EQ(main.GetCast().m_nTosses, kTossCount);
    });
    EXPECT_EQ(shown, expected);
    EXPECT_GT(shownLength, CExtInter::kMaxTextLength);
    EXPECT_TRUE(stayedOpen);
    EXPECT_TRUE(focusOnText);
    EXPECT_EQ(selectionStart, 0);
    EXPECT_EQ(selectionEnd, shownLength);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Please enter no more than 60000 characters.");
    EXPECT_EQ(boxes[0].caption, "tavel");
    // The mask leaves the icon bits of the type, so the choice of buttons is not checked here.
    EXPECT_EQ(boxes[0].type & MB_ICONMASK, MB_ICONEXCLAMATION);
}

// A reading of several screens, as long as the longest: the scroll bar's
// groove and slider are gradients tall enough for Qt to fill on its pool.
class LongReadingTest : public ReadingTest {
protected:
    static constexpr LineValues kAllChange = {9, 6, 6, 9, 9, 6};

    void SetUp() override {
        ReadingTest::SetUp();
        folder.Write(FileName(KingWenOf(kAllChange)), FileText(450));
    }

    // Opens the long reading and passes its scroll bar to `inside`. It closes the dialog itself,
    // so `inside` must leave it open.
    void WithReading(const std::function<void(CDialog&, QScrollBar&)>& inside) {
        WithMainWindow([&](CCastDlg& main) {
            Cast(main, kAllChange);
            OpenReading(main, [&](CDialog& dialog) {
                QScrollBar& bar = *TextBox(dialog)->verticalScrollBar();
                // Lets the dialog finish its layout and first paint before the scroll bar's range
                // is looked at.
                QCoreApplication::processEvents();
                ASSERT_TRUE(bar.isVisible());
                ASSERT_GT(bar.maximum(), 0);
                inside(dialog, bar);
                Click(dialog, IDCANCEL);
            });
        });
    }
};

TEST_F(LongReadingTest, FirstPaintKeepsQtToOnePoolThread) {
    int threads = -1;
    WithReading([&](CDialog& dialog, QScrollBar&) {
        // repaint() draws at once rather than queueing a request, so the threads are counted after
        // the painting is done.
        kit::qt::WidgetOf(dialog)->repaint();
        threads = usage::PoolThreads();
    });
    EXPECT_LE(threads, 1);
}

// One pool thread paints the scroll bar as Qt's own pool does, at every
// ratio the desktop offers.
TEST_F(LongReadingTest, ScrollBarPaintsAsWithQtsOwnPool) {
    WithReading([&](CDialog&, QScrollBar& bar) {
        QThreadPool& pool = *QThreadPool::globalInstance();
        // Draws the bar into a fresh image with the pool limited to `threads`. The limit stays set
        // afterwards, so the caller has to put it back.
        const auto paint = [&bar](qreal ratio, int threads) {
            QThreadPool::globalInstance()->setMaxThreadCount(threads);
            QImage image(bar.size() * ratio, QImage::Format_RGB32);
            image.setDevicePixelRatio(ratio);
            // A new QImage has undefined pixels. With a fixed colour beneath, places the bar
            // leaves unpainted are equal in both pictures.
            image.fill(Qt::magenta);
            bar.render(&image);
            return image;
        };
        // The limit in force while the program runs; it serves both as the second side of the
        // comparison and as the value to restore.
        const int kept = pool.maxThreadCount();
        for (const qreal ratio : {1.0, 1.25, 1.5, 2.0, 3.0}) {
            SCOPED_TRACE(ratio);
            const QImage own = paint(ratio, QThread::idealThreadCount());
            // On more than one core Qt's own pool took several threads to it.
            if (QThread::idealThreadCount() > 1) {
                EXPECT_GT(usage::PoolThreads(), 1);
            }
            const QImage one = paint(ratio, kept);
            EXPECT_EQ(own, one);
        }
        pool.setMaxThreadCount(kept);
        // The threads the default pool started go, for the tests after.
        pool.waitForDone();
    });
}

} // namespace
