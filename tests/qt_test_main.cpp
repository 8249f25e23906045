#include "kit/testing/screen.h"

#include <QApplication>
#include <gtest/gtest.h>

// Tests run headless, on a desktop's screen, unless the caller chose a
// platform.
int main(int argc, char** argv) {
    kit::testing::UseDesktopScreen();
    QApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
