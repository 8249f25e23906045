"""What a screen reader finds in a running tavel, over AT-SPI.

Casts a whole hexagram by real input (xdotool clicks on "Dice"), reading the
board's description before, during and after and counting its change events;
opens the About box (Shift+F10, then the menu's "About Tavel...") and the
reading dialog, and checks roles, names and sensitivity there, and that the
screen reader's Press on the main window's buttons is refused while either
is open. Usage: screen_reader_check.py TAVEL_PID
"""

import os
import subprocess
import sys
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402

TOSSES = 18
failures = []


def check(condition, what):
    print(("ok   " if condition else "FAIL ") + what)
    if not condition:
        failures.append(what)
    return condition


def pump(seconds=0.0):
    """Lets the event listeners run for a while."""
    deadline = time.monotonic() + seconds
    context = GLib.MainContext.default()
    while True:
        while context.pending():
            context.iteration(False)
        if time.monotonic() >= deadline:
            return
        time.sleep(0.01)


def wait_for(condition, seconds=10.0):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        pump()
        try:
            value = condition()
        except GLib.Error:
            value = None
        if value:
            return value
        time.sleep(0.05)
    return None


def children(node):
    try:
        return [node.get_child_at_index(i) for i in range(node.get_child_count())]
    except GLib.Error:
        return []


def find(node, predicate, depth=6):
    if node is None:
        return None
    # The client's cache may not have heard of a window that just opened.
    node.clear_cache()
    for child in children(node):
        if child is None:
            continue
        if predicate(child):
            return child
        if depth > 0:
            found = find(child, predicate, depth - 1)
            if found is not None:
                return found
    return None


def named(role, name):
    def predicate(node):
        try:
            return node.get_role_name() == role and node.get_name() == name
        except GLib.Error:
            return False

    return predicate


def dump(node, depth=0):
    """The tree below `node`, printed when a check could not find its way."""
    for child in children(node):
        if child is None:
            continue
        print("     %s%s %r" % ("  " * depth, child.get_role_name(), child.get_name()))
        if depth < 6:
            dump(child, depth + 1)


def snapshot(name):
    """A picture of the screen where a check failed, when asked for one."""
    folder = os.environ.get("TAVEL_SNAPSHOTS")
    if folder:
        subprocess.run(["import", "-window", "root", os.path.join(folder, name + ".png")])


def has_state(node, state):
    return node.get_state_set().contains(state)


def centre(node):
    box = node.get_extents(Atspi.CoordType.SCREEN)
    return box.x + box.width // 2, box.y + box.height // 2


def xdotool(*arguments):
    subprocess.run(["xdotool", *arguments], check=True)


def click(node):
    x, y = centre(node)
    xdotool("mousemove", str(x), str(y), "click", "1")


def press_index(node):
    action = node.get_action_iface()
    if action is None:
        return None
    for index in range(action.get_n_actions()):
        if action.get_action_name(index) in ("Press", "press", "click"):
            return index
    return None


def press(node, index):
    """The screen reader's Press, by the index the button offered it at when
    it was enabled: a disabled one must refuse it all the same."""
    action = node.get_action_iface()
    try:
        return action is not None and index is not None and action.do_action(index)
    except GLib.Error:
        return False


def action_names(node):
    action = node.get_action_iface()
    if action is None:
        return []
    return [action.get_action_name(i) for i in range(action.get_n_actions())]


