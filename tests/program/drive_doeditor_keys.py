"""The Do-file Editor's editing, execution and file commands driven as a user
drives them, on a desktop with a window manager: Ctrl+S on an untitled text
(its Save As dialog), Shift Right and Left, Make Selection Uppercase and
Lowercase, Execute Quietly (run) and Execute (do) to Bottom, Match Brace,
Undo, Balance Braces, the bookmarks (Ctrl+F2, F2, Shift+F2), the Insert
key's overwrite mode, Delete Line, Edit > Select All and Copy, the View
menu's toggles, File > Open (a file already open activated, not opened
twice), Tools > Insert File, File > Save All, File > Close and the Recent
popup, Save As onto an existing file (the question, No, then Cancel),
Tools > Show File in Viewer, the toolbar's Execute button, and File > Exit
of the lines typed after its run, with Yes to the save question. Each effect
is read from the files the editor saves, the log of what ran, the clipboard
and the windows' titles.
Usage: drive_doeditor_keys.py ORVEX WORKDIR (DISPLAY set)."""
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from drive_session import (Session, activate, active_title, check, click, failures, focused,  # noqa: E402
                           key, menus_open, titles, typed, wait_for)
from doedit_drive import Actions, clipboard, text_of  # noqa: E402

orvex, work = sys.argv[1], sys.argv[2]
keys_do, other_do, ins_txt = (os.path.join(work, n) for n in ("keys.do", "other.do", "ins.txt"))
with open(other_do, "w") as f:
    f.write("display 777\n")
with open(ins_txt, "w") as f:
    f.write("display 888\n")
s = Session(orvex, work)
act = Actions()


def saved(path, want, what):
    """Ctrl+S, then the file must hold the lines wanted."""
    act("ctrl+s")
    ok = wait_for(lambda: text_of(path) == want, "%s: %s holds %r, not %r" % (what, os.path.basename(path),
                                                                          text_of(path), want), 10)
    check(ok, what)


def file_dialog(title, path):
    """The file dialog titled so takes the keyboard; the file's name is typed
    into its name box. (Every file is in the work folder, where the dialogs
    open: a whole path typed fast through folders whose neighbours the
    dialog's completion offers can leave the dialog up.)"""
    dlg = s.wait_title(title)
    if dlg:
        focused(dlg)
        key("ctrl+a")
        typed(os.path.relpath(path, work))
        key("Return")
        s.gone(title)
    return dlg


def editor(name):
    return s.wait_title("^Do-file Editor - %s$" % name.replace(".", "\\."))


