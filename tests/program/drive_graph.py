"""The graph windows and the Graph Editor driven as a user drives them, on a
desktop with a window manager, in one session. A graph of a command: copied
with Ctrl+C, saved with Ctrl+S (the name asked for), printed with Ctrl+P,
the context menu's Preferences, a new size, closed with Ctrl+W and shown
again from its file. Then a graph whose object is a small class of the
drive's own (its member programs log every call in the global gelog, as the
graph classes answer with _gedi), a tab beside the first with autotabgraphs
on: Ctrl+Page Down between the tabs, the Graph Editor started from the
context menu, a click and an arrow key on the graph, the object's own
context menu, a click in the object browser, the tool keys, Ctrl+Z, the recorder's Begin and End with
nothing recorded, the question about the changed graph
when the editor stops (Cancel from the toolbar's button keeps it editing,
No from the object's menu stops it) and when the window closes (Cancel
keeps the window). Each effect is read from the log of what ran, the gelog
the object kept, the clipboard, the files written and the windows' titles.
Usage: drive_graph.py ORVEX WORKDIR (DISPLAY set)."""
import hashlib
import os
import re
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from drive_session import (Session, activate, active_title, check, choose, click, failures, focused,  # noqa: E402
                           geometry, key, measure_until, menus_open, origin, title_of, titles, typed, wait_for,
                           window, xdo)

orvex, work = sys.argv[1], sys.argv[2]

# The graph's class: each member program the Graph Editor calls logs
# "Name args;" in $gelog and answers as a graph object does.
with open(os.path.join(work, "drvg.class"), "w") as f:
    f.write("""class drvg {
    string _dialog = "twoway"
    array recorder
    string title = "Title"
    string xaxis1 = "x"
    string note = "n"
    double dirty = 0
}
program LeftClick
    global gelog `"${gelog}L `0';"'
    _gedi extent textbox g1.title 100 100 200 200
    _gedi dragable 1
    _gedi undo 1 move
end
program ButtonUp
    global gelog `"${gelog}U `0';"'
end
program RightClick
    global gelog `"${gelog}R;"'
    _gedi rightmenu clear
    _gedi rightmenu add 2 "Delete" CMD ".g1.Deleted"
    _gedi rightmenu show
end
program BrowserOpen
    global gelog `"${gelog}O;"'
    _gedi browser append g1.title g1.title 0 0
    _gedi browser append g1.note g1.note 0 0
end
program BrowserSelect
    global gelog `"${gelog}S `0';"'
end
program RecorderEnd
    global gelog `"${gelog}E `0';"'
end
program RecorderPlay
    global gelog `"${gelog}P `0';"'
end
program Deleted
    global gelog `"${gelog}D;"'
end
program DoubleClick
end
program SetRightMenu
end
program OpenEditor
    global gelog `"${gelog}Open;"'
end
program ModeChange
    global gelog `"${gelog}M;"'
end
program Dimensions
end
""")
with open(os.path.join(work, "drvgg.class"), "w") as f:
    f.write("class drvgg {\n    string current_graph\n    string edit_graph\n}\n")
with open(os.path.join(work, "gr_undo.ado"), "w") as f:
    f.write('program gr_undo\n    global gelog `"${gelog}Undo;"\'\nend\n')
with open(os.path.join(work, "g1.do"), "w") as f:
    f.write("""._Gr_Global = .drvgg.new
._Gr_Global.current_graph = "g1"
.g1 = .drvg.new
global gelog ""
gdi init 6 4 255 255 255, live
gdi xbeta = 32000
gdi ybeta = 21333
gdi linergb = 200 30 30
gdi penchange
gdi line .1 .1 .9 .9
gdi end
.g1.dirty = 1
""")

s = Session(orvex, work)
actions = 0


def act(n=1):
    global actions
    actions += n


def clipboard_png():
    r = subprocess.run(["xclip", "-o", "-selection", "clipboard", "-t", "image/png"], capture_output=True)
    return r.stdout


