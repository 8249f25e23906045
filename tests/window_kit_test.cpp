// The window layer on its own: dialog units, message maps, modal runs, the
// dialog keys, timers, painting and the system menu, on small templates of
// the test's own.

#include "kit/draw/exceptions.h"
#include "kit/draw/gdi.h"
#include "kit/qt/frame.h"
#include "kit/qt/peers.h"
#include "kit/testing/testing.h"
#include "kit/win/dialog.h"
#include "kit/win/menu.h"
#include "kit/win/msgbox.h"
#include "kit/win/resources.h"
#include "kit/win/winapp.h"
#include "tests/modal_fixture.h"
#include "tests/support.h"
#include "tests/window_support.h"

#include <QApplication>
#include <QFontInfo>
#include <QFontMetrics>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <gtest/gtest.h>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using window_support::kLeftOpen;
using window_support::Widget;

constexpr UINT kPlainDialog = 900;   // visible, at 0, 0
constexpr UINT kCentredDialog = 901; // hidden, at 0, 0
constexpr UINT kPlacedDialog = 902;  // hidden, at 10, 10
constexpr UINT kSizingDialog = 903;  // sizing frame and a minimize box
constexpr UINT kRussianDialog = 904; // "Microsoft Sans Serif", 11 points, Russian
// Has no entry in kDialogs, so a dialog built with it finds no template and DoModal returns -1.
// Keep this number out of the table.
constexpr UINT kMissingDialog = 999;

// These numbers serve as control ids in kItems and as keys in ProbeDialog's message map, so both
// must change together. kNoTab and kThrowing lack WS_TABSTOP, which keeps them out of the Tab
// order.
constexpr int kSecond = 11;
constexpr int kNoTab = 12;
constexpr int kThird = 13;
constexpr int kThrowing = 20;
// A timer id, not a control id: ProbeDialog::OnTimer throws when it sees this value and logs the
// tick for other ids.
constexpr UINT_PTR kThrowingTimer = 9;

using kit::ControlClass;
// Holds no WS_TABSTOP, so an item becomes a tab stop only by adding that style itself. The label
// uses this base style too.
constexpr DWORD kButton = WS_CHILD | WS_VISIBLE;
// The order matters: Tab visits the tab stops in template order, which here gives OK, Second,
// Third. OK comes first and so gets the initial focus. A new item with WS_TABSTOP changes what the
// focus and Tab tests expect.
constexpr kit::DialogItem kItems[] = {
    {ControlClass::Button, IDOK, "OK", kButton | WS_TABSTOP | BS_DEFPUSHBUTTON, 0, 10, 10, 50, 14},
    {ControlClass::Static, IDC_STATIC, "&Label", kButton, 0, 10, 30, 50, 8},
    {ControlClass::Button, kSecond, "Second", kButton | WS_TABSTOP, 0, 70, 10, 50, 14},
    {ControlClass::Button, kNoTab, "No tab", kButton, 0, 70, 30, 50, 14},
    {ControlClass::Button, kThird, "Third", kButton | WS_TABSTOP, 0, 130, 10, 50, 14},
    {ControlClass::Button, kThrowing, "Throw", kButton, 0, 130, 30, 50, 14},
};
// Leaves out WS_VISIBLE, so a template starts hidden unless it adds the flag. WS_CAPTION is two
// bits, WS_BORDER and WS_DLGFRAME, which is why a captioned window has a frame even without
// DS_MODALFRAME.
constexpr DWORD kFrame = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
constexpr kit::DialogFont kFont{8, 400, false, 1, "MS Shell Dlg"};
constexpr kit::DialogFont kRussianFont{11, 400, false, 204, "Microsoft Sans Serif"};
// Visibility and position together choose where a dialog opens. A hidden template at 0, 0 is
// centred over its owner, while a hidden one at 10, 10 stays at that offset from the owner's
// client area. Giving kCentredDialog another origin would take away the case its test needs.
constexpr kit::DialogResource kDialogs[] = {
    {kPlainDialog, kFrame | WS_VISIBLE, 0, 0, 0, 200, 60, "Plain", kFont, kItems},
    {kCentredDialog, kFrame, 0, 0, 0, 100, 40, "Centred", kFont, kItems},
    {kPlacedDialog, kFrame, 0, 10, 10, 100, 40, "Placed", kFont, kItems},
    {kSizingDialog, kFrame | WS_VISIBLE | WS_THICKFRAME | WS_MINIMIZEBOX, 0, 0, 0, 200, 60,
     "Sizing", kFont, kItems},
};
constexpr kit::StringResource kStrings[] = {{700, "Seven hundred"}, {701, ""}};
// The dialogs and strings are later asked for by number alone, with no mention of this object. It
// is built during static initialisation, before a test runs, and has to stay alive as long as the
// tests do.
const kit::ResourceModule g_module(kit::ResourceTable{kDialogs, kStrings, {}});

// The application object at the end of the command route: a command that the dialog does not
// handle, such as help, arrives here and is recorded.
class TestApp : public CWinApp {
public:
    // The name given here is the caption that the message box tests look for, so a change here
    // must be made in those tests as well.
    TestApp()
        : CWinApp("Kit Test") {}
    // Shared by the whole test program because g_app is a global. WindowKit::TearDown empties it,
    // so that a test does not see the commands of the one before.
    std::vector<UINT> commands;

protected:
    // Records ID_HELP as a constant because that is the only command the map sends here. A second
    // map entry would need a handler that tells the commands apart.
    void OnAppCommand() { commands.push_back(ID_HELP); }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(TestApp, CWinApp)
    ON_COMMAND(ID_HELP, &TestApp::OnAppCommand)
END_MESSAGE_MAP()
TestApp g_app;

// A dialog that records what reaches it.
class ProbeDialog : public CDialog {
public:
    explicit ProbeDialog(UINT id = kPlainDialog, CWnd* parent = nullptr)
        : CDialog(id, parent) {}

