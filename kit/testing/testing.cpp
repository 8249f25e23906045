/*
 * Puts test doubles behind the kit's seams for timers, modal loops, message boxes and the program
 * folder. Each double is a single object of static lifetime, installed by pointer, so what one
 * test sets stays in force for the next until it is reset.
 */
#include "kit/testing/testing.h"

#include "kit/base/module_path.h"
#include "kit/qt/peers.h"
#include "kit/win/dialog.h"
#include "kit/win/seams.h"

#include <QCoreApplication>
#include <QTimer>
#include <deque>

namespace kit::testing {
namespace {

// Tokens that no toolkit timer has: the toolkit's are positive.
class ManualTimers final : public TimerSource {
public:
    // Counts down from 0, so the tokens run -1, -2, -3 and a stopped timer's token is not reused.
    int Start(TopLevelWindow&, UINT_PTR, UINT) override { return --m_last; }
    void Stop(TopLevelWindow&, int) override {}

private:
    int m_last = 0;
};

class QueuedModalActions final : public ModalObserver {
public:
    void ModalStarted(CDialog& dialog) override {
        if (m_actions.empty())
            return;
        // The action leaves the queue before it runs, so a dialog that it opens itself takes the
        // next one.
        auto action = std::move(m_actions.front());
        m_actions.pop_front();
        // DoModal reports the start before it enters its loop; the zero delay holds the action
        // back until events are handled. The widget is the timer's context, so its destruction
        // cancels a waiting action.
        QTimer::singleShot(0, qt::WidgetOf(dialog), [&dialog, action = std::move(action)] {
            // Lets the window system's answer to the show (activation, the
            // first expose) arrive before the test acts.
            QCoreApplication::processEvents();
            action(dialog);
        });
    }

    std::deque<std::function<void(CDialog&)>> m_actions;
};

class HookedMessageBox final : public MessageBoxPresenter {
public:
    int Present(const MessageBoxRequest& request) override {
        return m_hook({request.text, request.caption, request.type});
    }

    std::function<int(const MessageBoxCall&)> m_hook;
};

class FixedFolder final : public ProgramFolderSource {
public:
    std::string Folder() const override { return m_folder; }

    std::string m_folder;
};

ManualTimers g_manualTimers;
QueuedModalActions g_modalActions;
HookedMessageBox g_messageBox;
FixedFolder g_folder;

// The queue watches every modal dialog from the first action on.
void WatchModals() {
    if (CurrentModalObserver() != &g_modalActions)
        SetModalObserver(&g_modalActions);
}

} // namespace

void SetManualTimers(bool manual) {
    SetTimerSource(manual ? &g_manualTimers : nullptr);
}

bool FireTimer(TopLevelWindow& window, UINT_PTR id) {
    if (!window.IsTimerSet(id))
        return false;
    // Sent, not posted: the window's handler has run by the time this returns true.
    window.SendMessage(WM_TIMER, id, 0);
    return true;
}

void OnNextModal(std::function<void(CDialog&)> action) {
    WatchModals();
    g_modalActions.m_actions.push_back(std::move(action));
}

void ClearModalActions() {
    g_modalActions.m_actions.clear();
}

std::vector<CDialog*> RunningModals() {
    return RunningModalDialogs();
}

void SetMessageBoxHook(std::function<int(const MessageBoxCall&)> hook) {
    g_messageBox.m_hook = std::move(hook);
    // Tests the stored hook, since the parameter has been moved from. An empty hook uninstalls the
    // presenter.
    SetMessageBoxPresenter(g_messageBox.m_hook ? &g_messageBox : nullptr);
}

void SetProgramFolder(std::string folder) {
    g_folder.m_folder = std::move(folder);
    SetProgramFolderSource(g_folder.m_folder.empty() ? nullptr : &g_folder);
}

} // namespace kit::testing
