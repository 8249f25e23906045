// The main window and the reading on screens too small for them, the
// offscreen platform's virtual screens side by side: 800 x 600, 1366 x 768,
// and 800 x 600 logical pixels at 200 %. The window is drawn zoomed out to
// fit; the program's geometry stays its own.

#include "app/cast_app.h"
#include "app/cast_dlg.h"
#include "app/resource.h"
#include "core/board_size.h"
#include "core/cast.h"
#include "kit/qt/image_surface.h"
#include "kit/qt/peers.h"
#include "kit/qt/zoom.h"
#include "kit/testing/screen.h"
#include "kit/testing/testing.h"
#include "render/board.h"
#include "render/palette.h"
#include "tests/program_fixture.h"
#include "tests/window_support.h"

#include <QAccessible>
#include <QApplication>
#include <QScreen>
#include <QTest>
#include <QWindow>
#include <functional>
#include <gtest/gtest.h>

namespace {

using window_support::kLeftOpen;
using window_support::Pixel;
using window_support::ScreenNamed;
using window_support::Widget;

constexpr QSize kClient(844, 755);
// "Dice" in the client, in the program's pixels.
constexpr QRect kDice(747, 176, 75, 23);
// The reading dialog's client: 309 x 300 dialog units of an 11-point font.
constexpr QSize kReadingClient(618, 675);

using kit::qt::ZoomToFit;

// Whether `area` holds the client at `zoom`, unrounded, and the frame.
bool Holds(QSize area, QSize client, QMargins frame, double zoom) {
    return client.width() * zoom + frame.left() + frame.right() <= area.width() &&
           client.height() * zoom + frame.top() + frame.bottom() <= area.height();
}

struct FitCase {
    const char* name;
    QSize client;
    QMargins frame;
    QRect available;
    double factor;
};

// The factor chosen: 1 when the window fits, else the largest hundredth
// that fits; the frame counts.
TEST(ZoomToFit, TakesTheLargestHundredthThatFits) {
    const FitCase cases[] = {
        {"roomy desktop", kClient, QMargins(1, 21, 1, 1), QRect(0, 0, 1280, 1024), 1.0},
        {"exactly the client", kClient, QMargins(), QRect(0, 0, 844, 755), 1.0},
        {"one row short", kClient, QMargins(), QRect(0, 0, 844, 754), 0.99},
        {"laptop under a frame", kClient, QMargins(1, 21, 1, 1), QRect(0, 0, 1366, 768), 0.98},
        {"laptop with a panel", kClient, QMargins(1, 21, 1, 1), QRect(0, 27, 1366, 741), 0.95},
        {"narrow and short", kClient, QMargins(), QRect(0, 0, 800, 600), 0.79},
        {"narrow only", kClient, QMargins(), QRect(0, 0, 700, 1000), 0.82},
        {"frame wider than the area", kClient, QMargins(400, 0, 400, 0), QRect(0, 0, 800, 600),
         kit::qt::kMinimumZoom},
        {"no screen", kClient, QMargins(), QRect(), 1.0},
    };
    for (const FitCase& c : cases) {
        SCOPED_TRACE(c.name);
        const double factor = ZoomToFit(c.client, c.frame, c.available);
        EXPECT_DOUBLE_EQ(factor, c.factor);
        if (factor >= 1.0 || factor == kit::qt::kMinimumZoom)
            continue;
        EXPECT_TRUE(Holds(c.available.size(), c.client, c.frame, factor));
        EXPECT_FALSE(Holds(c.available.size(), c.client, c.frame, factor + 0.01));
    }
}

QSize ClientOf(CWnd& window) {
    RECT rect{};
    window.GetClientRect(&rect);
    return QSize(rect.right - rect.left, rect.bottom - rect.top);
}

QSize OuterOf(CWnd& window) {
    RECT rect{};
    window.GetWindowRect(&rect);
    return QSize(rect.right - rect.left, rect.bottom - rect.top);
}

// The client image's ratio over the screen's: the window's zoom.
double ZoomOf(CWnd& window) {
    return kit::qt::SurfaceImageOf(dynamic_cast<kit::TopLevelWindow&>(window)).devicePixelRatio() /
           kit::qt::WidgetOf(window)->devicePixelRatioF();
}

// A logical point of the client where a zoomed window shows it.
QPoint Shown(QPoint logical, double zoom) {
    return QPoint(kit::ToDevice(logical.x(), zoom), kit::ToDevice(logical.y(), zoom));
}

// The board as assistive technology sees it: the window's one graphic.
QAccessibleInterface* BoardPart(QWidget* window) {
    QAccessibleInterface* parent = QAccessible::queryAccessibleInterface(window);
    for (int index = 0; parent != nullptr && index < parent->childCount(); ++index)
        if (QAccessibleInterface* child = parent->child(index);
            child != nullptr && child->role() == QAccessible::Graphic)
            return child;
    return nullptr;
}

// A click as the window system gives it, to whatever lies at `at` in the
// window.
void ClickAt(QWidget* window, QPoint at) {
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, Qt::NoModifier, at);
}

