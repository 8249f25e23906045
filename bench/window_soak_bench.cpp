// The window loop over a long session: 100,000 ticks of the spin timer
// through the main window's message map, with a toss every few ticks, a new
// cast after every eighteenth, paint requests and About boxes in between. The
// process's memory, open descriptors, drawing objects and widgets should end
// where they began.

#include "app/cast_app.h"
#include "tests/window_soak.h"

#include <benchmark/benchmark.h>

namespace {

void WindowLoopSoak(benchmark::State& state) {
    const long ticks = state.range(0);
    kit::testing::SetManualTimers(true);
    soak::Usage before;
    soak::Usage half;
    soak::Usage after;
    int casts = 0;
    for (auto _ : state) {
        soak::SoakDlg dlg;
        theApp.m_pMainWnd = &dlg;
        kit::testing::OnNextModal([&](CDialog&) {
            // The first casts fill the caches of text and bitmaps.
            soak::Drive(dlg, 2000);
            before = soak::Measure();
            casts = soak::Drive(dlg, ticks / 2);
            half = soak::Measure();
            casts += soak::Drive(dlg, ticks - ticks / 2);
            after = soak::Measure();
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