def set_clipboard(text):
    subprocess.run(["xclip", "-i", "-selection", "clipboard"], input=text.encode(), check=False,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def view_picture(win):
    """A fingerprint of the middle of the graph window."""
    x, y = origin(win)
    _, _, w, h = geometry(win)
    r = subprocess.run(["import", "-window", "root", "-crop", "%dx%d+%d+%d" % (w // 2, h // 2, x + w // 4,
                                                                             y + h // 4), "rgb:-"],
                       capture_output=True)
    return hashlib.sha1(r.stdout).hexdigest()


def dark_pixels(win, x, y, w, h):
    """The dark (text) pixels of a box of the window's inside, from a picture of the screen."""
    ox, oy = origin(win)
    raw = subprocess.run(["import", "-window", "root", "-crop", "%dx%d+%d+%d" % (w, h, ox + x, oy + y), "-depth", "8",
                          "rgb:-"], capture_output=True).stdout
    return sum(1 for i in range(0, len(raw) - 2, 3) if max(raw[i:i + 3]) < 100)


def middle(win):
    _, _, w, h = geometry(win)
    return w // 2, h // 2 + 40


def popup(win, *steps):
    """The graph view's context menu, opened by a right click in its middle."""
    x, y = middle(win)
    choose(lambda: click(win, x, y, 3), *steps)


def gelog():
    """What the graph's object logged, read through the Command window."""
    if not wait_for(lambda: not window("^Orvex$"), "a box is up: %r" % titles(), 10):
        s.shot("box-before-gelog")
        activate(window("^Orvex$"))
        key("Return")
        s.gone("^Orvex$")
    s.command('display "$gelog"')
    m = re.findall(r'\. display "\$gelog"\n(.*)\n', s.log_text())
    return m[-1] if m else ""


def answer(title, keys, what):
    box = s.wait_title(title)
    if box:
        focused(box, "%s: the box %r does not have the keyboard (%r has it)" % (what, title, active_title()))
        s.shot(what.replace(" ", "-"))
        key(*keys)
        s.gone(title)
    return box


try:
    g = None
    if s.main:
        for line in ["set more off", "set obs 10", "generate x = _n"]:
            s.command(line)
        s.command("graph7 x x")
        act()
        g = s.wait_title("^Graph$")
    if g:
        activate(g)
        s.shot("graph")
        # Copy: a picture of the graph on the clipboard.
        set_clipboard("none")
        key("ctrl+c")
        act()
        check(wait_for(lambda: clipboard_png()[:4] == b"\x89PNG", "Ctrl+C put no picture on the clipboard"),
              "Copy of the graph")
        # Save of a graph never saved asks for a name; the file is written.
        key("ctrl+s")
        act()
        d = s.wait_title("^Save Orvex Graph File$")
        if d:
            focused(d)
            key("ctrl+a")
            typed(os.path.join(work, "first"))
            key("Return")
            s.gone("^Save Orvex Graph File$")
            check(wait_for(lambda: os.path.exists(os.path.join(work, "first.gph")), "Save wrote no first.gph"),
                  "Save of the graph")
        # Print: the print dialog over the graph, Escape gives the keyboard back.
        activate(g)
        key("ctrl+p")
        act()
        if answer("^Print", ["Escape"], "graph print dialog"):
            focused(g, "the graph window did not get the keyboard back after Print")
        # The context menu's Preferences, closed with Escape.
        activate(g)
        popup(g, "Up", "Up", "Return")
        act()
        answer("Preferences", ["Escape"], "graph preferences")
        # A new size replays the graph for it.
        activate(g)
        before = view_picture(g)
        _, _, w, h = geometry(g)
        xdo("windowsize", g, str(w + 160), str(h + 120))
        act()
        check(wait_for(lambda: geometry(g)[2] == w + 160 and view_picture(g) != before,
                       "the graph was not drawn again at its new size"), "resize")
        # Ctrl+W closes the graph; the file saved shows again.
        activate(g)
        key("ctrl+w")
        act()
        s.gone("^first\\.gph")
        s.command("graph7 using first.gph")
        g = s.wait_title("^Graph$")
        act()
    # The Graph Editor on the drive's graph object.
    s.command("set autotabgraphs on")
    s.command("do g1.do")
    act()
    e = s.wait_title("^g1")
    if e:
        # With autotabgraphs on the two graphs are tabs of one frame:
        # Ctrl+Page Down shows the other one, and again this one.
        activate(e)
        key("ctrl+Next")
        act()
        check(wait_for(lambda: window("^Graph$"), "Ctrl+Page Down did not show the other graph: %r" % titles()),
              "Ctrl+Page Down")
        key("ctrl+Next")
        e = s.wait_title("^g1")
    if e:
        activate(e)
        popup(e, 3, "Return")
        act()
        # The editor has started once the window has grown by its tool
        # pane and object browser (docked at the right) and the browser
        # lists the object's items: the clicks below need them.
        measure_until(lambda: geometry(e)[2] > 745 and dark_pixels(e, 715, 84, 30, 10), lambda n: n > 5)
        s.shot("editor")
        x, y = middle(e)
        click(e, x, y)
        act()
        key("Right")
        act()
        x, y = middle(e)
        choose(lambda: click(e, x, y, 3), 2, "Return")
        act()
        # A click on an item of the object browser (docked at the right).
        click(e, 725, 89)
        act()
        key("ctrl+t", "ctrl+k", "ctrl+l", "ctrl+l")
        act(4)
        key("ctrl+z")
        act()
        s.shot("editing")
        # Tools > Recorder > Begin, then End with nothing recorded: no name is
        # asked for, and the object's recorder is ended with no file.
        activate(e)
        choose("alt+t", "Up", "Up", "Right", "Return")
        act()
        choose("alt+t", "Up", "Up", "Right", "Return")
        act()
        time.sleep(1)
        check(not window("^Save Graph Recording"), "an empty recording's end asked for a name")
        # Stopping the editor over the changed graph asks: Cancel keeps it
        # editing (the toolbar's Start/Stop button); No stops it (the object's
        # own menu, whose program is still running then).
        click(e, 294, 34)
        act()
        answer("^Save changes to \\(g1\\)\\?$", ["Escape"], "stop editing, Cancel")
        choose(lambda: click(e, x, y, 3), 1, "Return")
        act()
        answer("^Save changes to \\(g1\\)\\?$", ["alt+n"], "stop editing, No")
        check(wait_for(lambda: window("^g1$"), "No did not take the mark of a change off the title: %r" % titles()),
              "the title after No")
        log = gelog()
        for part, what in [("Open;", "the editor's start"), ("L ", "the left click"), ("U ", "the release"),
                           ("R;", "the right click"), ("D;", "the object's menu item"), ("Undo;", "Ctrl+Z"),
                           ("E ;", "the recording's end"), ("S g1.title", "the object browser's click")]:
            check(part in log, "%s did not reach the graph's object: %r" % (what, log))
        # A changed graph closed with Ctrl+W asks first; Cancel keeps the window.
        s.command(".g1.dirty = 1")
        activate(e)
        key("ctrl+w")
        act()
        answer("^Orvex$|^Save", ["Escape"], "close a changed graph, Cancel")
        check(window("^g1"), "Cancel closed the changed graph")
    print("actions driven:", actions)
finally:
    s.close()
sys.exit(1 if failures else 0)