// The window and its desktop frame lie inside the screen's available area.
bool FitsOn(QWidget* window, QScreen* screen) {
    return window->screen() == screen &&
           screen->availableGeometry().contains(window->frameGeometry());
}

bool MoveTo(CWnd& window, QScreen* screen) {
    QWidget* widget = kit::qt::WidgetOf(window);
    widget->move(screen->availableGeometry().topLeft());
    return QTest::qWaitFor([&] {
        return FitsOn(widget, screen) &&
               widget->grab().devicePixelRatio() == screen->devicePixelRatio();
    });
}

class SmallScreens : public ProgramFixture {};

struct ScreenCase {
    const char* screen;
    bool zoomed;
};

// The screens in the order the window visits them: it opens on the first.
constexpr ScreenCase kVisits[] = {
    {"Small", true},
    {"Laptop", false},
    {"Dense", true},
    {"Small", true},
};

// On each screen the window fits, the program still sees its own client,
// and the board shows whole, drawn at the zoomed ratio and not shrunk from a
// bigger picture.
TEST_F(SmallScreens, TheWindowFitsEveryScreenWithTheWholeBoard) {
    RunProgram([](CCastDlg& dlg) {
        QWidget* window = kit::qt::WidgetOf(dlg);
        for (const ScreenCase& visit : kVisits) {
            SCOPED_TRACE(visit.screen);
            QScreen* screen = ScreenNamed(visit.screen);
            ASSERT_NE(screen, nullptr);
            ASSERT_TRUE(MoveTo(dlg, screen)) << "the window does not fit the screen";
            QCoreApplication::processEvents();

            const double zoom = ZoomOf(dlg);
            if (visit.zoomed) {
                EXPECT_LT(zoom, 1.0);
                // No smaller than it has to be: a hundredth more would not fit.
                EXPECT_FALSE(Holds(screen->availableGeometry().size(), kClient,
                                   window->windowHandle()->frameMargins(), zoom + 0.01));
            } else {
                EXPECT_EQ(zoom, 1.0);
            }
            EXPECT_EQ(window->size(), QSize(kit::ToDevice(kClient.width(), zoom),
                                            kit::ToDevice(kClient.height(), zoom)));
            // What the program sees stays logical.
            EXPECT_EQ(ClientOf(dlg), kClient);
            EXPECT_EQ(OuterOf(dlg), kClient.grownBy(window->windowHandle()->frameMargins()));
            EXPECT_EQ(ClientOf(*dlg.GetDlgItem(IDC_DICE)), kDice.size());
            EXPECT_EQ(Widget(dlg, IDC_DICE)->geometry().topLeft(), Shown(kDice.topLeft(), zoom));

            // The board as the screen shows it is the board drawn at the
            // window's ratio, pixel for pixel, down to its last row and column.
            const double scale = screen->devicePixelRatio() * zoom;
            kit::ImageSurface expected(g_boardSize.cx, g_boardSize.cy, scale);
            render::RedrawBoard(expected, dlg.GetCast(), false);
            const QImage shown = window->grab().toImage().convertToFormat(QImage::Format_RGB32);
            ASSERT_GE(shown.width(), expected.Image().width());
            ASSERT_GE(shown.height(), expected.Image().height());
            EXPECT_EQ(shown.copy(expected.Image().rect()), expected.Image());
            const QPoint last(expected.Image().width() - 1, expected.Image().height() - 1);
            EXPECT_EQ(shown.pixel(last), Pixel(render::kBlack)) << "the toss record's last pixel";
            // A screen reader finds the board where it shows.
            QAccessibleInterface* board = BoardPart(window);
            ASSERT_NE(board, nullptr);
            EXPECT_EQ(board->rect(), QRect(window->mapToGlobal(QPoint(0, 0)),
                                           QSize(kit::ToDevice(g_boardSize.cx, zoom),
                                                 kit::ToDevice(g_boardSize.cy, zoom))));
            // The button column beside it.
            const QRect exit = Widget(dlg, IDOK)->geometry();
            EXPECT_TRUE(QRect(QPoint(), window->size()).contains(exit));
            EXPECT_GT(exit.left() * screen->devicePixelRatio(), last.x());
        }
        dlg.EndDialog(kLeftOpen);
    });
}

