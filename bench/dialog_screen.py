#!/usr/bin/env python3
"""Dialog boxes on screen, through the windowed program on the offscreen
platform.

Usage: bench/dialog_screen.py [build/orvex] [runs]
`orvex` must be built with -DORVEX_GUI=ON. Each run starts the windowed
program with a do-file (`orvex job.do`), a fresh HOME and runtime folder and
ORVEX_NOTE_TIMES=1, so that the program notes on standard error how long its
windows took ("orvex-time: WHAT MS ms"):

  show     `_dialog show` of a box of 5 tabs and 200 controls (bench/dialog_big.do),
           from the box's creation to its first painted frame (note "dialog
           painted"); target at most 200 ms
  tab      each switch to another tab (`.bigshow_dlg.tabN.setactive`), from the
           change to the new page painted (note "tab switched"); at most 30 ms
  repop    `repopulate` of a drop-down combo box and of a list box of 10,012
           items on screen (bench/dialog_repopulate.do, its timers written to a
           file by the job); at most 50 ms each

Prints the medians over the runs and the whole process time of a run.
"""
import os
import re
import statistics
import subprocess
import sys
import tempfile
import time

args = sys.argv[1:]
exe = os.path.abspath(args[0] if args else "build/orvex")
runs = int(args[1]) if len(args) > 1 else 3
bench = os.path.dirname(os.path.abspath(__file__))

SHOW_JOB = f"""do "{bench}/dialog_big.do"
set maxdb 500
forvalues r = 1/3 {{
    _dialog show bigshow
    sleep 300
    forvalues t = 2/5 {{
        .bigshow_dlg.tab`t'.setactive
        sleep 150
    }}
    _dialog discard
}}
exit, ORVEX clear
"""

REPOP_JOB = f"""do "{bench}/dialog_repopulate.do"
quietly timer list
tempname fh
file open `fh' using repop_times.txt, write replace text
file write `fh' "`r(t1)' `r(t2)'" _n
file close `fh'
exit, ORVEX clear
"""

NOTE = re.compile(rb"orvex-time: (.+?) ([0-9.]+) ms")


def run_job(text, env, cwd):
    job = os.path.join(cwd, "job.do")
    with open(job, "w") as f:
        f.write(text)
    t0 = time.perf_counter()
    p = subprocess.run([exe, "-q", job], stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                       stderr=subprocess.PIPE, env=env, cwd=cwd, timeout=300)
    wall = time.perf_counter() - t0
    notes = {}
    for m in NOTE.finditer(p.stderr):
        notes.setdefault(m.group(1).decode(), []).append(float(m.group(2)))
    return wall, notes


def main():
    shows, tabs, combo, lst, walls = [], [], [], [], []
    with tempfile.TemporaryDirectory() as home:
        runtime = os.path.join(home, "runtime")
        os.mkdir(runtime, 0o700)
        env = dict(os.environ, HOME=home, XDG_CONFIG_HOME=os.path.join(home, ".config"),
                   XDG_RUNTIME_DIR=runtime, QT_QPA_PLATFORM="offscreen", ORVEX_NOTE_TIMES="1")
        env.pop("ORVEXDIR", None)
        for _ in range(runs):
            wall, notes = run_job(SHOW_JOB, env, home)
            walls.append(wall)
            shows += notes.get("dialog painted", [])
            tabs += notes.get("tab switched", [])
            run_job(REPOP_JOB, env, home)
            with open(os.path.join(home, "repop_times.txt")) as f:
                t1, t2 = (float(x) for x in f.read().split())
            combo.append(t1 / 10 * 1000)
            lst.append(t2 / 10 * 1000)
    if not shows or not tabs:
        raise SystemExit("the program noted no painted dialog or tab switch")

    def row(name, v, target):
        print(f"{name:8s} median {statistics.median(v):8.2f} ms  slowest {max(v):8.2f} ms"
              f"  ({len(v)} samples, target {target} ms)")

    print(f"dialog boxes on screen, {exe}, {runs} runs")
    row("show", shows, 200)
    row("tab", tabs, 30)
    row("combo", combo, 50)
    row("list", lst, 50)
    print(f"whole show job: median {statistics.median(walls):.2f} s")


main()
