#pragma once

// The narrow places where a test may stand in for the outside world: where
// timer ticks come from, what happens when a modal dialog starts, and who
// answers a message box. Each has a production default inside the kit; the
// tests' implementations live in the tavel_kit_testing library, which the
// programs never link.

#include "kit/win/winmsg.h"

#include <string>

class CDialog;
class CWnd;

namespace kit {

class TopLevelWindow;

// Where SetTimer's ticks come from. The default starts a toolkit timer whose
// ticks arrive as WM_TIMER.
class TimerSource {
public:
    // A token for the new timer, never 0; 0 when it could not start.
    virtual int Start(TopLevelWindow& window, UINT_PTR id, UINT elapse) = 0;
    virtual void Stop(TopLevelWindow& window, int token) = 0;

protected:
    ~TimerSource() = default;
};

// Told when a modal dialog has been shown, just before its loop runs. The
// default does nothing.
class ModalObserver {
public:
    virtual void ModalStarted(CDialog& dialog) = 0;

protected:
    ~ModalObserver() = default;
};

struct MessageBoxRequest {
    std::string text;    // UTF-8
    std::string caption; // UTF-8
    UINT type = 0;
    // The window the box is modal over; nullptr for none.
    CWnd* owner = nullptr;
};

// Shows a message box and returns the button pressed (IDOK...). The default
// shows the toolkit's box, modal over its owner, which it disables meanwhile.
class MessageBoxPresenter {
public:
    virtual int Present(const MessageBoxRequest& request) = 0;

protected:
    ~MessageBoxPresenter() = default;
};

// Each stays the caller's and must outlive its use; nullptr puts back the
// default. Each returns what it replaces (nullptr for the default).
TimerSource* SetTimerSource(TimerSource* source);
ModalObserver* SetModalObserver(ModalObserver* observer);
MessageBoxPresenter* SetMessageBoxPresenter(MessageBoxPresenter* presenter);

// The ones in force now.
TimerSource& CurrentTimerSource();
ModalObserver* CurrentModalObserver();
MessageBoxPresenter& CurrentMessageBoxPresenter();

} // namespace kit
