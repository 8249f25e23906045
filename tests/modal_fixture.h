#pragma once

// A fixture for tests that run dialogs modally: timers tick only when the
// test fires them, message boxes are recorded and answered with OK, and a
// test that leaves a modal loop running fails instead of hanging the suite.

#include "kit/testing/testing.h"
#include "kit/win/dialog.h"
#include "kit/win/winmsg.h"

#include <QTimer>
#include <gtest/gtest.h>
#include <vector>

class ModalFixture : public testing::Test {
protected:
    void SetUp() override {
        kit::testing::SetManualTimers(true);
        kit::testing::SetMessageBoxHook([this](const kit::testing::MessageBoxCall& call) {
            boxes.push_back(call);
            return IDOK;
        });
        watchdog.setSingleShot(true);
        watchdog.callOnTimeout([] {
            ADD_FAILURE() << "a modal loop was left running";
            for (CDialog* dialog : kit::testing::RunningModals())
                dialog->EndDialog(-99);
        });
        watchdog.start(30000);
    }
    void TearDown() override {
        watchdog.stop();
        kit::testing::ClearModalActions();
        kit::testing::SetMessageBoxHook(nullptr);
        kit::testing::SetManualTimers(false);
    }

    std::vector<kit::testing::MessageBoxCall> boxes;
    QTimer watchdog;
};
