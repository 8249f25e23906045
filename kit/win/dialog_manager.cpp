/*
 * Decides which keys a top-level window takes for itself and turns them into messages or focus
 * moves. HandleKey works in two stages: the first switch serves every top-level window, and a key
 * that reaches its default goes on to the second, which needs a CDialog. Commands go out through
 * SendMessage, so the window's own handlers decide what happens. No state is kept between calls:
 * the tab stops are gathered afresh from the window's controls each time.
 */
#include "kit/win/dialog_manager.h"

#include "kit/win/dialog.h"
#include "kit/win/edit.h"
#include "kit/win/peer.h"

#include <algorithm>
#include <vector>

namespace kit {
namespace {

bool CanTakeFocus(const Control& control) {
    return control.HasWindow() && !control.Widget().IsHidden() && control.Widget().TakesInput() &&
           (control.GetStyle() & WS_TABSTOP) != 0;
}

// BN_CLICKED makes the key look like a button click or menu choice, so ON_COMMAND and
// ON_BN_CLICKED entries both match it.
void Command(CWnd& window, int id) {
    window.SendMessage(WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), BN_CLICKED), 0);
}

} // namespace

CWnd* DialogManager::FirstTabStop(const TopLevelWindow& window) {
    for (const auto& control : window.Controls())
        if (CanTakeFocus(*control))
            return control.get();
    return nullptr;
}

void DialogManager::NextTabStop(const TopLevelWindow& window, CWnd* from, bool backwards) {
    std::vector<Control*> stops;
    for (const auto& control : window.Controls())
        if (CanTakeFocus(*control))
            stops.push_back(control.get());
    if (stops.empty())
        return;
    // A `from` outside the list, nullptr included, starts at the first stop, or at the last when
    // going backwards. Otherwise the walk wraps: with three stops, backwards from index 0 gives (0
    // + 3 - 1) % 3 = 2. Adding the size before subtracting keeps the unsigned index from
    // underflowing.
    auto at = std::find(stops.begin(), stops.end(), from);
    std::size_t next = 0;
    if (at == stops.end())
        next = backwards ? stops.size() - 1 : 0;
    else if (backwards)
        next = (static_cast<std::size_t>(at - stops.begin()) + stops.size() - 1) % stops.size();
    else
        next = (static_cast<std::size_t>(at - stops.begin()) + 1) % stops.size();
    stops[next]->Widget().Focus(backwards ? WindowPeer::FocusReason::Backtab
                                          : WindowPeer::FocusReason::Tab);
}

bool DialogManager::HandleKey(TopLevelWindow& window, Control* control,
                              const DialogKeyPress& press) {
    switch (press.key) {
    case DialogKey::F4:
        if (press.alt && !press.ctrl) {
            window.SendMessage(WM_SYSCOMMAND, SC_CLOSE, 0);
            return true;
        }
        return false;
    case DialogKey::Space:
        if (press.alt && !press.ctrl) {
            window.SendMessage(WM_SYSCOMMAND, SC_KEYMENU, ' ');
            return true;
        }
        return false;
    // Window managers keep Alt+Space for their own menu; these two reach the
    // window's. A text control keeps them for its own context menu.
    case DialogKey::F10:
    case DialogKey::Menu:
        // The shift test lets through F10 only with Shift and Menu only without it.
        if (press.inTextControl || press.alt || press.ctrl ||
            press.shift != (press.key == DialogKey::F10))
            return false;
        window.SendMessage(WM_SYSCOMMAND, SC_KEYMENU, ' ');
        return true;
    case DialogKey::F1:
        if (press.plain) {
            Command(window, static_cast<int>(ID_HELP));
            return true;
        }
        return false;
    default:
        break;
    }
    auto* dialog = dynamic_cast<CDialog*>(&window);
    if (dialog == nullptr)
        return false;

    switch (press.key) {
    case DialogKey::Tab:
    case DialogKey::Backtab:
        // Ctrl+Tab is left to a text control but moves the focus from any other control.
        if (press.alt || (press.ctrl && press.inTextControl))
            return false;
        NextTabStop(window, control, press.key == DialogKey::Backtab || press.shift);
        return true;
    case DialogKey::Escape:
        if (!press.plain)
            return false;
        Command(window, IDCANCEL);
        return true;
    case DialogKey::Enter: {
        if (press.alt)
            return false;
        if (press.inTextControl &&
            (press.ctrl || (control != nullptr && (control->GetStyle() & ES_WANTRETURN) != 0)))
            return false; // Ctrl+Enter, or ES_WANTRETURN: a line break in the text
        int id = 0;
        if (control != nullptr && control->Widget().IsPushButton()) {
            id = control->GetDlgCtrlID();
        } else {
            // With no focused push button, the default one answers. If it exists but takes no
            // input, Enter is used up without a command; if no control has that id, the command is
            // still sent.
            id = dialog->GetDefID();
            if (Control* button = dialog->GetDlgItem(id);
                button != nullptr && !button->Widget().TakesInput())
                return true;
        }
        Command(window, id);
        return true;
    }
    default:
        return false;
    }
}

} // namespace kit
