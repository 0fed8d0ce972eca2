"""What the program tests that drive the windows on a virtual X display
share: the failures found, a check, a wait for a condition and the first
visible window whose title matches."""
import subprocess
import time

failures = []


def check(cond, what):
    if not cond:
        failures.append(what)
        print("FAIL:", what)


def wait_for(pred, what, seconds=30):
    end = time.time() + seconds
    while time.time() < end:
        got = pred()
        if got:
            return got
        time.sleep(0.1)
    check(False, what)
    return None


def window(title):
    """The X id of the first visible window whose title matches the pattern, or None."""
    r = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", title], capture_output=True, text=True)
    ids = r.stdout.split()
    return ids[0] if ids else None
