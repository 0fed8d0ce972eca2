"""Lines typed as a user types them reach the Command window and run, on a
desktop with a window manager: after Escape out of the menus (Window opened
by a click and Graph pointed at, Escape twice; Alt+W, Down to Viewer, Right,
Escape twice; Edit > Preferences > Load Preference Set, three Escapes);
with a Viewer in front (nothing clicked, then after a click into its text,
a line with blanks); and F3 runs the F3 macro (from the Command window and
from the Results) instead of opening the find bar. Then the Review pane,
hidden by its caption's pin, slides out with its caption over its tab, and
the caption's pin docks it back where it was.
Usage: drive_typed_lines.py ORVEX WORKDIR (DISPLAY set)."""
import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from drive_session import (Session, activate, check, click, failures, key, measure_until, menus_open,  # noqa: E402
                           origin, typed, wait_for, xdo)

orvex, work = sys.argv[1], sys.argv[2]
with open(os.path.join(work, "b.do"), "w") as f:
    f.write("".join("display %d\n" % i for i in range(200)))

# Places inside the main window at its first-start size and arrangement.
REVIEW_PIN = (192, 63)      # the docked Review pane's pin (Auto Hide)
REVIEW_TAB = (33, 64)       # its tab on the frame's left edge once hidden
SLID_PIN = (257, 64)        # the pin of its caption over the slid-out panel
REVIEW_TITLE = (4, 56, 110, 14)  # the Review caption's title, where it is docked

actions = 0
n_runs = 0


def runs(line, what):
    """Types the line where the keyboard is, nothing clicked: it must run."""
    global actions, n_runs
    actions += 1
    n_runs += 1
    marker = "typed %d" % n_runs
    typed('%s "%s"' % (line, marker))
    key("Return")
    s.wait_log(marker + "\n") or check(False, what)


def geometry_of(win):
    out = subprocess.run(["xwininfo", "-id", win], capture_output=True, text=True).stdout
    get = {}
    for label in ("Absolute upper-left X", "Absolute upper-left Y", "Width", "Height"):
        for line in out.splitlines():
            if line.strip().startswith(label + ":"):
                get[label] = int(line.split(":")[1])
    return (get.get("Absolute upper-left X", 0), get.get("Absolute upper-left Y", 0), get.get("Width", 0),
            get.get("Height", 0))


def escapes(count):
    """Escape once for each menu shown, waiting for each to close."""
    for _ in range(count):
        before = len(menus_open())
        key("Escape")
        wait_for(lambda: len(menus_open()) < before, "Escape did not close a menu", 10)
    wait_for(lambda: not menus_open(), "a menu stayed open", 10)


def pixels(win, x, y, w, h):
    ox, oy = origin(win)
    raw = subprocess.run(["import", "-window", "root", "-crop", "%dx%d+%d+%d" % (w, h, ox + x, oy + y), "-depth",
                          "8", "rgb:-"], capture_output=True).stdout
    return raw


s = Session(orvex, work)
try:
    if s.main:
        s.command("display 1")
        # The Window menu's title: where Alt+W opens its popup.
        activate(s.main)
        key("alt+w")
        popup = wait_for(lambda: menus_open(), "the Window menu did not open", 10)
        title_x = geometry_of(popup[0])[0] - origin(s.main)[0] + 20 if popup else 343
        key("Escape")
        wait_for(lambda: not menus_open(), "the Window menu stayed open", 10)
        runs("display", "after Alt+W and Escape the typed line did not run")

        # Window by a click, Graph pointed at (its submenu opens), Escape twice.
        click(s.main, title_x, 10)
        popup = wait_for(lambda: menus_open(), "the Window menu did not open at a click", 10)
        if popup:
            x, y, w, h = geometry_of(popup[0])
            # Graph is the sixth of the menu's ten items.
            xdo("mousemove", str(x + w // 3), str(y + h * 11 // 20))
            wait_for(lambda: len(menus_open()) == 2, "pointing at Graph did not open its submenu", 10)
            s.shot("graph-submenu")
            escapes(2)
            runs("display", "after Escape out of Window > Graph (opened by a click) the typed line did not run")

        # Alt+W, Down to Viewer, Right, Escape twice.
        activate(s.main)
        key("alt+w")
        wait_for(lambda: menus_open(), "the Window menu did not open", 10)
        xdo("key", "--delay", "40", *["Down"] * 6)
        key("Right")
        wait_for(lambda: len(menus_open()) == 2, "Right did not open the Viewer submenu", 10)
        escapes(2)
        runs("display", "after Escape out of Window > Viewer the typed line did not run")

        # Edit > Preferences > Load Preference Set: two submenus, three Escapes.
        activate(s.main)
        key("alt+e")
        wait_for(lambda: menus_open(), "the Edit menu did not open", 10)
        key("Up", "Right")
        wait_for(lambda: len(menus_open()) == 2, "the Preferences submenu did not open", 10)
        xdo("key", "--delay", "40", "Down", "Down")
        key("Right")
        wait_for(lambda: len(menus_open()) == 3, "the Load Preference Set submenu did not open", 10)
        s.shot("load-preference-set")
        escapes(3)
        runs("display", "after Escape out of Edit > Preferences > Load Preference Set the typed line did not run")

        # A Viewer in front: typed lines go to the Command window.
        s.command("view b.do")
        v = s.wait_title("^view b\\.do$")
        if v:
            wait_for(lambda: xdo("getactivewindow") and int(xdo("getactivewindow")) == int(v),
                     "the Viewer did not come to the front", 10)
            runs("display", "a line typed with a Viewer in front did not run")
            click(v, 300, 300)
            runs("display 1 + 1", "a line typed after a click into the Viewer's text did not run")
            s.shot("viewer-typed")
            activate(v)
            key("ctrl+w")
            s.gone("^view b\\.do$")

        # F3 with a macro: it runs, from the Command window and from the Results.
        s.command('global F3 "display 333;"')
        activate(s.main)
        key("F3")
        s.wait_log(". display 333\n333\n") or check(False, "F3 in the Command window did not run its macro")
        actions += 1
        click(s.main, 600, 430)
        key("F3")
        wait_for(lambda: s.log_text().count(". display 333\n333\n") == 2,
                 "F3 in the Results did not run its macro", 20)
        actions += 1
        s.shot("f3-macro")
        runs("display", "after F3 the typed line did not run")

        # The Review pane hidden by its pin, slid out over its tab: its
        # caption's pin docks it back where it was.
        activate(s.main)
        docked = pixels(s.main, *REVIEW_TITLE)
        click(s.main, *REVIEW_PIN)
        hidden = measure_until(lambda: pixels(s.main, *REVIEW_TITLE), lambda p: p != docked)
        check(hidden != docked, "the Review pane's pin did not hide it")
        xdo("mousemove", "--window", s.main, str(REVIEW_TAB[0]), str(REVIEW_TAB[1]))
        s.shot("review-slid-out")
        click(s.main, *SLID_PIN)
        back = measure_until(lambda: pixels(s.main, *REVIEW_TITLE), lambda p: p == docked)
        check(back == docked, "the slid-out Review pane's pin did not dock it back")
        actions += 2
        s.shot("review-pinned-back")
        runs("display", "after the Review pane was pinned back the typed line did not run")
    print("actions driven:", actions)
finally:
    s.close()
sys.exit(1 if failures else 0)
