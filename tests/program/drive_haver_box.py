"""The Import Haver dialog without its client library, on a desktop with a
window manager: opened from a User menu item (DB import_haver_dlg), first
with no library set and then with `set haverdll` naming a file that is no
library; each time the box that names the library it looked for shows over
the main window, no Import Haver dialog follows it, Return closes it and the
next typed line runs. (The box's text is in the pictures.)
Usage: drive_haver_box.py ORVEX WORKDIR (DISPLAY set)."""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from drive_session import Session, above, activate, check, choose, failures, focused, key, titles, window  # noqa: E402

orvex, work = sys.argv[1], sys.argv[2]
with open(os.path.join(work, "notalib.so"), "w") as f:
    f.write("not a library\n")
s = Session(orvex, work)
actions = 0
try:
    if s.main:
        s.command('window menu append item "qvUser" "Import &Haver..." "DB import_haver_dlg"')
        s.command("window menu refresh")
    for n, setup in enumerate([None, 'set haverdll "%s"' % os.path.join(work, "notalib.so")] if s.main else []):
        if setup:
            s.command(setup)
        actions += 1
        activate(s.main)
        choose("alt+u", "h")
        box = s.wait_title("^Orvex$")
        if not box:
            continue
        focused(box, "the library box did not take the keyboard")
        check(above(box, s.main), "the library box is not over the main window")
        s.shot("library-box-%d" % n)
        key("Return")
        s.gone("^Orvex$")
        check(not window("^Import Haver"), "the Import Haver dialog opened without its library: %r" % titles())
        s.command("display %d * 7" % (n + 2))
        s.wait_log("\n%d\n" % ((n + 2) * 7))
    print("actions driven:", actions)
finally:
    s.close()
sys.exit(1 if failures else 0)
