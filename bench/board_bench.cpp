// The cost of one board frame against the floor, one memcpy of a frame, and
// the process's memory over many frames.

#include "core/board_size.h"
#include "core/cast.h"
#include "kit/draw/pixels.h"
#include "kit/qt/image_surface.h"
#include "render/board.h"
#include "tests/cast_fixtures.h"
#include "tests/process_usage.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstring>
#include <vector>

namespace {

constexpr std::size_t kFrameBytes =
    static_cast<std::size_t>(g_boardSize.cx) * static_cast<std::size_t>(g_boardSize.cy) * 4;

// A cast part way through: ten tosses in, three lines complete.
CastState SpinningCast() {
    CastState cast;
    cast.ResetCast();
    fixtures::NoHost host;
    for (int toss = 0; toss < 10; ++toss) {
        cast.OnDice(host);
        for (int tick = 0; tick <= toss % 2; ++tick)
            cast.OnTimer(host);
        cast.OnDice(host);
    }
    cast.OnDice(host);
    return cast;
}

// Lines 9, 6, 7, 8, 7, 9: the highlight, the cast cell's texts, all lines.
CastState FinishedCast() {
    return fixtures::CastFromFaces(fixtures::kFamilyFaces);
}

void FrameCopyFloor(benchmark::State& state) {
    std::vector<unsigned char> from(kFrameBytes, 0x5A);
    std::vector<unsigned char> to(kFrameBytes);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), kFrameBytes);
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kFrameBytes));
}

// Every tick of a spin: the disc, its radius moving as the ticks move it. At
// ratio 2 the frame has four times the pixels and its texts are rendered at
// twice the size.
void RedrawWithDisc(benchmark::State& state, double scale) {
    kit::ImageSurface window(g_boardSize.cx, g_boardSize.cy, scale);
    CastState cast = SpinningCast();
    fixtures::NoHost host;
    for (auto _ : state) {
        cast.OnTimer(host);
        render::RedrawBoard(window, cast, kWithDisc);
        benchmark::DoNotOptimize(window.Image().constBits());
    }
}

// A window that shows each frame's bitmap and works out, as the program's
// window does, where it differs from the frame before.
class ComparingSurface final : public kit::Surface {
public:
    ~ComparingSurface() { Let(); }
    double SurfaceScale() override { return m_scale; }
    kit::PixelView SurfacePixels() override {
        Let();
        return m_image.SurfacePixels();
    }
    void PresentSurface(int, int, int, int) override {}
    bool ShowPixels(kit::PixelBuffer& buffer, const RECT&, int, int) override {
        if (m_shown == nullptr || !buffer.ChangedSince(*m_shown, m_changed))
            m_changed.assign(1, RECT{0, 0, buffer.Width(), buffer.Height()});
        const kit::PixelView view = m_image.SurfacePixels();
        for (const RECT& rect : m_changed) {
            buffer.DrawInto(view, 0, 0, rect);
            m_changedPixels += static_cast<double>(rect.right - rect.left) *
                               static_cast<double>(rect.bottom - rect.top);
        }
        Let();
        kit::PixelBuffer::Hold(&buffer);
        buffer.SetShownBy(this);
        m_shown = &buffer;
        return true;
    }
    void GiveBackPixels(kit::PixelBuffer&) override { Let(); }
    double ChangedPixels() const { return m_changedPixels; }

private:
    void Let() { kit::PixelBuffer::StopShowing(m_shown); }

    double m_scale = 1.0;
    kit::ImageSurface m_image{g_boardSize.cx, g_boardSize.cy};
    kit::PixelBuffer* m_shown = nullptr;
    std::vector<RECT> m_changed;
    double m_changedPixels = 0;
};

// A spinning frame as the program's window takes it: recorded, compared with
// the last, and played where it changed. The counter is the share of the
// board found changed.
void RedrawChangedPart(benchmark::State& state) {
    ComparingSurface window;
    CastState cast = SpinningCast();
    fixtures::NoHost host;
    for (auto _ : state) {
        cast.OnTimer(host);
        render::RedrawBoard(window, cast, kWithDisc);
    }
    state.counters["changed_share"] =
        window.ChangedPixels() / static_cast<double>(state.iterations()) /
        (static_cast<double>(g_boardSize.cx) * static_cast<double>(g_boardSize.cy));
}

// A paint or a recorded toss: the finished cast, highlighted.
void RedrawWithoutDisc(benchmark::State& state, double scale) {
    kit::ImageSurface window(g_boardSize.cx, g_boardSize.cy, scale);
    const CastState cast = FinishedCast();
    for (auto _ : state) {
        render::RedrawBoard(window, cast, kWithoutDisc);
        benchmark::DoNotOptimize(window.Image().constBits());
    }
}

// A long spin: the resident memory after it should be where it was before.
void ManyFrames(benchmark::State& state) {
    const int frames = static_cast<int>(state.range(0));
    kit::ImageSurface window(g_boardSize.cx, g_boardSize.cy);
    CastState cast = SpinningCast();
    fixtures::NoHost host;
    // The first frames fill the text cache and the bitmap pool.
    for (int frame = 0; frame < 100; ++frame) {
        cast.OnTimer(host);
        render::RedrawBoard(window, cast, kWithDisc);
    }
    const long before = usage::ResidentKilobytes();
    for (auto _ : state) {
        for (int frame = 0; frame < frames; ++frame) {
            cast.OnTimer(host);
            render::RedrawBoard(window, cast, frame % 50 == 0 ? kWithoutDisc : kWithDisc);
        }
    }
    const long after = usage::ResidentKilobytes();
    state.counters["rss_before_kB"] = static_cast<double>(before);
    state.counters["rss_after_kB"] = static_cast<double>(after);
    state.counters["rss_growth_kB"] = static_cast<double>(after - before);
}

} // namespace

BENCHMARK(FrameCopyFloor)->Repetitions(15)->ReportAggregatesOnly(true);
BENCHMARK_CAPTURE(RedrawWithDisc, ratio1, 1.0)->Repetitions(15)->ReportAggregatesOnly(true);
BENCHMARK_CAPTURE(RedrawWithDisc, ratio2, 2.0)->Repetitions(15)->ReportAggregatesOnly(true);
BENCHMARK(RedrawChangedPart)->Repetitions(15)->ReportAggregatesOnly(true);
BENCHMARK_CAPTURE(RedrawWithoutDisc, ratio1, 1.0)->Repetitions(15)->ReportAggregatesOnly(true);
BENCHMARK_CAPTURE(RedrawWithoutDisc, ratio2, 2.0)->Repetitions(15)->ReportAggregatesOnly(true);
BENCHMARK(ManyFrames)->Arg(100000)->Iterations(1)->Unit(benchmark::kSecond);
