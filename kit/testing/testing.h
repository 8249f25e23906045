#pragma once

// The tests' side of the kit's seams (kit/win/seams.h, kit/base/module_path.h):
// timers fired by hand, actions run inside a modal loop, message boxes
// answered without showing them, and a program folder of the test's own.
// Only tests link the tavel_kit_testing library behind this header.

#include "kit/win/winmsg.h"

#include <functional>
#include <string>
#include <vector>

class CDialog;

namespace kit {
class TopLevelWindow;
}

namespace kit::testing {

// While on, SetTimer starts no toolkit timer and the ticks come only from
// FireTimer.
void SetManualTimers(bool manual);
// Delivers one WM_TIMER for `id` now, as a tick would; false when the window
// has no such timer set.
bool FireTimer(TopLevelWindow& window, UINT_PTR id);

// Runs `action` inside the next modal loop that starts (from its event loop,
// once the dialog is shown). Actions queue up, one per DoModal, in order.
void OnNextModal(std::function<void(CDialog&)> action);
// Drops queued actions that no dialog took.
void ClearModalActions();
// The dialogs whose modal loops are running, outermost first.
std::vector<CDialog*> RunningModals();

struct MessageBoxCall {
    std::string text;    // UTF-8
    std::string caption; // UTF-8
    UINT type = 0;
};
// While set, the kit's message box is not shown: the hook gets what it would
// have shown and returns the button the user pressed (IDOK...).
void SetMessageBoxHook(std::function<int(const MessageBoxCall&)> hook);

// Makes ProgramFolder answer `folder` (ending in '/'), so that a test can
// give the program interpretation files of its own; an empty folder goes
// back to the executable's.
void SetProgramFolder(std::string folder);

} // namespace kit::testing
