// The main window on two screens of different device pixel ratios, the
// offscreen platform's virtual screens side by side: 100 % on the left, 200 %
// on the right.

#include "app/cast_app.h"
#include "app/cast_dlg.h"
#include "app/resource.h"
#include "core/cast.h"
#include "kit/qt/peers.h"
#include "kit/testing/screen.h"
#include "kit/testing/testing.h"
#include "render/palette.h"
#include "tests/program_fixture.h"
#include "tests/window_support.h"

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

class TwoScreens : public ProgramFixture {};

// Moves the window's top-left corner onto `screen` and waits for it to take
// that screen's ratio.
bool MoveTo(CCastDlg& dlg, QScreen* screen) {
    QWidget* widget = kit::qt::WidgetOf(dlg);
    widget->move(screen->geometry().topLeft() + QPoint(10, 10));
    return QTest::qWaitFor([&] {
        return widget->screen() == screen &&
               kit::qt::SurfaceImageOf(dlg).devicePixelRatio() == screen->devicePixelRatio();
    });
}

// The device rows of the grid line under logical row 80, at the board's
// column 405: a one-pixel pen is one device row at 100 % and two at 200 %.
int GridRows(const QImage& image) {
    const qreal scale = image.devicePixelRatio();
    const int x = static_cast<int>(405 * scale);
    int rows = 0;
    for (int y = static_cast<int>(76 * scale); y < static_cast<int>(84 * scale); ++y)
        rows += image.pixel(x, y) == qRgb(255, 255, 255) ? 1 : 0;
    return rows;
}

TEST_F(TwoScreens, TheScreensHaveTheirRatios) {
    ASSERT_NE(ScreenNamed("Left"), nullptr);
    ASSERT_NE(ScreenNamed("Right"), nullptr);
    EXPECT_EQ(ScreenNamed("Left")->devicePixelRatio(), 1.0);
    EXPECT_EQ(ScreenNamed("Right")->devicePixelRatio(), 2.0);
}

TEST_F(TwoScreens, MovingToAnotherRatioDrawsTheBoardAnewThere) {
    RunProgram([](CCastDlg& dlg) {
        struct Step {
            const char* screen;
            int gridRows;
        };
        for (const Step step : {Step{"Right", 2}, Step{"Left", 1}, Step{"Right", 2}}) {
            SCOPED_TRACE(step.screen);
            ASSERT_TRUE(MoveTo(dlg, ScreenNamed(step.screen)));
            QImage& surface = kit::qt::SurfaceImageOf(dlg);
            const QSize client = kit::qt::WidgetOf(dlg)->size();
            EXPECT_EQ(surface.size(), client * surface.devicePixelRatio());
            // What the screen shows, at its own pixels.
            ASSERT_TRUE(QTest::qWaitFor([&] {
                const QImage shown = kit::qt::WidgetOf(dlg)->grab().toImage();
                return shown.devicePixelRatio() == surface.devicePixelRatio() &&
                       GridRows(shown.convertToFormat(QImage::Format_RGB32)) == step.gridRows;
            })) << "the board was not drawn at the new ratio";
            EXPECT_EQ(GridRows(surface), step.gridRows);
            EXPECT_EQ(surface.pixel(surface.width() / 2, 5), Pixel(render::kHeaderColour));
        }
        dlg.EndDialog(kLeftOpen);
    });
}

// A spin on the 200 % screen draws every frame at 200 %.
TEST_F(TwoScreens, SpinningFramesTakeTheRatioOfTheScreen) {
    RunProgram([](CCastDlg& dlg) {
        ASSERT_TRUE(MoveTo(dlg, ScreenNamed("Right")));
        QTest::mouseClick(kit::qt::WidgetOf(*dlg.GetDlgItem(IDC_DICE)), Qt::LeftButton);
        ASSERT_TRUE(kit::testing::FireTimer(dlg, kSpinTimerId));
        const QImage shown =
            kit::qt::WidgetOf(dlg)->grab().toImage().convertToFormat(QImage::Format_RGB32);
        ASSERT_EQ(shown.devicePixelRatio(), 2.0);
        // The disc sits at the board's centre, and the grid keeps its width.
        EXPECT_EQ(shown.pixel(2 * 360, 2 * 375), Pixel(render::kDiscColour));
        EXPECT_EQ(GridRows(shown), 2);
        QTest::mouseClick(kit::qt::WidgetOf(*dlg.GetDlgItem(IDC_DICE)), Qt::LeftButton);
        dlg.EndDialog(kLeftOpen);
    });
}

} // namespace

int main(int argc, char** argv) {
    if (!kit::testing::UseVirtualScreens(
            {{"Left", 0, 0, 1280, 1024}, {"Right", 1280, 0, 2560, 2048, 2}}))
        return 2;
    QApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
