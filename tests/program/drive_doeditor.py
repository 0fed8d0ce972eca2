"""The Do-file Editor driven as a user drives it, on a desktop with a window
manager: opened by a typed command with the keyboard in its text, lines
typed (the title marked changed), Tools > Execute (do) and Ctrl+D running
them, a selection run alone, File > Save As naming a new file, File > New,
a file holding UTF-8 text and a byte that is no UTF-8 opened by doedit, an
accented letter typed and saved (UTF-8 beside the file's own bytes), doedit
of that file again (its window comes to the front, no new one), the Find,
Go To Line and Preferences dialogs, a second window placed off the first,
and File > Exit of a changed document with its question (Cancel keeps the
window, No closes it). Each effect is read from the log of what ran, the
files written and the windows' titles.
Usage: drive_doeditor.py ORVEX WORKDIR (DISPLAY set)."""
import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from drive_session import (Session, above, activate, active_title, check, failures, focused,  # noqa: E402
                           frame_top, geometry, origin, click, key, titles, typed, wait_for, window, xdo)
from doedit_drive import Actions, clipboard, key_of_its_own  # noqa: E402

orvex, work = sys.argv[1], sys.argv[2]
# A do-file of UTF-8 text with an older line whose "\xe9" is a byte of an
# 8-bit code page.
ACCENTS = os.path.join(work, "accents.do")
with open(ACCENTS, "wb") as f:
    f.write(b'display "caf\xc3\xa9"\n* caf\xe9 old\n')
s = Session(orvex, work)
act = Actions()


def opens(title, close="Escape"):
    w = s.wait_title(title)
    if w:
        focused(w, "%r does not have the keyboard (the active window is %r)" % (title, active_title()))
        key(close)
        s.gone(title)
    return w


