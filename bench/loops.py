#!/usr/bin/env python3
"""Loops and program calls: lines executed per second by the interpreter.

Usage: bench/loops.py [build/orvex] [runs]
Runs batch jobs (`orvex -q -b do job.do`) in a scratch directory and prints,
for each job, the best wall-clock time over the runs and the program lines
executed per second (loop lines and program lines counted once per pass):

  local-add    forvalues i = 1/1000000 { local s = `s' + 1 }   (2 lines a pass)
  local-copy   forvalues i = 1/1000000 { local s `i' }         (2 lines a pass)
  calls        forvalues ... { bump `i' }, bump a one-line program (3 lines a pass)

Each job checks its own result, so a wrong interpreter fails instead of
looking fast. The target for local-add is at most 0.5 s.
"""
import os
import subprocess
import sys
import tempfile
import time

N = 1000000
JOBS = {
    "local-add": (2, f"""local s = 0
forvalues i = 1/{N} {{
    local s = `s' + 1
}}
if (`s' != {N}) exit 9
"""),
    "local-copy": (2, f"""forvalues i = 1/{N} {{
    local s `i'
}}
if (`s' != {N}) exit 9
"""),
    "calls": (3, f"""program define bump
    c_local s `1'
end
forvalues i = 1/{N} {{
    bump `i'
}}
if (`s' != {N}) exit 9
"""),
}

exe = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else "build/orvex")
runs = int(sys.argv[2]) if len(sys.argv) > 2 else 3
with tempfile.TemporaryDirectory() as work:
    env = dict(os.environ, HOME=work, XDG_CONFIG_HOME=os.path.join(work, ".config"))
    for name, (lines_per_pass, text) in JOBS.items():
        path = os.path.join(work, name + ".do")
        with open(path, "w") as f:
            f.write(text)
        best = None
        for _ in range(runs):
            t0 = time.perf_counter()
            r = subprocess.run([exe, "-q", "-b", "do", path], stdin=subprocess.DEVNULL,
                               stdout=subprocess.DEVNULL, env=env, cwd=work)
            dt = time.perf_counter() - t0
            if r.returncode != 0:
                sys.exit(f"{name}: the job failed with status {r.returncode}")
            best = dt if best is None else min(best, dt)
        rate = lines_per_pass * N / best
        print(f"{name:11s} {best:6.3f} s   {rate / 1e6:5.2f} M lines/s")
