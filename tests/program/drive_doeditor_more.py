"""The Do-file Editor's printing, searching and clipboard commands driven as a
user drives them, on a desktop with a window manager: File > Print Setup
(landscape), File > Print of the whole text and of a selected line (to the
PDF file the Print dialog offers where no print system is installed), File >
Print Preview, Edit > Find with F3's Find Next, Edit > Undo and Redo, Edit >
Replace (one, then Replace All), Edit > Cut and Paste, the Preferences
sheet's Save before do/run with Ctrl+D, and typing while a do-file runs.
Each effect is read from the PDF printed (pdfinfo, pdftotext), the file the
editor saves, the log of what ran, the clipboard and the windows' titles.
Usage: drive_doeditor_more.py ORVEX WORKDIR (DISPLAY set)."""
import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from drive_session import (Session, check, click, failures, focused, key, same, titles, typed,  # noqa: E402
                           wait_for, xdo)
from doedit_drive import Actions, clipboard, text_of  # noqa: E402

orvex, work = sys.argv[1], sys.argv[2]
more_do = os.path.join(work, "more.do")
# The Print dialog's file where no print system is installed.
pdf = os.path.join(work, "orvex.pdf")
lines = ['display "alpha"', 'display "beta"', 'display "alpha beta"', 'display "alpha"']
with open(more_do, "w") as f:
    f.write("\n".join(lines) + "\n")
s = Session(orvex, work)
act = Actions()


def saved(want, what):
    """Ctrl+S, then more.do must hold the lines wanted."""
    key("ctrl+s")
    body = "\n".join(want) + "\n"
    check(wait_for(lambda: text_of(more_do) == body, "%s: more.do holds %r, not %r" % (what, text_of(more_do), body),
                   10), what)


def pdf_info(path):
    """pdfinfo's fields of the file, empty while it is not a whole PDF."""
    r = subprocess.run(["pdfinfo", path], capture_output=True, text=True)
    return dict(l.split(":", 1) for l in r.stdout.splitlines() if ":" in l) if r.returncode == 0 else {}


def pdf_text(path):
    return subprocess.run(["pdftotext", "-layout", path, "-"], capture_output=True, text=True).stdout


def print_windows():
    return xdo("search", "--onlyvisible", "--name", "^Print$").split()


def printed(what, replacing):
    """The Print dialog answered with its Print button (Alt+P), and Yes to
    its question when the PDF is there already: the PDF's text once a new
    one is written in place of the last."""
    before = os.stat(pdf).st_mtime_ns if os.path.exists(pdf) else None
    dlg = s.wait_title("^Print$")
    if not dlg:
        return ""
    focused(dlg)
    s.shot("print-" + what)
    key("alt+p")
    if replacing:
        # The dialog asks, in a box of the same title, before it replaces the file.
        q = wait_for(lambda: [w for w in print_windows() if not same(w, dlg)], "no question before %s was replaced" %
                     pdf, 15)
        if q:
            focused(q[0])
            s.shot("print-replace-question")
            key("alt+y")
    s.gone("^Print$")
    done = wait_for(lambda: os.path.exists(pdf) and os.stat(pdf).st_mtime_ns != before and pdf_info(pdf),
                    "%s: no PDF was written to %s" % (what, pdf), 15)
    return pdf_text(pdf) if done else ""


def dialog(title, opener, *steps):
    """Opens a box of the editor and waits until it has the keyboard."""
    act(opener, *steps)
    dlg = s.wait_title(title)
    if dlg:
        focused(dlg)
    return dlg