    // Entries are in order of arrival and start with "init" once the dialog has opened. Tests that
    // compare the whole log clear it first, inside the modal run.
    std::vector<std::string> log;
    int paints = 0;
    // Makes the next save pass fail. It is read on each pass, so a test can switch it off while
    // the dialog is running and try OK again.
    bool failExchange = false;
    // The value OnInitDialog returns. TRUE leaves the initial focus to the framework, FALSE says
    // the dialog has set it already.
    BOOL initResult = TRUE;

    using CDialog::DefWindowProc;

protected:
    // The base runs first and does its own data exchange, which loads rather than saves and so
    // leaves no entry in the log. "init" is therefore the first entry.
    BOOL OnInitDialog() override {
        CDialog::OnInitDialog();
        log.push_back("init");
        // A dialog that returns false has placed the focus itself.
        if (!initResult)
            GetDlgItem(kThird)->SetFocus();
        return initResult;
    }
    // The entry is written before the failure, so failed attempts count as well. PrepareCtrl has
    // to come before Fail, because it names the control that gets the focus when the exchange is
    // given up.
    void DoDataExchange(CDataExchange* pDX) override {
        if (pDX->m_bSaveAndValidate) {
            log.push_back("save");
            if (failExchange) {
                pDX->PrepareCtrl(kThird);
                pDX->Fail();
            }
        }
    }
    // Counts first and then lets the base class paint, so the count goes up once for each WM_PAINT
    // that gets as far as this handler.
    void OnPaint() {
        ++paints;
        CDialog::OnPaint();
    }
    // The throw comes before the log entry, so a failing tick leaves no trace in the log and shows
    // only through the message box it may cause.
    void OnTimer(UINT_PTR id) {
        if (id == kThrowingTimer)
            throw CResourceException("tick");
        log.push_back("timer " + std::to_string(id));
        CDialog::OnTimer(id);
    }
    void OnSecond() { log.push_back("second"); }
    void OnNoTab() { log.push_back("no tab"); }
    void OnThird() { log.push_back("third"); }
    // Throws the kit's own exception type, which is reported in a box while the dialog goes on. A
    // std::runtime_error, as in FailingDialog, leaves DoModal instead.
    void OnThrowing() { throw CResourceException("test"); }
    // Windows uses the low four bits of a system command for itself, so they are masked off before
    // logging: 0x20 gives 32. The entry is made before the base acts, so a command that ends the
    // dialog is logged too.
    void OnSysCommand(UINT id, LPARAM lParam) {
        log.push_back("syscommand " + std::to_string(id & 0xFFF0));
        CDialog::OnSysCommand(id, lParam);
    }

    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(ProbeDialog, CDialog)
    ON_WM_PAINT()
    ON_WM_TIMER()
    ON_WM_SYSCOMMAND()
    ON_BN_CLICKED(kSecond, &ProbeDialog::OnSecond)
    ON_BN_CLICKED(kNoTab, &ProbeDialog::OnNoTab)
    ON_BN_CLICKED(kThird, &ProbeDialog::OnThird)
    ON_BN_CLICKED(kThrowing, &ProbeDialog::OnThrowing)
END_MESSAGE_MAP()

class WindowKit : public ModalFixture {
protected:
    // Clears the commands after the base has finished, since g_app outlives the fixture object
    // that each test gets.
    void TearDown() override {
        ModalFixture::TearDown();
        g_app.commands.clear();
    }

