// The window loop over a long session: 100,000 ticks of the spin timer
// through the main window's message map, with a toss every few ticks, a new
// cast after every eighteenth, paint requests and About boxes in between. The
// process's memory, open descriptors, drawing objects and widgets should end
// where they began.

#include "app/cast_app.h"
#include "app/cast_dlg.h"
#include "app/resource.h"
#include "bench/process_usage.h"
#include "kit/gdi.h"
#include "kit/testing.h"

#include <QAbstractButton>
#include <QApplication>
#include <benchmark/benchmark.h>

namespace {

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
    int widgets = 0;
};

Usage Measure() {
    QApplication::processEvents();
    return {bench::ResidentKilobytes(), bench::OpenDescriptors(), kit::GdiObjectCount(),
            static_cast<int>(QApplication::allWidgets().size())};
}

// `ticks` ticks: a toss every `ticksPerToss`, an About box every 5,000.
int Soak(SoakDlg& dlg, long ticks, int ticksPerToss) {
    auto* dice = dynamic_cast<QAbstractButton*>(dlg.GetDlgItem(IDC_DICE)->GetWidget());
    int casts = 0;
    for (long tick = 0; tick < ticks; ++tick) {
        if (tick % ticksPerToss == 0) {
            if (dlg.GetCast().m_nTosses == 18) {
                dlg.NewCast();
                ++casts;
            }
            dice->click();
        }
        kit::testing::FireTimer(dlg, kSpinTimerId);
        if (tick % ticksPerToss == ticksPerToss - 1)
            dice->click();
        if (tick % 100 == 0)
            QApplication::processEvents();
        if (tick % 5000 == 2500) {
            kit::testing::OnNextModal([](CDialog& about) { about.EndDialog(IDOK); });
            dlg.SendMessage(WM_SYSCOMMAND, IDM_ABOUTBOX, 0);
        }
    }
    return casts;
}

void WindowLoopSoak(benchmark::State& state) {
    const long ticks = state.range(0);
    kit::testing::SetManualTimers(true);
    Usage before;
    Usage half;
    Usage after;
    int casts = 0;
    for (auto _ : state) {
        SoakDlg dlg;
        theApp.m_pMainWnd = &dlg;
        kit::testing::OnNextModal([&](CDialog&) {
            // The first casts fill the caches of text and bitmaps.
            Soak(dlg, 2000, 5);
            before = Measure();
            casts = Soak(dlg, ticks / 2, 5);
            half = Measure();
            casts += Soak(dlg, ticks - ticks / 2, 5);
            after = Measure();
            dlg.EndDialog(IDOK);
        });
        dlg.DoModal();
    }
    state.counters["ticks"] = static_cast<double>(ticks);
    state.counters["casts"] = casts;
    state.counters["rss_before_kB"] = static_cast<double>(before.rss);
    state.counters["rss_growth_kB"] = static_cast<double>(after.rss - before.rss);
    // Growth that goes on in the second half would be a leak; a cache that
    // fills stops growing after the first.
    state.counters["rss_growth_2nd_half_kB"] = static_cast<double>(after.rss - half.rss);
    state.counters["fds_before"] = static_cast<double>(before.descriptors);
    state.counters["fds_growth"] = static_cast<double>(after.descriptors - before.descriptors);
    state.counters["gdi_objects_growth"] = after.gdiObjects - before.gdiObjects;
    state.counters["widgets_growth"] = after.widgets - before.widgets;
}

} // namespace

BENCHMARK(WindowLoopSoak)->Arg(100000)->Iterations(1)->Unit(benchmark::kSecond);