// Buttons and their fonts take the zoom, and a click where "Dice" shows,
// its logical place scaled, presses it.
TEST_F(SmallScreens, DiceTakesAClickWhereItShows) {
    RunProgram([](CCastDlg& dlg) {
        QWidget* window = kit::qt::WidgetOf(dlg);
        for (const char* name : {"Small", "Dense"}) {
            SCOPED_TRACE(name);
            ASSERT_TRUE(MoveTo(dlg, ScreenNamed(name)));
            const double zoom = ZoomOf(dlg);
            ASSERT_LT(zoom, 1.0);
            // The 8-point dialog font is 11 pixels at the window's own size.
            const QFont font = Widget(dlg, IDC_DICE)->font();
            EXPECT_EQ(font.pixelSize(), std::lround(11 * zoom));

            const int before = dlg.GetCast().m_nTosses;
            ClickAt(window, Shown(kDice.center(), zoom));
            EXPECT_TRUE(dlg.GetCast().m_bSpinning) << "the click did not reach Dice";
            ASSERT_TRUE(kit::testing::FireTimer(dlg, kSpinTimerId));
            ClickAt(window, Shown(kDice.center(), zoom));
            EXPECT_FALSE(dlg.GetCast().m_bSpinning);
            EXPECT_EQ(dlg.GetCast().m_nTosses, before + 1);
        }
        dlg.EndDialog(kLeftOpen);
    });
}

// The reading dialog, 618 x 675 of client, is zoomed on its own to fit
// where the main window stands, and its text and buttons stay inside it.
TEST_F(SmallScreens, TheReadingFitsTheScreen) {
    RunProgram([](CCastDlg& dlg) {
        for (int toss = 0; toss < kTossCount; ++toss) {
            QTest::mouseClick(Widget(dlg, IDC_DICE), Qt::LeftButton);
            QTest::mouseClick(Widget(dlg, IDC_DICE), Qt::LeftButton);
        }
        ASSERT_EQ(dlg.GetCast().m_nTosses, kTossCount);
        for (const char* name : {"Small", "Laptop", "Dense"}) {
            SCOPED_TRACE(name);
            QScreen* screen = ScreenNamed(name);
            ASSERT_TRUE(MoveTo(dlg, screen));
            // Cancel keeps the cast for the next screen.
            bool opened = false;
            kit::testing::OnNextModal([&](CDialog& reading) {
                opened = true;
                QWidget* window = kit::qt::WidgetOf(reading);
                EXPECT_TRUE(QTest::qWaitFor([&] { return FitsOn(window, screen); }))
                    << "the reading does not fit the screen";
                EXPECT_EQ(ClientOf(reading), kReadingClient);
                const QRect inside(QPoint(), window->size());
                for (const int id : {IDOK, IDCANCEL, 1001})
                    EXPECT_TRUE(inside.contains(Widget(reading, id)->geometry())) << id;
                // At 800 x 600 it cannot stand at its own size.
                EXPECT_EQ(window->size() == kReadingClient,
                          screen->availableGeometry().height() > 700);
                reading.EndDialog(IDCANCEL);
            });
            QTest::mouseClick(Widget(dlg, IDC_TEXT), Qt::LeftButton);
            kit::testing::ClearModalActions();
            EXPECT_TRUE(opened);
        }
        dlg.EndDialog(kLeftOpen);
    });
}

} // namespace

int main(int argc, char** argv) {
    if (!kit::testing::UseVirtualScreens({{"Small", 0, 0, 800, 600},
                                          {"Laptop", 800, 0, 1366, 768},
                                          {"Dense", 2166, 0, 1600, 1200, 2}}))
        return 2;
    QApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
