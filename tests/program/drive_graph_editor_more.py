"""The Graph Editor's recordings play list and its object browser's
arrangement driven as a user drives them, on a desktop with a window
manager. Two graphs whose objects are of a small class of the drive's own:
a click on a graph paints its box blue, and records that edit while the
recorder runs; the object's RecorderEnd writes what was recorded into the
file named, its RecorderPlay paints the box in the colour a recording file
holds. A recording made on one graph with Tools > Recorder > Begin, a
click and End (its name typed in the save box) is found in the other
graph's Play list and played onto it: the graph's box turns blue on the
screen. The list is read from the recordings folder at each opening
(recordings with any case of the extension, one without extension, hidden
files and other files left out), "Last Recording (...)" plays the one
played last and goes when its file is deleted, Browse... plays a file
from elsewhere, which the list then offers as the last recording, the
Tool Modes bar's Play button plays the last one and its drop-down offers
the same list. Then the object browser: docked at the right at the first
start, closed by its title's button and shown again from the Tools menu,
docked at the left, floating, each arrangement found again when the editor
starts again, after the frame was closed while editing, and after the
program was started anew; and the Standard bar dragged to the bottom of the
frame, where the frame made after the restart has it. The quick set leaves
the list's every entry, the deleted and the added recording, and some of
the arrangements found again to the whole set (ORVEX_WINDOW_DRIVES=whole).
What the user sees is read from pictures of the screen (the box's colour,
the browser pane's white column), the windows' titles and places, the files
written and the log the objects keep.
Usage: drive_graph_editor_more.py ORVEX WORKDIR (DISPLAY set)."""
import collections
import os
import re
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from drive_session import (Session, activate, check, choose, click, failures, focused, geometry,  # noqa: E402
                           key, origin, stacking, typed, wait_for, window, xdo)

orvex, work = sys.argv[1], sys.argv[2]
whole = os.environ.get("ORVEX_WINDOW_DRIVES") == "whole"

# The graphs' class: Draw paints a box of the object's colour into its graph
# window; the editor's member programs log what they receive in $gelog.
with open(os.path.join(work, "drvr.class"), "w") as f:
    f.write("""class drvr {
    string me = ""
    array recorder
    string rgb = "200 30 30"
    double dirty = 0
}
program Draw
    ._Gr_Global.current_graph = "`.me'"
    gdi init 6 4 240 240 200, live
    gdi xbeta = 32000
    gdi ybeta = 21333
    gdi shadergb = `.rgb'
    gdi shadepattern = pattern10
    gdi shadechange
    gdi linergb = `.rgb'
    gdi penchange
    gdi rectangle .2 .2 .8 .8
    gdi end
end
program LeftClick
    ._Gr_Global.current_graph = "`.me'"
    if `_gedi(recording)' {
        .recorder.Arrpush "30 30 200"
    }
    .rgb = "30 30 200"
    .Draw
end
program RecorderEnd
    global gelog `"${gelog}E `0';"'
    if `"`0'"' != "" {
        tempname h
        file open `h' using `0', write text replace
        forvalues i = 1/`.recorder.arrnels' {
            file write `h' `"`.recorder[`i']'"' _n
        }
        file close `h'
    }
    .recorder.Arrdropall
end
program RecorderPlay
    global gelog `"${gelog}P `0';"'
    tempname h
    file open `h' using `0', read text
    file read `h' line
    while r(eof) == 0 {
        .rgb = `"`line'"'
        file read `h' line
    }
    file close `h'
    .Draw
end
program BrowserOpen
    ._Gr_Global.current_graph = "`.me'"
    _gedi browser append `.me'.box `.me'.rgb 0 0
end
program BrowserSelect
    global gelog `"${gelog}S `0';"'
end
program OpenEditor
end
program ModeChange
end
program RightClick
end
program ButtonUp
end
program DoubleClick
end
program SetRightMenu
end
program Dimensions
end
""")
with open(os.path.join(work, "drvgg.class"), "w") as f:
    f.write("class drvgg {\n    string current_graph\n    string edit_graph\n}\n")
with open(os.path.join(work, "two.do"), "w") as f:
    f.write("""._Gr_Global = .drvgg.new
global gelog ""
.g1 = .drvr.new
.g1.me = "g1"
.g1.Draw
.g2 = .drvr.new
.g2.me = "g2"
.g2.rgb = "30 160 30"
.g2.Draw
""")

