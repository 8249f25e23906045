#pragma once

// Runs the program as its entry point does, on the offscreen platform, with a
// test's body inside the main dialog's modal loop once the window is exposed.
// The program folder does not exist, so nothing reads the interpretation
// files unless a test points the module path elsewhere.

#include "app/cast_app.h"
#include "app/cast_dlg.h"
#include "kit/qt/peers.h"
#include "kit/testing/testing.h"
#include "tests/modal_fixture.h"

#include <QTest>
#include <functional>
#include <gtest/gtest.h>
#include <utility>

class ProgramFixture : public ModalFixture {
protected:
    void SetUp() override {
        ModalFixture::SetUp();
        theApp.SetModulePath("/nonexistent/tavel-test/bin/tavel");
    }

    void RunProgram(std::function<void(CCastDlg&)> body) {
        kit::testing::OnNextModal([body = std::move(body)](CDialog& dialog) {
            auto& dlg = dynamic_cast<CCastDlg&>(dialog);
            EXPECT_TRUE(QTest::qWaitForWindowExposed(kit::qt::WidgetOf(dlg)));
            body(dlg);
        });
        EXPECT_FALSE(theApp.InitInstance());
    }
};