try:
    ed = None
    if s.main:
        s.command('doedit "%s"' % more_do)
        act.count += 1
        ed = s.wait_title("^Do-file Editor - more\\.do$")
    if ed:
        focused(ed, "the Do-file Editor did not take the keyboard")
        # File > Print Setup: Landscape, then OK.
        if dialog("^Page Setup$", "alt+f", "u"):
            s.shot("page-setup")
            key("alt+l")
            key("Return")
            s.gone("^Page Setup$")
        focused(ed)
        # File > Print of the whole text, on a landscape page.
        act("alt+f", "p")
        text = printed("all", False)
        info = pdf_info(pdf)
        size = [float(x) for x in info.get("Page size", "0 x 0").split("pts")[0].split("x")]
        check(size[0] > size[1], "Print Setup's Landscape did not reach the page: %r" % info.get("Page size"))
        check(all(l in text for l in lines), "the printed PDF lacks the text: %r" % text)
        # Ctrl+P with the second line selected starts on Selection: that line alone is printed.
        focused(ed)
        key("ctrl+Home", "Down")
        key("ctrl+l")
        act("ctrl+p")
        text = printed("selection", True)
        check('display "beta"' in text and "alpha" not in text, "the selection printed as %r" % text)
        # File > Print Preview shows the pages in a window of its own; Escape closes it.
        focused(ed)
        if dialog("^Print Preview: more\\.do$", "alt+f", "v"):
            s.shot("print-preview")
            key("Escape")
            s.gone("^Print Preview")
        focused(ed, "the editor did not get the keyboard back from Print Preview")
        # Edit > Find of "beta" from the top selects the second line's; F3
        # (Find Next) the third line's, which Delete takes away.
        key("ctrl+Home")
        if dialog("^Find$", "alt+e", "f"):
            typed("beta")
            key("Return")
            key("Escape")
            s.gone("^Find$")
        focused(ed)
        act("F3")
        key("Delete")
        found = lines[:2] + ['display "alpha "', lines[3]]
        saved(found, "Find, then F3 (Find Next)")
        # Edit > Undo puts the word back; Edit > Redo takes it away again.
        act("alt+e", "u")
        saved(lines, "Edit > Undo")
        act("alt+e", "r")
        saved(found, "Edit > Redo")
        # The keys: Ctrl+Z, then Ctrl+Y.
        act("ctrl+z")
        saved(lines, "Ctrl+Z")
        act("ctrl+y")
        saved(found, "Ctrl+Y (Redo)")
        # Edit > Replace of "alpha" with "omega": Replace finds the first one,
        # Replace again changes it and finds the next; Replace All the rest.
        key("ctrl+Home")
        if dialog("^Replace$", "alt+e", "e"):
            typed("alpha")
            key("alt+p")
            typed("omega")
            act("alt+r")
            act("alt+r")
            s.shot("replace-one")
            key("Escape")
            s.gone("^Replace$")
        focused(ed)
        one = ['display "omega"'] + found[1:]
        saved(one, "Replace, twice")
        if dialog("^Replace$", "alt+e", "e"):
            act("alt+a")
            s.shot("replace-all")
            key("Escape")
            s.gone("^Replace$")
        focused(ed)
        every = [l.replace("alpha", "omega") for l in found]
        saved(every, "Replace All")
        # Edit > Cut of the first line (selected with Ctrl+L, its line end
        # with it: Shift+Down from the line's start), Edit > Paste at the end.
        key("ctrl+Home", "shift+Down")
        act("alt+e", "t")
        check(wait_for(lambda: clipboard() == every[0] + "\n", "the clipboard holds %r" % clipboard(), 10),
              "Edit > Cut did not put the line on the clipboard")
        saved(every[1:], "Edit > Cut")
        key("ctrl+End")
        act("alt+e", "p")
        saved(every[1:] + every[:1], "Edit > Paste")
        # Tools > Preferences, Editor page: Save before do/run on, OK; Ctrl+D
        # of the changed text then saves the file and runs it, not a copy.
        typed("display 5")
        prefs = dialog("^Do-file Editor Preferences$", "alt+t", "Up", "Return")
        if prefs:
            click(prefs, 94, 186)
            s.shot("save-before-run")
            key("Return")
            s.gone("^Do-file Editor Preferences$")
        focused(ed)
        act("ctrl+d")
        s.wait_log('. do "%s"' % more_do)
        ran = every[1:] + every[:1] + ["display 5"]
        check(wait_for(lambda: text_of(more_do) == "\n".join(ran) + "\n", "more.do holds %r" % text_of(more_do), 10),
              "Save before do/run did not save the file before Ctrl+D ran it")
        s.wait_log("\n5\n")
        check(s.wait_title("^Do-file Editor - more\\.do$"), "the run left the document marked changed: %r" % titles())
        # Typing while a do-file runs: the run waits until the drive makes
        # the file go, so that the keys are typed while it is going.
        wait_do, go = os.path.join(work, "wait.do"), os.path.join(work, "go")
        body = ["capture confirm file go", "while _rc {", "    sleep 100", "    capture confirm file go", "}",
                'display "run over"']
        with open(wait_do, "w") as f:
            f.write("\n".join(body) + "\n")
        s.command('doedit "%s"' % wait_do)
        waiting = s.wait_title("^Do-file Editor - wait\\.do$")
        if waiting:
            focused(waiting)
            act("ctrl+d")
            s.wait_log('. do "%s"' % wait_do)
            key("ctrl+End")
            typed("* typed while it ran")
            check(s.wait_title("^Do-file Editor - wait\\.do\\*$", 10) and "run over" not in s.log_text(),
                  "the keys typed during the run did not reach the editor: %r" % titles())
            open(go, "w").close()
            s.wait_log("\nrun over\n")
            key("ctrl+s")
            check(wait_for(lambda: text_of(wait_do) == "\n".join(body + ["* typed while it ran"]) + "\n",
                           "wait.do holds %r" % text_of(wait_do), 10), "the lines typed during the run were not saved")
    print("actions driven:", act.count)
finally:
    s.close()
sys.exit(1 if failures else 0)
