"""The Variables Manager's value-label dialogs, its properties panel and its
display-format builder driven as a user drives them, on a desktop with a
window manager, and its window settings kept in a preference set.

Manage Value Labels: Create Label refusing a missing name, a name with a
blank, a value of letters and answering Yes to a value typed twice, then
defining the label; Edit Label deleting a pair; Add Value refusing a word and
a value the label has (No), then adding .a; Expand All; Edit Value changing a
text; Remove Value; Collapse All and a double click opening the label editor;
the label editor cascaded over the manager.
The window's size saved in a preference set, loaded back and reset to its
default while the window is open. In the whole set (ORVEX_WINDOW_DRIVES=whole)
also the panel: Manage... with an unapplied label (Yes applies it first),
Enter applying, Reset, "<" and ">", the value label chosen from its list and
cleared, the note count, a refused type and a recast that loses precision
(Yes adds force), a refused format; Create...: a daily date with a sample, a
left-justified string of 20, and a number with European decimals after
`set dp comma` (opened again on it, the dialog keeps it); a left-justified
clock with leap seconds and a business date on the calendar found in the
working folder, each opened again on what it built and moved one sample;
an exponential from a general format with commas checked; a column dragged
in front, kept when the window opens again, and Restore Column Defaults;
varmanage bringing the open window forward with its filter; closing with an
unapplied edit: Cancel keeps the window, No closes it. Each effect is read
from the log of what ran (the commands echoed, `label list` and `describe`),
the fields' texts (copied) and the windows' titles and sizes.
Usage: drive_varmanager_labels.py ORVEX WORKDIR (DISPLAY set)."""
import os
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from drive_session import (Session, activate, active, active_title, check, choose, click, failures, focused,  # noqa: E402
                           geometry, key, same, typed, wait_for, xdo)

orvex, work = sys.argv[1], sys.argv[2]
# A business calendar in the working folder, for the format builder's Calendar list.
with open(os.path.join(work, "workweek.qvbcal"), "w") as f:
    f.write('purpose "Weekdays of 2010"\nrange 01jan2010 31dec2010\ncenterdate 04jan2010\nomit dayofweek (sa su)\n')
s = Session(orvex, work)
actions = 0


def clipboard():
    return subprocess.run(["xclip", "-selection", "clipboard", "-o"], capture_output=True, text=True).stdout


def act(win, x, y, button=1):
    """One action of the user's: a click at (x, y) of the window's inside."""
    global actions
    actions += 1
    click(win, x, y, button)


def dialog(title):
    """The dialog titled so, once it has the keyboard."""
    w = s.wait_title(title)
    if w:
        focused(w, "%r does not have the keyboard (%r has)" % (title, active_title()))
    return w


def answered(title, answer, then=None):
    """A message box: a picture of it, then the key of its answer; THEN, when
    given, is the line that must show in the log afterwards."""
    global actions
    actions += 1
    if dialog(title):
        s.shot(title.strip("^$").replace(" ", "-").lower())
        key(answer)
        s.gone(title)
    if then:
        s.wait_log(then)


def field_text(win, at):
    """The text of a field as a user copies it: a click, Ctrl+A, Ctrl+C."""
    click(win, *at)
    key("ctrl+a", "ctrl+c")
    return clipboard()


def field_is(win, at, want, what):
    check(wait_for(lambda: field_text(win, at) == want, "%s: the field holds %r, not %r" % (what, clipboard(), want),
                   10), what)


def replace_in(win, at, text):
    """A field's text replaced by typing."""
    click(win, *at)
    key("ctrl+a")
    typed(text)


