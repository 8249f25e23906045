#pragma once

// The main window driven for a long session, for the soak test and the soak
// benchmark: spins started and stopped with "Dice", ticks fired by hand, a new
// cast after every eighteenth toss, paint requests and About boxes between.

#include "app/cast_dlg.h"
#include "app/resource.h"
#include "kit/draw/gdi.h"
#include "kit/qt/peers.h"
#include "kit/testing/testing.h"
#include "tests/process_usage.h"

#include <QAbstractButton>
#include <QApplication>

namespace soak {

// The cast is reset where the reading's OK would reset it.
class SoakDlg : public CCastDlg {
public:
    void NewCast() {
        m_cast.ResetCast();
        Invalidate();
    }
};

struct Usage {
    long rss = 0;
    long descriptors = 0;
    int gdiObjects = 0;
    qsizetype widgets = 0;
};

inline Usage Measure() {
    QApplication::processEvents();
    return {usage::ResidentKilobytes(), usage::OpenDescriptors(), kit::GdiObjectCount(),
            QApplication::allWidgets().size()};
}

struct Rhythm {
    int ticksPerToss = 5;
    int ticksPerAboutBox = 5000;
    int ticksPerEventPass = 100;
};

// Runs `ticks` ticks inside the window's loop; returns the casts completed,
// or -1 when a tick found no timer running.
inline int Drive(SoakDlg& dlg, long ticks, Rhythm rhythm = {}) {
    auto* dice = dynamic_cast<QAbstractButton*>(kit::qt::WidgetOf(*dlg.GetDlgItem(IDC_DICE)));
    int casts = 0;
    for (long tick = 0; tick < ticks; ++tick) {
        if (tick % rhythm.ticksPerToss == 0) {
            if (dlg.GetCast().m_nTosses == kTossCount) {
                dlg.NewCast();
                ++casts;
            }
            dice->click();
        }
        if (!kit::testing::FireTimer(dlg, kSpinTimerId))
            return -1;
        if (tick % rhythm.ticksPerToss == rhythm.ticksPerToss - 1)
            dice->click();
        if (tick % rhythm.ticksPerEventPass == 0)
            QApplication::processEvents();
        if (tick % rhythm.ticksPerAboutBox == rhythm.ticksPerAboutBox / 2) {
            kit::testing::OnNextModal([](CDialog& about) { about.EndDialog(IDOK); });
            dlg.SendMessage(WM_SYSCOMMAND, IDM_ABOUTBOX, 0);
        }
    }
    return casts;
}

} // namespace soak