try:
    ed = None
    if s.main:
        s.command("doedit")
        act.count += 1
        ed = s.wait_title("^Do-file Editor - Untitled[0-9]*\\.do$")
    if ed:
        focused(ed, "the new Do-file Editor did not take the keyboard")
        for line in ['display 2+2', 'display "word"', 'display (3+4)*5']:
            typed(line)
            key("Return")
        lines = ['display 2+2', 'display "word"', 'display (3+4)*5', '']
        # Ctrl+S on an untitled text asks for a name.
        act("ctrl+s")
        file_dialog("^Save Orvex Do-File$", keys_do)
        check(wait_for(lambda: text_of(keys_do) == "\n".join(lines), "Ctrl+S wrote %r" % text_of(keys_do)),
              "Ctrl+S of the untitled text did not save it")
        check(editor("keys.do"), "the saved text's title: %r" % titles())
        # Shift Right indents the caret's line; Shift Left takes it back.
        key("ctrl+Home")
        act("ctrl+i")
        act("ctrl+s")
        got = wait_for(lambda: (text_of(keys_do) or "").split("\n")[0] != lines[0] and text_of(keys_do), "", 10)
        first = (got or "").split("\n")[0]
        check(first.strip() == lines[0] and first[:1] in ("\t", " "), "Ctrl+I made the first line %r" % first)
        act("ctrl+shift+i")
        saved(keys_do, "\n".join(lines), "Ctrl+Shift+I did not take the indent back")
        # The second line selected and made upper case, then lower case again.
        key("Down")
        act("ctrl+l")
        act("ctrl+shift+u")
        saved(keys_do, "\n".join([lines[0], 'DISPLAY "WORD"'] + lines[2:]), "Ctrl+Shift+U")
        act("ctrl+u")
        saved(keys_do, "\n".join(lines), "Ctrl+U")
        s.shot("lowercase")
        # Execute Quietly (run) of the saved text runs the file itself.
        key("End")
        act("ctrl+r")
        s.wait_log('. run "%s"' % keys_do)
        # Execute (do) to Bottom from the second line runs the lines 2 and 3 only.
        before = len(s.log_text())
        act("ctrl+shift+d")
        check(wait_for(lambda: "\n35\n" in s.log_text()[before:], "Ctrl+Shift+D ran nothing: %r" %
                       s.log_text()[before:]), "Ctrl+Shift+D did not run to the bottom")
        ran = s.log_text()[before:]
        check("\nword\n" in ran and "display 2+2" not in ran, "Ctrl+Shift+D from the second line ran %r" % ran)
        # Match Brace: the caret before "(" selects its ")"; a typed "]" replaces it.
        focused(ed)
        key("Down", "Home")
        for _ in range(8):
            key("Right")
        act("ctrl+5")
        typed("]")
        saved(keys_do, "\n".join(lines[:2] + ['display (3+4]*5', '']), "Ctrl+5 then ]")
        act("ctrl+z")
        saved(keys_do, "\n".join(lines), "Ctrl+Z did not undo the typed ]")
        # Balance Braces selects the block around the caret (its braces included).
        key("ctrl+End")
        for line in ["if 1 {", "display 9", "}"]:
            typed(line)
            key("Return")
        key("Up", "Up", "End")
        act("ctrl+b")
        act("ctrl+shift+u")
        block = lines[:3] + ["if 1 {", "DISPLAY 9", "}", ""]
        saved(keys_do, "\n".join(block), "Ctrl+B then Ctrl+Shift+U")
        # Bookmarks: one on the first line, Shift+F2 from the end goes back to it;
        # one on the third, F2 from the top goes to it. A typed * marks where the caret went.
        key("ctrl+Home")
        act("ctrl+F2")
        key("ctrl+End")
        act("shift+F2")
        typed("*")
        key("Down", "Down")
        act("ctrl+F2")
        key("ctrl+Home", "Right")
        act("F2")
        typed("*")
        marked = ["*" + lines[0], lines[1], "*" + lines[2]] + block[3:]
        saved(keys_do, "\n".join(marked), "the bookmarks (Ctrl+F2, Shift+F2, F2)")
        # The Insert key: typed characters overwrite the text.
        key("ctrl+Home")
        act("Insert")
        typed("!")
        s.shot("overwrite")
        act("Insert")
        typed("#")
        saved(keys_do, "\n".join(["!#" + lines[0]] + marked[1:]), "the Insert key's overwrite mode")
        # Delete Line takes the caret's line with its line end.
        act("ctrl+shift+l")
        saved(keys_do, "\n".join(marked[1:]), "Ctrl+Shift+L")
        # Edit > Select All and Edit > Copy put the whole text on the clipboard.
        act("alt+e", "a")
        act("alt+e", "c")
        check(wait_for(lambda: clipboard() == "\n".join(marked[1:]), "the clipboard holds %r" % clipboard()),
              "Edit > Select All and Copy did not copy the text")
        # The View menu's toggles (their marks are in the pictures).
        key("ctrl+End")
        act("alt+v", "Return")
        act("ctrl+shift+9")
        n = len(menus_open())
        key("alt+v")  # opened to be pictured: both items checked
        if wait_for(lambda: len(menus_open()) > n, "the View menu did not open", 10):
            s.shot("view-toggles")
            key("Escape")
            wait_for(lambda: not menus_open(), "the View menu stayed open", 10)
        act("alt+v", "Return")
        act("ctrl+shift+9")
        # File > Open: other.do opens in a tab of its own.
        focused(ed)
        act("ctrl+o")
        file_dialog("^Open$", other_do)
        check(editor("other.do"), "File > Open did not show other.do: %r" % titles())
        # Tools > Insert File at the end of other.do.
        key("ctrl+End")
        act("alt+t", "i")
        file_dialog("^Insert File$", ins_txt)
        check(s.wait_title("^Do-file Editor - other\\.do\\*$"), "Insert File did not change other.do: %r" % titles())
        # File > Open of keys.do, open already, activates it.
        act("ctrl+o")
        file_dialog("^Open$", keys_do)
        check(editor("keys.do"), "opening keys.do again did not bring it forward: %r" % titles())
        key("ctrl+End")
        typed("* end")
        # File > Save All writes both.
        act("alt+f", "l")
        want_keys = "\n".join(marked[1:-1] + ["* end", ""])
        check(wait_for(lambda: text_of(keys_do) == want_keys and text_of(other_do) == "display 777\ndisplay 888\n",
                       "Save All wrote keys.do %r, other.do %r" % (text_of(keys_do), text_of(other_do))),
              "File > Save All did not save both documents")
        # File > Close of the active tab; the Recent popup opens it again.
        closing = active_title().replace("Do-file Editor - ", "")
        act("alt+f", "c")
        wait_for(lambda: active_title().replace("Do-file Editor - ", "") not in ("", closing),
                 "File > Close left %r" % active_title())
        s.shot("closed-tab")
        # Recent: other.do was opened after keys.do was first saved, so it is on top.
        act("alt+f", 2, "Right", *([] if closing == "other.do" else ["Down"]), "Return")
        check(editor(closing), "the Recent popup did not open %s again: %r" % (closing, titles()))
        # Save As onto an existing file: the question; No shows the dialog again; Cancel there saves nothing.
        act("ctrl+shift+s")
        file_dialog("^Save Orvex Do-File$", other_do if closing == "keys.do" else keys_do)
        q = s.wait_title("^Orvex$")
        if q:
            s.shot("replace-question")
            key("alt+n")
            again = s.wait_title("^Save Orvex Do-File$")
            if again:
                focused(again)
                key("Escape")
                s.gone("^Save Orvex Do-File$")
        check(text_of(keys_do) == want_keys and text_of(other_do) == "display 777\ndisplay 888\n",
              "No, then Cancel changed a file: %r %r" % (text_of(keys_do), text_of(other_do)))
        check(editor(closing), "Cancel in Save As renamed the document: %r" % titles())
        # Tools > Show File in Viewer: the saved file in a Viewer.
        act("alt+t", "Up", "Up", "Return")
        viewer_title = '^view "%s"$' % re.escape(os.path.join(work, closing))
        viewer = s.wait_title(viewer_title)
        check(viewer, "Show File in Viewer opened no Viewer: %r" % titles())
        s.shot("viewer")
        # The Viewer is closed again (Ctrl+W), so that it cannot take the
        # keyboard from the editor later on a busy machine. When the active
        # tool window closes the program gives the main window the keyboard,
        # after the close has been handled: a line typed there and echoed in
        # the log shows that this has happened, so that the editor activated
        # next keeps the keyboard.
        if viewer:
            activate(viewer)
            key("ctrl+w")
            s.gone(viewer_title)
            s.command("display 4321")
        # The toolbar's Execute (do) button runs the saved file.
        activate(ed)
        act.count += 1
        click(ed, 45, 32)
        run_line = '. do "%s"' % os.path.join(work, closing)
        s.wait_log(run_line)
        # The run ends.
        wait_for(lambda: "end of do-file" in s.log_text().rpartition(run_line)[2],
                 "the Execute button's run did not end: %r" % s.log_text()[-300:])
        # File > Exit of a changed document: Yes saves it, then the window
        # closes. The typed lines must have reached the editor first: its
        # title shows the change.
        focused(ed)
        key("ctrl+Home")
        typed("* last")
        key("Return")
        check(s.wait_title("^Do-file Editor - %s\\*$" % re.escape(closing), 10),
              "the typed lines did not reach the editor: %r has the keyboard, the log ends %r" %
              (active_title(), s.log_text()[-200:]))
        act("alt+f", "x")
        if s.wait_title("^Orvex$"):
            s.shot("exit-question")
            key("alt+y")
        s.gone("^Do-file Editor - ")
        check(wait_for(lambda: (text_of(os.path.join(work, closing)) or "").startswith("* last\n"),
                       "Yes did not save %s: %r" % (closing, text_of(os.path.join(work, closing)))),
              "File > Exit, Yes did not save the document")
    print("actions driven:", act.count)
finally:
    s.close()
sys.exit(1 if failures else 0)