    // Runs `dialog` modally with `action` inside its loop.
    INT_PTR Run(CDialog& dialog, std::function<void(CDialog&)> action) {
        kit::testing::OnNextModal(std::move(action));
        return dialog.DoModal();
    }
};

// Across, a unit is 6/4 of a pixel, so 498 gives 747 and 7 gives 10.5, rounded to 11. Down, it is
// 13/8, so 50 gives 81.25, rounded to 81, and 555 gives 901.875, rounded to 902.
TEST(DialogUnits, ConvertWithBaseUnitsSixByThirteen) {
    struct Case {
        int units;
        int x;
        int y;
    };
    // y: 7 x 13 / 8 = 11.375 and 108 x 13 / 8 = 175.5, rounded as MulDiv rounds.
    const Case cases[] = {{498, 747, 809}, {50, 75, 81}, {7, 11, 11}, {108, 162, 176},
                          {555, 833, 902}, {1, 2, 2},    {0, 0, 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(kit::DialogUnitsToPixelsX(c.units), c.x) << c.units;
        EXPECT_EQ(kit::DialogUnitsToPixelsY(c.units), c.y) << c.units;
    }
    // Halves round away from zero on the negative side too: -3 x 1 / 2 is -1.5 and becomes -2,
    // where plain integer division would give -1.
    EXPECT_EQ(kit::MulDiv(-3, 1, 2), -2);
}

// Only the last dot of the file name counts as the start of an extension. A dot in a folder name
// ("/home/a.b/tavel") or at the start of the name (".tavel") does not, and "tavel.v2.bin" loses
// just ".bin". The help path keeps the folder and puts ".HLP" after the shortened name.
TEST(ModulePath, NamesTheExecutableAndItsHelpFile) {
    struct Case {
        const char* path;
        const char* name;
        const char* help;
    };
    const Case cases[] = {
        {"/opt/tavel/bin/tavel", "tavel", "/opt/tavel/bin/tavel.HLP"},
        {"/opt/tavel/TAVEL.EXE", "TAVEL", "/opt/tavel/TAVEL.HLP"},
        {"/home/a.b/tavel", "tavel", "/home/a.b/tavel.HLP"},
        {"/srv/tavel.v2.bin", "tavel.v2", "/srv/tavel.v2.HLP"},
        {"/srv/.tavel", ".tavel", "/srv/.tavel.HLP"},
        {"tavel", "tavel", "tavel.HLP"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(kit::ExecutableName(c.path), c.name) << c.path;
        EXPECT_EQ(kit::HelpFilePath(c.path), c.help) << c.path;
    }
}

TEST(StringTable, LoadsByNumber) {
    // Starts with other text so that a load which changes nothing would be noticed. A failed load
    // also clears the string: after the two failures "Seven hundred" is gone.
    CString text("stale");
    EXPECT_TRUE(AfxLoadString(700, text));
    EXPECT_EQ(text, CString("Seven hundred"));
    EXPECT_FALSE(AfxLoadString(701, text));
    EXPECT_FALSE(AfxLoadString(702, text));
    EXPECT_TRUE(text.IsEmpty());
}

// Two levels of maps: the derived table is searched first and in order, the
// base table after it, and the default handling last.
class MapBase : public CWnd {
public:
    std::vector<std::string> log;

protected:
    // Does not pass the tick on to CWnd, so the log holds exactly one entry when the message
    // reaches this level.
    void OnTimer(UINT_PTR) { log.push_back("base timer"); }
    void OnFive() { log.push_back("base 5"); }
    void OnSix() { log.push_back("base 6"); }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(MapBase, CWnd)
    ON_WM_TIMER()
    ON_COMMAND(5, &MapBase::OnFive)
    ON_COMMAND(6, &MapBase::OnSix)
END_MESSAGE_MAP()

class MapDerived : public MapBase {
protected:
    // Hides the base's entry for command 5 through the search order of the maps, not through C++
    // overriding: neither function is virtual, and each map names its own.
    void OnFive() { log.push_back("derived 5"); }
    void OnRange(UINT id) { log.push_back("range " + std::to_string(id)); }
    // Its map entry stands after the range 10 to 20, which takes command 12 first. An entry
    // "twelve" in the log would mean that the search order had changed.
    void OnTwelve() { log.push_back("twelve"); }
    // Writes both parameters into the log and returns a value other than 0, so the test sees that
    // they arrive unchanged and that the result travels back through SendMessage.
    LRESULT OnUser(WPARAM wParam, LPARAM lParam) {
        log.push_back("user " + std::to_string(wParam) + " " + std::to_string(lParam));
        return 42;
    }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(MapDerived, MapBase)
    ON_COMMAND(5, &MapDerived::OnFive)
    ON_COMMAND_RANGE(10, 20, &MapDerived::OnRange)
    ON_COMMAND(12, &MapDerived::OnTwelve)
    ON_MESSAGE(WM_USER + 1, &MapDerived::OnUser)
END_MESSAGE_MAP()

TEST(MessageMap, SearchesInOrderThenTheBase) {
    struct Case {
        const char* name;
        UINT message;
        WPARAM wParam;
        std::vector<std::string> log;
        LRESULT result;
    };
    const Case cases[] = {
        {"derived entry hides the base's", WM_COMMAND, 5, {"derived 5"}, 0},
        {"base entry when derived has none", WM_COMMAND, 6, {"base 6"}, 0},
        {"base message entry", WM_TIMER, 1, {"base timer"}, 0},
        {"range entry comes first", WM_COMMAND, 12, {"range 12"}, 0},
        {"range bounds included", WM_COMMAND, 20, {"range 20"}, 0},
        {"notification code must match", WM_COMMAND, MAKEWPARAM(5, 1), {}, 0},
        {"unknown command", WM_COMMAND, 21, {}, 0},
        {"handler result comes back", WM_USER + 1, 3, {"user 3 9"}, 42},
    };
    for (const Case& c : cases) {
        MapDerived target;
        // The 9 is the lParam of all the cases. It shows up only in "user 3 9", as the other
        // handlers do not look at it.
        EXPECT_EQ(target.SendMessage(c.message, c.wParam, 9), c.result) << c.name;
        EXPECT_EQ(target.log, c.log) << c.name;
    }
}

TEST_F(WindowKit, DoModalReturnsHowTheDialogEnded) {
    struct Case {
        const char* name;
        // Each function has to end the dialog by itself, since nothing is called after it to close
        // the dialog. The key for the default button goes to the dialog's own widget, not to a
        // button, so no focused button takes it.
        std::function<void(CDialog&)> end;
        INT_PTR result;
    };
    const Case cases[] = {
        {"EndDialog's value", [](CDialog& d) { d.EndDialog(7); }, 7},
        {"OK button", [](CDialog& d) { QTest::mouseClick(Widget(d, IDOK), Qt::LeftButton); }, IDOK},
        {"Escape", [](CDialog& d) { QTest::keyClick(Widget(d, kSecond), Qt::Key_Escape); },
         IDCANCEL},
        {"close box", [](CDialog& d) { kit::qt::WidgetOf(d)->close(); }, IDCANCEL},
        {"Alt+F4",
         [](CDialog& d) { QTest::keyClick(kit::qt::WidgetOf(d), Qt::Key_F4, Qt::AltModifier); },
         IDCANCEL},
        {"system menu Close", [](CDialog& d) { d.SendMessage(WM_SYSCOMMAND, SC_CLOSE, 0); },
         IDCANCEL},
        {"Enter on a static presses the default button",
         [](CDialog& d) { QTest::keyClick(kit::qt::WidgetOf(d), Qt::Key_Return); }, IDOK},
    };
    for (const Case& c : cases) {
        ProbeDialog dialog;
        EXPECT_EQ(Run(dialog, c.end), c.result) << c.name;
        // The window must be gone when DoModal returns, although the C++ object is still there and
        // can be asked.
        EXPECT_FALSE(dialog.HasWindow()) << c.name;
    }
}

// The Windows dialog faces become the desktop's sans-serif face, which has
// Cyrillic letters; points count at 96 dots per inch.
TEST_F(WindowKit, DialogFontsMapToTheSansSerifFaceWithCyrillic) {
    struct Case {
        UINT id;
        // Points become pixels as points x 96 / 72, rounded: 8 points give 10.67 and so 11 pixels.
        int pixels;
    };
    for (Case c : {Case{kPlainDialog, 11}, Case{kRussianDialog, 15}}) {
        ProbeDialog dialog(c.id);
        Run(dialog, [&c](CDialog& d) {
            const QFont font = Widget(d, kSecond)->font();
            EXPECT_EQ(QFontInfo(font).family(), QStringLiteral("DejaVu Sans")) << c.id;
            EXPECT_EQ(font.pixelSize(), c.pixels) << c.id;
            EXPECT_TRUE(QFontMetrics(font).inFontUcs4(U'Ж')) << c.id;
            d.EndDialog(kLeftOpen);
        });
    }
}

// Calls DoModal directly, because no loop starts that could use up an action. The empty log shows
// that OnInitDialog was not reached either.
TEST_F(WindowKit, DoModalWithoutItsTemplateReturnsMinusOne) {
    ProbeDialog dialog(kMissingDialog);
    EXPECT_EQ(dialog.DoModal(), -1);
    EXPECT_TRUE(dialog.log.empty());
}

TEST_F(WindowKit, EndDialogDuringInitialisationSkipsTheLoop) {
    // No action is registered, so a loop, once entered, would have nothing here to end it. The
    // value given to EndDialog during initialisation must still come back as the result.
    class EndsAtOnce : public ProbeDialog {
        BOOL OnInitDialog() override {
            EndDialog(5);
            return TRUE;
        }
    } dialog;
    EXPECT_EQ(dialog.DoModal(), 5);
}

// OK runs a save pass and ends the dialog only if that succeeds. The first click fails, leaving
// the dialog running with the focus on kThird, and the second goes through. Both passes log
// "save", hence the count of 2.
TEST_F(WindowKit, OkEndsOnlyWhenTheDataExchangeSucceeds) {
    ProbeDialog dialog;
    dialog.failExchange = true;
    const INT_PTR result = Run(dialog, [](CDialog& d) {
        // The cast holds because the action receives the very object that was passed to Run, here
        // a ProbeDialog.
        auto& probe = static_cast<ProbeDialog&>(d);
        QTest::mouseClick(Widget(d, IDOK), Qt::LeftButton);
        EXPECT_FALSE(kit::testing::RunningModals().empty());
        // The failed exchange focuses the control it was working on.
        EXPECT_EQ(kit::qt::WidgetOf(d)->focusWidget(), Widget(d, kThird));
        probe.failExchange = false;
        QTest::mouseClick(Widget(d, IDOK), Qt::LeftButton);
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(std::count(dialog.log.begin(), dialog.log.end(), "save"), 2);
}

// With TRUE the focus goes to OK, the first item with a tab stop. With FALSE it must stay on
// kThird, where OnInitDialog has put it.
TEST_F(WindowKit, InitialFocusGoesToTheFirstTabStopWhenInitSaysSo) {
    for (BOOL initResult : {TRUE, FALSE}) {
        ProbeDialog dialog;
        dialog.initResult = initResult;
        Run(dialog, [initResult](CDialog& d) {
            EXPECT_EQ(kit::qt::WidgetOf(d)->focusWidget(), Widget(d, initResult ? IDOK : kThird))
                << initResult;
            d.EndDialog(kLeftOpen);
        });
    }
}

TEST_F(WindowKit, TabWalksTheTabStopsInTemplateOrder) {
    ProbeDialog dialog;
    Run(dialog, [](CDialog& d) {
        std::vector<QWidget*> forward;
        // The focus starts on OK, so four steps give Second, Third, OK and Second again: the walk
        // wraps once and passes over the buttons without a tab stop.
        for (int i = 0; i < 4; ++i) {
            QTest::keyClick(kit::qt::WidgetOf(d)->focusWidget(), Qt::Key_Tab);
            forward.push_back(kit::qt::WidgetOf(d)->focusWidget());
        }
        EXPECT_EQ(forward, (std::vector<QWidget*>{Widget(d, kSecond), Widget(d, kThird),
                                                  Widget(d, IDOK), Widget(d, kSecond)}));
        // Shift+Tab may arrive as Key_Backtab or as Key_Tab with the Shift modifier, and both must
        // go backwards. From Second the first leads to OK, and the second wraps round to Third.
        QTest::keyClick(kit::qt::WidgetOf(d)->focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        EXPECT_EQ(kit::qt::WidgetOf(d)->focusWidget(), Widget(d, IDOK));
        QTest::keyClick(kit::qt::WidgetOf(d)->focusWidget(), Qt::Key_Tab, Qt::ShiftModifier);
        EXPECT_EQ(kit::qt::WidgetOf(d)->focusWidget(), Widget(d, kThird));
        d.EndDialog(kLeftOpen);
    });
}

// The focused button takes the key in place of the default button. Were OK pressed instead, the
// dialog would end, so the number of running dialogs is checked along with the log.
TEST_F(WindowKit, EnterAndSpacePressTheFocusedButton) {
    struct Case {
        const char* name;
        int focus;
        Qt::Key key;
        std::vector<std::string> log;
    };
    const Case cases[] = {
        {"Enter on a tab stop", kSecond, Qt::Key_Return, {"second"}},
        {"keypad Enter", kThird, Qt::Key_Enter, {"third"}},
        {"Enter on a button without a tab stop", kNoTab, Qt::Key_Return, {"no tab"}},
        {"Space", kThird, Qt::Key_Space, {"third"}},
    };
    for (const Case& c : cases) {
        ProbeDialog dialog;
        Run(dialog, [&c](CDialog& d) {
            auto& probe = static_cast<ProbeDialog&>(d);
            Widget(d, c.focus)->setFocus();
            // Removes "init", and anything the focus change might have logged, so that the
            // comparison sees the key alone.
            probe.log.clear();
            QTest::keyClick(Widget(d, c.focus), c.key);
            EXPECT_EQ(probe.log, c.log) << c.name;
            EXPECT_EQ(kit::testing::RunningModals().size(), 1u) << c.name << ": the dialog ended";
            d.EndDialog(kLeftOpen);
        });
    }
}

// Windows sends a push button's double-click as a second click. Qt 6 sends
// the second press and then a double-click event; other platforms send the
// double-click event alone.
TEST_F(WindowKit, AQuickSecondClickIsASecondClick) {
    // Both sequences must give two clicks. With true the events are click, press, double-click,
    // release; with false the second press is left out. Counting the press and the double-click
    // separately would give three entries in the first case.
    for (bool pressWithDoubleClick : {true, false}) {
        ProbeDialog dialog;
        Run(dialog, [pressWithDoubleClick](CDialog& d) {
            auto& probe = static_cast<ProbeDialog&>(d);
            QWidget* button = Widget(d, kSecond);
            probe.log.clear();
            QTest::mouseClick(button, Qt::LeftButton);
            if (pressWithDoubleClick)
                QTest::mousePress(button, Qt::LeftButton);
            const QPoint centre = button->rect().center();
            QMouseEvent doubleClick(QEvent::MouseButtonDblClick, centre,
                                    button->mapToGlobal(centre), Qt::LeftButton, Qt::LeftButton,
                                    Qt::NoModifier);
            QApplication::sendEvent(button, &doubleClick);
            QTest::mouseRelease(button, Qt::LeftButton);
            EXPECT_EQ(probe.log, (std::vector<std::string>{"second", "second"}))
                << pressWithDoubleClick;
            d.EndDialog(kLeftOpen);
        });
    }
}

// F1 is pressed plain, with Shift and with Ctrl, and a single ID_HELP must come out: only the
// plain key asks for help. The dialog has no entry for the command, so it reaches TestApp.
TEST_F(WindowKit, HelpKeyGoesOnToTheApplication) {
    ProbeDialog dialog;
    Run(dialog, [](CDialog& d) {
        QTest::keyClick(Widget(d, kThird), Qt::Key_F1);
        QTest::keyClick(Widget(d, kThird), Qt::Key_F1, Qt::ShiftModifier);
        QTest::keyClick(Widget(d, kThird), Qt::Key_F1, Qt::ControlModifier);
        d.EndDialog(kLeftOpen);
    });
    EXPECT_EQ(g_app.commands, std::vector<UINT>{ID_HELP});
}

TEST_F(WindowKit, HiddenTemplateAtTheOriginIsCentredOverItsOwner) {
    ProbeDialog owner;
    Run(owner, [this](CDialog& ownerDialog) {
        // Moves the owner away from the origin and gives it a known size, so that a dialog left at
        // the screen's origin could not pass for a centred one.
        ownerDialog.SetWindowPos(nullptr, 100, 50, 600, 400, SWP_NOZORDER);
        struct Case {
            UINT id;
            bool centred;
        };
        for (Case c : {Case{kCentredDialog, true}, Case{kPlacedDialog, false}}) {
            ProbeDialog dialog(c.id, &ownerDialog);
            Run(dialog, [&](CDialog& d) {
                RECT inner{};
                RECT outer{};
                d.GetWindowRect(&inner);
                ownerDialog.GetWindowRect(&outer);
                // Compares the middles of both windows. Halving whole numbers drops fractions, and
                // sizes may differ by an odd number of pixels, so a difference of 1 is allowed.
                const int dx = (inner.left + inner.right) / 2 - (outer.left + outer.right) / 2;
                const int dy = (inner.top + inner.bottom) / 2 - (outer.top + outer.bottom) / 2;
                if (c.centred) {
                    EXPECT_LE(std::abs(dx), 1);
                    EXPECT_LE(std::abs(dy), 1);
                } else {
                    // At its template position, from the owner's client origin.
                    const QPoint origin =
                        kit::qt::WidgetOf(ownerDialog)->mapToGlobal(QPoint(15, 16));
                    EXPECT_EQ(kit::qt::WidgetOf(d)->pos(), origin);
                }
                d.EndDialog(kLeftOpen);
            });
        }
        ownerDialog.EndDialog(kLeftOpen);
    });
}

// An outer size is meant for the Windows frame of the window's style: the
// client gets what that frame leaves, whatever frame the desktop draws.
TEST_F(WindowKit, OuterSizeLeavesTheClientThatTheWindowsFrameWould) {
    struct Case {
        const char* name;
        DWORD style;
        QSize client; // of an outer 850 x 780
    };
    const Case cases[] = {
        {"caption, modal frame", kFrame, QSize(844, 755)},
        {"caption, sizing frame", kFrame | WS_THICKFRAME, QSize(842, 753)},
        {"caption without modal frame", WS_POPUP | WS_CAPTION, QSize(844, 755)},
        {"modal frame, no caption", WS_POPUP | DS_MODALFRAME, QSize(844, 774)},
        {"thin border", WS_POPUP | WS_BORDER, QSize(848, 778)},
        {"bare popup", WS_POPUP, QSize(850, 780)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(kit::qt::ClientForOuterSize(c.style, QSize(850, 780)), c.client) << c.name;
    // An outer size of 4 x 4 is smaller than the frame, which alone needs 6 x 25. The client is
    // held at 1 x 1 instead of going negative.
    EXPECT_EQ(kit::qt::ClientForOuterSize(kFrame, QSize(4, 4)), QSize(1, 1)) << "never empty";

    // Through SetWindowPos, before and after the window is shown. The outer
    // size then follows the desktop's frame (the offscreen platform's is 2
    // pixels wide), not the other way round.
    for (UINT id : {kCentredDialog, kSizingDialog}) {
        ProbeDialog dialog(id);
        Run(dialog, [id](CDialog& d) {
            // The styles repeat those of the two templates in kDialogs and must be kept in step
            // with them. The expected client is 844 x 755 for the modal frame and 842 x 753 for
            // the sizing frame.
            const QSize client = kit::qt::ClientForOuterSize(
                id == kSizingDialog ? kFrame | WS_THICKFRAME | WS_MINIMIZEBOX : kFrame,
                QSize(850, 780));
            for (const bool shown : {false, true}) {
                d.ShowWindow(shown ? SW_SHOW : SW_HIDE);
                d.SetWindowPos(nullptr, 0, 0, 850, 780, SWP_NOZORDER | SWP_NOMOVE);
                RECT rect{};
                d.GetClientRect(&rect);
                EXPECT_EQ(QSize(rect.right, rect.bottom), client) << id << " shown " << shown;
                const QWindow* window = kit::qt::WidgetOf(d)->windowHandle();
                ASSERT_NE(window, nullptr);
                const QMargins desktop = window->frameMargins();
                d.GetWindowRect(&rect);
                // The window rectangle is the client plus the desktop's margins. With 2 pixels on
                // each side, a client of 844 x 755 gives 848 x 759, not the 850 x 780 that was
                // asked for.
                EXPECT_EQ(QSize(rect.right - rect.left, rect.bottom - rect.top),
                          client.grownBy(desktop))
                    << id << " shown " << shown;
            }
            d.EndDialog(kLeftOpen);
        });
    }
}

// The owner of a modal run takes no input but keeps its timer and its
// painting; runs nest; the owner is repainted when the dialog over it goes.
TEST_F(WindowKit, ModalRunsDisableTheirOwnerAndNest) {
    ProbeDialog outer;
    const INT_PTR result = Run(outer, [](CDialog& outerDialog) {
        auto& outerProbe = static_cast<ProbeDialog&>(outerDialog);
        outerDialog.SetTimer(3, 20, nullptr);
        // Neither dialog is given a parent. The GetParent checks show that the dialog running at
        // the time becomes the owner. The results 4, 3 and 2 differ, so each DoModal is seen to
        // return its own value as the runs unwind.
        ProbeDialog middle(kCentredDialog);
        ProbeDialog inner(kCentredDialog);
        kit::testing::OnNextModal([&](CDialog& middleDialog) {
            EXPECT_FALSE(outerDialog.IsWindowEnabled());
            EXPECT_EQ(middleDialog.GetParent(), &outerDialog);
            kit::testing::OnNextModal([&](CDialog& innerDialog) {
                EXPECT_EQ(innerDialog.GetParent(), &middleDialog)
                    << "nested under the running dialog";
                EXPECT_FALSE(middleDialog.IsWindowEnabled());
                // From here the log holds only what gets through to the disabled owner. The click
                // and Escape must leave nothing, while the timer tick must arrive.
                outerProbe.log.clear();
                QTest::mouseClick(Widget(outerDialog, kSecond), Qt::LeftButton);
                QTest::keyClick(Widget(outerDialog, kSecond), Qt::Key_Escape);
                EXPECT_TRUE(kit::testing::FireTimer(outerDialog, 3));
                outerDialog.Invalidate();
                outerProbe.paints = 0;
                QApplication::processEvents();
                EXPECT_EQ(outerProbe.log, std::vector<std::string>{"timer 3"});
                EXPECT_EQ(outerProbe.paints, 1) << "the owner still paints";
                innerDialog.EndDialog(4);
            });
            EXPECT_EQ(inner.DoModal(), 4);
            EXPECT_TRUE(middleDialog.IsWindowEnabled());
            EXPECT_FALSE(outerDialog.IsWindowEnabled());
            middleDialog.EndDialog(3);
        });
        EXPECT_EQ(middle.DoModal(), 3);
        EXPECT_TRUE(outerDialog.IsWindowEnabled());
        // Set to zero after DoModal has returned and before events are processed, so the one paint
        // counted comes from the repaint still waiting after the dialog closed.
        outerProbe.paints = 0;
        QApplication::processEvents();
        EXPECT_EQ(outerProbe.paints, 1) << "no repaint after the dialog over the owner closed";
        outerDialog.EndDialog(2);
    });
    EXPECT_EQ(result, 2);
}

// A failure that is not the kit's own leaves DoModal as an exception; what
// the run had changed is put back on the way out.
class FailingDialog : public CDialog {
public:
    FailingDialog()
        : CDialog(kCentredDialog) {}
    // Throws after the run has begun to change things: the owner must be enabled again and the
    // dialog taken off the list of running ones, with no EndDialog call to do it.
    BOOL OnInitDialog() override { throw std::runtime_error("init failed"); }
};

TEST_F(WindowKit, AnExceptionOutOfAModalRunEnablesTheOwnerAgain) {
    ProbeDialog outer;
    const INT_PTR result = Run(outer, [](CDialog& outerDialog) {
        FailingDialog failing;
        EXPECT_THROW(failing.DoModal(), std::runtime_error);
        EXPECT_TRUE(outerDialog.IsWindowEnabled()) << "the owner stayed disabled";
        EXPECT_EQ(kit::testing::RunningModals(), std::vector<CDialog*>{&outerDialog})
            << "the failed dialog is still listed as running";
        outerDialog.EndDialog(2);
    });
    EXPECT_EQ(result, 2);
}

// The owner's widget takes an owned dialog's widget along when it goes; the
// dialog notices, ends when told, and can be run again whole.
TEST_F(WindowKit, AnOwnedDialogOutlivesItsOwnersWidget) {
    ProbeDialog outer;
    // Declared outside the outer run, because the same object is run twice: first under an owner
    // that disappears, then without one.
    ProbeDialog inner(kCentredDialog);
    Run(outer, [&](CDialog& outerDialog) {
        kit::testing::OnNextModal([&](CDialog& innerDialog) {
            ASSERT_EQ(innerDialog.GetParent(), &outerDialog);
            // Destroys the owner while the nested run is still going on. The inner dialog loses
            // its window, yet EndDialog must still end its loop with 5. The outer run needs no
            // EndDialog, as its own window is gone.
            outerDialog.DestroyWindow();
            EXPECT_FALSE(innerDialog.HasWindow()) << "the owned widget is still there";
            innerDialog.EndDialog(5);
        });
        EXPECT_EQ(inner.DoModal(), 5);
    });
    kit::testing::OnNextModal([](CDialog& again) {
        // The second run builds the controls anew. If those of the first run had stayed in the
        // list, it would hold 12 and not the 6 of the template.
        EXPECT_EQ(again.Controls().size(), std::size(kItems)) << "the old controls stayed";
        again.EndDialog(6);
    });
    EXPECT_EQ(inner.DoModal(), 6);
}

// FireTimer delivers a tick at once and returns false when the dialog has no such timer. SetTimer
// gives back the id it was passed. KillTimer succeeds once and then reports that nothing was there
// to kill. The log must hold exactly one tick.
TEST_F(WindowKit, TimersTickUntilKilled) {
    ProbeDialog dialog;
    Run(dialog, [](CDialog& d) {
        auto& probe = static_cast<ProbeDialog&>(d);
        probe.log.clear();
        EXPECT_FALSE(kit::testing::FireTimer(d, 1)) << "no timer set yet";
        EXPECT_EQ(d.SetTimer(1, 20, nullptr), 1u);
        EXPECT_TRUE(kit::testing::FireTimer(d, 1));
        EXPECT_TRUE(d.KillTimer(1));
        EXPECT_FALSE(d.KillTimer(1));
        EXPECT_FALSE(kit::testing::FireTimer(d, 1));
        EXPECT_EQ(probe.log, std::vector<std::string>{"timer 1"});
        d.EndDialog(kLeftOpen);
    });
}

TEST_F(WindowKit, RealTimerDeliversTicks) {
    // Switches from ticks made by FireTimer to ticks of the real clock. This has to be done before
    // the dialog sets its timer.
    kit::testing::SetManualTimers(false);
    ProbeDialog dialog;
    Run(dialog, [](CDialog& d) {
        auto& probe = static_cast<ProbeDialog&>(d);
        probe.log.clear();
        d.SetTimer(2, 5, nullptr);
        EXPECT_TRUE(QTest::qWaitFor([&] { return probe.log.size() >= 3; }, 5000));
        d.KillTimer(2);
        // Read after KillTimer, so that a tick arriving up to that point is not taken for a late
        // one.
        const std::size_t ticks = probe.log.size();
        // Another timer of the same period ticking three times shows that the
        // loop ran long enough for the killed one to have ticked.
        int others = 0;
        QTimer other;
        other.callOnTimeout([&others] { ++others; });
        other.start(5);
        EXPECT_TRUE(QTest::qWaitFor([&] { return others >= 3; }, 5000));
        EXPECT_EQ(probe.log.size(), ticks) << "ticks after KillTimer";
        EXPECT_EQ(probe.log.front(), "timer 2");
        d.EndDialog(kLeftOpen);
    });
}

TEST_F(WindowKit, PaintComesOnShowAndRestoreButNotFromClientDrawing) {
    ProbeDialog dialog;
    Run(dialog, [](CDialog& d) {
        auto& probe = static_cast<ProbeDialog&>(d);
        EXPECT_TRUE(QTest::qWaitFor([&] { return probe.paints > 0; }, 5000))
            << "no paint on first show";
        // Lets the remaining events of the first show run out, so that a second paint would be
        // counted before the check for exactly one.
        EXPECT_TRUE(support::DrainEvents());
        EXPECT_EQ(probe.paints, 1) << "more than one paint for the first show";

        probe.paints = 0;
        {
            // The block ends the device context before events are processed, so a paint that its
            // drawing or its release had asked for would show up in the count.
            CClientDC dc(&d);
            dc.FillSolidRect(0, 0, 20, 20, RGB(1, 2, 3));
        }
        QApplication::processEvents();
        EXPECT_EQ(probe.paints, 0) << "client drawing asked for a paint";
        // What the client context drew is on the screen already.
        EXPECT_EQ(kit::qt::WidgetOf(d)->grab().toImage().pixel(5, 5), qRgb(1, 2, 3));

        d.ShowWindow(SW_MINIMIZE);
        QApplication::processEvents();
        // Reset after the events of minimizing have been handled, so only the restore can account
        // for the paint that follows.
        probe.paints = 0;
        d.ShowWindow(SW_RESTORE);
        QApplication::processEvents();
        EXPECT_EQ(probe.paints, 1) << "no paint on restore";
        d.EndDialog(kLeftOpen);
    });
}

// Size follows the sizing frame and Minimize the minimize box, so both are grey in the plain
// dialog. Restore is grey as the window is in its normal state, and Maximize as neither template
// has a maximize box.
TEST_F(WindowKit, SystemMenuHasTheStandardItemsGreyedByStyle) {
    struct Case {
        UINT id;
        std::vector<bool> enabled; // Restore, Move, Size, Minimize, Maximize, Close
    };
    const Case cases[] = {
        {kPlainDialog, {false, true, false, false, false, true}},
        {kSizingDialog, {false, true, true, true, false, true}},
    };
    for (const Case& c : cases) {
        ProbeDialog dialog(c.id);
        Run(dialog, [&c](CDialog& d) {
            d.GetSystemMenu(FALSE)->AppendMenu(MF_SEPARATOR);
            d.GetSystemMenu(FALSE)->AppendMenu(MF_STRING, 0x20, "&Extra");
            // Queued before the key is sent, because the open menu holds up the code below until
            // an item has been chosen. The function runs from the menu's own event loop.
            QTimer::singleShot(0, [&c] {
                auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
                ASSERT_NE(menu, nullptr);
                std::vector<QString> texts;
                std::vector<bool> enabled;
                for (QAction* action : menu->actions()) {
                    texts.push_back(action->isSeparator() ? QStringLiteral("-") : action->text());
                    // The text is added before this test, so the limit of 7 takes in the five
                    // items, the separator and Close. The separators give no entry and "Extra"
                    // falls outside, which leaves the six values of the table.
                    if (!action->isSeparator() && texts.size() <= 7)
                        enabled.push_back(action->isEnabled());
                }
                EXPECT_EQ(texts, (std::vector<QString>{"&Restore", "&Move", "&Size", "Mi&nimize",
                                                       "Ma&ximize", "-", "&Close\tAlt+F4", "-",
                                                       "&Extra"}));
                EXPECT_EQ(enabled, c.enabled);
                menu->setActiveAction(menu->actions().back());
                QTest::keyClick(menu, Qt::Key_Return);
            });
            QTest::keyClick(Widget(d, IDOK), Qt::Key_Space, Qt::AltModifier);
            auto& probe = static_cast<ProbeDialog&>(d);
            // The added item has the id 0x20, which is 32 in decimal. It arrives as a system
            // command like the standard ones.
            EXPECT_EQ(probe.log.back(), "syscommand 32");
            d.EndDialog(kLeftOpen);
        });
    }
}

TEST_F(WindowKit, RightClickOpensTheSystemMenuAndCloseEnds) {
    ProbeDialog dialog;
    const INT_PTR result = Run(dialog, [](CDialog& d) {
        QTimer::singleShot(0, [] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            ASSERT_NE(menu, nullptr);
            // Finds Close by the command number stored with the menu item, not by its text or
            // place. The dialog ends through this item, so the action has no EndDialog call.
            for (QAction* action : menu->actions())
                if (action->data().toUInt() == SC_CLOSE)
                    menu->setActiveAction(action);
            QTest::keyClick(menu, Qt::Key_Return);
        });
        QTest::mouseClick(Widget(d, kSecond), Qt::RightButton);
        auto& probe = static_cast<ProbeDialog&>(d);
        EXPECT_EQ(std::count(probe.log.begin(), probe.log.end(), "second"), 0)
            << "a right-click is no click";
    });
    EXPECT_EQ(result, IDCANCEL);
}

// The exception is caught around the handler, turned into a warning box with the application's
// name, and the modal loop goes on. The fixture collects the boxes in `boxes` instead of showing
// them.
TEST_F(WindowKit, ResourceExceptionInAHandlerIsReportedAndTheLoopGoesOn) {
    ProbeDialog dialog;
    Run(dialog, [this](CDialog& d) {
        QTest::mouseClick(Widget(d, kThrowing), Qt::LeftButton);
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, "A required resource was unavailable.");
        EXPECT_EQ(boxes[0].caption, "Kit Test");
        EXPECT_EQ(boxes[0].type & MB_ICONMASK, MB_ICONEXCLAMATION);
        EXPECT_EQ(kit::testing::RunningModals().size(), 1u);
        d.EndDialog(kLeftOpen);
    });
}

// A tick that fails every 20 ms must not stack one box on another: while the
// report is up, the ticks that go on behind it fail quietly.
TEST_F(WindowKit, FailuresWhileAReportIsShowingAreNotReportedAgain) {
    ProbeDialog dialog;
    Run(dialog, [this](CDialog& d) {
        d.SetTimer(kThrowingTimer, 20, nullptr);
        // Replaces the fixture's hook with one that makes two more ticks fail while the report
        // counts as open. If those were reported, the hook would call itself again and again; they
        // must pass without a box, leaving the count at 1.
        kit::testing::SetMessageBoxHook([&](const kit::testing::MessageBoxCall& call) {
            boxes.push_back(call);
            kit::testing::FireTimer(d, kThrowingTimer);
            kit::testing::FireTimer(d, kThrowingTimer);
            return IDOK;
        });
        kit::testing::FireTimer(d, kThrowingTimer);
        EXPECT_EQ(boxes.size(), 1u);
        kit::testing::FireTimer(d, kThrowingTimer);
        EXPECT_EQ(boxes.size(), 2u) << "a failure after the report was closed is reported";
        d.EndDialog(kLeftOpen);
    });
}

TEST_F(WindowKit, ResourceExceptionWhilePaintingIsNotReported) {
    class Painter : public ProbeDialog {
    protected:
        // Throws before the message map is searched, so the failure comes out of WM_PAINT itself.
        // The test goes both ways, through a paint event after Invalidate and through a direct
        // SendMessage, and neither may show a box.
        LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
            if (message == WM_PAINT)
                throw CResourceException("paint");
            return ProbeDialog::WindowProc(message, wParam, lParam);
        }
    } dialog;
    Run(dialog, [this](CDialog& d) {
        d.Invalidate();
        QApplication::processEvents();
        d.SendMessage(WM_PAINT);
        EXPECT_TRUE(boxes.empty());
        d.EndDialog(kLeftOpen);
    });
}

TEST_F(WindowKit, MessageBoxHasTheApplicationsNameAndIcon) {
    // Without a hook AfxMessageBox shows a real QMessageBox, which is what this test inspects.
    kit::testing::SetMessageBoxHook(nullptr);
    ProbeDialog dialog;
    Run(dialog, [](CDialog& d) {
        // Has to be queued first, because AfxMessageBox returns only once the box is closed.
        // Escape closes it, and with OK as its only button the result is IDOK.
        QTimer::singleShot(0, [&d] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            EXPECT_EQ(box->windowTitle(), QStringLiteral("Kit Test"));
            EXPECT_EQ(box->text(), QString::fromUtf8("Не больше 5"));
            EXPECT_EQ(box->icon(), QMessageBox::Warning);
            EXPECT_FALSE(d.IsWindowEnabled()) << "the box's owner takes input";
            QTest::keyClick(box, Qt::Key_Escape);
        });
        // "Не больше 5" in Windows-1251.
        EXPECT_EQ(AfxMessageBox("\xcd\xe5 \xe1\xee\xeb\xfc\xf8\xe5 5", MB_OK | MB_ICONEXCLAMATION),
                  IDOK);
        EXPECT_TRUE(d.IsWindowEnabled());
        d.EndDialog(kLeftOpen);
    });
}

} // namespace
