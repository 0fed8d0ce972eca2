"""What the Do-file Editor's drives share: the actions they drive, counted
(a key, or a menu opened and its items chosen), a file's text with its line
ends made LF, the clipboard's text, and a key of its own for a letter
outside the keyboard's map."""
import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from drive_session import choose, key  # noqa: E402


class Actions:
    """act(opener, *steps): one action driven, counted in act.count: the key
    opener alone, or the menu it opens and the steps chosen in it (as
    drive_session.choose takes them)."""

    def __init__(self):
        self.count = 0

    def __call__(self, opener, *steps):
        self.count += 1
        if steps:
            choose(opener, *steps)
        else:
            key(opener)


def text_of(path):
    """The file's text with CR LF read as LF, None while it cannot be read."""
    try:
        with open(path, newline="") as f:
            return f.read().replace("\r\n", "\n")
    except OSError:
        return None


def clipboard():
    return subprocess.run(["xclip", "-selection", "clipboard", "-o"], capture_output=True, text=True).stdout


def key_of_its_own(keysym, keycode=248):
    """Gives the display's keyboard a key for the keysym (on a keycode that
    has none), so that xdotool types the letter without remapping a spare key
    for each press: the toolkit reads a remapped keyboard's map only when the
    press arrives, by which time xdotool may have undone the mapping, and the
    letter is lost. True when the keyboard map was loaded."""
    display = os.environ.get("DISPLAY", "")
    keymap = subprocess.run(["xkbcomp", "-xkb", display, "-"], capture_output=True, text=True).stdout
    name = "<I%d>" % keycode
    at = keymap.find("xkb_symbols")
    if at < 0 or ("%s = %d;" % (name, keycode)) not in keymap or ("key %s" % name) in keymap:
        return False
    line_end = keymap.index("\n", at) + 1
    keymap = keymap[:line_end] + "    key %s { [ %s ] };\n" % (name, keysym) + keymap[line_end:]
    return subprocess.run(["xkbcomp", "-", display], input=keymap, text=True, capture_output=True).returncode == 0
