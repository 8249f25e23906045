// A shorter soak of the main window's loop for the sanitizer build: ticks and
// tosses through the message map, new casts, paints and About boxes, with no
// drawing object, descriptor or widget left behind. The leak check at exit
// does the rest.

#include "app/cast_app.h"
#include "tests/window_soak.h"

#include <gtest/gtest.h>

namespace {

TEST(WindowSoak, ThousandsOfTicksLeaveNothingBehind) {
    kit::testing::SetManualTimers(true);
    soak::SoakDlg dlg;
    theApp.m_pMainWnd = &dlg;
    int casts = 0;
    kit::testing::OnNextModal([&](CDialog&) {
        const soak::Rhythm rhythm{
            .ticksPerToss = 4, .ticksPerAboutBox = 700, .ticksPerEventPass = 50};
        // The first casts fill the caches of text and bitmaps.
        ASSERT_GE(soak::Drive(dlg, 500, rhythm), 0);
        const soak::Usage before = soak::Measure();
        casts = soak::Drive(dlg, 3000, rhythm);
        ASSERT_GE(casts, 0) << "a tick found no timer running";
        const soak::Usage after = soak::Measure();
        EXPECT_EQ(after.descriptors, before.descriptors);
        EXPECT_EQ(after.gdiObjects, before.gdiObjects);
        EXPECT_EQ(after.widgets, before.widgets);
        dlg.EndDialog(IDOK);
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    theApp.m_pMainWnd = nullptr;
    kit::testing::SetManualTimers(false);
    EXPECT_GE(casts, 40) << "the soak made too few casts to mean much";
}

} // namespace
