"""The SEM Builder's diagram edited with the mouse and keyboard as a user
edits it, on a desktop with a window manager, over a stand-in diagram model
that keeps the diagram, draws it and saves it (sem_more_model.do): variables
drawn with a click and a drag, a path drawn from one variable to another,
the selection moved with the arrow keys and the mouse and resized by a
handle, the text dialog of the Text tool, the Context Bar's boxes (a value
typed, the diagram drawn again, a refused name's message), the zoom keys,
File > Save into a file the drive reads back and the question about a
changed diagram at close. The whole set (ORVEX_WINDOW_DRIVES=whole) goes on
with the saved file opened again, the wheel and Control with the wheel, clicks
on the scroll bars' arrows and troughs, the Variable, Constrain mean and
variance and Constrain parameter boxes, an error's Label and Constrain
variance boxes, the property pane (a collapsed
category kept, rows that take no typing), Modify text, a rubber band, a
covariance and the Context Bar's buttons, File > Save As and Open, the
property pane closed and the frame's placement kept after a restart, and
Yes to the question about a diagram never saved. Each action is checked by
the signal the model received, and by the picture of the screen or the file
written where that shows it.
Usage: drive_sem_more.py ORVEX WORKDIR (DISPLAY set)."""
import os
import re
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from drive_session import (Session, activate, active, check, choose, failures, focused, geometry,  # noqa: E402
                           key, measure_until, origin, same, titles, typed, wait_for, window, xdo)

orvex, work = sys.argv[1], sys.argv[2]
here = os.path.dirname(os.path.abspath(__file__))
whole = os.environ.get("ORVEX_WINDOW_DRIVES") == "whole"
with open(os.path.join(work, "semmore.do"), "w") as f:
    f.write('do "%s"\n' % os.path.join(here, "sem_more_model.do"))
    f.write("set obs 2\ngenerate price = _n\ngenerate weight = 2 * _n\n")
    f.write("vima: sg__global.signal(\"\", \"New\", `\"\"', \"\")\n")
X_EXTENT = 32000  # the device width of the model's 6-inch page
s = Session(orvex, work)
actions = 0


def received():
    """The signals the model received, as "id|name|args|undo" (the model
    adds each to sem_signals.txt)."""
    try:
        with open(os.path.join(work, "sem_signals.txt")) as f:
            return f.read().splitlines()
    except OSError:
        return []


def count():
    return len(received())


def sent_since(before):
    """The signals received after the first `before`."""
    return received()[before:]


def expect(what, do, *signals, win=None):
    """Does an action in the diagram's window and checks the signals it sent
    (patterns, in order); returns the signals' texts."""
    global actions
    actions += 1
    before = count()
    activate(win or frame)
    do()
    needed = len([p for p in signals if not p.startswith("?")])
    after = wait_for(lambda: count() >= before + needed and count(), "%s sent no signal" % what, 15)
    if not after:
        s.shot("no-signal")
        return []
    got = sent_since(before)
    texts = list(got)
    for pattern in signals:
        optional = pattern.startswith("?")
        if optional and not (texts and re.match(pattern[1:], texts[0])):
            continue
        text = texts.pop(0) if texts else ""
        check(re.match(pattern.lstrip("?"), text), "%s sent %r, not %r (all: %r)" % (what, text, pattern, got))
    return [t for t in got if not re.match(r"^m1\|(Selected\|\||ModeChange)", t)] if signals[0].startswith("?") \
        else got


def nothing_sent(what, do, win=None):
    global actions
    actions += 1
    before = count()
    activate(win or frame)
    do()
    time.sleep(0.5)
    got = sent_since(before)
    check(not got, "%s sent %r" % (what, got))


def picture(win, box=None):
    """The window's inside (or a box of it: x, y, width, height) from a
    picture of the screen, the window brought to the front first: (width,
    height, rows of RGB bytes)."""
    if not same(active(), win):
        activate(win)
        time.sleep(0.3)
    x0, y0 = origin(win)
    if box is None:
        g = xdo("getwindowgeometry", "--shell", win)
        d = dict(line.split("=", 1) for line in g.split() if "=" in line)
        box = (0, 0, int(d["WIDTH"]), int(d["HEIGHT"]))
    crop = "%dx%d+%d+%d" % (box[2], box[3], x0 + box[0], y0 + box[1])
    out = subprocess.run(["import", "-window", "root", "-crop", crop, "-depth", "8", "ppm:-"],
                         capture_output=True).stdout
    m = re.match(rb"P6\s+([0-9]+)\s+([0-9]+)\s+255\s", out)
    if not m:
        return 0, 0, b""
    return int(m.group(1)), int(m.group(2)), out[m.end():]


def pixel(pic, x, y):
    w, h, data = pic
    if not (0 <= x < w and 0 <= y < h):
        return (-1, -1, -1)
    i = 3 * (y * w + x)
    return tuple(data[i:i + 3])


CANVAS = {(255, 255, 255), (230, 230, 255), (191, 191, 255)}


