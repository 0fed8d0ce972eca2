#!/usr/bin/python3
"""Loops and program calls: lines executed per second by the interpreter,
beside the same loops in Python and R in the same run.

Usage: /usr/bin/python3 bench/loops.py [build/orvex] [runs]
Runs batch jobs (`orvex -q -b do job.do`) in a scratch directory and prints,
for each job, the median wall-clock time over the runs (the runs of the
program and of the peers alternate) and the program lines executed per
second (loop lines and program lines counted once per pass):

  local-add    forvalues i = 1/1000000 { local s = `s' + 1 }   (2 lines a pass)
  local-copy   forvalues i = 1/1000000 { local s `i' }         (2 lines a pass)
  empty        forvalues i = 1/1000000 { }                     (1 line a pass)
  scalar-add   forvalues i = 1/1000000 { scalar s = s + 1 }    (2 lines a pass)
  calls        forvalues ... { bump `i' }, bump a one-line program (3 lines a pass)

Each job checks its own result, so a wrong interpreter fails instead of
looking fast. The whole process is timed, start-up included; the "empty.do"
row is that start-up alone. Python (this interpreter) and R (Rscript, when
installed) run the matching loop of a million passes in a process of their
own, timed inside it.
"""
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

N = 1000000
JOBS = {
    "empty.do": (0, ""),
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
    "empty": (1, f"""forvalues i = 1/{N} {{
}}
"""),
    "scalar-add": (2, f"""scalar s = 0
forvalues i = 1/{N} {{
    scalar s = s + 1
}}
if (scalar(s) != {N}) exit 9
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

# The peers' loops: an empty loop and a loop that adds 1 to a number.
PY = f"""import time
t = time.perf_counter()
for i in range(1, {N} + 1):
    pass
a = time.perf_counter() - t
t = time.perf_counter()
s = 0
for i in range(1, {N} + 1):
    s = s + 1
b = time.perf_counter() - t
assert s == {N}
print(a, b)
"""
R = f"""t <- proc.time()[["elapsed"]]
for (i in 1:{N}) {{ }}
a <- proc.time()[["elapsed"]] - t
t <- proc.time()[["elapsed"]]
s <- 0
for (i in 1:{N}) {{ s <- s + 1 }}
b <- proc.time()[["elapsed"]] - t
stopifnot(s == {N})
cat(a, b, "\\n")
"""


def peer(cmd):
    out = subprocess.run(cmd, capture_output=True, text=True)
    try:
        a, b = (float(v) for v in out.stdout.split())
    except ValueError:
        return None
    return a, b


exe = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else "build/orvex")
runs = int(sys.argv[2]) if len(sys.argv) > 2 else 3
print(f"load: {os.getloadavg()[0]:.2f}")
times = {name: [] for name in JOBS}
peers = {"python empty loop": [], "python s = s + 1": [], "R empty loop": [], "R s <- s + 1": []}
with tempfile.TemporaryDirectory() as work:
    env = dict(os.environ, HOME=work, XDG_CONFIG_HOME=os.path.join(work, ".config"))
    for name, (_, text) in JOBS.items():
        with open(os.path.join(work, name + ".do"), "w") as f:
            f.write(text)
    for _ in range(runs):
        for name in JOBS:
            t0 = time.perf_counter()
            r = subprocess.run([exe, "-q", "-b", "do", os.path.join(work, name + ".do")],
                               stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, env=env, cwd=work)
            dt = time.perf_counter() - t0
            if r.returncode != 0:
                sys.exit(f"{name}: the job failed with status {r.returncode}")
            times[name].append(dt)
        p = peer([sys.executable, "-c", PY])
        if p:
            peers["python empty loop"].append(p[0])
            peers["python s = s + 1"].append(p[1])
        if shutil.which("Rscript"):
            p = peer(["Rscript", "-e", R])
            if p:
                peers["R empty loop"].append(p[0])
                peers["R s <- s + 1"].append(p[1])
for name, (lines_per_pass, _) in JOBS.items():
    med = statistics.median(times[name])
    rate = f"   {lines_per_pass * N / med / 1e6:5.2f} M lines/s" if lines_per_pass else ""
    print(f"{name:18s} {med:6.3f} s{rate}")
for name, v in peers.items():
    if v:
        print(f"{name:18s} {statistics.median(v):6.3f} s")
print(f"load after: {os.getloadavg()[0]:.2f}")
