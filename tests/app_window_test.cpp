// The program's own windows on the offscreen platform: the main dialog and
// the About box, driven with Qt Test's input and the kit's timer ticks.

#include "app/about_dlg.h"
#include "app/cast_app.h"
#include "app/cast_dlg.h"
#include "app/resource.h"
#include "core/board_size.h"
#include "core/tables.h"
#include "kit/qt/icon.h"
#include "kit/qt/image_surface.h"
#include "kit/qt/peers.h"
#include "kit/qt/window_widget.h"
#include "kit/testing/testing.h"
#include "kit/win/menu.h"
#include "kit/win/resources.h"
#include "render/board.h"
#include "render/palette.h"
#include "tests/program_fixture.h"
#include "tests/support.h"
#include "tests/window_support.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <functional>
#include <gtest/gtest.h>

namespace {

using window_support::kLeftOpen;
using window_support::Pixel;
using window_support::Widget;

// What the window shows, as the screen would get it.
QImage Picture(CWnd& window) {
    // grab() has the widget paint itself again into a pixmap and does not read the screen. The
    // fixed format lets two pictures be compared with == and single pixels with Pixel().
    return kit::qt::WidgetOf(window)->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// Waits until the screen shows the board, whose cast cell is black; false
// when it does not within five seconds.
bool ShowsTheBoard(CWnd& window) {
    // qWaitFor handles events between polls, so a pending paint can arrive while it waits. Only
    // the pixel at (5, 5) is looked at; a board drawn wrongly elsewhere still counts as shown.
    return QTest::qWaitFor([&] { return Picture(window).pixel(5, 5) == Pixel(render::kBlack); },
                           5000);
}

// RECT leaves its right and bottom edges out, while a QRect made from two points includes both,
// hence the - 1. A window from 0 to 844 gives right 843 and width 844.
QRect FrameOf(CWnd& window) {
    RECT rect{};
    window.GetWindowRect(&rect);
    return QRect(QPoint(rect.left, rect.top), QPoint(rect.right - 1, rect.bottom - 1));
}

// A body has to bring the dialog to an end itself, since RunProgram returns only once the program
// is over. Most bodies do it with EndDialog(kLeftOpen) as their last step.
class AppWindows : public ProgramFixture {
protected:
    // `body` runs once the window is up and painted; the program leaves
    // nothing behind.
    void RunProgram(std::function<void(CCastDlg&)> body) {
        // The body is moved into the wrapper, which then owns it. A missing first paint is
        // reported without returning, so the body still runs and can still close the dialog.
        ProgramFixture::RunProgram([body = std::move(body)](CCastDlg& dlg) {
            EXPECT_TRUE(ShowsTheBoard(dlg)) << "the first paint did not come";
            body(dlg);
        });
        // Both checks come after the program has returned, so a test that runs it several times
        // learns of anything left over before the next run starts.
        EXPECT_EQ(theApp.m_pMainWnd, nullptr);
        EXPECT_TRUE(kit::testing::RunningModals().empty());
    }
};

// Stops and starts spins with "Dice", ticking until the face wanted shows.
void Toss(CCastDlg& dlg, int face) {
    // Expects the coin to be at rest: the same button starts and stops, so with a spin under way
    // this click would end it instead.
    QTest::mouseClick(Widget(dlg, IDC_DICE), Qt::LeftButton);
    // At least one tick comes before the face is looked at, so a face left from the last toss is
    // not taken for a new one. A failed ASSERT leaves only Toss, so the caller has to look at
    // HasFatalFailure().
    do
        ASSERT_TRUE(kit::testing::FireTimer(dlg, kSpinTimerId));
    while (dlg.GetCast().m_nCoin != face);
    // No tick falls between the check and this click, so the face recorded is the one just seen.
    QTest::mouseClick(Widget(dlg, IDC_DICE), Qt::LeftButton);
}

// The window puts on the screen only what changed since the last frame. What
// the screen shows is still each frame whole: the disc growing to the board's
// edge and shrinking again, and the board once the coin has stopped.
TEST_F(AppWindows, TheScreenShowsEachSpinningFrameWhole) {
    RunProgram([](CCastDlg& dlg) {
        QWidget* window = kit::qt::WidgetOf(dlg);
        // In device pixels, at whatever ratio the screen has.
        const qreal ratio = window->devicePixelRatioF();
        // The board's size is turned into device pixels because the grabbed screen picture is
        // counted in them; at ratio 2 the rectangle is twice as wide and high.
        const QRect board(0, 0, kit::ToDevice(g_boardSize.cx, ratio),
                          kit::ToDevice(g_boardSize.cy, ratio));
        // Reads back what the window system holds. Picture() would not do here: it makes the
        // widget paint again and could hide a part that was not sent to the screen.
        const auto onScreen = [&] {
            return window->screen()
                ->grabWindow(window->winId())
                .toImage()
                .convertToFormat(QImage::Format_RGB32)
                .copy(board);
        };
        // The reference picture: the same cast drawn whole on a fresh surface, with no earlier
        // frame to build on. An area the window failed to update shows up as a difference.
        const auto drawn = [&](bool withDisc) {
            kit::ImageSurface straight(g_boardSize.cx, g_boardSize.cy, ratio);
            render::RedrawBoard(straight, dlg.GetCast(), withDisc);
            // copy() gives the picture pixels of its own, since the surface it comes from ends
            // with this call.
            QImage image = straight.Image().copy();
            image.setDevicePixelRatio(1.0);
            return image;
        };
        // Cutting a piece out of a null picture gives a null picture again, so this catches a
        // failed grab. The dialog is ended first because GTEST_SKIP returns from the lambda at
        // once.
        if (onScreen().isNull()) {
            // Wayland gives a client no picture of the screen.
            dlg.EndDialog(kLeftOpen);
            GTEST_SKIP() << "no grab of the screen on " << qApp->platformName().toStdString();
        }
        QTest::mouseClick(Widget(dlg, IDC_DICE), Qt::LeftButton);
        EXPECT_EQ(dlg.GetCast().m_bSpinning, 1);
        // Ticks are fired by hand, so the frames do not depend on the clock. Every seventh one is
        // compared, 20 of the 140, which spreads the slow screen grabs over the whole run.
        for (int tick = 1; tick <= 140; ++tick) {
            if (!kit::testing::FireTimer(dlg, kSpinTimerId)) {
                // A recorded failure and a break, not an ASSERT, so that the lines after the loop
                // still run and EndDialog closes the window.
                ADD_FAILURE() << "no spin timer at tick " << tick;
                break;
            }
            if (tick % 7 == 0 && !(onScreen() == drawn(kWithDisc))) {
                ADD_FAILURE() << "tick " << tick << ", radius " << dlg.GetCast().m_nRadius;
                break;
            }
        }
        QTest::mouseClick(Widget(dlg, IDC_DICE), Qt::LeftButton);
        EXPECT_TRUE(onScreen() == drawn(kWithoutDisc));
        dlg.EndDialog(kLeftOpen);
    });
}

// The outer 850 x 780 that the program asks for is meant for the Windows
// frame; the client is what that frame leaves, 844 x 755, whatever frame the
// desktop draws around it.
TEST_F(AppWindows, MainWindowOpensAtTheTopLeftWithItsTitleAndClient) {
    RunProgram([](CCastDlg& dlg) {
        QWidget* window = kit::qt::WidgetOf(dlg);
        EXPECT_EQ(window->windowTitle(), QStringLiteral("Tavel..."));
        RECT client{};
        dlg.GetClientRect(&client);
        EXPECT_EQ(QSize(client.right, client.bottom), QSize(844, 755));
        EXPECT_GE(client.right, g_boardSize.cx);
        EXPECT_GE(client.bottom, g_boardSize.cy);
        // The desktop's frame goes around that client, at the screen's corner.
        const QMargins desktop = window->windowHandle()->frameMargins();
        // grownBy adds the left and right margins to the width and the top and bottom ones to the
        // height. Margins of 1, 20, 1 and 1 would make 846 x 776; without a frame it stays 844 x
        // 755.
        EXPECT_EQ(FrameOf(dlg), QRect(QPoint(0, 0), QSize(844, 755).grownBy(desktop)));
        // The icon reaches the window system just after the first paint.
        EXPECT_TRUE(QTest::qWaitFor([window] { return !window->windowIcon().isNull(); }));
        // The large and the small icon are both the very handle that LoadIcon returns, and so is
        // the answer to WM_QUERYDRAGICON below.
        EXPECT_EQ(dlg.GetIcon(TRUE), theApp.LoadIcon(IDR_MAINFRAME));
        EXPECT_EQ(dlg.GetIcon(FALSE), theApp.LoadIcon(IDR_MAINFRAME));
        EXPECT_EQ(reinterpret_cast<HICON>(dlg.SendMessage(WM_QUERYDRAGICON)),
                  theApp.LoadIcon(IDR_MAINFRAME));
        EXPECT_EQ(theApp.m_pMainWnd, &dlg);
        dlg.EndDialog(kLeftOpen);
    });
}

// What the screen got from the main window's first flush: taken from the
// window system, not by painting the widget again, as soon as anything could
// paint the window a second time (another paint, or a paint request that
// came after the first paint).
class FirstFlush final : public QObject {
public:
    // Null until the flush has been taken; that also serves as the mark that there is nothing more
    // to do.
    QImage picture;
    // Paint events of the main window seen so far; counting stops once the picture is taken.
    int paints = 0;

    // The first call with a window that yields a picture wins, and later calls change nothing. The
    // test can therefore call it at the end without knowing whether the filter got there first.
    void TakeNow(QWidget* window) {
        if (picture.isNull() && window != nullptr)
            picture = window->screen()
                          ->grabWindow(window->winId())
                          .toImage()
                          .convertToFormat(QImage::Format_RGB32);
    }

protected:
    // Returns false on every path, so events go on to their widgets and the filter only watches.
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* widget = qobject_cast<QWidget*>(watched);
        // Installed on the application, the filter sees the events of every object. Only a
        // top-level window with the main window's title counts, so its buttons and other windows
        // do not add to the paints.
        if (widget == nullptr || !widget->isWindow() ||
            widget->windowTitle() != QStringLiteral("Tavel...") || !picture.isNull())
            return false;
        // A filter runs before the widget gets the event, so at the second paint the screen still
        // holds the result of the first. A paint request before any paint is passed over, as there
        // is nothing to take yet.
        if (event->type() == QEvent::Paint && ++paints == 2)
            TakeNow(widget);
        else if (event->type() == kit::qt::WindowWidget::kPaintRequest && paints > 0)
            TakeNow(widget);
        return false;
    }
};

TEST_F(AppWindows, FirstFlushShowsTheBoard) {
    FirstFlush first;
    // Has to be in place before RunProgram, because the body is called only after the first paint.
    qApp->installEventFilter(&first);
    RunProgram([&first](CCastDlg& dlg) {
        QWidget* window = kit::qt::WidgetOf(dlg);
        // Only one paint came: what the window shows now is that flush.
        first.TakeNow(window);
        ASSERT_FALSE(first.picture.isNull());
        EXPECT_EQ(first.picture.pixel(5, 5), Pixel(render::kBlack))
            << "the first flush showed no board (" << first.paints << " paints)";
        // A point near the board's far corner is compared with a later picture, so a first flush
        // that brought only the top left part fails.
        EXPECT_EQ(first.picture.pixel(g_boardSize.cx - 2, g_boardSize.cy - 2),
                  Picture(dlg).pixel(g_boardSize.cx - 2, g_boardSize.cy - 2));
        dlg.EndDialog(kLeftOpen);
    });
    qApp->removeEventFilter(&first);
}

// On a real desktop (scripts/check-client-area runs this under Xvfb alone,
// under openbox and under weston) the client keeps its size once the
// desktop has framed the window, whatever the frame: the outer size follows
// the frame. The last row of the board and every button are inside it.
TEST_F(AppWindows, WholeBoardAndButtonsStayInsideTheClientOnceFramed) {
    RunProgram([](CCastDlg& dlg) {
        QWidget* window = kit::qt::WidgetOf(dlg);
        // The desktop's frame comes some time after the first exposure, if
        // there is one at all.
        QTest::qWait(300);
        RECT client{};
        dlg.GetClientRect(&client);
        EXPECT_EQ(QSize(client.right, client.bottom), QSize(844, 755));
        const QMargins desktop = window->windowHandle()->frameMargins();
        RECT outer{};
        dlg.GetWindowRect(&outer);
        EXPECT_EQ(QSize(outer.right - outer.left, outer.bottom - outer.top),
                  QSize(844, 755).grownBy(desktop))
            << "frame " << desktop.left() << " " << desktop.top() << " " << desktop.right() << " "
            << desktop.bottom();

        const QImage picture = Picture(dlg);
        // The first and the last row are both probed: a client cut short at the bottom would lose
        // row cy - 1 while row 0 still looked right.
        for (const int y : {0, g_boardSize.cy - 1})
            EXPECT_EQ(picture.pixel(5, y), Pixel(render::kBlack)) << "board row " << y;
        const QRect inside(0, 0, client.right, client.bottom);
        for (const int id : {IDOK, IDC_DICE, IDC_TEXT}) {
            const QWidget* button = Widget(dlg, id);
            ASSERT_NE(button, nullptr) << id;
            EXPECT_TRUE(inside.contains(button->geometry())) << "button " << id;
        }
        dlg.EndDialog(kLeftOpen);
    });
}

TEST_F(AppWindows, ButtonsStandInAColumnRightOfTheBoardInTabOrder) {
    struct Case {
        int id;
        const char* text;
        QRect place;
    };
    // The order matters: it is also the tab order that the loop below expects. The column ends at
    // 747 + 75 = 822, within the client's width of 844.
    const Case cases[] = {
        {IDOK, "Exit", QRect(747, 11, 75, 26)},
        {IDC_DICE, "Dice", QRect(747, 176, 75, 23)},
        {IDC_TEXT, "Text...", QRect(747, 234, 75, 23)},
    };
    RunProgram([&cases](CCastDlg& dlg) {
        for (const Case& c : cases) {
            auto* button = qobject_cast<QPushButton*>(Widget(dlg, c.id));
            ASSERT_NE(button, nullptr) << c.text;
            EXPECT_EQ(button->text(), QString::fromLatin1(c.text));
            EXPECT_EQ(button->geometry(), c.place) << c.text;
        }
        EXPECT_GT(cases[0].place.left(), g_boardSize.cx) << "the buttons stand right of the board";
        // Tab goes round the three in template order.
        for (int round = 0; round < 4; ++round) {
            // Rounds 0 to 3 expect Exit, Dice, Text... and Exit again; the fourth shows that Tab
            // wraps round.
            EXPECT_EQ(kit::qt::WidgetOf(dlg)->focusWidget(), Widget(dlg, cases[round % 3].id))
                << round;
            QTest::keyClick(kit::qt::WidgetOf(dlg)->focusWidget(), Qt::Key_Tab);
        }
        dlg.EndDialog(kLeftOpen);
    });
}

TEST_F(AppWindows, EveryWayOfClosingEndsTheProgram) {
    struct Case {
        const char* name;
        std::function<void(CCastDlg&)> close;
    };
    // Looked up at the moment of each key press, so the key goes where the focus is then, even if
    // an earlier click has moved it.
    auto focused = [](CCastDlg& dlg) { return kit::qt::WidgetOf(dlg)->focusWidget(); };
    const Case cases[] = {
        {"Enter at start", [&](CCastDlg& d) { QTest::keyClick(focused(d), Qt::Key_Return); }},
        {"Space at start", [&](CCastDlg& d) { QTest::keyClick(focused(d), Qt::Key_Space); }},
        {"Exit", [](CCastDlg& d) { QTest::mouseClick(Widget(d, IDOK), Qt::LeftButton); }},
        {"Escape", [&](CCastDlg& d) { QTest::keyClick(focused(d), Qt::Key_Escape); }},
        {"close box", [](CCastDlg& d) { kit::qt::WidgetOf(d)->close(); }},
        {"Alt+F4", [&](CCastDlg& d) { QTest::keyClick(focused(d), Qt::Key_F4, Qt::AltModifier); }},
        {"system menu Close", [](CCastDlg& d) { d.SendMessage(WM_SYSCOMMAND, SC_CLOSE, 0); }},
        {"Escape during a spin",
         [&](CCastDlg& d) {
             // Leaves the spin timer running, so the program has to end cleanly with a toss half
             // done.
             QTest::mouseClick(Widget(d, IDC_DICE), Qt::LeftButton);
             QTest::keyClick(focused(d), Qt::Key_Escape);
         }},
    };
    // Each way of closing gets a program of its own. There is no EndDialog here: the case itself
    // has to end the dialog for RunProgram to return.
    for (const Case& c : cases) {
        bool ran = false;
        RunProgram([&](CCastDlg& dlg) {
            ran = true;
            // The Enter and Space cases rest on this: they close the program only because the key
            // presses Exit.
            EXPECT_EQ(kit::qt::WidgetOf(dlg)->focusWidget(), Widget(dlg, IDOK))
                << c.name << ": focus is not on Exit";
            c.close(dlg);
        });
        EXPECT_TRUE(ran) << c.name;
    }
}

TEST_F(AppWindows, EnterPressesTheFocusedButtonNotExit) {
    RunProgram([](CCastDlg& dlg) {
        Widget(dlg, IDC_DICE)->setFocus();
        // Return starts the spin and the keypad's Enter stops it, which records one toss; both
        // keys have to act on Dice.
        QTest::keyClick(Widget(dlg, IDC_DICE), Qt::Key_Return);
        EXPECT_EQ(dlg.GetCast().m_bSpinning, 1);
        QTest::keyClick(Widget(dlg, IDC_DICE), Qt::Key_Enter);
        EXPECT_EQ(dlg.GetCast().m_nTosses, 1);
        Widget(dlg, IDC_TEXT)->setFocus();
        QTest::keyClick(Widget(dlg, IDC_TEXT), Qt::Key_Return);
        // The one modal still running is the main dialog; had the key pressed Exit, there would be
        // none.
        EXPECT_EQ(kit::testing::RunningModals().size(), 1u) << "Enter on Text... ended the program";
        dlg.EndDialog(kLeftOpen);
    });
}

// The example cast: faces 3 3 3 / 2 2 2 / 3 2 2 / 3 3 2 / 2 3 2 / 3 3 3 make
// hexagram 53, King Wen 37.
TEST_F(AppWindows, AWholeCastEndsWithTheHexagramHighlighted) {
    RunProgram([](CCastDlg& dlg) {
        // In the order thrown, three to a line, the sums are 9, 6, 7, 8, 7 and 9. Taking odd sums
        // as 1 and the first line as the lowest bit gives 1 + 4 + 16 + 32 = 53.
        const int faces[kTossCount] = {3, 3, 3, 2, 2, 2, 3, 2, 2, 3, 3, 2, 2, 3, 2, 3, 3, 3};
        // The table is indexed by the cast's own number, the one m_nHexagram holds, and not by the
        // King Wen number.
        const HexagramInfo& cast = g_hexagrams[53];
        const RECT cell = render::HexagramCell(cast);
        const QPoint cellCorner(cell.left + 3, cell.top + 3);

        QTest::mouseClick(Widget(dlg, IDC_DICE), Qt::LeftButton);
        // The first toss is made by hand, not with Toss, so that the disc can be looked at in
        // mid-spin. After a single tick it must already cover the point probed.
        ASSERT_TRUE(kit::testing::FireTimer(dlg, kSpinTimerId));
        EXPECT_EQ(Picture(dlg).pixel(360, 375), Pixel(render::kDiscColour))
            << "no disc while spinning";
        QTest::mouseClick(Widget(dlg, IDC_DICE), Qt::LeftButton);
        ASSERT_EQ(dlg.GetCast().m_aToss[0], 3);
        for (int toss = 1; toss < kTossCount; ++toss) {
            Toss(dlg, faces[toss]);
            if (testing::Test::HasFatalFailure())
                return;
            // The highlight may come only with the last toss, so its absence is checked after each
            // one before that.
            if (toss < kTossCount - 1) {
                EXPECT_NE(Picture(dlg).pixel(cellCorner), Pixel(render::kHighlightColour))
                    << "early highlight " << toss;
            }
        }
        EXPECT_EQ(dlg.GetCast().m_nTosses, kTossCount);
        EXPECT_EQ(dlg.GetCast().m_nHexagram, 53);
        EXPECT_FALSE(dlg.IsTimerSet(kSpinTimerId));

        const QImage picture = Picture(dlg);
        EXPECT_EQ(picture.pixel(cellCorner), Pixel(render::kHighlightColour));
        // The cell of the entry before it, probed at the same offset, must stay black: the
        // highlight belongs to one cell alone.
        const RECT neighbour = render::HexagramCell(g_hexagrams[52]);
        EXPECT_EQ(picture.pixel(neighbour.left + 3, neighbour.top + 3), Pixel(render::kBlack));
        // A further press changes nothing.
        QTest::mouseClick(Widget(dlg, IDC_DICE), Qt::LeftButton);
        EXPECT_FALSE(dlg.IsTimerSet(kSpinTimerId));
        // The whole picture is compared, so any change that the extra press made would show, not
        // just one in the highlighted cell.
        EXPECT_EQ(Picture(dlg), picture);
        dlg.EndDialog(kLeftOpen);
    });
}

TEST_F(AppWindows, DicePressedTwiceQuicklyStartsAndStopsASpin) {
    RunProgram([](CCastDlg& dlg) {
        QWidget* dice = Widget(dlg, IDC_DICE);
        QTest::mouseClick(dice, Qt::LeftButton);
        QTest::mousePress(dice, Qt::LeftButton);
        const QPoint centre = dice->rect().center();
        // Built by hand because a window system reports the second press of a quick pair as a
        // double click. Sent between press and release, it must not count as a click of its own.
        QMouseEvent doubleClick(QEvent::MouseButtonDblClick, centre, dice->mapToGlobal(centre),
                                Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(dice, &doubleClick);
        QTest::mouseRelease(dice, Qt::LeftButton);
        // One toss and no spin means exactly a start and a stop. Losing the second click would
        // leave the coin spinning with no toss recorded.
        EXPECT_EQ(dlg.GetCast().m_nTosses, 1);
        EXPECT_EQ(dlg.GetCast().m_bSpinning, 0);
        dlg.EndDialog(kLeftOpen);
    });
}

// System commands 0x10 to 0x1F, after the low 16 bits are kept, open the
// About box over the main window; a spin goes on ticking behind it.
TEST_F(AppWindows, SystemCommandsOfTheAboutRangeOpenTheAboutBox) {
    std::vector<UINT> opening;
    for (UINT id = 0x10; id <= 0x1F; ++id)
        opening.push_back(id);
    // 0x10010 keeps 0x10 once cut to 16 bits, so it has to open the box as well.
    opening.push_back(0x10010);
    RunProgram([&](CCastDlg& dlg) {
        // This one spin lasts through all the cases below, which is why no toss may be recorded
        // and m_bSpinning must still be 1 after each.
        QTest::mouseClick(Widget(dlg, IDC_DICE), Qt::LeftButton);
        for (UINT id : opening) {
            bool opened = false;
            // Has to be set before the command is sent: SendMessage returns only when the About
            // box has closed, and this action is what closes it.
            kit::testing::OnNextModal([&](CDialog& about) {
                opened = true;
                EXPECT_EQ(about.GetTemplateId(), IDD_ABOUTBOX);
                EXPECT_EQ(FrameOf(about).center(), FrameOf(dlg).center()) << std::hex << id;
                EXPECT_FALSE(dlg.IsWindowEnabled());
                const int radius = dlg.GetCast().m_nRadius;
                ASSERT_TRUE(kit::testing::FireTimer(dlg, kSpinTimerId));
                ASSERT_TRUE(kit::testing::FireTimer(dlg, kSpinTimerId));
                // Two ticks must add 10 each time the box opens. With 17 openings that makes 34
                // ticks and a growth of 170, all within the part of the spin where the disc still
                // grows.
                EXPECT_EQ(dlg.GetCast().m_nRadius, radius + 10);
                EXPECT_EQ(Picture(dlg).pixel(360, 375), Pixel(render::kDiscColour));
                // The main window takes no clicks meanwhile.
                QTest::mouseClick(Widget(dlg, IDC_DICE), Qt::LeftButton);
                QTest::keyClick(kit::qt::WidgetOf(about)->focusWidget(), Qt::Key_Escape);
            });
            dlg.SendMessage(WM_SYSCOMMAND, id, 0);
            EXPECT_TRUE(opened) << std::hex << id;
            EXPECT_TRUE(dlg.IsWindowEnabled());
            EXPECT_EQ(dlg.GetCast().m_nTosses, 0) << "a toss was recorded behind the About box";
            EXPECT_EQ(dlg.GetCast().m_bSpinning, 1);
        }
        // The values just below and just above the range, and 0xF020, which is SC_MINIMIZE. The
        // action only catches a dialog opened by mistake and ends it, so that SendMessage can
        // return.
        for (UINT id : {0x0FU, 0x20U, 0xF010U + 0x10U}) {
            kit::testing::OnNextModal([id](CDialog& other) {
                ADD_FAILURE() << std::hex << id << " opened dialog " << other.GetTemplateId();
                other.EndDialog(kLeftOpen);
            });
            dlg.SendMessage(WM_SYSCOMMAND, id, 0);
            // As no dialog is expected, the action is still waiting; left there, it would fire on
            // the next modal.
            kit::testing::ClearModalActions();
        }
        dlg.EndDialog(kLeftOpen);
    });
}

TEST_F(AppWindows, SystemMenuEndsWithTheAboutItem) {
    RunProgram([](CCastDlg& dlg) {
        const CMenu* menu = dlg.GetSystemMenu(FALSE);
        ASSERT_NE(menu, nullptr);
        const int count = menu->GetMenuItemCount();
        // Makes the positions count - 2 and count - 1 used below valid.
        ASSERT_GE(count, 2);
        EXPECT_EQ(menu->GetMenuState(count - 2, MF_BYPOSITION) & MF_SEPARATOR, MF_SEPARATOR);
        EXPECT_EQ(menu->GetMenuItemID(count - 1), IDM_ABOUTBOX);
        CString text;
        menu->GetMenuString(count - 1, text, MF_BYPOSITION);
        EXPECT_EQ(text, CString("&About Tavel..."));
        EXPECT_EQ(menu->GetMenuState(SC_CLOSE, MF_BYCOMMAND) & MF_GRAYED, 0u);

        // Chosen from the menu that a right-click opens.
        bool opened = false;
        kit::testing::OnNextModal([&opened](CDialog& about) {
            // Set only for the right template, so another dialog opening in its place fails the
            // check at the end.
            opened = about.GetTemplateId() == IDD_ABOUTBOX;
            about.EndDialog(IDOK);
        });
        // Queued before the click, because the popup menu runs an event loop of its own and the
        // click returns only when the menu has closed. The timer fires inside that loop, picks the
        // last item and presses Return.
        QTimer::singleShot(0, [] {
            auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            ASSERT_NE(popup, nullptr);
            EXPECT_EQ(popup->actions().back()->text(), QStringLiteral("&About Tavel..."));
            popup->setActiveAction(popup->actions().back());
            QTest::keyClick(popup, Qt::Key_Return);
        });
        // The point (400, 400) lies on the board, clear of the buttons. By the time this call
        // returns, the menu and the About box have both come and gone.
        QTest::mouseClick(kit::qt::WidgetOf(dlg), Qt::RightButton, {}, QPoint(400, 400));
        EXPECT_TRUE(opened);
        dlg.EndDialog(kLeftOpen);
    });
}

TEST_F(AppWindows, AboutBoxShowsTheIconNameAndNotice) {
    RunProgram([](CCastDlg& dlg) {
        kit::testing::OnNextModal([](CDialog& about) {
            QWidget* box = kit::qt::WidgetOf(about);
            EXPECT_EQ(box->windowTitle(), QStringLiteral("About Tavel"));
            EXPECT_EQ(box->focusWidget(), Widget(about, IDOK));
            const QList<QLabel*> labels = box->findChildren<QLabel*>();
            // The labels are told apart by position alone: icon, name, notice. The count is
            // therefore asserted before any of them is indexed.
            ASSERT_EQ(labels.size(), 3);
            EXPECT_FALSE(labels[0]->pixmap().isNull());
            EXPECT_EQ(labels[0]->size(), QSize(32, 32));
            EXPECT_EQ(labels[1]->text(), QStringLiteral("Tavel Version 1.0"));
            // Each line of the notice fits its control, all three together too.
            const QFontMetrics metrics(labels[2]->font());
            const QStringList lines = labels[2]->text().split(u'\n');
            EXPECT_EQ(lines.size(), 3);
            for (const QString& line : lines)
                EXPECT_LE(metrics.horizontalAdvance(line), labels[2]->width())
                    << line.toStdString();
            // Measured with the label's own font, since the room a text needs depends on the font
            // the platform supplies.
            EXPECT_LE(3 * metrics.lineSpacing(), labels[2]->height());
            EXPECT_LE(QFontMetrics(labels[1]->font()).horizontalAdvance(labels[1]->text()),
                      labels[1]->width());
            QTest::keyClick(box->focusWidget(), Qt::Key_Return);
        });
        dlg.SendMessage(WM_SYSCOMMAND, IDM_ABOUTBOX, 0);
        dlg.EndDialog(kLeftOpen);
    });
}

TEST_F(AppWindows, ClosingTheAboutBoxRepaintsTheBoardBehindIt) {
    RunProgram([](CCastDlg& dlg) {
        kit::testing::OnNextModal([&dlg](CDialog& about) {
            // Spoils the main window's stored picture while the box covers it, so the black can
            // come back only if the board is drawn anew.
            kit::qt::SurfaceImageOf(dlg).fill(Qt::magenta);
            about.EndDialog(IDOK);
        });
        dlg.SendMessage(WM_SYSCOMMAND, IDM_ABOUTBOX, 0);
        // Used here only for its wait; the check that follows reports the failure with its own
        // message.
        ShowsTheBoard(dlg);
        EXPECT_EQ(Picture(dlg).pixel(5, 5), Pixel(render::kBlack))
            << "the board was not drawn again";
        dlg.EndDialog(kLeftOpen);
    });
}

TEST_F(AppWindows, HelpFromAnyControlReachesTheApplicationsHandler) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString present = folder.filePath(QStringLiteral("tavel"));
    // The expected path is the executable's with .HLP added. An empty file will do, as the test
    // only needs it to exist.
    QFile helpFile(present + QStringLiteral(".HLP"));
    ASSERT_TRUE(helpFile.open(QIODevice::WriteOnly));
    helpFile.close();

    struct Case {
        const char* name;
        QString executable;
        QString says;
    };
    const Case cases[] = {
        {"missing help file", QStringLiteral("/nonexistent/tavel-test/bin/tavel"),
         QStringLiteral("the help file /nonexistent/tavel-test/bin/tavel.HLP is missing")},
        // The offscreen platform has no desktop handler to open it with.
        {"help file present", present,
         QStringLiteral("The help file %1.HLP could not be opened").arg(present)},
    };
    for (const Case& c : cases) {
        // Set before the program starts, so that each run looks for its help file beside the
        // executable of its own case.
        theApp.SetModulePath(c.executable.toStdString());
        RunProgram([&](CCastDlg& dlg) {
            for (int id : {IDOK, IDC_DICE, IDC_TEXT}) {
                // Emptied for each control, so that the count of one belongs to this key press and
                // not to the control before.
                boxes.clear();
                Widget(dlg, id)->setFocus();
                QTest::keyClick(Widget(dlg, id), Qt::Key_F1);
                ASSERT_EQ(boxes.size(), 1u) << c.name << " " << id;
                EXPECT_TRUE(QString::fromStdString(boxes[0].text).contains(c.says))
                    << boxes[0].text;
                EXPECT_EQ(boxes[0].caption, "tavel");
            }
            boxes.clear();
            QTest::keyClick(Widget(dlg, IDOK), Qt::Key_F1, Qt::AltModifier);
            EXPECT_TRUE(boxes.empty()) << "Alt+F1 asked for help";
            dlg.EndDialog(kLeftOpen);
        });
    }
}

TEST_F(AppWindows, MinimisedWindowPaintsTheCentredIconOnly) {
    RunProgram([](CCastDlg& dlg) {
        dlg.ShowWindow(SW_MINIMIZE);
        // Lets the change of state be handled before IsIconic() is asked.
        QApplication::processEvents();
        ASSERT_TRUE(dlg.IsIconic());
        // With the surface filled first, the paint has to cover every pixel, background included,
        // to match the expected picture.
        kit::qt::SurfaceImageOf(dlg).fill(Qt::magenta);
        dlg.SendMessage(WM_PAINT);

        RECT client{};
        dlg.GetClientRect(&client);
        QImage expected(client.right, client.bottom, QImage::Format_RGB32);
        expected.fill(kit::qt::WidgetOf(dlg)->palette().color(QPalette::Window));
        {
            // The inner block ends the painter before the picture is compared. For a client of 844
            // x 755 the icon goes to (844 - 32 + 1) / 2 = 406 and (755 - 32 + 1) / 2 = 362.
            QPainter painter(&expected);
            painter.drawImage((client.right - 32 + 1) / 2, (client.bottom - 32 + 1) / 2,
                              theApp.LoadIcon(IDR_MAINFRAME)->Image(32));
        }
        // The surface is read directly, without Picture(), which would have the widget paint
        // again. Comparing it whole also catches any piece of the board left around the icon.
        EXPECT_EQ(kit::qt::SurfaceImageOf(dlg), expected);

        dlg.ShowWindow(SW_RESTORE);
        ShowsTheBoard(dlg);
        EXPECT_EQ(Picture(dlg).pixel(5, 5), Pixel(render::kBlack)) << "no board after restoring";
        dlg.EndDialog(kLeftOpen);
    });
}

} // namespace