try:
    vm = None
    if s.main:
        for line in ["set obs 3", "generate price = _n", "generate weight = 2 * _n", "generate double ratio = _n / 3",
                     'generate str8 make = "a"', "label define yn 1 yes 2 no", "notes price: checked", "varmanage"]:
            s.command(line)
        vm = s.wait_title("^Variables Manager$")
    if vm:
        focused(vm, "the Variables Manager did not take the keyboard")
        # Places inside the windows at their default sizes.
        rows = {"price": (60, 95), "weight": (60, 113), "ratio": (60, 131), "make": (60, 149)}
        name_f, label_f, type_f, format_f, vlabel_f, notes_f = (773, 106), (772, 154), (720, 202), (729, 250), \
            (720, 298), (729, 346)
        vlabel_arrow, create_b, vlabel_b = (793, 298), (851, 250), (851, 298)
        prev_b, next_b, reset_b, apply_b = (666, 374), (700, 374), (765, 374), (851, 374)
        header_type = (305, 75)
        # The manager: rows of its tree, its buttons.
        tree_row = [(60, 36 + 14 * i) for i in range(8)]
        create_l, edit_l, add_v, edit_v, remove_v, close_m = (461, 21), (461, 49), (461, 105), (461, 133), \
            (461, 162), (461, 317)
        # The label editor and the value editor.
        ed_value, ed_add, ed_delete, ed_ok, ed_row2 = (426, 69), (508, 321), (136, 349), (422, 397), (132, 98)
        val_ok = (242, 217)

        click(vm, *rows["price"])
        act(vm, *vlabel_b)
        lm = dialog("^Manage Value Labels$")
        if lm:
            # Create Label: the placeholder, a name with a blank and a value of
            # letters are refused; a value typed twice replaces the first pair.
            act(lm, *create_l)
            cl = dialog("^Create Label$")
            if cl:
                at, over = geometry(cl)[:2], geometry(lm)[:2]
                check(at == (over[0] + 30, over[1] + 30), "the label editor at %r is not cascaded over the manager at %r" %
                      (at, over))
                act(cl, *ed_ok)
                answered("^Missing name$", "Return")
                focused(cl)
                typed("bad name")
                act(cl, *ed_ok)
                answered("^Invalid name$", "Return")
                focused(cl)
                typed("grade")
                act(cl, *ed_value)
                typed("abc")
                act(cl, *ed_add)
                answered("^Invalid value$", "Return")
                focused(cl)
                for value, text in [("1", "low"), ("2", 'He said "no"'), ("1", "one")]:
                    typed(value)
                    key("Tab")
                    typed(text)
                    act(cl, *ed_add)
                answered("^Value Already Exists$", "alt+y")
                focused(cl)
                s.shot("create-label")
                act(cl, *ed_ok)
                s.wait_log(". label define grade 2 `\"He said \"no\"\"' 1 \"one\"")
                s.gone("^Create Label$")
            # Edit Label on grade (sorted first): the second pair deleted; the whole label replaced.
            focused(lm)
            act(lm, *tree_row[0])
            act(lm, *edit_l)
            el = dialog("^Edit Label$")
            if el:
                act(el, *ed_row2)
                act(el, *ed_delete)
                s.shot("edit-label")
                act(el, *ed_ok)
                s.wait_log('. label define grade 1 "one", replace')
                s.gone("^Edit Label$")
            # Add Value on yn: a word is refused, a value yn has is not added when the answer is No; .a is added.
            focused(lm)
            act(lm, *tree_row[1])
            act(lm, *add_v)
            av = dialog("^Add Value$")
            if av:
                typed("x")
                key("Return")
                answered("^Invalid value$", "Return")
                focused(av)
                key("ctrl+a")
                typed(".a")
                key("Tab")
                typed("missing")
                act(av, *val_ok)
                s.wait_log('. label define yn .a "missing", add')
                s.gone("^Add Value$")
            focused(lm)
            act(lm, *add_v)
            av = dialog("^Add Value$")
            if av:
                typed("1")
                key("Return")
                answered("^Value already exists$", "alt+n")
                focused(av)
                key("Escape")
                s.gone("^Add Value$")
            check('label define yn 1 "' not in s.log_text(), "No to the existing value still queued: %r" %
                  s.log_text()[-300:])
            # Expand All: grade, 1 -- one, yn, 1 -- yes, 2 -- no, .a -- missing.
            focused(lm)
            actions += 1
            choose(lambda: click(lm, tree_row[0][0], tree_row[0][1], 3), 1, "Return")
            s.shot("expanded")
            act(lm, *tree_row[4])
            act(lm, *edit_v)
            ev = dialog("^Edit Value$")
            if ev:
                key("ctrl+a")
                typed("nein")
                act(ev, *val_ok)
                s.wait_log('. label define yn 2 "nein", modify')
                s.gone("^Edit Value$")
            focused(lm)
            act(lm, *tree_row[5])
            act(lm, *remove_v)
            answered("^Remove Value$", "alt+y", '. label define yn .a "", modify')
            # Collapse All, then a double click on grade opens its label editor.
            focused(lm)
            actions += 1
            choose(lambda: click(lm, tree_row[0][0], tree_row[0][1], 3), 2, "Return")
            actions += 1
            xdo("mousemove", "--window", lm, str(tree_row[0][0]), str(tree_row[0][1]))
            xdo("click", "--repeat", "2", "--delay", "80", "1")
            if dialog("^Edit Label$"):
                key("Escape")
                s.gone("^Edit Label$")
            focused(lm)
            act(lm, *close_m)
            s.gone("^Manage Value Labels$")
        s.command("label list")
        s.wait_log("grade:\n           1 one\n")
        s.wait_log("yn:\n           1 yes\n           2 nein\n")

        # The rest of the panel, Create... and closing belong to the whole set
        # (ORVEX_WINDOW_DRIVES=whole), to keep the quick set short.
        if os.environ.get("ORVEX_WINDOW_DRIVES") == "whole":
            # The panel's Manage... with an unapplied label: Yes applies it, then the manager opens.
            activate(vm)
            replace_in(vm, label_f, "Unit price")
            act(vm, *vlabel_b)
            answered("^Warning \\(Manage Value Labels\\)$", "alt+y", '. label variable price "Unit price"')
            if dialog("^Manage Value Labels$"):
                key("Escape")
                s.gone("^Manage Value Labels$")
            # Enter in the panel applies; Reset throws an edit away.
            activate(vm)
            replace_in(vm, label_f, "Price")
            actions += 1
            key("Return")
            s.wait_log('. label variable price "Price"')
            replace_in(vm, label_f, "zzz")
            act(vm, *reset_b)
            field_is(vm, label_f, "Price", "Reset did not bring the label back")
            # ">" and "<" step through the variables.
            act(vm, *next_b)
            field_is(vm, name_f, "weight", "> did not step to weight")
            act(vm, *prev_b)
            field_is(vm, name_f, "price", "< did not step back to price")
            # The note count; the value label chosen from the list (grade, yn), applied, then cleared.
            field_is(vm, notes_f, "1 note", "the Notes field does not count the note of price")
            actions += 1
            choose(lambda: click(vm, *vlabel_arrow), "Down", "Down", "Return")
            act(vm, *apply_b)
            s.wait_log(". label values price yn")
            replace_in(vm, vlabel_f, "")
            key("BackSpace")
            act(vm, *apply_b)
            s.wait_log(". label values price .")
            # Type: a word is refused; float for the double ratio loses precision, Yes forces it.
            click(vm, *rows["ratio"])
            replace_in(vm, type_f, "text")
            act(vm, *apply_b)
            answered("^Type Error$", "Return")
            replace_in(vm, type_f, "float")
            act(vm, *apply_b)
            answered("^Orvex$", "alt+y", ". recast float ratio, force")
            # Format: a string format for a number is refused.
            replace_in(vm, format_f, "%10s")
            act(vm, *apply_b)
            answered("^Format Error$", "Return")
            check(". format %10s" not in s.log_text(), "the refused format still ran")
            act(vm, *reset_b)
            click(vm, *rows["price"])

            # Create...: Daily with the sample "April 7, 2009".
            act(vm, *create_b)
            fd = dialog("^Create Format$")
            if fd:
                key("Down", "Down", "Tab", "Down", "Down", "Down", "Down")
                s.shot("format-daily")
                key("Return")
                s.gone("^Create Format$")
                act(vm, *apply_b)
                s.wait_log(". format %tdMonth_dd,_CCYY price")
            # A string: Left-justified, 20 characters.
            click(vm, *rows["make"])
            act(vm, *create_b)
            fd = dialog("^Create Format$")
            if fd:
                key("Up", "Tab", "ctrl+a")
                typed("20")
                s.shot("format-string")
                key("Return")
                s.gone("^Create Format$")
                act(vm, *apply_b)
                s.wait_log(". format %-20s make")
            # European decimals under set dp comma: %9,2g; opened again on it, the dialog keeps it.
            s.command("set dp comma")
            activate(vm)
            click(vm, *rows["weight"])
            european, decimals, commas, exponential = (197, 353), (295, 326), (197, 380), (330, 179)
            act(vm, *create_b)
            fd = dialog("^Create Format$")
            if fd:
                act(fd, *european)
                replace_in(fd, decimals, "2")
                s.shot("format-european")
                key("Return")
                s.gone("^Create Format$")
                act(vm, *apply_b)
                s.wait_log(". format %9,2g weight")
            activate(vm)
            act(vm, *create_b)
            if dialog("^Create Format$"):
                key("Return")
                s.gone("^Create Format$")
            field_is(vm, format_f, "%9,2g", "the format dialog opened on %9,2g did not give it back")
            s.command("describe weight make")
            s.wait_log("%9,2g")
            check("%-20s" in s.log_text(), "describe does not show make's new format")

            def create_format(shot, steps, applied):
                """Create... for the chosen variable: STEPS done in the dialog, a
                picture, OK, then Apply; APPLIED is the command that must run."""
                global actions
                act(vm, *create_b)
                fd = dialog("^Create Format$")
                if fd:
                    actions += 1
                    steps(fd)
                    s.shot(shot)
                    key("Return")
                    s.gone("^Create Format$")
                    act(vm, *apply_b)
                    s.wait_log(applied)

            # Clock: the sample "Apr 7, 2009 13:46", Left-justified, leap seconds.
            activate(vm)
            click(vm, *rows["price"])
            create_format("format-clock", lambda fd: key("Up", "Tab", "Down", "Down", "Down", "Tab", "Up", "Tab", "space"),
                          ". format %-tCMon_dd,_CCYY_HH:MM price")
            # Opened again on it, the dialog starts on that sample, so the next
            # one down keeps the justification and the leap seconds.
            create_format("format-clock-again", lambda fd: key("Tab", "Down"),
                          ". format %-tCMonth_dd,_CCYY_HH:MM:SS price")
            # Business date: the sample "2009-04-30", the calendar found in the working folder.
            click(vm, *rows["weight"])

            def business(fd):
                key("End", "Tab", "End", "Tab")
                choose("alt+Down", "Return")

            create_format("format-business", business, ". format %tbworkweek:CCYY-NN-DD weight")
            # Opened again on it, the dialog takes the calendar from the format
            # and starts on that sample: the one above it keeps the calendar.
            create_format("format-business-again", lambda fd: key("Tab", "Up"),
                          ". format %tbworkweek:DD/NN/CCYY weight")
            # Exponential from the General numeric of 9,2 with commas checked:
            # the commas box goes with the choice and adds nothing.
            s.command("format weight %9,2g")
            activate(vm)
            click(vm, *rows["weight"])
            create_format("format-exponential", lambda fd: (act(fd, *commas), act(fd, *exponential)),
                          ". format %9,2e weight")
            s.command("describe price weight")
            s.wait_log("%9,2e")

            # A column dragged in front of the others (Type before Variable): the copied rows follow.
            activate(vm)
            actions += 1
            xdo("mousemove", "--window", vm, str(header_type[0]), str(header_type[1]))
            xdo("mousedown", "1")
            for x in range(header_type[0] - 15, 20, -30):
                time.sleep(0.05)  # the pointer moves as a hand moves it, not in one jump
                xdo("mousemove", "--window", vm, str(x), str(header_type[1]))
            xdo("mouseup", "1")
            click(vm, *rows["price"])
            key("ctrl+shift+c")
            check(wait_for(lambda: clipboard().startswith("float\tprice"), "the dragged column: %r" % clipboard()),
                  "the Type column dragged in front did not come first")
            # varmanage while the window is open brings it forward with its filter as typed.
            filter_box = (102, 33)
            click(vm, *filter_box)
            typed("ra")
            actions += 1
            s.command("varmanage")
            check(wait_for(lambda: same(active(), vm), "the active window is %r" % active_title()),
                  "varmanage did not bring the open Variables Manager forward")
            field_is(vm, filter_box, "ra", "varmanage did not keep the filter box's text")
            key("BackSpace")

            def chosen(row):
                click(vm, *rows[row])
                key("ctrl+c")
                return clipboard().strip() == row

            wait_for(lambda: chosen("weight"), "the emptied filter box did not show weight again: %r" % clipboard())
            # Closing with an unapplied label: Cancel keeps the window, No closes it.
            activate(vm)
            replace_in(vm, label_f, "Weight")
            actions += 1
            choose("alt+f", "Up", "Return")
            answered("^Warning \\(Closing Variable Manager\\)$", "Escape")
            check(bool(s.wait_title("^Variables Manager$")), "Cancel closed the Variables Manager")
            activate(vm)
            actions += 1
            choose("alt+f", "Up", "Return")
            answered("^Warning \\(Closing Variable Manager\\)$", "alt+n")
            s.gone("^Variables Manager$")
            check('"Weight"' not in s.log_text(), "No to the closing question still applied the label")

        # The window's size in a preference set: saved, changed, loaded back, reset.
        s.command("varmanage")
        vm = s.wait_title("^Variables Manager$")
        if vm:
            default = geometry(vm)[2:]

            def size_is(want, what):
                check(wait_for(lambda: geometry(vm)[2:] == want, "%s: %r, not %r" % (what, geometry(vm), want)),
                      what)

            actions += 1
            xdo("windowsize", vm, "700", "450")
            size_is((700, 450), "the window did not take its new size")
            s.command("window manage prefs save vmset")
            xdo("windowsize", vm, "800", "500")
            size_is((800, 500), "the window did not take its second size")
            actions += 1
            s.command("window manage prefs load vmset")
            size_is((700, 450), "loading the preference set did not give the window its saved size")
            actions += 1
            s.command("window manage prefs default")
            size_is(default, "resetting the preferences did not give the open window its default size")
            s.shot("prefs-default")
            if os.environ.get("ORVEX_WINDOW_DRIVES") == "whole":
                # The column order as it was at the close (kept by the reset,
                # which leaves the columns as they are); Restore Column
                # Defaults puts Variable first again.
                activate(vm)
                click(vm, *rows["price"])
                key("ctrl+shift+c")
                check(wait_for(lambda: clipboard().startswith("float\tprice"), "reopened: %r" % clipboard()),
                      "the column order was not kept when the window was opened again")
                actions += 1
                choose(lambda: click(vm, header_type[0], header_type[1], 3), 1, "Return")
                click(vm, *rows["price"])
                key("ctrl+shift+c")
                check(wait_for(lambda: clipboard().startswith("price\t"), "restored: %r" % clipboard()),
                      "Restore Column Defaults did not put Variable first")
    print("actions driven:", actions)
finally:
    s.close()
sys.exit(1 if failures else 0)