def canvas_rect(win, inside=None):
    """The diagram's canvas in the window: white with the grid's colours,
    found from a point of it that nothing is drawn on (the given one, or
    the middle one of the grid's pixels) outwards."""
    pic = picture(win)
    w, h, _ = pic
    if inside is None:
        grid = [(x, y) for y in range(60, h - 30, 7) for x in range(0, w, 3) if pixel(pic, x, y) in
                {(230, 230, 255), (191, 191, 255)}]
        if not grid:
            return None
        inside = grid[len(grid) // 2]
    x, y = inside
    if pixel(pic, x, y) not in CANVAS:
        return None
    l, r, t, b = x, x, y, y
    while pixel(pic, l - 1, y) in CANVAS:
        l -= 1
    while pixel(pic, r, y) in CANVAS:
        r += 1
    while pixel(pic, x, t - 1) in CANVAS:
        t -= 1
    while pixel(pic, x, b) in CANVAS:
        b += 1
    return l, t, r, b


BLUE = (79, 128, 255)


def handle_near(win, x, y):
    """The middle of the selection handle drawn nearest to (x, y): a white
    pixel with the handle's blue square around it."""
    pic = picture(win)
    found = [(i, j) for j in range(y - 8, y + 9) for i in range(x - 8, x + 9)
             if pixel(pic, i, j) == (255, 255, 255) and
             all(pixel(pic, i + dx, j + dy) == BLUE for dx, dy in [(-2, 0), (2, 0), (0, -2), (0, 2)])]
    return min(found, key=lambda p: abs(p[0] - x) + abs(p[1] - y)) if found else (x, y)


def dark_near(pic, x, y, reach=3):
    """Whether the picture has a drawn (dark) pixel within reach of (x, y)."""
    for dy in range(-reach, reach + 1):
        for dx in range(-reach, reach + 1):
            p = pixel(pic, x + dx, y + dy)
            if p[0] >= 0 and sum(p) < 200:
                return True
    return False


def inch_spacing(win, y):
    """The distance of the first two inch lines of the grid along a row (at y)."""
    pic = picture(win)
    xs = [x for x in range(pic[0]) if pixel(pic, x, y) == (191, 191, 255)]
    return xs[1] - xs[0] if len(xs) >= 2 else 0


def ink_count(pic, box):
    """The pixels of a box that the diagram drew on (in black, or in the
    selection's blue): neither the canvas's white nor its grid."""
    x, y, w, h = box
    return sum(1 for j in range(y, y + h) for i in range(x, x + w) if pixel(pic, i, j) not in CANVAS)


def at(win, x, y):
    xdo("mousemove", "--window", win, str(x), str(y))
    time.sleep(0.15)


def click_at(win, x, y, button=1):
    at(win, x, y)
    xdo("click", str(button))
    time.sleep(0.2)


def drag(win, x0, y0, x1, y1, mods=()):
    """A drag with the left button, in steps, with keys held."""
    at(win, x0, y0)
    for m in mods:
        xdo("keydown", m)
    xdo("mousedown", "1")
    time.sleep(0.15)
    for i in range(1, 6):
        at(win, x0 + (x1 - x0) * i // 5, y0 + (y1 - y0) * i // 5)
    xdo("mouseup", "1")
    for m in mods:
        xdo("keyup", m)
    time.sleep(0.2)


def reals(signal):
    """The numbers of a signal's argument text."""
    return [float(v) for v in signal.split("|")[2].split()]


def near(a, b, tol):
    return abs(a - b) <= tol


def saved(path):
    """The diagram file's lines, once it is there."""
    wait_for(lambda: os.path.exists(path), "no file %s was written" % path, 15)
    try:
        with open(path) as f:
            return f.read().splitlines()
    except OSError:
        return []


def bar_boxes(win, top):
    """The white boxes of the Context Bar (the row above the canvas, whose
    top is given): the middle of each, from the left."""
    pic = picture(win, None)
    out = []
    for y in range(top - 4, 40, -1):
        x, runs = 0, []
        while x < pic[0]:
            if pixel(pic, x, y) == (255, 255, 255):
                x1 = x
                while pixel(pic, x1, y) == (255, 255, 255):
                    x1 += 1
                if x1 - x >= 30:
                    runs.append(((x + x1) // 2, y, x1))
                x = x1
            x += 1
        if runs:
            return runs
    return out


def type_in_box(win, box, text):
    """A click into a Context Bar box, its text replaced by the typed one, and Return."""
    click_at(win, box[0], box[1])
    key("ctrl+a")
    if text:
        typed(text)
    else:
        key("BackSpace")
    key("Return")


def appears(pattern, seconds):
    """Whether a window so titled comes within the time (none coming is no fault)."""
    end = time.time() + seconds
    while time.time() < end:
        if window(pattern):
            return True
        time.sleep(0.2)
    return False


def pane_title_ink(win):
    """The dark pixels where the property pane's title is drawn (at the top
    of the pane, beside the canvas's top)."""
    g = geometry(win)
    pic = picture(win, (g[2] - 235, c[1] + 3, 80, 10))
    return sum(1 for y in range(pic[1]) for x in range(pic[0]) if 0 <= sum(pixel(pic, x, y)) < 250)


def close_pane(win):
    """A click on the close button at the right end of the property pane's
    title (at the frame's default width the pane's title runs beside the
    canvas's top, its close button 9 pixels from the frame's right edge)."""
    g = geometry(win)
    click_at(win, g[2] - 9, c[1] + 10)


def bar_things(win, box):
    """The middles of the things drawn on the Context Bar right of a box
    (labels and buttons: runs of ink with gaps of more than 5 pixels)."""
    pic = picture(win)
    y = box[1] - 3
    groups = []
    for x in range(box[2] + 4, pic[0]):
        if any(sum(pixel(pic, x, yy)) < 400 for yy in range(y - 6, y + 3)):
            if groups and x - groups[-1][-1] <= 5:
                groups[-1].append(x)
            else:
                groups.append([x])
    return [((g[0] + g[-1]) // 2, y) for g in groups]


def darkest(pic, box):
    """The darkest pixel of a box of the picture (a glyph's stroke, to click on)."""
    x, y, w, h = box
    return min(((i, j) for j in range(y, y + h) for i in range(x, x + w)),
               key=lambda p: sum(pixel(pic, *p)) if pixel(pic, *p)[0] >= 0 else 999)


def busy_shown(win):
    """Whether the frame's status bar shows the busy animation (the blue of a
    running progress bar in its bottom 24 pixels)."""
    g = geometry(win)
    pic = picture(win, (0, g[3] - 24, g[2], 24))
    return sum(1 for y in range(pic[1]) for x in range(pic[0])
               if (lambda p: p[2] > p[0] + 80 and p[2] > 150)(pixel(pic, x, y))) > 30


def client_of_view(win):
    """The diagram view's client area (left, top, right, bottom, in window
    pixels) when it is zoomed past the window: the area left of the
    vertical scroll bar and above the horizontal one, found as the edge
    that most rows (and columns) of the canvas and its drawing end at."""
    pic = picture(win)
    w, h, _ = pic
    grid = [(x, y) for y in range(60, h - 30, 5) for x in range(0, w, 5) if pixel(pic, x, y) in
            {(230, 230, 255), (191, 191, 255)}]
    if not grid:
        return None
    def inside(p):
        return p in CANVAS or (p[0] >= 0 and sum(p) < 200) or p == BLUE
    def end(x, y, dx, dy):
        while inside(pixel(pic, x + dx, y + dy)):
            x, y = x + dx, y + dy
        return x if dx else y
    def most(values):
        return max(set(values), key=values.count) if values else None
    x0, y0 = grid[len(grid) // 2]
    rows = [y for y in range(y0 - 60, y0 + 61, 4) if pixel(pic, x0, y) in CANVAS]
    cols = [x for x in range(x0 - 60, x0 + 61, 4) if pixel(pic, x, y0) in CANVAS]
    box = (most([end(x0, y, -1, 0) for y in rows]), most([end(x, y0, 0, -1) for x in cols]),
           most([end(x0, y, 1, 0) + 1 for y in rows]), most([end(x, y0, 0, 1) + 1 for x in cols]))
    return box if None not in box else None


def title_of_frame():
    return [t for t in titles() if t.startswith("SEM Builder - ")]


try:
    frame = None
    if s.main:
        s.command("do semmore.do")
        actions += 1
        frame = s.wait_title("^SEM Builder - m1$")
    c = None
    if frame:
        focused(frame, "the SEM Builder did not take the keyboard")
        c = wait_for(lambda: canvas_rect(frame), "no canvas is shown", 10)
        s.shot("empty")
    if c:
        L, T, R, B = c
        scale = X_EXTENT / (R - L - 1)

        def dev(px, py):
            """A window point in the model's device units."""
            return (px - L) * scale, (B - py) * scale

        # Observed Variable tool, a click: the variable of the default size at the click.
        ox, oy = L + 80, T + 140
        got = expect("O, a click", lambda: (key("o"), click_at(frame, ox, oy)),
                     r"^m1\|ModeChange\|ObservedVariable\|", r"^m1\|AddObserved\|[0-9. ]+\|Add observed variable$")
        if len(got) == 2:
            v = reals(got[1])
            x, y = dev(ox, oy)
            check(near(v[0], x, scale) and near(v[1], y, scale) and v[0] == v[2] and v[1] == v[3],
                  "a click at %r sent %r, not the point %r twice" % ((ox, oy), v, (x, y)))
        # Latent Variable tool, a drag: the rectangle drawn.
        lx0, ly0, lx1, ly1 = L + 300, T + 100, L + 400, T + 170
        got = expect("L, a drag", lambda: (key("l"), drag(frame, lx0, ly0, lx1, ly1)),
                     r"^m1\|ModeChange\|LatentVariable\|", r"^m1\|AddLatent\|[0-9. ]+\|Add latent variable$")
        if len(got) == 2:
            v = reals(got[1])
            want = dev(lx1, ly1) + dev(lx0, ly0)
            check(all(near(a, b, scale) for a, b in zip(v, want)),
                  "a drag from %r to %r sent %r, not %r" % ((lx0, ly0), (lx1, ly1), v, want))
        activate(frame)
        key("s")
        obs_w, obs_h = int(3200 / scale), int(2133 / scale)
        pic = measure_until(lambda: picture(frame), lambda p: dark_near(p, ox + obs_w // 2, oy) and
                            dark_near(p, ox, oy - obs_h // 2) and dark_near(p, (lx0 + lx1) // 2, ly0) and
                            dark_near(p, lx1, (ly0 + ly1) // 2))
        s.shot("two-variables")
        check(dark_near(pic, ox + obs_w // 2, oy) and dark_near(pic, ox, oy - obs_h // 2),
              "the observed variable is not drawn at the click")
        check(dark_near(pic, (lx0 + lx1) // 2, ly0) and dark_near(pic, lx1, (ly0 + ly1) // 2),
              "the latent variable is not drawn in the dragged rectangle")
        # Path tool, from the observed variable to the latent one.
        o_mid = (ox + obs_w // 2, oy - obs_h // 2)
        l_mid = ((lx0 + lx1) // 2, (ly0 + ly1) // 2)
        expect("P, a drag from one variable to the other",
               lambda: (key("p"), drag(frame, o_mid[0], o_mid[1], l_mid[0], l_mid[1])),
               r"^m1\|ModeChange\|Path\|", r"^m1\|AddPath\|[0-9. ]+ 0 1\|Add path$")
        nothing_sent("P, a drag from a variable onto itself",
                     lambda: drag(frame, o_mid[0], o_mid[1], o_mid[0] + 5, o_mid[1] + 3))
        activate(frame)
        key("s")
        pic = measure_until(lambda: picture(frame),
                            lambda p: dark_near(p, (o_mid[0] + lx0) // 2, (o_mid[1] + l_mid[1]) // 2, 4))
        check(dark_near(pic, (o_mid[0] + lx0) // 2, (o_mid[1] + l_mid[1]) // 2, 4), "the path is not drawn")
        # The pointer: a click on the latent variable selects it.
        expect("a click on the latent variable", lambda: (key("s"), click_at(frame, l_mid[0], ly0 + 12)),
               r"^m1\|ModeChange\|Pointer\|", r"^m1\|Selected\|1\|select objects$")
        activate(frame)
        s.shot("latent-selected")
        # The Context Bar of a latent variable: its Name box sends the typed name.
        c2 = canvas_rect(frame, (R - 3, B - 3))
        check(c2 == c, "the diagram moved when the Context Bar changed: %r, then %r" % (c, c2))
        boxes = measure_until(lambda: bar_boxes(frame, c2[1] if c2 else T), lambda b: len(b) >= 2)
        check(len(boxes) >= 2, "the latent variable's Context Bar shows %d boxes, not the name and the intercept"
              % len(boxes))
        if len(boxes) >= 2:
            before_name = ink_count(picture(frame), (lx0 + 2, ly0 + 10, lx1 - lx0 - 4, ly1 - ly0 - 20))
            expect("the Name box, F1 typed", lambda: type_in_box(frame, boxes[0], "F1"),
                   r"^m1\|SetName\|F1\|set latent variable name$")
            name_box = (lx0 + 2, ly0 + 10, lx1 - lx0 - 4, ly1 - ly0 - 20)
            after_name = measure_until(lambda: ink_count(picture(frame), name_box), lambda n: n > before_name + 10)
            check(after_name > before_name + 10, "the name F1 is not drawn in the variable (%d, then %d dark pixels)"
                  % (before_name, after_name))
            # A name that is not a name: the message box, and nothing sent.
            def refused():
                type_in_box(frame, boxes[0], "1x")
                if s.wait_title("^Orvex$"):
                    s.shot("invalid-name")
                    key("Return")
                    s.gone("^Orvex$")
            nothing_sent("the Name box, 1x typed", refused)
            expect("the intercept box, 3 typed", lambda: type_in_box(frame, boxes[1], "3"),
                   r'^m1\|SetSelected\|cns_cons "3"\|set constraint$', r"^m1\|Draw\|\|$")
        # The arrow keys move the selection by a pixel, by ten with Shift.
        for keys, dx, dy in [("Right", 1, 0), ("shift+Up", 0, 10)]:
            got = expect(keys, lambda: (click_at(frame, R - 5, B - 5), click_at(frame, l_mid[0], ly0 + 12),
                                        key(keys)),
                         r"^m1\|Selected\|\|", r"^m1\|Selected\|1\|", r"^m1\|MovedBy\|[-0-9. ]+\|move selection$")
            if len(got) == 3:
                v = reals(got[2])
                check(near(v[0], dx * scale, 0.01) and near(v[1], dy * scale, 0.01),
                      "%s moved by %r, not %r" % (keys, v, (dx * scale, dy * scale)))
        # The mouse: the observed variable dragged 40 to the right and 20 down.
        got = expect("a drag of the observed variable",
                     lambda: (click_at(frame, ox + 5, oy - 5), drag(frame, ox + 5, oy - 5, ox + 45, oy + 15)),
                     r"^m1\|Selected\|0\|", r"^m1\|MovedBy\|[-0-9. ]+\|move selection$")
        if len(got) == 2:
            v = reals(got[1])
            check(near(v[0], 40 * scale, 0.01) and near(v[1], -20 * scale, 0.01),
                  "the drag moved by %r, not %r" % (v, (40 * scale, -20 * scale)))
        ox, oy = ox + 40, oy + 20
        # Its bottom right handle dragged 20 right and 10 down: the top left corner stays.
        hx, hy = handle_near(frame, ox + obs_w, oy)
        got = expect("the bottom right handle dragged",
                     lambda: drag(frame, hx, hy, hx + 20, hy + 10),
                     r"^m1\|Scale\|nw [-0-9. ]+\|scale selection$")
        if got:
            v = reals(got[0].replace("|nw ", "|"))
            check(near(v[2], (obs_w + 21) / (obs_w + 1), 0.08) and near(v[3], (obs_h + 11) / (obs_h + 1), 0.12),
                  "the handle scaled by %r, not about %r" % (v[2:], ((obs_w + 20) / obs_w, (obs_h + 10) / obs_h)))
        # The Text tool: a click opens "Add text"; OK sends the typed text.
        tx, ty = L + 100, T + 300
        def add_text():
            key("t")
            click_at(frame, tx, ty)
            if s.wait_title("^Add text$"):
                typed("Hello")
                key("Tab")
                key("Return")
                s.gone("^Add text$")
        got = expect("T, a click, Hello typed, OK", add_text, r"^m1\|ModeChange\|mSemAddText\|", r"?^m1\|Selected\|\|",
                     r'^m1\|AddText\|[0-9]+ [0-9]+ "Hello"\|add text$', r"^m1\|UpdateDlg\|text\|$")
        activate(frame)
        key("s")
        text_box = (tx - 5, ty - 5, 160, 60)
        pic = measure_until(lambda: picture(frame), lambda p: ink_count(p, text_box) > 10)
        small = ink_count(pic, text_box)
        check(small > 10, "the text block is not drawn (%d dark pixels)" % small)
        # The text block's Size box: 24 typed, the text drawn larger.
        glyph = darkest(pic, (tx - 5, ty - 5, 160, 60))
        expect("a click on the text block", lambda: click_at(frame, *glyph), r"^m1\|Selected\|3\|")
        boxes = measure_until(lambda: bar_boxes(frame, c[1]), bool)
        s.shot("text-selected")
        check(boxes, "the text block's Context Bar shows no Size box")
        if boxes:
            expect("the Size box, 24 typed", lambda: type_in_box(frame, boxes[0], "24"),
                   r'^m1\|SetStyleSelected\|textstyle.size "24"\|set font size$', r"^m1\|Draw\|\|$")
            large = measure_until(lambda: ink_count(picture(frame), text_box), lambda n: n > small * 2)
            check(large > small * 2, "the text is not drawn larger at size 24 (%d, then %d dark pixels)"
                  % (small, large))
        s.shot("edited")
        # The lines the setters queued have run: the window shows ready, not busy.
        check(wait_for(lambda: not busy_shown(frame), "the window shows busy", 5),
              "the SEM Builder still shows busy after the setters' lines have run")
        # The zoom keys: the grid's inch lines move apart and together by the zoom levels.
        fitted = inch_spacing(frame, B - 3)
        spacings = []
        for keys, shown in [("ctrl+plus", lambda d: d > fitted), ("ctrl+minus", lambda d: d < spacings[0]),
                            ("ctrl+0", lambda d: d == fitted)]:
            actions += 1
            activate(frame)
            key(keys)
            spacings.append(measure_until(lambda: inch_spacing(frame, B - 3), shown))
            s.shot(keys.replace("+", "-"))
        check(spacings[0] > fitted and spacings[1] < spacings[0] and spacings[2] == fitted,
              "the inch lines lay %d pixels apart fitted, then %r after Ctrl++, Ctrl+- and Ctrl+0"
              % (fitted, spacings))
        # File > Save of a diagram never saved: the Save dialog, a name typed
        # without its extension, the file written by the model and read back.
        target = os.path.join(work, "model1")
        def save_as_typed():
            key("ctrl+s")
            if s.wait_title("^Save SEM Path Diagram$"):
                key("ctrl+a")
                typed(target)
                key("Return")
                s.gone("^Save SEM Path Diagram$")
        expect("Ctrl+S, a name typed", save_as_typed, r"^m1\|Save\|%s\.QVSEM\|$" % re.escape(target))
        lines = saved(target + ".QVSEM")
        check(len([ln for ln in lines if ln.startswith("node 1 ")]) == 1 and
              len([ln for ln in lines if ln.startswith("node 2 ")]) == 1 and
              any(re.match(r'node 2 .* "F1" "3"$', ln) for ln in lines) and
              any(ln.startswith("conn 0 1 1") for ln in lines) and
              any(re.match(r'text .* 24 "Hello"$', ln) for ln in lines),
              "the saved diagram is %r" % lines)
        check(wait_for(lambda: title_of_frame() == ["SEM Builder - %s.QVSEM (m1)" % target], "the title", 10),
              "after the save the title is %r" % title_of_frame())
        # A change, then the window's close: the question; Cancel keeps it, No closes it.
        expect("O, a click", lambda: (key("o"), click_at(frame, L + 450, T + 300)),
               r"^m1\|ModeChange\|ObservedVariable\|", r"?^m1\|Selected\|\|", r"^m1\|AddObserved\|")
        check(wait_for(lambda: title_of_frame() == ["SEM Builder - %s.QVSEM (m1)*" % target], "the star", 10),
              "after a change the title is %r" % title_of_frame())
        question = "^Save changes to \\(m1\\)\\?$"
        def close_answer(answer):
            choose("alt+f", "x")
            if s.wait_title(question):
                s.shot("question")
                key(answer)
                s.gone(question)
        nothing_sent("File > Exit, Cancel", lambda: close_answer("Escape"))
        check(title_of_frame() != [], "Cancel closed the diagram")
        expect("File > Exit, No", lambda: close_answer("alt+n"), r"^m1\|Exit\|\|$")
        s.gone("^SEM Builder - ")
        check(len(saved(target + ".QVSEM")) == len(lines), "No saved the diagram")
    if frame and c and whole:
        # The whole set: the saved diagram opened again (the model reads the
        # file and draws it in a window of its own).
        s.command('sembuilder "%s.QVSEM"' % target)
        actions += 1
        frame = s.wait_title("^SEM Builder - m2$")
    if frame and c and whole:
        focused(frame)
        c = canvas_rect(frame, (R - 3, B - 3)) or c
        L, T, R, B = c
        scale = X_EXTENT / (R - L - 1)
        o2 = [ln for ln in lines if ln.startswith("node 1 ")][0].split()
        px = L + int(float(o2[2]) / scale + 0.5)
        py = B - int(float(o2[3]) / scale + 0.5)
        pic = measure_until(lambda: picture(frame), lambda p: dark_near(p, px + 10, py) and dark_near(p, px, py - 10))
        check(dark_near(pic, px + 10, py) and dark_near(pic, px, py - 10),
              "the opened diagram does not show the observed variable at %r" % ((px, py),))
        s.shot("opened")
        # The wheel: zoomed in twice, a notch down scrolls the canvas up by the
        # grid's minor spacing, a notch up back; Control with the wheel zooms.
        def first_inch_line(x):
            p2 = picture(frame)
            ys = [y for y in range(p2[1]) if pixel(p2, x, y) == (191, 191, 255)]
            return ys[0] if ys else -1
        def zoomed_in(times):
            """Ctrl++ pressed the times, each waited for until the inch lines lie further apart."""
            for _ in range(times):
                was = inch_spacing(frame, B - 3)
                activate(frame)
                key("ctrl+plus")
                measure_until(lambda: inch_spacing(frame, B - 3), lambda d: d > was)
        fitted2 = inch_spacing(frame, B - 3)
        zoomed_in(2)
        col = L + 3
        y0 = first_inch_line(col)
        minor = inch_spacing(frame, B - 3) / 8
        at(frame, (L + R) // 2, (T + B) // 2)
        for button, sign in [("5", -1), ("4", 1)]:
            actions += 1
            xdo("click", button)
            y1 = measure_until(lambda: first_inch_line(col),
                               lambda y: abs(y - (y0 + sign * minor)) <= 1.5 or
                               abs(y - y0 - sign * minor - inch_spacing(frame, B - 3)) <= 1.5)
            check(abs(y1 - (y0 + sign * minor)) <= 1.5 or abs(y1 - y0 - sign * minor - inch_spacing(frame, B - 3)) <= 1.5,
                  "a wheel notch (button %s) moved the inch line from %d to %d, not by %.1f" % (button, y0, y1, sign * minor))
            y0 = y1
        big = inch_spacing(frame, B - 3)
        for button, grows in [("5", False), ("4", True)]:
            actions += 1
            xdo("keydown", "ctrl")
            xdo("click", button)
            xdo("keyup", "ctrl")
            now = measure_until(lambda: inch_spacing(frame, B - 3), lambda d: d > big if grows else d < big)
            check(now > big if grows else now < big, "Control with the wheel (button %s): inch lines %d apart, "
                  "%d before" % (button, now, big))
            big = now
        s.shot("wheel")
        # The scroll bars themselves, zoomed in further (so that a page either
        # way stays inside the range): a click on an arrow moves the canvas by
        # the grid's minor spacing, a click in the trough beside the thumb by
        # a page (the client's height or width); read from the inch lines.
        zoomed_in(3)
        view = client_of_view(frame)
        check(view is not None, "no scroll bars beside the zoomed diagram")
        if view:
            vl, vt, vr, vb = view
            s.shot("scroll-bars")
            p2 = picture(frame)
            xs = [x for x in range(vl, vr) if pixel(p2, x, vb - 3) in {(230, 230, 255), (191, 191, 255)}]
            steps = [b - a for a, b in zip(xs, xs[1:]) if b - a > 2]
            minor = max(set(steps), key=steps.count) if steps else 0
            inch = 8 * minor
            row = vb - 3
            def first_inch_column(y):
                p2 = picture(frame)
                xs = [x for x in range(vl, vr) if pixel(p2, x, y) == (191, 191, 255)]
                return xs[0] if xs else -1
            def moved_by(before, after, want):
                """Whether a grid line moved by want (less a whole number of inches)."""
                d = after - before - want
                return min(abs(d - k * inch) for k in range(-12, 13)) <= 1.5
            for what, where, first, step in [
                    ("the vertical bar's down arrow", (vr + 7, vb - 6), first_inch_line, -minor),
                    ("the vertical bar's up arrow", (vr + 7, vt + 6), first_inch_line, minor),
                    ("the vertical bar's trough above the bottom arrow", (vr + 7, vb - 22), first_inch_line,
                     -(vb - vt)),
                    ("the vertical bar's trough below the top arrow", (vr + 7, vt + 22), first_inch_line, vb - vt),
                    ("the horizontal bar's right arrow", (vr - 6, vb + 7), lambda _: first_inch_column(row), -minor),
                    ("the horizontal bar's left arrow", (vl + 6, vb + 7), lambda _: first_inch_column(row), minor),
                    ("the horizontal bar's trough left of the right arrow", (vr - 22, vb + 7),
                     lambda _: first_inch_column(row), -(vr - vl)),
                    ("the horizontal bar's trough right of the left arrow", (vl + 22, vb + 7),
                     lambda _: first_inch_column(row), vr - vl)]:
                actions += 1
                before = first(col)
                click_at(frame, *where)
                after = measure_until(lambda: first(col),
                                      lambda a: before >= 0 and a >= 0 and moved_by(before, a, step))
                check(before >= 0 and after >= 0 and moved_by(before, after, step),
                      "a click on %s at %r moved the inch line from %d to %d, not by %.1f"
                      % (what, where, before, after, step))
            s.shot("scrolled")
        activate(frame)
        key("ctrl+0")
        # the clicks below are at the fitted diagram's places
        measure_until(lambda: inch_spacing(frame, B - 3), lambda d: d == fitted2)
        # The observed variable's Variable box: a name typed, then one chosen from its list.
        expect("a click on the observed variable", lambda: click_at(frame, px + 5, py - 5), r"^m2\|Selected\|0\|")
        boxes = measure_until(lambda: bar_boxes(frame, c[1]), bool)
        check(boxes, "the observed variable's Context Bar shows no box")
        if boxes:
            typed_at = count()
            expect("the Variable box, price typed", lambda: type_in_box(frame, boxes[0], "price"),
                   r"^m2\|SetVariable\|price\|set observed variable$")
            # A line typed next runs after every signal the Return queued:
            # one Return, one SetVariable.
            s.command('display "after the Variable box"')
            sets = [t for t in sent_since(typed_at) if "|SetVariable|" in t]
            check(len(sets) == 1, "Return in the Variable box sent %d SetVariable signals: %r" % (len(sets), sets))
            # Down in the box chooses the list's next entry (after price: weight).
            expect("the Variable box, Down", lambda: (click_at(frame, boxes[0][0], boxes[0][1]), key("Down")),
                   r"^m2\|SetVariable\|weight\|set observed variable$")
        # No path leads to the observed variable: its bar has the Constrain
        # mean and Constrain variance boxes in place of the intercept's.
        boxes = measure_until(lambda: bar_boxes(frame, c[1]), lambda b: len(b) == 3)
        check(len(boxes) == 3, "the exogenous variable's Context Bar shows %d boxes, not the Variable, mean and "
              "variance boxes" % len(boxes))
        if len(boxes) == 3:
            expect("the Constrain mean box, 0 typed", lambda: type_in_box(frame, boxes[1], "0"),
                   r'^m2\|SetSelected\|cns_mean "0"\|set constraint$', r"^m2\|Draw\|\|$")
            expect("the Constrain variance box, 1 typed", lambda: type_in_box(frame, boxes[2], "1"),
                   r'^m2\|SetSelected\|cns_var "1"\|set constraint$', r"^m2\|Draw\|\|$")
            s.shot("exogenous-boxes")
        # The property pane: the Position category collapsed stays collapsed
        # when the model fills the pane again; its rows take no typing.
        def pane_lines():
            g = geometry(frame)
            p2 = picture(frame, (g[2] - 240, c[1] + 20, 230, 200))
            rows = [any(pixel(p2, x, y) != (255, 255, 255) for x in range(p2[0])) for y in range(p2[1])]
            return sum(1 for y in range(1, len(rows)) if rows[y] and not rows[y - 1]), p2
        n_open, pane = measure_until(pane_lines, lambda p: p[0] == 6)
        check(n_open == 6, "the property pane shows %d lines for the observed variable, not 6" % n_open)
        # the second category's line, chosen, and Left to collapse it
        line_tops = [y for y in range(1, pane[1]) if any(pixel(pane, x, y) != (255, 255, 255) for x in range(pane[0]))
                     and not any(pixel(pane, x, y - 1) != (255, 255, 255) for x in range(pane[0]))]
        if len(line_tops) >= 4:
            g = geometry(frame)
            actions += 1
            click_at(frame, g[2] - 240 + 60, c[1] + 20 + line_tops[3] + 4)
            key("Left")
            n_closed, _ = measure_until(pane_lines, lambda p: p[0] < n_open)
            check(n_closed < n_open, "the Position category collapsed leaves %d lines of %d" % (n_closed, n_open))
            s.shot("collapsed")
            expect("a click on the empty canvas, then on the observed variable",
                   lambda: (click_at(frame, R - 5, B - 5), click_at(frame, px + 5, py - 5)),
                   r"^m2\|Selected\|\|", r"^m2\|Selected\|0\|")
            n_again, pane2 = measure_until(pane_lines, lambda p: p[0] == 4)
            check(n_again == 4, "the pane filled again shows %d lines, not the 4 of the collapsed category" % n_again)
            value = (g[2] - 240 + 150, c[1] + 20 + line_tops[1] + 4)
            click_at(frame, *value)
            # the pane as the click left it (the row chosen), the picture the typing must not change
            chosen = measure_until(lambda: pane_lines()[1], lambda p: p != pane2, 5)
            nothing_sent("a double click on a value of the pane, zz typed",
                         lambda: (at(frame, *value), xdo("click", "--repeat", "2", "1"), typed("zz"), key("Return")))
            time.sleep(0.3)
            check(pane_lines()[1] == chosen, "typing into the property pane changed it")
        # The path's Constrain parameter box.
        o_n = [ln for ln in lines if ln.startswith("node 1 ")][0].split()
        l_n = [ln for ln in lines if ln.startswith("node 2 ")][0].split()
        def centre(n):
            return (L + (float(n[2]) + float(n[4]) / 2) / scale, B - (float(n[3]) + float(n[5]) / 2) / scale)
        (ax, ay), (bx, by) = centre(o_n), centre(l_n)
        pic = picture(frame)
        on_path = [(int(ax + (bx - ax) * f), int(ay + (by - ay) * f)) for f in (0.45, 0.5, 0.55)]
        on_path = [min(((x + dx, y + dy) for dx in range(-3, 4) for dy in range(-3, 4)),
                       key=lambda p: sum(pixel(pic, *p))) for x, y in on_path]
        expect("a click on the path", lambda: click_at(frame, *on_path[1]), r"^m2\|Selected\|2\|")
        boxes = measure_until(lambda: bar_boxes(frame, c[1]), bool)
        check(boxes, "the path's Context Bar shows no box")
        if boxes:
            expect("the Constrain parameter box, 0.5 typed", lambda: type_in_box(frame, boxes[0], "0.5"),
                   r'^m2\|SetSelected\|cns "0.5"\|set constraint$', r"^m2\|Draw\|\|$")
        # The latent variable's error (a circle above its right end): its
        # Label box draws the label typed in the circle, its Constrain
        # variance box sends the typed value.
        ex = int(L + (float(l_n[2]) + float(l_n[4]) - 700) / scale)
        ey = int(B - (float(l_n[3]) + float(l_n[5]) + 800) / scale)
        expect("a click on the latent variable's error", lambda: click_at(frame, ex, ey), r"^m2\|Selected\|4\|")
        boxes = measure_until(lambda: bar_boxes(frame, c[1]), lambda b: len(b) == 2)
        s.shot("error-selected")
        check(len(boxes) == 2, "the error's Context Bar shows %d boxes, not the Label and variance boxes" % len(boxes))
        if len(boxes) == 2:
            circle = (ex - 20, ey - 15, 50, 30)
            before_label = ink_count(picture(frame), circle)
            expect("the error's Label box, e1 typed", lambda: type_in_box(frame, boxes[0], "e1"),
                   r'^m2\|SetSelected\|errlabel "e1"\|set error variable label$', r"^m2\|Draw\|\|$")
            check(wait_for(lambda: ink_count(picture(frame), circle) > before_label + 10, "the label", 5),
                  "the label e1 is not drawn in the error's circle (%d dark pixels before)" % before_label)
            expect("the error's Constrain variance box, 2 typed", lambda: type_in_box(frame, boxes[1], "2"),
                   r'^m2\|SetSelected\|cns_var "2"\|set constraint$', r"^m2\|Draw\|\|$")
            s.shot("error-label")
        # The text block changed through Object > Properties...: the Modify text dialog with its text.
        tline = [ln for ln in lines if ln.startswith("text ")][0].split()
        tx2, ty2 = L + int(float(tline[1]) / scale), B - int(float(tline[2]) / scale)
        pic = picture(frame)
        glyph = darkest(pic, (tx2 - 5, ty2 - 5, 160, 60))
        expect("a click on the text block", lambda: click_at(frame, *glyph), r"^m2\|Selected\|3\|")
        def modify():
            choose("alt+o", "Return")
            if s.wait_title("^Modify text$"):
                s.shot("modify-text")
                key("ctrl+End")
                typed("2")
                key("Tab", "Return")
                s.gone("^Modify text$")
        expect("Object > Properties..., 2 added to the text, OK", modify, r"^m2\|SelectionsDlg\|\|",
               r"^m2\|SetTextSelected\|Hello2\|modify text$", r"^m2\|UpdateDlg\|text\|$")
        # A rubber band around the two variables selects them, the path
        # between and the latent variable's error; a Shift-click on the selected path starts a move of
        # nothing; a click on the empty canvas selects nothing.
        def corners(n):
            return (L + float(n[2]) / scale, B - (float(n[3]) + float(n[5])) / scale,
                    L + (float(n[2]) + float(n[4])) / scale, B - float(n[3]) / scale)
        (a0, a1, a2, a3), (b0, b1, b2, b3) = corners(o_n), corners(l_n)
        band = (int(min(a0, b0)) - 8, int(min(a1, b1)) - 8, int(max(a2, b2)) + 8, int(max(a3, b3)) + 8)
        expect("a rubber band around the variables", lambda: drag(frame, *band),
               r"?^m2\|Selected\|\|", r"^m2\|Selected\|0 1 2 4\|select objects$")
        expect("Shift and a click on the path", lambda: (xdo("keydown", "shift"), click_at(frame, *on_path[0]),
                                                          xdo("keyup", "shift")),
               r"^m2\|MovedBy\|0\.000000 0\.000000\|move selection$")
        expect("a click on the empty canvas", lambda: click_at(frame, R - 5, B - 5), r"^m2\|Selected\|\|")
        # The latent variable's buttons: Rotate error left and right, and Properties.
        lx, ly = centre(l_n)
        expect("a click in the latent variable", lambda: click_at(frame, int(lx), int(ly) - 15), r"^m2\|Selected\|1\|")
        boxes, groups = measure_until(
            lambda: (lambda b: (b, bar_things(frame, b[1]) if len(b) >= 2 else []))(bar_boxes(frame, c[1])),
            lambda bg: len(bg[1]) == 4)
        check(len(groups) == 4, "right of the latent variable's boxes the bar shows %d things, not Error:, two "
              "buttons and Properties..." % len(groups))
        if len(groups) == 4:
            for g_x, what, pattern in [(groups[1], "Rotate error left", r"^m2\|RotateError\|left\|rotate error$"),
                                       (groups[2], "Rotate error right", r"^m2\|RotateError\|right\|rotate error$"),
                                       (groups[3], "Properties...", r"^m2\|SelectionsDlg\|\|$")]:
                expect("the Context Bar's " + what, lambda: click_at(frame, *g_x), pattern)
        # A covariance drawn over the path, selected, and the Context Bar's Mirror.
        expect("C, a drag from one variable to the other",
               lambda: (key("c"), drag(frame, int(ax), int(ay), int(bx), int(by) + 8)),
               r"^m2\|ModeChange\|Covariance\|", r"?^m2\|Selected\|\|", r"^m2\|AddCov\|[0-9. ]+ 0 1\|Add covariance$")
        expect("S, a click on the covariance", lambda: (key("s"), click_at(frame, *on_path[2])),
               r"^m2\|ModeChange\|Pointer\|", r"^m2\|Selected\|3\|")
        boxes, groups = measure_until(
            lambda: (lambda b: (b, bar_things(frame, b[0]) if b else []))(bar_boxes(frame, c[1])),
            lambda bg: len(bg[1]) == 2)
        check(len(groups) == 2, "right of the covariance's box the bar shows %d things, not Mirror and Properties..."
              % len(groups))
        if len(groups) == 2:
            expect("the Context Bar's Mirror", lambda: click_at(frame, *groups[0]),
                   r"^m2\|MirrorCov\|\|mirror covariance$")
        # Path with Shift held: the line made horizontal or vertical.
        got = expect("P, Shift and a drag from one variable to the other",
                     lambda: (key("p"), drag(frame, int(ax), int(ay), int(bx), int(by) + 6, mods=("shift",))),
                     r"^m2\|ModeChange\|Path\|", r"?^m2\|Selected\|\|", r"^m2\|AddPath\|[0-9. ]+ 0 1\|Add path$")
        if len(got) >= 2:
            v = reals(got[-1])
            check(v[1] == v[3] or v[0] == v[2], "the path drawn with Shift runs from %r to %r" % (v[2:4], v[0:2]))
        activate(frame)
        key("s")
        # The text dialog's Escape sends nothing.
        activate(frame)
        key("t")
        def escaped():
            click_at(frame, R - 40, B - 40)
            if s.wait_title("^Add text$"):
                typed("gone")
                key("Escape")
                s.gone("^Add text$")
        nothing_sent("T, a click, Escape in the text dialog", escaped)
        activate(frame)
        key("s")
        # File > Save As: the file written; File > Open of it: a window of its own.
        second = os.path.join(work, "model2.qvsem")
        def save_as():
            key("ctrl+shift+s")
            if s.wait_title("^Save SEM Path Diagram$"):
                key("ctrl+a")
                typed(second)
                key("Return")
                s.gone("^Save SEM Path Diagram$")
        expect("Ctrl+Shift+S, a name typed", save_as, r"^m2\|Save\|%s\|$" % re.escape(second))
        lines2 = saved(second)
        check(any(re.match(r'node 1 .* "weight" ""$', ln) for ln in lines2) and
              any(re.match(r'conn 0 1 1 "0.5"$', ln) for ln in lines2) and
              any(re.match(r'text .* "Hello2"$', ln) for ln in lines2), "the diagram saved as is %r" % lines2)
        def open_file():
            key("ctrl+o")
            if s.wait_title("^Open"):
                key("ctrl+a")
                typed(second)
                key("Return")
        expect("Ctrl+O, the file typed", open_file, r"^\|Open\|%s\|$" % re.escape(second))
        third = s.wait_title("^SEM Builder - m3$")
        # The frame's placement kept after a restart: the frame moved, closed,
        # the program ended and started again; a new diagram's frame comes 30
        # pixels right and down of where the frame was left.
        if third:
            for w, question in [(third, "^Save changes to \\(m3\\)\\?$"), (frame, "^Save changes to \\(m2\\)\\?$")]:
                activate(w)
                if w == frame:
                    actions += 2
                    check(pane_title_ink(frame) > 25, "the property pane's title is not on the screen")
                    check(wait_for(lambda: not busy_shown(frame), "the window shows busy", 5),
                          "the SEM Builder still shows busy after Save As and Open")
                    close_pane(frame)
                    s.shot("pane-closed")
                    check(wait_for(lambda: pane_title_ink(frame) < 15, "the pane is still shown", 10),
                          "the property pane's close button left it on the screen")
                    was = origin(w)
                    xdo("windowmove", "--sync", w, "300", "200")
                    moved = measure_until(lambda: origin(w), lambda o: o != was, 10)
                choose("alt+f", "x")
                if appears(question, 3):
                    key("alt+n")
                s.gone(question)
            s.gone("^SEM Builder - ")
            s.command("exit, clear", wait=False)
            wait_for(lambda: s.p.poll() is not None, "the program did not end", 20)
            s.close()
            os.remove(os.path.join(work, "drive.log"))
            s = Session(orvex, work)
            actions += 1
            if s.main:
                s.command("do semmore.do")
                again = s.wait_title("^SEM Builder - m1$")
                if again:
                    where = origin(again)
                    check(where == (moved[0] + 30, moved[1] + 30),
                          "after the restart the new frame is at %r; the frame was left at %r" % (where, moved))
                    check(pane_title_ink(again) < 15, "after the restart the property pane is shown again")
                    # View > Show Property Sheet shows it again.
                    actions += 1
                    activate(again)
                    choose("alt+v", "p")
                    check(wait_for(lambda: pane_title_ink(again) > 25, "the pane is not shown", 10),
                          "View > Show Property Sheet did not show the property pane")
                    s.shot("restarted")
                    # Yes to the question about a diagram never saved: the Save
                    # dialog; cancelled, the frame stays; a name typed, the
                    # diagram is saved and closed.
                    frame = again
                    expect("O, a click", lambda: (key("o"), click_at(frame, L + 200, T + 200)),
                           r"^m1\|ModeChange\|ObservedVariable\|", r"^m1\|AddObserved\|")
                    third_file = os.path.join(work, "model3")
                    def close_yes(name):
                        choose("alt+f", "x")
                        if s.wait_title(r"^Save changes to \(m1\)\?$"):
                            key("alt+y")
                            if s.wait_title("^Save SEM Path Diagram$"):
                                if name:
                                    key("ctrl+a")
                                    typed(name)
                                    key("Return")
                                else:
                                    key("Escape")
                                s.gone("^Save SEM Path Diagram$")
                    nothing_sent("File > Exit, Yes, the Save dialog cancelled", lambda: close_yes(None))
                    check(title_of_frame() == ["SEM Builder - m1*"], "after the cancelled save the windows are %r"
                          % titles())
                    expect("File > Exit, Yes, a name typed", lambda: close_yes(third_file),
                           r"^m1\|Save\|%s\.QVSEM\|$" % re.escape(third_file), r"^m1\|Exit\|\|$")
                    s.gone("^SEM Builder - ")
                    check(len(saved(third_file + ".QVSEM")) == 1, "the diagram of one variable was not saved")
    print("actions driven:", actions, titles())
finally:
    s.close()
sys.exit(1 if failures else 0)
