#!/usr/bin/env python3
"""The windowed program's speed, through the program.

Usage: bench/windows.py [build/orvex] [--runs N] [--rows ROW,ROW]

Each run starts `orvex -q JOB.do` (built with -DORVEX_GUI=ON) on an Xvfb
server this script starts, with ORVEX_NOTE_TIMES=1, a fresh HOME and runtime
folder and a preference file that persists from run to run (as a user's
does). The program writes a note "orvex-time: WHAT MS ms" on standard error
each time a window finishes something timed; the figures below are those
notes. xdotool sends the keys a user would press once the job's output has
been painted; the program is then ended. Rows (bench/windows/*.do):

  results    100,000 lines of `display` into the Results window, from the
             first line received to the paint that shows the last one
             (target 1.0 s), beside the console program writing the same
             (`orvex -q -b do results.do > /dev/null`, whole process); then
             Home and Page Down through the whole scroll-back ring, each page
             from the key event to the end of its paint (target 2 ms)
  variables  `generate` typed in the Command window with 10,000 variables in
             memory: the Variables pane from its refresh to the end of its
             paint (target 50 ms)
  varmanage  `generate` typed in the Command window with 10,000 variables in
             memory and the Variables Manager open: its list from the
             command's change notice to the end of its paint (target 100 ms)
  review     32,000 entries pushed into the Review, then letters typed into
             its filter box and taken back: each filter from the text's
             change to the end of the view's paint (target 20 ms)
  menu       the user-menu table full (1,250 records): the Edit menu opened
             with Alt+E, from its aboutToShow to the end of its first paint
             (target 50 ms)
  dialog     `_dialog show` of a box of 5 tabs and 200 controls
             (bench/dialog_big.do): the command itself (its timer: loading,
             windows and widgets) plus the note from the box's creation to the
             end of its first paint, whose sum bounds the time from the
             command to the painted box (target 200 ms); then Ctrl+Tab to
             each other tab, from the change to the new page painted
             (target 30 ms)
  repop      `repopulate` of a drop-down combo box and of a list box of 10,012
             items on screen (bench/dialog_repopulate.do's timers, ten each;
             target 50 ms one)
  builder    10,000 variables in memory: the Expression builder opened from
             an expression field's button (Tab to it, Space), from the
             builder's creation to the end of its first paint (target 100 ms)
  graph      a scatter of 1,000,000 markers drawn into a graph window (its
             timer, beside the same drawing in the console program; the time
             its progressive copies took, at most 10 percent of it), its graph area
             set to 1200 x 900 (the redraw: replay and paint, target 300 ms)
             and ten repaints from the raster (target 5 ms)
  declip     the Data Editor over 100,000 observations of 10 doubles
             (bench/windows/declip.do): Ctrl+A and Ctrl+C in its grid, the
             copy of 100,000 x 10 cells to the clipboard in both forms
             (target 1.0 s); then 100,000 rows of tab-separated text put on
             the clipboard by xclip and Ctrl+V into the first empty column,
             the paste into 10 new variables, the first-row question's wait
             left out (target 2.0 s); declip_check.do checks the result
  sem        a SEM Builder window over a diagram of 500 objects (250 nodes,
             250 paths): twelve presses of the Pointer over the canvas, each
             from the press to the end of its hit test and selection (target
             5 ms)
  viewer     `view big.log` of a 50,000-line log: from the request to the end
             of the first page's paint (target 0.5 s); Page Down 100 times
             and End, each page from the key to the end of its paint (target
             16 ms); Ctrl+F, the word on the log's last line typed into the
             find bar and Enter, which wraps round and reads the whole log
             to that line again: from the key to the end of the paint
             showing the match (target 0.1 s)
  doedit     `doedit big.do` of a 100,000-line do-file (2.3 MB): the file
             read, coloured and folded whole (target 1.0 s) and its first
             paint; then x and Backspace typed at its end, each from the key
             to the end of the paint of the restyled text (target 16 ms)

  dataeditor 10,000,000 observations of 10 doubles (bench/windows/dataeditor.do):
             `edit` typed in the Command window, from the command to the
             Data Editor's first painted grid (target 0.5 s), and the
             program's resident memory before and after (growth target
             64 MB: the grid copies no cells); Page Down 20 times in the
             grid, each from the key to the end of its paint, and every
             paint of the grid (targets 16 ms); then `edit if x1 > 0`, the
             row map of the filter (target 1.0 s)

Prints, for each row, the median of the runs' medians and the slowest
figure seen, the target, and the whole process time (start to the row's last
note, median of the runs).
"""
import argparse
import os
import statistics
import subprocess
import sys
import tempfile
import threading
import time

