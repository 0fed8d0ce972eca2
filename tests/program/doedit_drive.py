"""What the Do-file Editor's drives share: the actions they drive, counted
(a key, or a menu opened and its items chosen), a file's text with its line
ends made LF, and the clipboard's text."""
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
