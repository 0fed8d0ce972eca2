"""Two copies of the console program running at once for one user, sharing
one preference file: A records one preference, then B, started before A's
change, records another; neither erases the other's, and the exits of both
(which save the exit-time settings) keep both. Each step waits for the
copy's answer on its output, never for time to pass.

Usage: prefs_two_copies.py ORVEX WORKDIR  (HOME and XDG_CONFIG_HOME set by the caller)
"""
import os
import subprocess
import sys

orvex, work = sys.argv[1], sys.argv[2]
env = dict(os.environ, ASAN_OPTIONS="detect_leaks=0")


def start():
    return subprocess.Popen([orvex, "-q"], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                            stderr=subprocess.STDOUT, env=env, cwd=work, text=True, bufsize=1)


def run(p, line, until):
    """Sends a line and reads the copy's output up to a line holding `until`."""
    p.stdin.write(line + "\n")
    p.stdin.write('display "step" "done"\n')
    p.stdin.flush()
    seen = []
    for out in p.stdout:
        seen.append(out.rstrip("\n"))
        if out.startswith("stepdone"):
            break
    if not any(until in s for s in seen):
        sys.exit("expected %r after %r, got %r" % (until, line, seen))


a, b = start(), start()
# Both copies have read the preference file before either records anything.
run(a, 'display "a up"', "a up")
run(b, 'display "b up"', "b up")
run(a, "set matsize 600, permanently", "(set matsize preference recorded)")
run(b, "set varabbrev off, permanently", "(set varabbrev preference recorded)")
for p in (a, b):
    p.stdin.write("exit, clear\n")
    p.stdin.close()
    p.wait()
c = subprocess.run([orvex, "-q"], input='display "matsize=" c(matsize) " varabbrev=" c(varabbrev)\nexit, clear\n',
                   capture_output=True, text=True, env=env, cwd=work)
if "matsize=600 varabbrev=off" not in c.stdout:
    sys.exit("the next start has: " + c.stdout)