HERE = os.path.dirname(os.path.abspath(__file__))
JOBS = os.path.join(HERE, "windows")
NOTE = "orvex-time: "
WAIT_S = 120  # longest wait for a note before the run is given up


class notes:
    """The notes of one running program, read from its standard error."""

    def __init__(self, proc):
        self.items = []  # (what, ms) in order of arrival
        self.other = []  # the other lines, shown when the program ends early
        self.cond = threading.Condition()
        self.thread = threading.Thread(target=self.read, args=(proc.stderr,), daemon=True)
        self.thread.start()

    def read(self, stream):
        for raw in stream:
            line = raw.decode("utf-8", "replace").rstrip("\n")
            if not line.startswith(NOTE) or not line.endswith(" ms"):
                self.other.append(line)
                continue
            what, _, ms = line[len(NOTE):-3].rpartition(" ")
            with self.cond:
                self.items.append((what, float(ms)))
                self.cond.notify_all()
        with self.cond:
            self.items.append((None, None))  # the program ended
            self.cond.notify_all()

    def mark(self):
        with self.cond:
            return len(self.items)

    def wait(self, test, since=0, timeout=WAIT_S):
        """The first note from index since on that passes test."""
        end = time.monotonic() + timeout
        with self.cond:
            i = since
            while True:
                while i < len(self.items):
                    what, ms = self.items[i]
                    if what is None:
                        raise SystemExit("the program ended before the note came:\n" +
                                         "\n".join(self.other[-20:]))
                    if test(what):
                        return what, ms
                    i += 1
                left = end - time.monotonic()
                if left <= 0:
                    raise SystemExit("no note came in time")
                self.cond.wait(left)

    def settle(self, quiet=0.3, longest=10.0):
        """Waits until no note has come for quiet seconds."""
        end = time.monotonic() + longest
        count = self.mark()
        while time.monotonic() < end:
            time.sleep(quiet)
            now = self.mark()
            if now == count:
                return
            count = now

    def since(self, mark, test):
        with self.cond:
            return [(w, ms) for w, ms in self.items[mark:] if w is not None and test(w)]


