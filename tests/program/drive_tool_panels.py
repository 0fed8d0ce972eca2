"""The Variables Manager's dialogs and panel and the Do-file Editor's
colouring and Preferences sheet driven as a user drives them, on a desktop
with a window manager: a note added with Add and Submit and deleted with
Delete after its question; a value label dropped from Manage Value Labels
after its question; a reserved word typed as a new name refused with the
Name Error box, then a good name applied; Create... building a fixed
format with two decimals, applied; the window's new size kept after
File > Close and a new varmanage; the editor's text coloured by
kind (a star comment green, a string red, read from a picture of the
screen), the comment bolder after Bold is set for Comments on the
Syntax Color page, and plain again after Syntax highlighting is turned off in
Preferences. Each effect is read from the log of what ran, the windows'
titles and the picture.
Usage: drive_tool_panels.py ORVEX WORKDIR (DISPLAY set)."""
import os
import re
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from drive_session import (Session, active_title, check, choose, click, failures, focused,  # noqa: E402
                           geometry, key, origin, typed, wait_for)

orvex, work = sys.argv[1], sys.argv[2]
s = Session(orvex, work)
actions = 0


def act(win, x, y):
    global actions
    actions += 1
    click(win, x, y)


def answered_yes(title, command):
    """A question box: a picture of it, then Yes, which runs the command."""
    if s.wait_title(title):
        s.shot(title.strip("^$").replace(" ", "-").lower())
        key("alt+y")
        s.wait_log(command)


def closed(win, title):
    """The dialog has the keyboard again; Escape closes it."""
    focused(win)
    key("Escape")
    s.gone(title)


def tinted(win, box):
    """The counts of green and of red pixels in a box of the window's inside, from a picture of the screen."""
    x0, y0 = origin(win)
    crop = "%dx%d+%d+%d" % (box[2], box[3], x0 + box[0], y0 + box[1])
    out = subprocess.run(["import", "-window", "root", "-crop", crop, "txt:-"], capture_output=True, text=True).stdout
    green = red = 0
    for r, g, b in re.findall(r"\(\s*([0-9]+),\s*([0-9]+),\s*([0-9]+)", out):
        r, g, b = int(r), int(g), int(b)
        green += g > r + 50 and g > b + 50
        red += r > g + 60 and r > b + 60
    return green, red


try:
    vm = None
    if s.main:
        for line in ["set obs 3", "generate price = _n", "generate weight = 2 * _n", "label define yn 1 yes",
                     "varmanage"]:
            s.command(line)
        vm = s.wait_title("^Variables Manager$")
    if vm:
        # Places inside the window (its layout at its default size).
        first_row, name_field, apply_btn, notes_btn, vlabel_btn = (60, 95), (773, 106), (851, 374), (851, 346), \
            (851, 298)
        click(vm, *first_row)
        # Notes: Add, a text typed, Submit queues the note; Delete asks, Yes drops it.
        act(vm, *notes_btn)
        nd = s.wait_title("^Notes for price$")
        if nd:
            focused(nd, "the notes dialog does not have the keyboard (%r has)" % active_title())
            actions += 1
            key("Tab")
            key("space")
            typed("first note")
            act(nd, 321, 395)
            s.wait_log(". notes price: first note")
            s.shot("note-added")
            act(nd, 135, 219)
            answered_yes("^Remove notes$", ". notes drop price in 1")
            closed(nd, "^Notes for price$")
        # Manage Value Labels: the label yn chosen, Drop Label asks, Yes drops it.
        act(vm, *vlabel_btn)
        lm = s.wait_title("^Manage Value Labels$")
        if lm:
            focused(lm)
            act(lm, 40, 37)
            act(lm, 460, 78)
            answered_yes("^Drop Label$", ". label drop yn")
            closed(lm, "^Manage Value Labels$")
        # The panel's Name: a reserved word is refused with its message, a good name is applied.
        click(vm, *name_field)
        key("ctrl+a")
        typed("in")
        act(vm, *apply_btn)
        box = s.wait_title("^Name Error$")
        if box:
            s.shot("name-error")
            key("Return")
            s.gone("^Name Error$")
        check(". rename" not in s.log_text(), "the refused name still ran: %r" % s.log_text()[-300:])
        click(vm, *name_field)
        key("ctrl+a")
        typed("cost")
        act(vm, *apply_btn)
        s.wait_log(". rename price cost")
        # Create...: Fixed numeric with two decimals, OK, then Apply sets the format.
        act(vm, 851, 250)
        fd = s.wait_title("^Create Format$")
        if fd:
            focused(fd)
            act(fd, 291, 134)
            act(fd, 294, 301)
            key("ctrl+a")
            typed("2")
            s.shot("format")
            key("Return")
            s.gone("^Create Format$")
            act(vm, *apply_btn)
            s.wait_log(". format %9.2f cost")
        # A new size is remembered: File > Close, then the next varmanage opens it at that size.
        actions += 1
        subprocess.run(["xdotool", "windowsize", vm, "700", "450"])
        wait_for(lambda: geometry(vm)[2:] == (700, 450), "the window did not take its new size: %r" % (geometry(vm),))
        focused(vm)
        choose("alt+f", "Up", "Return")
        s.gone("^Variables Manager$")
        s.command("varmanage")
        vm = s.wait_title("^Variables Manager$")
        if vm:
            check(wait_for(lambda: geometry(vm)[2:] == (700, 450), "reopened at %r" % (geometry(vm),)),
                  "the Variables Manager did not open at the size it was closed at")
            s.shot("reopened")
            choose("alt+f", "Up", "Return")
            s.gone("^Variables Manager$")
    # The Do-file Editor colours what is typed by kind; Preferences turns that off.
    s.command("doedit")
    ed = s.wait_title("^Do-file Editor - Untitled[0-9]*\\.do$")
    if ed:
        for line in ["* a star comment", 'display "text string"']:
            typed(line)
            key("Return")
        text_box = (40, 75, 300, 30)
        green, red = tinted(ed, text_box)
        check(green > 20 and red > 20, "the comment and the string are not coloured (%d green, %d red pixels)" %
              (green, red))
        s.shot("coloured")
        # Syntax Color: Comments made bold, OK: the comment is drawn with more green pixels.
        choose("alt+t", "Up", "Return")
        prefs = s.wait_title("^Do-file Editor Preferences$")
        if prefs:
            act(prefs, 210, 25)
            act(prefs, 58, 144)
            actions += 1
            key("alt+b")
            s.shot("comments-bold")
            key("Return")
            s.gone("^Do-file Editor Preferences$")
            check(wait_for(lambda: tinted(ed, text_box)[0] > green * 1.08, "the comment is not bolder: %r, was %d" %
                           (tinted(ed, text_box), green)), "Bold for Comments did not reach the editor")
            s.shot("bold")
        actions += 1
        choose("alt+t", "Up", "Return")
        prefs = s.wait_title("^Do-file Editor Preferences$")
        if prefs:
            act(prefs, 94, 134)
            s.shot("highlighting-off")
            key("Return")
            s.gone("^Do-file Editor Preferences$")
            check(wait_for(lambda: tinted(ed, text_box) == (0, 0), "the text is still coloured: %r" %
                           (tinted(ed, text_box),)), "Syntax highlighting off left the text coloured")
            s.shot("plain")
    print("actions driven:", actions)
finally:
    s.close()
sys.exit(1 if failures else 0)
