// Qt's global pool kept to one thread, as every top-level window of the kit
// keeps it: what Qt hands to the pool still finishes, from the GUI thread,
// from two threads at once, and from inside a pool task.

#include "kit/qt/peers.h"
#include "tests/process_usage.h"

#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QSemaphore>
#include <QThreadPool>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <mutex>
#include <ostream>
#include <thread>

namespace {

// Tall enough for Qt to split it into segments for the pool.
void FillGradient() {
    QImage image(16, 2000, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, 16, 0);
    gradient.setColorAt(0, Qt::white);
    gradient.setColorAt(1, Qt::darkGray);
    painter.fillRect(image.rect(), gradient);
}

// Large enough for Qt to convert and scale it in segments.
void ConvertAndScale() {
    QImage image(1200, 1200, QImage::Format_ARGB32);
    image.fill(Qt::darkCyan);
    static_cast<void>(image.convertToFormat(QImage::Format_RGB888));
    static_cast<void>(image.scaled(900, 900, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
}

void OnTwoThreads() {
    std::thread other(FillGradient);
    FillGradient();
    ConvertAndScale();
    other.join();
}

void InsideAPoolTask() {
    QSemaphore done;
    QThreadPool::globalInstance()->start([&done] {
        FillGradient();
        ConvertAndScale();
        done.release();
    });
    done.acquire();
}

// Ends the run, rather than hang it, when `body` waits for good.
void WithinSeconds(int seconds, const std::function<void()>& body) {
    std::mutex mutex;
    std::condition_variable finished;
    bool returned = false;
    std::thread watchdog([&] {
        std::unique_lock lock(mutex);
        if (!finished.wait_for(lock, std::chrono::seconds(seconds), [&] { return returned; })) {
            std::fputs("Qt's work on a pool of one thread never finished\n", stderr);
            std::_Exit(1);
        }
    });
    body();
    {
        const std::lock_guard lock(mutex);
        returned = true;
    }
    finished.notify_one();
    watchdog.join();
}

struct PoolCase {
    const char* name;
    void (*work)();
};

void PrintTo(const PoolCase& row, std::ostream* out) {
    *out << row.name;
}

class PoolOfOneThread : public testing::TestWithParam<PoolCase> {};

TEST_P(PoolOfOneThread, FinishesWhatQtHandsIt) {
    kit::qt::KeepOnePoolThread();
    WithinSeconds(20, GetParam().work);
    // Qt did hand the work to the pool, and the pool to one thread.
    EXPECT_EQ(usage::PoolThreads(), 1);
}

INSTANTIATE_TEST_SUITE_P(Rows, PoolOfOneThread,
                         testing::Values(PoolCase{"FillOnTheGuiThread", FillGradient},
                                         PoolCase{"ConvertAndScale", ConvertAndScale},
                                         PoolCase{"OnTwoThreadsAtOnce", OnTwoThreads},
                                         PoolCase{"InsideAPoolTask", InsideAPoolTask}),
                         [](const testing::TestParamInfo<PoolCase>& info) {
                             return info.param.name;
                         });

} // namespace
