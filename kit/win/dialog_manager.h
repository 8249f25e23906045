#pragma once

// The dialog manager: the keys a dialog takes for itself (Tab and Shift+Tab
// between tab stops in template order, Enter for the focused or the default
// push button, Escape for Cancel) and the window keys every top-level window
// takes (Alt+F4, F1, and Alt+Space, Shift+F10 or the Menu key for the
// system menu). The toolkit's input filter in kit/qt/ turns
// key events into DialogKeyPress and asks here.

#include "kit/win/wnd.h"

namespace kit {

class TopLevelWindow;

enum class DialogKey { Tab, Backtab, Escape, Enter, F1, F4, F10, Space, Menu, Other };

struct DialogKeyPress {
    DialogKey key = DialogKey::Other;
    bool alt = false;
    bool ctrl = false;
    bool shift = false;
    // No modifier at all, the keypad's aside.
    bool plain = true;
    // The key went to a text control, which keeps Ctrl+Tab, Ctrl+Enter and,
    // with ES_WANTRETURN, Enter.
    bool inTextControl = false;
};

class DialogManager {
public:
    // True when the key was the window's; `control` is the control that has
    // the focus, nullptr for none.
    static bool HandleKey(TopLevelWindow& window, Control* control, const DialogKeyPress& press);

    // The first control that can take the focus by Tab; nullptr for none.
    static CWnd* FirstTabStop(const TopLevelWindow& window);
    // Moves the focus to the next (or previous) tab stop after `from`.
    static void NextTabStop(const TopLevelWindow& window, CWnd* from, bool backwards);
};

} // namespace kit
