"""The Graph Editor's "Object properties" bar driven as a user drives it, on
a desktop with a window manager. One graph whose object is a small class of
the drive's own: a click on one of five parts of the graph, left to
right, selects a text box, a bar plot, an axis, the graph itself or a
second bar plot whose fill and outline colours differ (the
object announces it with _gedi toolbar, as the graph classes do); its
style lists and members are set up by the drive. For each object the bar's controls are walked from
the left with the keyboard (Tab from control to control): a drop-down moved
one row down and back sends the keyword of the row after the shown one and
then the shown one's; an edit field's text is copied out to the clipboard;
a button is pressed with Space. The command lines the controls send are
logged by the drive's own _gm_dlg_edits and gr_ed_db programs, so their
order tells which controls the bar holds, in order, and what each showed.
Then values are changed in edit fields and a check button, the graph's
scale refused out of range (the error box, the value shown again), and at
the editor's debug level 3 the lines are echoed (the click's line run at once
with its prompt too), More...'s excepted; last the editor's Help menu asks
for a command's help, and Ctrl+W closes the graph being edited with its
window.
Usage: drive_graph_toolbar.py ORVEX WORKDIR (DISPLAY set)."""
import collections
import os
import re
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from drive_session import (Session, activate, check, choose, click, failures, focused, frame_top,  # noqa: E402
                           geometry, key, origin, titles, typed, wait_for, xdo)

orvex, work = sys.argv[1], sys.argv[2]
edits = os.path.join(work, "edits.txt")