try:
    ed = None
    if s.main:
        s.command("doedit")
        act.count += 1
        ed = s.wait_title("^Do-file Editor - Untitled[0-9]*\\.do$")
    if ed:
        focused(ed, "the new Do-file Editor did not take the keyboard")
        check(frame_top(ed) >= 0, "the editor's title bar lies above the screen (its top at %d)" % frame_top(ed))
        first = active_title()
        typed("display 6*7")
        key("Return")
        typed("display 11*11")
        key("Return")
        check(s.wait_title("^Do-file Editor - Untitled[0-9]*\\.do\\*$"), "the changed text is not marked: %r" % titles())
        s.shot("typed")
        # Tools > Execute (do): the whole text runs.
        act("alt+t", "Return")
        s.wait_log("121")
        focused(ed, "the editor did not keep the keyboard after Execute")
        # A selection runs alone: the first line selected with Ctrl+L, then Ctrl+D.
        key("ctrl+Home")
        act("ctrl+l")
        before = s.log_text().count("42\n")
        act("ctrl+d")
        wait_for(lambda: s.log_text().count("42\n") > before, "Ctrl+D on the selected line did not run it")
        # File > Save As: the dialog, a name without extension gets ".do".
        activate(ed)
        act("alt+f", "a")
        dlg = s.wait_title("^Save Orvex Do-File$")
        if dlg:
            focused(dlg)
            key("ctrl+a")
            typed(os.path.join(work, "mine"))
            key("Return")
            s.gone("^Save Orvex Do-File$")
            wait_for(lambda: os.path.exists(os.path.join(work, "mine.do")), "Save As did not write mine.do")
            check(s.wait_title("^Do-file Editor - mine\\.do$"), "the saved document's title: %r" % titles())
            with open(os.path.join(work, "mine.do")) as f:
                text = f.read()
            check(text.replace("\r\n", "\n") == "display 6*7\ndisplay 11*11\n", "mine.do holds %r" % text)
        # A file of UTF-8 text: an "e" with an acute accent typed before the
        # closing quote of its first line goes in as UTF-8, and the older
        # line's byte is saved back as it was.
        s.command("doedit accents.do")
        act.count += 1
        acc = s.wait_title("^Do-file Editor - accents\\.do$")
        check(key_of_its_own("eacute"), "the keyboard got no key for the accented letter")
        if acc:
            focused(acc, "the accents.do editor did not take the keyboard")
            s.shot("accents")
            act("ctrl+Home")
            act("End")
            act("Left")
            typed("\u00e9")
            check(s.wait_title("^Do-file Editor - accents\\.do\\*$"), "the typed letter did not change the text")
            act("ctrl+s")
            want = b'display "caf\xc3\xa9\xc3\xa9"\n* caf\xe9 old\n'
            wait_for(lambda: open(ACCENTS, "rb").read() == want,
                     lambda: "accents.do holds %r, not %r" % (open(ACCENTS, "rb").read(), want))
            s.wait_title("^Do-file Editor - accents\\.do$")
            # doedit of the open file brings its window to the front with
            # the keyboard; no new window opens.
            editors = len([t for t in titles() if t.startswith("Do-file Editor - ")])
            s.command("doedit accents.do")
            act.count += 1
            check(wait_for(lambda: active_title() == "Do-file Editor - accents.do",
                           lambda: "doedit of the open file left %r in front" % active_title()),
                  "doedit of an open file did not bring its window forward")
            check(len([t for t in titles() if t.startswith("Do-file Editor - ")]) == editors,
                  "doedit of an open file opened another window: %r" % titles())
            act("alt+f", "x")
            s.gone("^Do-file Editor - accents\\.do$")
            activate(ed)
        # The dialogs of the Edit, View and Tools menus.
        focused(ed)
        act("ctrl+f")
        opens("^Find$")
        # Go To Line: a window of its own, which opens again where it was
        # moved to; a line number typed and Enter put the caret on that line
        # (read back by Select Line and Copy).
        focused(ed)
        act("ctrl+g")
        gl = s.wait_title("^Go To Line$")
        if gl:
            focused(gl)
            start = geometry(gl)[:2]
            xdo("windowmove", gl, str(start[0] + 60), str(start[1] + 40))
            place = wait_for(lambda: geometry(gl)[:2] != start and geometry(gl)[:2],
                             "Go To Line did not move: %r" % (geometry(gl),))
            key("Escape")
            s.gone("^Go To Line$")
            focused(ed)
            act("ctrl+g")
            gl = s.wait_title("^Go To Line$")
        if gl:
            focused(gl)
            check(geometry(gl)[:2] == place, "Go To Line opened again at %r, not where it was left (%r)" %
                  (geometry(gl)[:2], place))
            typed("2")
            key("Return")
            s.gone("^Go To Line$")
            focused(ed)
            act("ctrl+l")
            act("ctrl+c")
            check(wait_for(lambda: clipboard() == "display 11*11", lambda: "Go To Line 2 selected %r" % clipboard()),
                  "Go To Line did not go to the line typed")
        focused(ed)
        act("alt+t", "Up", "Return")
        opens("^Do-file Editor Preferences$")
        # File > New: a new untitled document.
        focused(ed)
        act("alt+f", "n")
        check(wait_for(lambda: "Untitled" in active_title(), "File > New: %r" % active_title()),
              "File > New made no untitled document")
        typed("display 1")
        # A second window opens off the first.
        s.command("doedit")
        act.count += 1
        second = wait_for(lambda: [w for w in [window("^Do-file Editor - Untitled[0-9]*\\.do$")] if w and w != ed],
                          "the second editor did not open")
        if second:
            w2 = second[0]
            focused(w2)
            check(geometry(w2)[:2] != geometry(ed)[:2], "the second editor lies exactly over the first")
            act("alt+f", "x")
            wait_for(lambda: w2 not in (window("^Do-file Editor - Untitled[0-9]*\\.do$") or ""),
                     "File > Exit did not close the unchanged second editor")
        # File > Exit with a changed document: Cancel keeps the window, No closes it.
        activate(ed)
        act("alt+f", "x")
        q = s.wait_title("^Orvex$")
        if q:
            s.shot("save-question")
            check(above(ed, s.main), "the save question raised the main window over the editor")
            key("Escape")
            s.gone("^Orvex$")
            # the editor must stay: a fixed quiet time after the question closed
            time.sleep(0.5)
            check(window("^Do-file Editor - "), "Cancel closed the editor")
        activate(ed)
        place = geometry(ed)[:2]
        act("alt+f", "x")
        if s.wait_title("^Orvex$"):
            key("alt+n")
        s.gone("^Do-file Editor - ")
        # Opened again, the editor takes the place the closed one had.
        # (The main window does not give the keyboard back to its Command
        # window when the editors close: the Command window is clicked.)
        s.shot("after-exit")
        ox, oy = origin(s.main)
        click(s.main, 627 - ox, 794 - oy)
        s.command("doedit", wait=False)
        wait_for(lambda: s.log_text().split("\n").count(". doedit") == 3,
                 lambda: "the third doedit did not run: %r" % s.log_text()[-200:])
        again = s.wait_title("^Do-file Editor - Untitled[0-9]*\\.do$")
        if again:
            focused(again)
            check(geometry(again)[:2] == place, "reopened at %r, closed at %r" % (geometry(again)[:2], place))
    print("actions driven:", act.count)
finally:
    s.close()
sys.exit(1 if failures else 0)