def main():
    pid = int(sys.argv[1])
    desktop = Atspi.get_desktop(0)
    app = wait_for(lambda: next(
        (a for a in children(desktop) if a is not None and a.get_process_id() == pid), None), 20)
    if not check(app is not None, "the program is on the accessibility bus"):
        return 1

    main_window = wait_for(lambda: find(app, named("dialog", "Tavel..."), 1))
    if not check(main_window is not None, "the main window is a dialog named by its caption"):
        return 1
    dice = find(main_window, named("push button", "Dice"))
    exit_button = find(main_window, named("push button", "Exit"))
    text_button = find(main_window, named("push button", "Text..."))
    board = find(main_window, named("image", "Board of hexagrams"))
    check(None not in (dice, exit_button, text_button), "Exit, Dice and Text... are buttons")
    if not check(board is not None, "the board is an object of its own, named"):
        return 1
    check(has_state(main_window, Atspi.StateType.SENSITIVE), "the main window is sensitive")
    presses = {button: press_index(button) for button in (dice, exit_button)}
    check(None not in presses.values(), "Exit and Dice offer Press")

    events = []

    def heard(event):
        if event.source is not None and event.source.get_name() == "Board of hexagrams":
            events.append(event.source.get_description())

    listener = Atspi.EventListener.new(heard)
    listener.register("object:property-change:accessible-description")

    description = board.get_description()
    check(description.startswith("0 of 18 tosses made."), "before the cast: " + description)

    for toss in range(1, TOSSES + 1):
        click(dice)  # the coin spins
        wait_for(lambda: "spinning" in board.get_description(), 5)
        time.sleep(0.05)
        click(dice)  # and stops
        expected = "%d of 18 tosses made." % toss
        got = wait_for(lambda: board.get_description().startswith(expected) and
                       "spinning" not in board.get_description(), 5)
        if not check(got, "toss %d is told" % toss):
            print("     description: " + board.get_description())
            return 1
        if toss == 4:
            description = board.get_description()
            check("Line 1:" in description and "Line 2 so far:" in description,
                  "during the cast: " + description)
    pump(0.5)
    description = board.get_description()
    check("Hexagram " in description and "18 of 18" in description and
          ("Changing lines:" in description or "No changing lines." in description),
          "after the cast: " + description)
    check(len(events) >= 2 * TOSSES,
          "every change is announced (%d description events for %d tosses)" % (len(events), TOSSES))
    check(events and events[-1] == description,
          "the last announcement is the final description: %r" % (events[-1:],))

    # The About box from the keyboard: the system menu by Shift+F10, then
    # the item's mnemonic. Qt leaves popup menus out of the tree, so the
    # About box opening is what shows the menu was there.
    xdotool("key", "--clearmodifiers", "shift+F10")
    time.sleep(0.7)
    xdotool("key", "a")
    about = wait_for(lambda: find(app, named("dialog", "About Tavel"), 1), 5)
    if not check(about is not None,
                 "Shift+F10 and A open the About box, a dialog named by its caption"):
        dump(app)
        snapshot("about")
        return 1
    modal_checks(app, main_window, presses, board, "About box")

    # A click on the disabled main window brings the About box forward;
    # Escape then closes it.
    x, y = centre(board)
    xdotool("mousemove", str(x), str(y), "click", "1")
    check(wait_for(lambda: has_state(about, Atspi.StateType.ACTIVE), 5),
          "a click on the main window activates the About box")
    xdotool("key", "Escape")
    check(wait_for(lambda: find(app, named("dialog", "About Tavel"), 1) is None, 5),
          "Escape after the click closes the About box")
    check(wait_for(lambda: has_state(dice, Atspi.StateType.SENSITIVE), 5),
          "the buttons are sensitive again")

    # The reading.
    click(text_button)
    reading = wait_for(lambda: next((w for w in children(app) if w is not None and
                                     w.get_role_name() == "dialog" and w.get_name() != "Tavel..."),
                                    None), 5)
    if not check(reading is not None, "Text... opens the reading as a dialog"):
        return 1
    print("     the reading dialog is named %r" % reading.get_name())
    check(reading.get_name() != "", "the reading dialog has its caption as name")
    text = find(reading, lambda n: n.get_role_name() == "text")
    check(text is not None and text.get_name() == "Reading of the cast", "the reading text is named")
    if text is not None:
        content = text.get_text_iface()
        check(content is not None and content.get_character_count() > 100,
              "the reading text can be read: %r" % (content.get_text(0, 40) if content else None))
    modal_checks(app, main_window, presses, board, "reading")
    xdotool("key", "Escape")
    check(wait_for(lambda: reading.get_role_name() != "dialog" or
                   not has_state(reading, Atspi.StateType.SHOWING), 5) or
          wait_for(lambda: has_state(dice, Atspi.StateType.SENSITIVE), 5),
          "Escape closes the reading")
    check(board.get_description().startswith("18 of 18"), "Cancel keeps the cast")

    # Press works again, once nothing is modal: Exit ends the program.
    check(press(exit_button, presses[exit_button]), "Press on Exit is taken")
    ended = wait_for(lambda: not os.path.exists("/proc/%d" % pid) or
                     open("/proc/%d/stat" % pid).read().split()[2] == "Z", 10)
    check(ended, "Press on Exit ends the program")
    return 0


def modal_checks(app, main_window, presses, board, what):
    dice, exit_button = presses
    pump(0.3)
    check(not has_state(main_window, Atspi.StateType.SENSITIVE) and
          not has_state(main_window, Atspi.StateType.ENABLED),
          "with the %s open the main window is not sensitive, not enabled" % what)
    for button in (dice, exit_button):
        check(not has_state(button, Atspi.StateType.SENSITIVE) and
              not has_state(button, Atspi.StateType.ENABLED),
              "with the %s open %s is not sensitive, not enabled" % (what, button.get_name()))
        check(action_names(button) == [], "with the %s open %s offers no action: %s"
              % (what, button.get_name(), action_names(button)))
    before = board.get_description()
    press(dice, presses[dice])
    pump(0.5)
    check(board.get_description() == before and "spinning" not in before,
          "with the %s open Press on Dice starts no spin" % what)
    press(exit_button, presses[exit_button])
    pump(0.5)
    check(find(app, named("dialog", "Tavel..."), 1) is not None,
          "with the %s open Press on Exit does not end the program" % what)


if __name__ == "__main__":
    status = main()
    if failures:
        print("%d check(s) failed" % len(failures))
        sys.exit(1)
    sys.exit(status)
