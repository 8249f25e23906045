// A shorter soak of the main window's loop for the sanitizer build: ticks and
// tosses through the message map, new casts, paints and About boxes, with no
// drawing object, descriptor or widget left behind. The leak check at exit
// does the rest.

#include "app/cast_app.h"
#include "app/cast_dlg.h"
#include "app/resource.h"
#include "kit/gdi.h"
#include "kit/testing.h"

#include <QAbstractButton>
#include <QApplication>
#include <filesystem>
#include <gtest/gtest.h>

namespace {

class SoakDlg : public CCastDlg {
public:
    void NewCast() {
        m_cast.ResetCast();
        Invalidate();
    }
};

long OpenDescriptors() {
    long count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd"))
        ++count;
    return count;
}

TEST(WindowSoak, ThousandsOfTicksLeaveNothingBehind) {
    kit::testing::SetManualTimers(true);
    SoakDlg dlg;
    theApp.m_pMainWnd = &dlg;
    int casts = 0;
    kit::testing::OnNextModal([&](CDialog&) {
        auto* dice = dynamic_cast<QAbstractButton*>(dlg.GetDlgItem(IDC_DICE)->GetWidget());
        long descriptors = 0;
        int objects = 0;
        qsizetype widgets = 0;
        constexpr int kTicks = 3000;
        constexpr int kSettle = 500;
        for (int tick = 0; tick < kSettle + kTicks; ++tick) {
            if (tick == kSettle) {
                QApplication::processEvents();
                descriptors = OpenDescriptors();
                objects = kit::GdiObjectCount();
                widgets = QApplication::allWidgets().size();
            }
            if (tick % 4 == 0) {
                if (dlg.GetCast().m_nTosses == 18) {
                    dlg.NewCast();
                    ++casts;
                }
                dice->click();
            }
            ASSERT_TRUE(kit::testing::FireTimer(dlg, kSpinTimerId)) << tick;
            if (tick % 4 == 3)
                dice->click();
            if (tick % 50 == 0)
                QApplication::processEvents();
            if (tick % 700 == 350) {
                kit::testing::OnNextModal([](CDialog& about) { about.EndDialog(IDOK); });
                dlg.SendMessage(WM_SYSCOMMAND, IDM_ABOUTBOX, 0);
            }
        }
        QApplication::processEvents();
        EXPECT_EQ(OpenDescriptors(), descriptors);
        EXPECT_EQ(kit::GdiObjectCount(), objects);
        EXPECT_EQ(QApplication::allWidgets().size(), widgets);
        dlg.EndDialog(IDOK);
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    theApp.m_pMainWnd = nullptr;
    kit::testing::SetManualTimers(false);
    EXPECT_GE(casts, 40) << "the soak made too few casts to mean much";
}

} // namespace
