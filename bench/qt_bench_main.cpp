#include "kit/testing/screen.h"

#include <QApplication>
#include <benchmark/benchmark.h>

// Benchmarks that draw or drive widgets run headless, on a desktop's screen,
// unless the caller chose a platform.
int main(int argc, char** argv) {
    kit::testing::UseDesktopScreen();
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