class xserver:
    """An Xvfb server on a free display."""

    def __init__(self):
        r, w = os.pipe()
        self.proc = subprocess.Popen(["Xvfb", "-displayfd", str(w), "-screen", "0", "1280x1024x24",
                                      "-nolisten", "tcp", "-noreset"], pass_fds=(w,),
                                     stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(w)
        with os.fdopen(r) as f:
            number = f.readline().strip()
        if not number:
            raise SystemExit("Xvfb did not start")
        self.display = ":" + number

    def close(self):
        self.proc.terminate()
        self.proc.wait(30)


def xdo(display, *args):
    out = subprocess.run(["xdotool", *args], env=dict(os.environ, DISPLAY=display),
                         capture_output=True, text=True, timeout=60)
    return out.stdout.split()


def main_window(display, pid, besides=None):
    """The program's main window (the largest of its visible windows, other
    than the window besides)."""
    end = time.monotonic() + WAIT_S
    while time.monotonic() < end:
        best, area = None, 0
        for wid in xdo(display, "search", "--onlyvisible", "--pid", str(pid)):
            if wid == besides:
                continue
            geo = dict(kv.split("=") for kv in xdo(display, "getwindowgeometry", "--shell", wid)
                       if "=" in kv)
            a = int(geo.get("WIDTH", 0)) * int(geo.get("HEIGHT", 0))
            if a > area:
                best, area = wid, a
        if best:
            return best
        time.sleep(0.1)
    raise SystemExit("the main window did not show")


def start(exe, job, home, display, cwd=None):
    runtime = os.path.join(home, "runtime")
    env = dict(os.environ, HOME=home, XDG_CONFIG_HOME=os.path.join(home, ".config"),
               XDG_RUNTIME_DIR=runtime, DISPLAY=display, QT_QPA_PLATFORM="xcb",
               ORVEX_NOTE_TIMES="1")
    for name in ("ORVEXDIR", "WAYLAND_DISPLAY", "ORVEX_NOTE_FIRST_PAINT"):
        env.pop(name, None)
    t0 = time.perf_counter()
    if cwd is None:
        cwd = home
    p = subprocess.Popen([exe, "-q", os.path.join(JOBS, job)], stdin=subprocess.DEVNULL,
                         stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, env=env, cwd=cwd)
    return p, notes(p), t0


def stop(p):
    p.terminate()
    try:
        p.wait(30)
    except subprocess.TimeoutExpired:
        p.kill()
        p.wait()


def output_done(what):
    # The job's output painted with the interpreter back at its prompt.
    return what.startswith("results output of ")


def lines_of(what):
    return int(what.split()[3])


def focused(display, wid):
    xdo(display, "windowfocus", "--sync", wid)
    time.sleep(0.2)


# ---- the rows: each returns its figures in ms and, for each figure, the
# whole process time in seconds from the start to its last note ----

def row_results(exe, home, display):
    p, n, t0 = start(exe, "results.do", home, display)
    try:
        what, ms = n.wait(lambda w: output_done(w) and lines_of(w) >= 100000)
        output_whole = time.perf_counter() - t0
        wid = main_window(display, p.pid)
        focused(display, wid)
        xdo(display, "key", "ctrl+2", "Home")  # the Results window, at its first line
        time.sleep(0.3)
        pages = []
        while True:  # until Page Down moves no more
            mark = n.mark()
            xdo(display, "key", "--delay", "40", *["Page_Down"] * 20)
            n.settle()
            got = n.since(mark, lambda w: w == "results page down painted")
            pages += [ms for _, ms in got]
            if len(got) < 20:
                break
        if not pages:
            raise SystemExit("Page Down painted nothing")
        return ({"output": [ms], "page": pages},
                {"output": output_whole, "page": time.perf_counter() - t0})
    finally:
        stop(p)


def typed_generates(n, p, display, note, commands):
    """Types `commands` generate lines into the Command window and gives, for
    each, the milliseconds of the timing note "NOTE refresh of K rows
    painted" (K the number of variables after it, from 10,001)."""
    wid = main_window(display, p.pid)
    focused(display, wid)
    xdo(display, "key", "ctrl+1")  # the Command window
    got = []
    for i in range(1, commands + 1):
        mark = n.mark()
        xdo(display, "type", "--delay", "5", f"generate byte w{i} = 1")
        xdo(display, "key", "Return")
        rows = f"{note} refresh of {10000 + i} rows painted"
        got.append(n.wait(lambda w: w == rows, mark)[1])
    return got


def row_variables(exe, home, display, commands=5):
    p, n, t0 = start(exe, "variables.do", home, display)
    try:
        n.wait(lambda w: w.startswith("variables refresh of 10000 rows"))
        n.wait(output_done)
        got = typed_generates(n, p, display, "variables", commands)
        return {"refresh": got}, {"refresh": time.perf_counter() - t0}
    finally:
        stop(p)


def row_varmanage(exe, home, display, commands=5):
    p, n, t0 = start(exe, "varmanage.do", home, display)
    try:
        n.wait(output_done)
        time.sleep(0.5)
        got = typed_generates(n, p, display, "varmanage", commands)
        return {"refresh": got}, {"refresh": time.perf_counter() - t0}
    finally:
        stop(p)


def review_filter_box(display, wid, n):
    """Clicks into the Review's filter box: there is no key that reaches it,
    so the click goes where the main window's first layout puts the box
    (the Review at the top of the left dock, the filter bar under its
    caption), trying the rows about it until a letter typed there filters.
    The two filters of that search are not counted."""
    for y in (86, 80, 92, 74, 98, 104, 68, 110):
        xdo(display, "mousemove", "--window", wid, "40", str(y), "click", "1")
        time.sleep(0.2)
        mark = n.mark()
        xdo(display, "key", "r")
        time.sleep(0.5)
        if n.since(mark, lambda w: w.startswith("review filter of ")):
            mark = n.mark()
            xdo(display, "key", "BackSpace")
            n.wait(lambda w: w.startswith("review filter of "), mark)
            return
        xdo(display, "key", "ctrl+1", "ctrl+a", "BackSpace")  # the letter went elsewhere
    raise SystemExit("the Review's filter box was not found")


def row_review(exe, home, display, words=("reg", "sum", "p1", "x 9")):
    p, n, t0 = start(exe, "review.do", home, display)
    try:
        n.wait(output_done)
        wid = main_window(display, p.pid)
        focused(display, wid)
        review_filter_box(display, wid, n)
        got, entries = [], 0
        for word in words:
            keys = list(word) + ["BackSpace"] * len(word)
            for k in keys:
                mark = n.mark()
                xdo(display, "key", "space" if k == " " else k)
                what, ms = n.wait(lambda w: w.startswith("review filter of "), mark)
                entries = int(what.split()[3])
                got.append(ms)
        whole = time.perf_counter() - t0
        if entries != 32000:
            raise SystemExit(f"the Review holds {entries} entries, not 32,000")
        return {"filter": got}, {"filter": whole}
    finally:
        stop(p)


def row_menu(exe, home, display, opens=7):
    p, n, t0 = start(exe, "menu.do", home, display)
    try:
        n.wait(output_done)
        wid = main_window(display, p.pid)
        focused(display, wid)
        got = []
        for _ in range(opens):
            mark = n.mark()
            xdo(display, "key", "alt+e")
            what, ms = n.wait(lambda w: w.startswith("menu Edit with "), mark)
            records = int(what.split()[3])
            got.append(ms)
            xdo(display, "key", "Escape")
            time.sleep(0.2)
        whole = time.perf_counter() - t0
        if records != 1250:
            raise SystemExit(f"the user-menu table holds {records} records, not 1,250")
        return {"open": got}, {"open": whole}
    finally:
        stop(p)


def console_results(exe, home):
    """The console program writing the same output to /dev/null, whole process."""
    env = dict(os.environ, HOME=home, XDG_CONFIG_HOME=os.path.join(home, ".config"))
    env.pop("ORVEXDIR", None)
    t0 = time.perf_counter()
    subprocess.run([exe, "-q", "-b", "do", os.path.join(JOBS, "results.do")], cwd=home, env=env,
                   stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, check=True)
    return time.perf_counter() - t0


def other_window(display, pid, main, name=None):
    """A visible window of the program other than its main window (a dialog box)."""
    end = time.monotonic() + WAIT_S
    while time.monotonic() < end:
        args = ["search", "--onlyvisible"] + (["--name", name] if name else ["--pid", str(pid)])
        for wid in xdo(display, *args):
            if wid != main:
                return wid
        time.sleep(0.1)
    raise SystemExit("the dialog box did not show")


def box_painted(what):
    return what == "dialog painted"


def row_dialog(exe, home, display):
    subprocess.run([exe, "-q", "-b", "do", os.path.join(HERE, "dialog_big.do")], cwd=home,
                   stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, check=True)
    p, n, t0 = start(exe, "dialog.do", home, display)
    try:
        _, painted = n.wait(box_painted)
        shown = time.perf_counter() - t0
        end = time.monotonic() + WAIT_S
        while not os.path.exists(os.path.join(home, "show_time.txt")) and time.monotonic() < end:
            time.sleep(0.05)
        with open(os.path.join(home, "show_time.txt")) as f:
            command = float(f.read()) * 1000
        os.remove(os.path.join(home, "show_time.txt"))
        wid = main_window(display, p.pid)
        box = other_window(display, p.pid, wid)
        focused(display, box)
        tabs = []
        for _ in range(4):
            mark = n.mark()
            xdo(display, "key", "ctrl+Tab")
            _, ms = n.wait(lambda w: w == "tab switched", mark)
            tabs.append(ms)
            time.sleep(0.2)
        whole = time.perf_counter() - t0
        return ({"show": [command + painted], "command": [command], "painted": [painted], "tab": tabs},
                {"show": shown, "command": shown, "painted": shown, "tab": whole})
    finally:
        stop(p)


def row_repop(exe, home, display):
    job = os.path.join(home, "repop_job.do")
    with open(job, "w") as f:
        f.write(f'do "{os.path.join(HERE, "dialog_repopulate.do")}"\nquietly timer list\n'
                "tempname fh\nfile open `fh' using repop_times.txt, write replace text\n"
                "file write `fh' \"`r(t1)' `r(t2)'\" _n\nfile close `fh'\n")
    p, n, t0 = start(exe, job, home, display)
    try:
        path = os.path.join(home, "repop_times.txt")
        end = time.monotonic() + WAIT_S
        while not os.path.exists(path) and time.monotonic() < end:
            time.sleep(0.05)
        time.sleep(0.2)
        with open(path) as f:
            t1, t2 = (float(x) for x in f.read().split())
        os.remove(path)
        whole = time.perf_counter() - t0
        return {"combo": [t1 / 10 * 1000], "list": [t2 / 10 * 1000]}, {"combo": whole, "list": whole}
    finally:
        stop(p)


def row_builder(exe, home, display):
    p, n, t0 = start(exe, "builder.do", home, display)
    try:
        n.wait(box_painted)
        wid = main_window(display, p.pid)
        box = other_window(display, p.pid, wid)
        focused(display, box)
        # The expression field has the focus: Tab reaches its button, Space presses it.
        mark = n.mark()
        xdo(display, "key", "Tab")
        time.sleep(0.2)
        xdo(display, "key", "space")
        _, ms = n.wait(box_painted, mark)
        whole = time.perf_counter() - t0
        other_window(display, p.pid, wid, "^Expression builder$")
        return {"open": [ms]}, {"open": whole}
    finally:
        stop(p)


def read_times(path):
    end = time.monotonic() + WAIT_S
    while not os.path.exists(path) and time.monotonic() < end:
        time.sleep(0.05)
    time.sleep(0.2)
    with open(path) as f:
        t = float(f.read().split()[0])
    os.remove(path)
    return t


def declip_command(display, wid, text):
    focused(display, wid)
    xdo(display, "key", "ctrl+1")  # the Command window
    xdo(display, "type", "--delay", "5", text)
    xdo(display, "key", "Return")


def row_declip(exe, home, display):
    rows = "".join("\t".join(repr(i * 1.25 + v / 8) for v in range(1, 11)) + "\n"
                   for i in range(1, 100001))
    text = os.path.join(home, "declip_paste.txt")
    with open(text, "w") as f:
        f.write(rows)
    for name in ("declip_ready.txt", "declip_ok.txt"):
        if os.path.exists(os.path.join(home, name)):
            os.remove(os.path.join(home, name))
    p, n, t0 = start(exe, "declip.do", home, display)
    xclip = None
    try:
        n.wait(lambda w: w == "dataeditor first paint")
        n.settle(quiet=0.5)
        # The Data Editor may be larger than the main window (no window
        # manager maximises it): find it by its title first.
        editor = other_window(display, p.pid, None, "^Data Editor")
        main = main_window(display, p.pid, editor)
        focused(display, editor)
        # A click on a cell gives the grid the keyboard.
        xdo(display, "mousemove", "--window", editor, "200", "200", "click", "1")
        time.sleep(0.3)
        mark = n.mark()
        xdo(display, "key", "ctrl+a", "ctrl+c")
        _, copy = n.wait(lambda w: w == "de-copy", mark)
        whole_copy = time.perf_counter() - t0
        # Only text on the clipboard, as another program puts it there.
        xclip = subprocess.Popen(["xclip", "-selection", "clipboard", "-i", text],
                                 env=dict(os.environ, DISPLAY=display))
        time.sleep(1.0)
        focused(display, editor)
        xdo(display, "key", "ctrl+Home", "End", "Right")
        time.sleep(0.3)
        mark = n.mark()
        xdo(display, "key", "ctrl+v")
        # A first row that could give names brings the question (these
        # numbers cannot: their digits after the point would make names).
        end = time.monotonic() + WAIT_S
        while time.monotonic() < end and not n.since(mark, lambda w: w == "de-paste"):
            ask = xdo(display, "search", "--onlyvisible", "--name", "^Paste Clipboard Data$")
            if ask:
                focused(display, ask[0])
                xdo(display, "key", "Return")  # "Treat first row as data"
                break
            time.sleep(0.2)
        _, paste = n.wait(lambda w: w == "de-paste", mark)
        whole_paste = time.perf_counter() - t0
        n.settle(quiet=0.5)
        declip_command(display, main, "do " + os.path.join(JOBS, "declip_check.do"))
        end = time.monotonic() + WAIT_S
        while not os.path.exists(os.path.join(home, "declip_ok.txt")) and time.monotonic() < end:
            time.sleep(0.2)
        if not os.path.exists(os.path.join(home, "declip_ok.txt")):
            raise SystemExit("the pasted data did not check out")
        return {"copy": [copy], "paste": [paste]}, {"copy": whole_copy, "paste": whole_paste}
    finally:
        if xclip:
            xclip.terminate()
            xclip.wait(10)
        stop(p)


def row_graph(exe, home, display):
    p, n, t0 = start(exe, "graph.do", home, display)
    try:
        draw = read_times(os.path.join(home, "graph_times.txt"))
        _, redraw = n.wait(lambda w: w == "graph redraw 1200x900")
        # the copies of the timed (second) drawing: the second such note
        copy_ms = n.since(0, lambda w: w.startswith("graph progressive copies"))[1][1]
        mark = n.mark()
        paints = []
        while len(paints) < 10:
            _, ms = n.wait(lambda w: w == "graph repaint 1200x900", mark)
            paints.append(ms)
            mark = n.mark()
        whole = time.perf_counter() - t0
    finally:
        stop(p)
    # the same drawing in the console program: no window, no progressive copies
    env = dict(os.environ, HOME=home)
    env.pop("DISPLAY", None)
    subprocess.run([exe, "-q", "-b", "do", os.path.join(JOBS, "graph_console.do")], cwd=home,
                   env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=WAIT_S)
    console = read_times(os.path.join(home, "graph_times.txt"))
    extra = (draw - console) / console * 100
    share = copy_ms / (draw * 1000) * 100
    return ({"repaint": paints, "redraw": [redraw], "draw": [draw * 1000],
             "console": [console * 1000], "extra": [extra], "copies": [share]},
            {k: whole for k in ("repaint", "redraw", "draw", "console", "extra", "copies")})


def row_sem(exe, home, display, clicks=12):
    p, n, t0 = start(exe, "sem.do", home, display)
    try:
        n.wait(output_done)
        main = main_window(display, p.pid)
        frame = other_window(display, p.pid, main)
        focused(display, frame)
        time.sleep(0.3)
        got = []
        # presses over the canvas: on nodes, on paths and between them
        for k in range(clicks):
            x, y = 150 + (k % 4) * 97, 160 + (k // 4) * 83
            mark = n.mark()
            xdo(display, "mousemove", "--window", frame, str(x), str(y), "click", "1")
            got.append(n.wait(lambda w: w == "sem press", mark)[1])
        return {"press": got}, {"press": time.perf_counter() - t0}
    finally:
        stop(p)


def resident_mb(pid):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("VmRSS:"):
                return int(line.split()[1]) / 1024.0
    raise SystemExit("no VmRSS for the program")


def type_command(display, wid, text):
    focused(display, wid)
    xdo(display, "key", "ctrl+1")  # the Command window
    xdo(display, "type", "--delay", "5", text)
    xdo(display, "key", "Return")


def row_dataeditor(exe, home, display, pages=20):
    p, n, t0 = start(exe, "dataeditor.do", home, display)
    try:
        marker = os.path.join(home, "data_ready.txt")
        end = time.monotonic() + WAIT_S
        while not os.path.exists(marker) and time.monotonic() < end:
            time.sleep(0.1)
        os.remove(marker)
        n.settle(quiet=0.5)
        main = main_window(display, p.pid)
        before = resident_mb(p.pid)
        mark = n.mark()
        type_command(display, main, "edit")
        _, first = n.wait(lambda w: w == "dataeditor first paint", mark)
        whole_first = time.perf_counter() - t0
        n.settle(quiet=0.5)
        growth = resident_mb(p.pid) - before
        editor = other_window(display, p.pid, main, "^Data Editor")
        focused(display, editor)
        # A click on a cell gives the grid the keyboard.
        xdo(display, "mousemove", "--window", editor, "200", "200", "click", "1")
        time.sleep(0.3)
        mark = n.mark()
        xdo(display, "key", "--delay", "40", *["Page_Down"] * pages)
        n.settle()
        downs = [ms for _, ms in n.since(mark, lambda w: w == "dataeditor page down painted")]
        paints = [ms for _, ms in n.since(mark, lambda w: w == "dataeditor paint")]
        if len(downs) < pages:
            raise SystemExit(f"{len(downs)} of {pages} Page Downs painted")
        whole_pages = time.perf_counter() - t0
        mark = n.mark()
        type_command(display, main, "edit if x1 > 0")
        _, filt = n.wait(lambda w: w == "dataeditor filter applied", mark)
        whole = time.perf_counter() - t0
        return ({"first": [first], "memory": [growth], "page": downs, "paint": paints, "filter": [filt]},
                {"first": whole_first, "memory": whole_first, "page": whole_pages, "paint": whole_pages,
                 "filter": whole})
    finally:
        stop(p)


def row_viewer(exe, home, display, pages=100):
    p, n, t0 = start(exe, "viewer.do", home, display, cwd=home)
    try:
        _, first = n.wait(lambda w: w == "viewer first page painted")
        whole_first = time.perf_counter() - t0
        main = main_window(display, p.pid)
        viewer = other_window(display, p.pid, main, "^view big.log$")
        focused(display, viewer)
        mark = n.mark()
        xdo(display, "key", "--delay", "30", *["Page_Down"] * pages, "End")
        n.settle()
        paged = [ms for _, ms in n.since(mark, lambda w: w == "viewer page down painted")]
        if not paged:
            raise SystemExit("Page Down painted nothing in the Viewer")
        whole_page = time.perf_counter() - t0
        xdo(display, "key", "ctrl+f")
        time.sleep(0.3)
        xdo(display, "type", "--delay", "60", "needleword")
        n.settle()
        # Enter from the match on the last line: Next wraps round and reads
        # the whole log down to that line again.
        mark = n.mark()
        xdo(display, "key", "Return")
        n.settle()
        found = n.since(mark, lambda w: w == "viewer find painted")
        if not found:
            raise SystemExit("the find bar searched nothing")
        return ({"first": [first], "page": paged, "find": [found[-1][1]]},
                {"first": whole_first, "page": whole_page, "find": time.perf_counter() - t0})
    finally:
        stop(p)


def row_doedit(exe, home, display, keys=9):
    p, n, t0 = start(exe, "doedit.do", home, display)
    try:
        _, opened = n.wait(lambda w: w == "doedit opened")
        _, painted = n.wait(lambda w: w == "doedit open painted")
        main = main_window(display, p.pid)
        ed = other_window(display, p.pid, main, "^Do-file Editor - big.do$")
        focused(display, ed)
        xdo(display, "key", "ctrl+End")
        time.sleep(0.3)
        got = []
        for k in range(keys):
            mark = n.mark()
            xdo(display, "key", "x" if k % 2 == 0 else "BackSpace")
            _, ms = n.wait(lambda w: w == "doedit keystroke", mark)
            got.append(ms)
        whole = time.perf_counter() - t0
        return {"open": [opened], "painted": [painted], "key": got}, \
            {"open": whole, "painted": whole, "key": whole}
    finally:
        stop(p)


ROWS = {
    "results": row_results,
    "variables": row_variables,
    "varmanage": row_varmanage,
    "review": row_review,
    "menu": row_menu,
    "dialog": row_dialog,
    "repop": row_repop,
    "builder": row_builder,
    "graph": row_graph,
    "declip": row_declip,
    "viewer": row_viewer,
    "sem": row_sem,
    "doedit": row_doedit,
    "dataeditor": row_dataeditor,
}
# (row, figure, label, target in ms)
SHOWN = [
    ("results", "output", "100,000 lines into the Results window", 1000.0),
    ("results", "page", "Page Down through the scroll-back ring, a page", 2.0),
    ("variables", "refresh", "Variables pane refresh, 10,000 variables", 50.0),
    ("varmanage", "refresh", "Variables Manager list refresh, 10,000 variables", 100.0),
    ("review", "filter", "Review filter over 32,000 entries", 20.0),
    ("menu", "open", "Edit menu open, 1,250 user records", 50.0),
    ("dialog", "show", "_dialog show of 5 tabs and 200 controls to its painted box (bound)", 200.0),
    ("dialog", "command", "  of which the command (loading, windows, widgets)", 200.0),
    ("dialog", "painted", "  and the box's creation to its first paint", 200.0),
    ("dialog", "tab", "Tab switch of that box", 30.0),
    ("repop", "combo", "repopulate of a combo box of 10,012 items", 50.0),
    ("repop", "list", "repopulate of a list box of 10,012 items", 50.0),
    ("builder", "open", "Expression builder opened with 10,000 variables", 100.0),
    ("graph", "repaint", "graph window of 1200 x 900 repainted from its raster", 5.0),
    ("graph", "redraw", "graph of 1,000,000 markers redrawn after a resize to 1200 x 900", 300.0),
    ("graph", "draw", "  its drawing in the graph window, with progressive copies", 1e9),
    ("graph", "console", "  the same drawing headless in the console program", 1e9),
    ("graph", "copies", "  the progressive copies' share of that drawing, percent (target 10)", 10.0),
    ("graph", "extra", "  the windowed drawing beside the headless one, percent more", 1e9),
    ("declip", "copy", "Data Editor: Ctrl+C of 100,000 x 10 cells, both clipboard forms", 1000.0),
    ("declip", "paste", "Data Editor: Ctrl+V of 100,000 rows of text into new variables", 2000.0),
    ("sem", "press", "SEM Builder: a press's hit test and selection among 500 objects", 5.0),
    ("viewer", "first", "view big.log (50,000 lines) to its first painted page", 500.0),
    ("viewer", "page", "Page Down in that Viewer, a page", 16.0),
    ("viewer", "find", "find of the word on its last line, to the painted match", 100.0),
    ("doedit", "open", "Do-file Editor: 100,000-line do-file read, coloured and folded", 1000.0),
    ("doedit", "painted", "  and to its first paint", 1000.0),
    ("doedit", "key", "Do-file Editor: a key at its end to the restyled paint", 16.0),
    ("dataeditor", "first", "edit of 10,000,000 x 10 doubles to the first painted grid", 500.0),
    ("dataeditor", "memory", "  resident memory growth for it, MB (target 64)", 64.0),
    ("dataeditor", "paint", "Data Editor grid painted, one screen", 16.0),
    ("dataeditor", "page", "Page Down in that grid, from the key to its paint", 16.0),
    ("dataeditor", "filter", "row map of `if x1 > 0` over 10,000,000 observations", 1000.0),
]


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("exe", nargs="?", default="build/orvex")
    ap.add_argument("--runs", type=int, default=3)
    ap.add_argument("--rows", default=",".join(ROWS))
    a = ap.parse_args()
    exe = os.path.abspath(a.exe)
    rows = [r for r in a.rows.split(",") if r]
    for r in rows:
        if r not in ROWS:
            raise SystemExit(f"no row {r}; rows: {', '.join(ROWS)}")
    runs = max(3, a.runs)
    print(f"load average at the start: {' '.join(f'{x:.2f}' for x in os.getloadavg())}")
    x = xserver()
    figures = {r: [] for r in rows}  # per row: one dict of figure lists per run
    wholes = {r: [] for r in rows}
    console = []
    try:
        with tempfile.TemporaryDirectory() as home:
            os.mkdir(os.path.join(home, "runtime"), 0o700)
            # The user's saved setting that shows the Review's filter bar.
            os.makedirs(os.path.join(home, ".config", "orvex"))
            with open(os.path.join(home, ".config", "orvex", "orvex12.prefs"), "w") as f:
                f.write("[OrvexWindow]\nRev_ShowFilterBar=1\n")
            for run in range(runs):
                for r in rows:
                    got, whole = ROWS[r](exe, home, x.display)
                    figures[r].append(got)
                    wholes[r].append(whole)
                    if r == "results":
                        console.append(console_results(exe, home))
                    sys.stderr.write(f"run {run + 1} {r}: " + ", ".join(
                        f"{k} {statistics.median(v):.3f} ms ({len(v)}), whole {whole[k]:.2f} s"
                        for k, v in got.items()) + "\n")
    finally:
        x.close()
    print(f"{exe}, {runs} runs on Xvfb; figures are the program's own notes, "
          "the median of each run's median, then the slowest single figure")
    for r, key, label, target in SHOWN:
        if r not in rows:
            continue
        per_run = [statistics.median(f[key]) for f in figures[r]]
        every = [ms for f in figures[r] for ms in f[key]]
        med = statistics.median(per_run)
        verdict = "met" if med <= target else "missed"
        count = len(every) // runs
        print(f"  {label}: {med:.3f} ms (slowest {max(every):.3f} ms, {count} a run; "
              f"target {target:g} ms, {verdict}); whole process "
              f"{statistics.median(w[key] for w in wholes[r]):.2f} s")
    if console:
        print(f"  the console program, the same output to /dev/null: whole process "
              f"{statistics.median(console) * 1000:.1f} ms (median of {len(console)})")
    print(f"load average at the end: {' '.join(f'{x:.2f}' for x in os.getloadavg())}")


if __name__ == "__main__":
    main()