COLOURS = {"red": (200, 30, 30), "green": (30, 160, 30), "blue": (30, 30, 200), "yellow": (200, 200, 30),
           "magenta": (200, 30, 200), "cyan": (30, 200, 200), "orange": (240, 140, 20), "black": (0, 0, 0),
           "brown": (120, 60, 20), "crimson": (230, 0, 90)}
folder = os.path.join(work, "ado", "personal", "grec")
elsewhere = os.path.join(work, "elsewhere", "far.grec")
actions = 0
# The Tool Modes bar's Play Recording button and its drop-down arrow, in the
# frame's inside.
PLAY_BUTTON, PLAY_ARROW = (60, 284), (126, 284)


def act(n=1):
    global actions
    actions += n


def row(win, y):
    """The colours of one row of the window's inside, left to right."""
    x0, y0 = origin(win)
    w = geometry(win)[2]
    r = subprocess.run(["import", "-window", "root", "-crop", "%dx1+%d+%d" % (w, x0, y0 + y), "-depth", "8",
                        "rgb:-"], capture_output=True)
    px = r.stdout
    return [tuple(px[i:i + 3]) for i in range(0, len(px) - 2, 3)]


def box_colour(win):
    """The name of the colour the graph's box shows (the commonest colour of
    two rows across the graph that is not a grey), None when none shows."""
    h = geometry(win)[3]
    count = collections.Counter(p for y in (h * 2 // 5, h // 2) for p in row(win, y)
                                if max(p) - min(p) > 40)
    if not count:
        return None
    p = count.most_common(1)[0][0]
    return min(COLOURS, key=lambda n: sum((a - b) ** 2 for a, b in zip(COLOURS[n], p)))


def turns(win, colour, what):
    act()
    ok = wait_for(lambda: box_colour(win) == colour, "%s: the graph's box is %s, not %s" %
                  (what, box_colour(win), colour), 15)
    if not ok:
        s.shot(what.replace(" ", "-"))
    return ok


def white_runs(win):
    """The runs of white across a row near the bottom of the window (below the
    graph, where the graph area shows grey): the object browser's list, as
    (left, width)."""
    h = geometry(win)[3]
    runs, start = [], None
    pixels = row(win, h - 40)
    for x, p in enumerate(pixels + [(0, 0, 0)]):
        if p == (255, 255, 255) and start is None:
            start = x
        elif p != (255, 255, 255) and start is not None:
            if x - start >= 40:
                runs.append((start, x - start))
            start = None
    return runs


def browser_docked(win, side, width=None, what=""):
    """The browser is docked at the side ("left" after the Tool Modes bar,
    "right" at the frame's edge), about width pixels wide; "none": not
    docked."""
    act()
    w = geometry(win)[2]

    def placed():
        runs = white_runs(win)
        if side == "none":
            return not runs
        if len(runs) != 1:
            return False
        left, run = runs[0]
        at = left + run >= w - 12 if side == "right" else left < w // 3
        return at and (width is None or abs(run - width) <= 12)
    ok = wait_for(placed, "%s: the object browser is not docked %s%s: white columns %r of a frame %d wide" %
                  (what, side, "" if width is None else " %d wide" % width, white_runs(win), w), 10)
    if not ok:
        s.shot(what.replace(" ", "-"))
    return ok


standard_at_bottom = False


def start_stop(g):
    """The Standard bar's Start/Stop Graph Editor button (at the top of the
    frame, or at its bottom once the bar was dragged there)."""
    act()
    activate(g)
    click(g, 294, geometry(g)[3] - 12 if standard_at_bottom else 34)


def recorder(*steps):
    """Tools > Recorder, then the steps in its submenu."""
    act()
    choose("alt+t", "Up", "Up", "Right", *steps)


def play_list(g, *steps):
    """Tools > Recorder > Play (below Begin; End, Pause and Unpause are off
    while nothing is recorded), then the steps in its list, which opens on
    Browse...."""
    activate(g)
    recorder(1, "Right", *steps)


def gelog():
    s.command("display `\"$gelog\"'")
    m = re.findall(r'\. display `"\$gelog"\'\n(.*)\n', s.log_text())
    return m[-1] if m else ""


def write(path, text):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        f.write(text + "\n")


def listed():
    """The recordings the list shows, in the order the folder gives them."""
    out = []
    for n in os.listdir(folder):
        if n.startswith(".") or os.path.isdir(os.path.join(folder, n)):
            continue
        ext = n.rsplit(".", 1)[-1]
        if ext.lower() == "grec":
            out.append(n)
    return out


def colour_of(name):
    with open(os.path.join(folder, name)) as f:
        p = tuple(int(v) for v in f.read().split())
    return min(COLOURS, key=lambda n: sum((a - b) ** 2 for a, b in zip(COLOURS[n], p)))


def drag(x0, y0, x1, y1):
    """A drag with the left button from one screen point to another, in steps
    as a hand moves, resting at the end before the release."""
    xdo("mousemove", str(x0), str(y0))
    time.sleep(0.2)
    xdo("mousedown", "1")
    time.sleep(0.2)
    for i in range(1, 21):
        xdo("mousemove", str(x0 + (x1 - x0) * i // 20), str(y0 + (y1 - y0) * i // 20))
        time.sleep(0.03)
    for d in (1, 0):
        xdo("mousemove", str(x1 + d), str(y1))
        time.sleep(0.2)
    xdo("mouseup", "1")
    time.sleep(0.3)


def double_click(win, x, y):
    xdo("mousemove", "--window", win, str(x), str(y))
    time.sleep(0.1)
    xdo("click", "--repeat", "2", "--delay", "80", "1")


def floating(place, what):
    """The browser floats in a window of its own at place (x, y, width, height)."""
    act()
    def seen():
        b = window("^Object Browser$")
        return b and geometry(b)
    ok = wait_for(lambda: seen() == place, lambda: "%s: the object browser does not float at %r: %r" %
                  (what, place, seen()), 10)
    if not ok:
        s.shot(what.replace(" ", "-"))
    return ok


def settled(win, moved_from=None, seconds=10):
    """The window's geometry once the window manager has it as a window of its
    own and it has stopped changing (and, given moved_from, once its place is
    another): a busy program floats a pane, or moves a window after the
    pointer that moved it was released, some time later."""
    end = time.time() + seconds
    while int(win) not in stacking() and time.time() < end:
        time.sleep(0.1)
    last = geometry(win)
    while time.time() < end:
        time.sleep(0.3)
        now = geometry(win)
        if now == last and (moved_from is None or now[:2] != moved_from):
            return now
        last = now
    return last


def browser_item(win):
    """Tools > Hide Object Browser or Show Object Browser (the menu's last
    item)."""
    act()
    activate(win)
    choose("alt+t", "Up", "Return")


def again(g, what):
    """The editor stopped (the browser goes) and started again."""
    start_stop(g)
    check(wait_for(lambda: not window("^Object Browser$") and not white_runs(g), "%s: the browser stayed on "
                   "screen when the editor stopped" % what, 10), "stop")
    start_stop(g)


def open_graphs(s):
    s.command("set more off")
    s.command("do two.do")
    act()
    return s.wait_title("^g1"), s.wait_title("^g2")


place = last = None
s = Session(orvex, work)
try:
    g1, g2 = open_graphs(s) if s.main else (None, None)
    if g1 and g2:
        # A recording made on g1: Begin, a click (the box turns blue), End
        # asks for its name; the file is written in the recordings folder.
        start_stop(g1)
        browser_docked(g1, "right", 130, "the first start of the editor")
        s.shot("editing-g1")
        recorder("Return")
        x, y = geometry(g1)[2] // 2, geometry(g1)[3] // 2
        click(g1, x, y)
        act()
        turns(g1, "blue", "the click while recording")
        recorder("Return")
        d = s.wait_title("^Save Graph Recording \\(g1\\)$")
        if d:
            focused(d)
            typed("blue")
            s.shot("save-recording")
            key("Return")
            s.gone("^Save Graph Recording")
        check(wait_for(lambda: os.path.exists(os.path.join(folder, "blue.grec")), "no blue.grec was written"),
              "the recording saved")
        start_stop(g1)
        browser_docked(g1, "none", None, "the editor stopped")
        # Beside it in the folder: recordings in other cases, one without
        # extension, a hidden one and a text file; another one elsewhere.
        for name, colour in [("a.grec", "yellow"), ("B.GREC", "magenta"), ("x.y.grec", "cyan"),
                             ("grec", "orange"), (".old.grec", "black"), ("notes.txt", "black")]:
            write(os.path.join(folder, name), " ".join(map(str, COLOURS[colour])))
        write(elsewhere, " ".join(map(str, COLOURS["crimson"])))
        names = listed()
        # On g2: its Play list offers the recording (after "Browse..." and
        # "Last Recording (blue)"); played, g2's box turns blue.
        start_stop(g2)
        play_list(g2, *["Down"] * (2 + names.index("blue.grec")), "Return")
        turns(g2, "blue", "the recording played onto the other graph")
        s.shot("played-blue")
        x, y = geometry(g2)[2] // 2, geometry(g2)[3] // 2
        if whole:
            # Each entry plays its file; past the last one the list begins
            # again with Browse..., which asks for a file: nothing else is
            # listed.
            order = [n for n in names if n != "blue.grec"]
            for n in order:
                play_list(g2, *["Down"] * (2 + names.index(n)), "Return")
                turns(g2, colour_of(n), "the entry of %s" % n)
            play_list(g2, *["Down"] * (2 + len(names)), "Return")
            act()
            if s.wait_title("^Play Recording$"):
                key("Escape")
                s.gone("^Play Recording$")
            # "Last Recording (...)" plays the one played last (the box made
            # blue by a click first).
            last = order[-1]
            click(g2, x, y)
            turns(g2, "blue", "a click on g2")
            play_list(g2, "Down", "Return")
            turns(g2, colour_of(last), "Last Recording")
            # Its file deleted, the last recording is forgotten: the Play
            # button plays nothing, and the list shows no "Last Recording".
            os.remove(os.path.join(folder, last))
            names = listed()
            click(g2, x, y)
            turns(g2, "blue", "a click on g2")
            # (what the button would have played runs before the next entry
            # played, so the log tells at the end whether it played)
            act()
            click(g2, *PLAY_BUTTON)
            first = [n for n in names if n != "blue.grec"][0]
            play_list(g2, "Down", "Return")
            turns(g2, colour_of(first), "the list's first entry once the last recording is gone")
            # A recording saved while the editor runs is listed at the next
            # opening.
            write(os.path.join(folder, "late.grec"), " ".join(map(str, COLOURS["brown"])))
            names = listed()
            play_list(g2, *["Down"] * (2 + names.index("late.grec")), "Return")
            turns(g2, "brown", "a recording added to the folder")
        # Browse... plays a file from elsewhere, which then is the last
        # recording, offered by the drop-down of the Play button.
        play_list(g2, "Return")
        d = s.wait_title("^Play Recording$")
        if d:
            focused(d)
            key("ctrl+a")
            typed(elsewhere)
            key("Return")
            s.gone("^Play Recording$")
        turns(g2, "crimson", "Browse...")
        # The Tool Modes bar's Play button plays the last recording; its
        # arrow opens the list, whose "Last Recording (...)" plays it too
        # (the box made blue by a click before each).
        click(g2, x, y)
        turns(g2, "blue", "a click on g2")
        click(g2, *PLAY_BUTTON)
        turns(g2, "crimson", "the Play button")
        click(g2, x, y)
        turns(g2, "blue", "a click on g2")
        act()
        # (a list opened by the mouse has no entry highlighted: the first
        # Down goes to Browse...)
        choose(lambda: click(g2, *PLAY_ARROW), "Down", "Down", "Return")
        turns(g2, "crimson", "Last Recording after Browse..., from the Play button's drop-down")
        start_stop(g2)
    if g1:
        # The object browser of g1's frame: where the first editing left it
        # (docked at the right), then closed by the close button of its
        # title: it stays closed when the editor starts again, until Tools >
        # Show Object Browser shows it.
        start_stop(g1)
        browser_docked(g1, "right", 130, "the browser when the editor starts again")
        act()
        click(g1, geometry(g1)[2] - 9, 57)
        browser_docked(g1, "none", None, "the browser's close button")
        again(g1, "closed")
        browser_docked(g1, "none", None, "the closed browser when the editor starts again")
        browser_item(g1)
        browser_docked(g1, "right", 130, "Show Object Browser")
        if whole:
            browser_item(g1)
            browser_docked(g1, "none", None, "Hide Object Browser")
            browser_item(g1)
            browser_docked(g1, "right", 130, "Show Object Browser after Hide")
        # Dragged by its title onto the left of the graph, it docks there
        # (and is there, as wide, when the editor starts again: whole set).
        gx, gy = origin(g1)
        act()
        drag(gx + geometry(g1)[2] - 90, gy + 57, gx + 160, gy + 300)
        if browser_docked(g1, "left", None, "the browser dragged to the left") and whole:
            runs = white_runs(g1)
            s.shot("docked-left")
            again(g1, "docked at the left")
            browser_docked(g1, "left", runs[0][1], "the browser docked at the left when the editor starts again")
        # A double click on its title floats it; dragged by its title to
        # another place, it floats there when the editor starts again (in
        # the whole set) and after the restart.
        double_click(g1, white_runs(g1)[0][0] + 40 if white_runs(g1) else 190, 57)
        b = s.wait_title("^Object Browser$")
        act()
        if b:
            settled(b)
            bx, by = origin(b)
            start = geometry(b)[:2]
            drag(bx + 40, by + 8, 140, 608)
            place = settled(b, start)
            check(place[:2] != start, "the floating browser did not move: %r" % (place,))
            s.shot("floating")
            if whole:
                again(g1, "floating")
                floating(place, "the floating browser when the editor starts again")
                # Moved again and the frame closed while editing: the graph
                # drawn anew and edited finds the browser where it was left.
                settled(b)
                bx, by = origin(b)
                start = geometry(b)[:2]
                drag(bx + 40, by + 8, 340, 658)
                place = settled(b, start)
                act()
                activate(g1)
                key("alt+F4")
                s.gone("^g1")
                s.command(".g1.Draw")
                g1 = s.wait_title("^g1")
                if g1:
                    start_stop(g1)
                    floating(place, "the floating browser after the frame was closed while editing")
        if g1:
            start_stop(g1)
        if whole:
            # The paths the objects' recorder programs got, whole.
            log = gelog()
            check('E "%s";' % os.path.join(folder, "blue.grec") in log, "the recorder's end did not get the "
                  "recording's path: %r" % log)
            check('P "%s";' % elsewhere in log, "the file browsed for was not played: %r" % log)
            played = log.count('P "%s";' % os.path.join(folder, last))
            check(played == 2, "the recording whose file was deleted was played %d times, not twice (its entry "
                  "and Last Recording; not by the Play button afterwards): %r" % (played, log))
        if g1:
            # The Standard bar dragged by its handle to the bottom of g1's
            # frame, which is then closed: the frame made after the restart
            # has it there.
            activate(g1)
            gx, gy = origin(g1)
            act()
            drag(gx + 6, gy + 34, gx + 30, gy + geometry(g1)[3] - 8)
            s.shot("standard-bar-moved")
            act()
            key("alt+F4")
            s.gone("^g1")
        # The program ends as a user ends it, keeping its preferences.
        act()
        s.command("exit, clear", wait=False)
        check(wait_for(lambda: s.p.poll() is not None, "exit, clear did not end the program", 30),
              "the program is still running")
finally:
    s.close()

# Started anew in the same home folder (in a log of its own): the browser
# floats where it was left, the file played last is the list's last
# recording; double-clicked on its title, the browser docks again (and is
# docked when the editor starts again: whole set).
os.replace(s.log, os.path.join(work, "drive-first.log"))
shots = s.shots
s = Session(orvex, work)
s.shots = shots
try:
    g1, g2 = open_graphs(s) if s.main else (None, None)
    if g1 and place:
        # (the frame moved to the screen's corner, where all of it shows)
        xdo("windowmove", "--sync", g1, "0", "40")
        standard_at_bottom = True
        start_stop(g1)
        floating(place, "the floating browser after a restart (the editor started by the Standard bar's "
                 "button at the frame's bottom)")
        s.shot("after-restart")
        play_list(g1, "Down", "Return")
        turns(g1, "crimson", "Last Recording after a restart")
        if whole:
            # Without the recordings folder the list holds Browse... alone,
            # though a last recording is known: Down stays on it.
            os.rename(folder, folder + "-away")
            play_list(g1, "Down", "Return")
            act()
            if s.wait_title("^Play Recording$"):
                key("Escape")
                s.gone("^Play Recording$")
            os.rename(folder + "-away", folder)
        b = window("^Object Browser$")
        if b:
            act()
            double_click(b, 40, 8)
            browser_docked(g1, "right", None, "the browser docked again by a double click")
            if whole:
                again(g1, "docked again")
                browser_docked(g1, "right", None, "the browser docked again when the editor starts again")
    print("actions driven:", actions)
finally:
    s.close()
sys.exit(1 if failures else 0)