# The graph's class: Draw paints a grey box; a click announces the object of
# the third of the graph it falls in. The command lines the bar sends are
# written, one a line, into edits.txt.
with open(os.path.join(work, "drvt.class"), "w") as f:
    f.write("""class drvt {
    string me = ""
    double gmetric_mult = 1.5
}
program Draw
    ._Gr_Global.current_graph = "`.me'"
    gdi init 6 4 240 240 200, live
    gdi xbeta = 32000
    gdi ybeta = 21333
    gdi shadergb = 180 180 180
    gdi shadepattern = pattern10
    gdi shadechange
    gdi rectangle .1 .1 .9 .9
    gdi end
end
program LeftClick
    ._Gr_Global.current_graph = "`.me'"
    args x y w h
    local part = floor(5 * `x' / `w')
    local what = word("textbox bar axis graph bar", `part' + 1)
    local obj = word("tb gb ax g gb2", `part' + 1)
    drvt_log select `what' `obj'
    _gedi toolbar `what' `obj'
end
program BrowserOpen
end
program BrowserSelect
    drvt_log reselect `0'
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
logger = """program %s
    tempname h
    file open `h' using edits.txt, write text append
    file write `h' `"%s`0'"' _n
    file close `h'
end
"""
with open(os.path.join(work, "drvt_log.ado"), "w") as f:
    f.write(logger % ("drvt_log", ""))
for name, prefix in (("_gm_dlg_edits", "_gm_dlg_edits"), ("gr_ed_db", "gr_ed_db ")):
    with open(os.path.join(work, name + ".ado"), "w") as f:
        f.write(logger % (name, prefix))
with open(os.path.join(work, "drvgg.class"), "w") as f:
    f.write("class drvgg {\n    string current_graph\n    string edit_graph\n}\n")
with open(os.path.join(work, "null.class"), "w") as f:
    f.write("class null {\n}\n")
with open(os.path.join(work, "drvbartype.class"), "w") as f:
    f.write("class drvbartype {\n    double styledex = 2\n}\n")


LISTS = {"color": ["black", "red", "blue", "green"], "gsize": ["small", "medium", "large", "huge"],
         "margin": ["zero", "narrow", "wide", "vast"], "linewidth": ["thin", "medium", "thick", "vthick"],
         "anglestyle": ["horizontal", "vertical", "slanted", "upright"], "drvbartype": ["bar", "spike", "dot"]}


def lists():
    """The style lists: keywords and the labels shown."""
    out = []
    for name, words in LISTS.items():
        out.append(".__STYLES.Declare array %s = {%s}" % (name, ", ".join('"%s"' % w for w in words)))
        out.append(".__STYLES_LABEL.Declare array %s = {%s}" % (name, ", ".join('"%s"' % w.title() for w in words)))
    return out


declared = set()


def member(obj, path, styledex):
    """Declares the members of path below obj not declared yet, and its styledex."""
    out, at = [], obj
    for part in path.split("."):
        if at + "." + part not in declared:
            out.append(".%s.Declare %s = .null.new" % (at, part))
            declared.add(at + "." + part)
        at += "." + part
    out.append(".%s.Declare styledex = %d" % (at, styledex))
    return out


with open(os.path.join(work, "graph.do"), "w") as f:
    f.write("\n".join(
        ["._Gr_Global = .drvgg.new", ".__STYLES = .null.new", ".__STYLES_LABEL = .null.new"] + lists() +
        # the text box: red, medium, narrow margin, two strings of text
        [".tb = .null.new", '.tb.Declare array text = {"Hello", "World"}'] +
        member("tb", "style.color", 2) + member("tb", "style.size", 2) + member("tb", "style.margin", 2) +
        # the bar plot: spikes, blue fill and outline, thick outline, width 0.8
        [".gb = .null.new", ".gb.Declare type = .drvbartype.new", ".gb.Declare bar_size = 0.8"] +
        member("gb", "style.area.shadestyle.color", 3) + member("gb", "style.area.linestyle.color", 3) +
        member("gb", "style.area.linestyle.width", 3) +
        # the axis of major ticks: medium labels at a vertical angle, grid on
        [".ax = .null.new", '.ax.Declare dlg_major = "major"'] +
        member("ax", "style.majorstyle.tickstyle.textstyle.size", 2) +
        member("ax", "style.majorstyle.tickangle", 2) +
        # a second bar plot, of blue bars outlined in red
        [".gb2 = .null.new", ".gb2.Declare type = .drvbartype.new", ".gb2.Declare bar_size = 0.8"] +
        member("gb2", "style.area.shadestyle.color", 3) + member("gb2", "style.area.linestyle.color", 2) +
        member("gb2", "style.area.linestyle.width", 1) +
        [".ax.style.Declare draw_major_grid = .null.new", ".ax.style.draw_major_grid.Declare istrue = 1",
         ".g = .drvt.new", '.g.me = "g"', ".g.Declare title = .null.new", '.g.title.Declare array text = {"Sales"}'] +
        member("g", "style.boxstyle.shadestyle.color", 1) +
        [".g.style.Declare aspect_ratio = .null.new", ".g.style.aspect_ratio.Declare val = 0.75", ".g.Draw", ""]))


def logged():
    try:
        with open(edits) as f:
            return f.read().splitlines()
    except OSError:
        return []


actions = 0


def act(n=1):
    global actions
    actions += n


def new_lines(before, n, what, seconds=10):
    """Waits for n more logged lines after the first `before` ones."""
    wait_for(lambda: len(logged()) >= before + n, "%s: %d line(s) expected, the log has %r" %
             (what, n, logged()[before:]), seconds)
    return logged()[before:]


def clipboard():
    r = subprocess.run(["xclip", "-o", "-selection", "clipboard"], capture_output=True, text=True)
    return r.stdout


def band(win, top, height):
    """The rows of pixels of a band across the window's inside."""
    x0, y0 = origin(win)
    w = geometry(win)[2]
    r = subprocess.run(["import", "-window", "root", "-crop", "%dx%d+%d+%d" % (w, height, x0, y0 + top), "-depth",
                        "8", "rgb:-"], capture_output=True)
    px = r.stdout
    rows = [[tuple(px[i:i + 3]) for i in range(y * w * 3, (y + 1) * w * 3, 3)] for y in range(height)]
    return [r for r in rows if len(r) == w and len(r[-1]) == 3]


def controls(win):
    """The drop-downs and edit fields of the bar on the Standard bar's row,
    left to right, as (kind, left, right, middle y): a drop-down shows a run
    of one light colour, not the bar's own, as wide as its box (93 pixels)
    near its top; an edit field a run of white."""
    found = []
    for y, pixels in enumerate(band(win, 24, 22)):
        ground = collections.Counter(pixels).most_common(1)[0][0]
        for left, width, colour in colour_runs(pixels):
            if colour == (255, 255, 255) and width >= 12:
                kind = "edit"
            elif 88 <= width <= 96 and min(colour) >= 240 and colour != ground:
                kind = "combo"
            else:
                continue
            found.append((width, kind, left, left + width, 24 + y + 4))
    out = []
    for width, kind, left, right, y in sorted(found, reverse=True):
        if not any(left < r and right > l for _, l, r, _ in out):
            out.append((kind, left, right, y))
    return sorted(out, key=lambda c: c[1])


def colour_runs(pixels):
    out, start = [], 0
    for x in range(1, len(pixels) + 1):
        if x == len(pixels) or pixels[x] != pixels[start]:
            out.append((start, x - start, pixels[start]))
            start = x
    return out


def walk(win, what, steps):
    """From the bar's first drop-down or edit field, each step one control to
    the right (Tab): ("combo", line after Down, line after Up back),
    ("edit", the text it shows, a new text or None, the line it sends),
    ("button", line sent by Space), ("refused", a text refused, the error
    box's title, the text shown again, a text taken, its line). The lines are
    checked in order."""
    bar = controls(win)
    if not bar:
        check(False, "%s: no drop-down or edit field on the bar" % what)
        s.shot(what + "-bar")
        return
    _, left, right, y = bar[0]
    act()
    if steps[0][0] == "combo":
        # the list opens on the row shown: picking it again sends nothing
        choose(lambda: click(win, (left + right) // 2, y), "Return")
    else:
        click(win, (left + right) // 2, y)
    for n, st in enumerate(steps):
        before = len(logged())
        if n:
            act()
            key("Tab")
        if st[0] == "combo":
            act(2)
            key("Down")
            new_lines(before, len(st[1]), "%s control %d: Down" % (what, n + 1))
            key("Up")
            want = st[1] + st[2]
        elif st[0] == "edit":
            act(2)
            key("ctrl+a", "ctrl+c")
            check(wait_for(lambda: clipboard() == st[1], "", 5), "%s control %d: the edit field shows %r, not %r" %
                  (what, n + 1, clipboard(), st[1]))
            want = []
            if st[2] is not None:
                act(2)
                key("ctrl+a", "BackSpace")
                typed(st[2])
                key("Return")
                want = [st[3]]
        elif st[0] == "refused":
            # an out-of-range text: the error box, nothing sent, the field
            # shows the value again
            act(3)
            key("ctrl+a")
            typed(st[1])
            shown = titles()
            key("Return")
            box = wait_for(lambda: [x for x in titles() if x not in shown], "%s control %d: no error box for %r" %
                           (what, n + 1, st[1]), 10)
            if box:
                s.shot("scale-refused")
                check(box == [st[2]], "the error box is titled %r" % box)
                key("Return")
                wait_for(lambda: not [x for x in titles() if x not in shown], "the error box stayed", 10)
            activate(win)
            key("ctrl+a", "ctrl+c")
            check(wait_for(lambda: clipboard() == st[3], "", 5), "%s control %d shows %r after the refusal, not %r"
                  % (what, n + 1, clipboard(), st[3]))
            # then a text in range, sent as typed
            key("ctrl+a")
            typed(st[4])
            key("Return")
            want = [st[5]]
        else:
            act()
            key("space")
            want = [st[1]]
        got = new_lines(before, len(want), "%s control %d" % (what, n + 1))
        check(got == want, "%s control %d sent %r, not %r" % (what, n + 1, got, want))
    time.sleep(0.5)
    check(len(logged()) == before + len(want), "%s: more lines than expected: %r" % (what, logged()[before:]))


OBJ = "_gm_dlg_edits, object(%s) "
# What each object's bar holds, left to right from its first drop-down or
# edit field, and what each control shows, told by the lines it sends.
TEXTBOX = [("combo", [OBJ % "tb" + "style(color(blue))"], [OBJ % "tb" + "style(color(red))"]),
           ("combo", [OBJ % "tb" + "style(size(large))"], [OBJ % "tb" + "style(size(medium))"]),
           ("combo", [OBJ % "tb" + "style(margin(wide))"], [OBJ % "tb" + "style(margin(narrow))"]),
           ("edit", '"Hello" "World"', "Good day", OBJ % "tb" + "setstrarray(text Good day)"),
           ("button", "gr_ed_db tb")]
# (a new plot type also has the graph select the object again)
BAR = [("combo", [OBJ % "gb" + "set(type dot)", "reselect gb"], [OBJ % "gb" + "set(type spike)", "reselect gb"]),
       ("combo", [OBJ % "gb" + "style(area(shadestyle(color(green)))) style(area(linestyle(color(green))))"],
        [OBJ % "gb" + "style(area(shadestyle(color(blue)))) style(area(linestyle(color(blue))))"]),
       ("combo", [OBJ % "gb" + "style(area(linestyle(width(vthick))))"],
        [OBJ % "gb" + "style(area(linestyle(width(thick))))"]),
       ("edit", "0.8", "0.5", OBJ % "gb" + "set(bar_size 0.5)"),
       ("button", "gr_ed_db gb")]
# (the axis bar begins with its Axis rule button, which opens a dialog)
AXIS = [("combo", [OBJ % "ax" + "style(majorstyle(tickstyle(textstyle(size(large)))))"],
         [OBJ % "ax" + "style(majorstyle(tickstyle(textstyle(size(medium)))))"]),
        ("combo", [OBJ % "ax" + "style(majorstyle(tickangle(slanted)))"],
         [OBJ % "ax" + "style(majorstyle(tickangle(vertical)))"]),
        ("button", OBJ % "ax" + "style(draw_major_grid(no))"),
        ("button", "gr_ed_db ax")]

# (the scale refused out of range, then taken as typed)
GRAPH = [("combo", [OBJ % "g" + "style(boxstyle(shadestyle(color(red))))"],
          [OBJ % "g" + "style(boxstyle(shadestyle(color(black))))"]),
         ("refused", "100", "Orvex", "1.5", "0.25", OBJ % "g" + "set(gmetric_mult 0.25)"),
         ("edit", "0.75", "", OBJ % "g" + "cmd(_gm_edit .g.SetAspectRatio )"),
         ("edit", "Sales", "Sales 2026", "_gm_dlg_edits, object(g.title) setstrarray(text Sales 2026)"),
         ("button", "gr_ed_db g")]

# (its colour drop-down shows no row: Down picks the first, Up then nothing)
BAR2 = [BAR[0][:1] + ([x.replace("gb", "gb2") for x in BAR[0][1]],) + ([x.replace("gb", "gb2") for x in BAR[0][2]],),
        ("combo", [OBJ % "gb2" + "style(area(shadestyle(color(black)))) style(area(linestyle(color(black))))"], [])]

s = Session(orvex, work)
try:
    if s.main:
        s.command("set more off")
        s.command("do graph.do")
    g = s.wait_title("^g$") if s.main else None
    if g:
        # the frame maximised (a double click on its title), so that the
        # whole bar shows beside the Standard bar
        w0 = geometry(g)[2]
        xdo("mousemove", str(origin(g)[0] + 200), str(frame_top(g) + 8))
        time.sleep(0.1)
        xdo("click", "--repeat", "2", "--delay", "80", "1")
        wait_for(lambda: geometry(g)[2] > w0, "the graph window was not maximised: %r" % (geometry(g),), 10)
        activate(g)
        act()
        click(g, 294, 34)  # the Standard bar's Start Graph Editor
        w, h = geometry(g)[2], geometry(g)[3]
        # the graph's page (its yellowish background) across the view
        page = []

        def page_shows():
            for y in band(g, h // 3, 1):
                page.extend(x for x, p in enumerate(y) if p == (240, 240, 200))
            return page
        wait_for(page_shows, "the graph's page does not show", 10)
        s.shot("editing")
        left, width = (page[0], page[-1] - page[0]) if page else (0, w)
        for i, (what, steps) in enumerate([("textbox", TEXTBOX), ("bar", BAR), ("axis", AXIS), ("graph", GRAPH),
                                           ("bar", BAR2)]):
            before = len(logged())
            act()
            click(g, left + width * (2 * i + 1) // 10, h // 3)
            got = new_lines(before, 1, "a click on the " + what)
            obj = ("tb", "gb", "ax", "g", "gb2")[i]
            check(got[:1] == ["select %s %s" % (what, obj)], "the click selected %r" % got)
            wait_for(lambda: len(controls(g)) == (4 if what == "bar" else sum(st[0] != "button" for st in steps)),
                     "the %s's bar shows %r" % (what, controls(g)), 10)
            s.shot(what)
            if what == "bar" and i == 1:
                # the bar-width field sits beside its caption "  Width:",
                # just after the outline-width drop-down
                bar = controls(g)
                if len(bar) == 4:
                    check(bar[3][1] - bar[2][2] < 80, "the bar's Width field is %d pixels right of the drop-down "
                          "before its caption" % (bar[3][1] - bar[2][2]))
            walk(g, what, steps)
        # at the Graph Editor's debug level 0 the lines run without echo;
        # at level 3 they are echoed as typed commands, but for More...'s
        check("_gm_dlg_edits" not in s.log_text(), "a line of the bar was echoed at debug level 0")
        act()
        click(g, 294, 34)
        s.command("_gedi debug 3")
        activate(g)
        act()
        click(g, 294, 34)
        before = len(logged())
        act()
        click(g, left + width // 10, h // 3)
        new_lines(before, 1, "a click on the text box at debug level 3")
        wait_for(lambda: len(controls(g)) == 4, "the text box's bar shows %r" % (controls(g),), 10)
        walk(g, "textbox at debug level 3", TEXTBOX[:1])
        act(5)
        for k in ("Tab", "Tab", "Tab", "Tab", "space"):
            key(k)
        new_lines(before + 3, 1, "More... at debug level 3")
        s.command("display 1")
        for line in (TEXTBOX[0][1][0], TEXTBOX[0][2][0]):
            check("\n. " + line + "\n" in s.log_text(), "%r was not echoed at debug level 3" % line)
        check(". gr_ed_db" not in s.log_text(), "More...'s line was echoed")
        # the click's line, run at once, is echoed with the prompt as well
        clicks = re.findall(r"\n(.*\.LeftClick [0-9]+ [0-9]+ [0-9]+ [0-9]+ ?)\n", s.log_text())
        check(clicks and all(c.startswith(". .") for c in clicks),
              "the click's line run at once was not echoed as a typed command: %r" % clicks)
        s.shot("debug-3")
        # the editor's Help > Orvex Command... asks which command's help to show
        activate(g)
        act()
        choose("alt+h", "o")
        d = s.wait_title("^Orvex command$")
        if d:
            focused(d)
            key("Escape")
            s.gone("^Orvex command$")
        # Ctrl+W on the editor's only graph, at debug level 0 (the other
        # windows disabled while editing), ends editing and closes the window
        activate(g)
        click(g, 294, 34)
        s.command("_gedi debug 0")
        activate(g)
        click(g, 294, 34)
        act()
        key("ctrl+w")
        s.gone("^g$")
        s.command("display 6*7")
        s.wait_log(". display 6*7\n42")
finally:
    s.close()
print("%d actions" % actions)
if failures:
    sys.exit(1)
