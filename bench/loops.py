#!/usr/bin/python3
"""Loops and program calls: lines executed per second by the interpreter,
beside the same loops in Python and R in the same run.

Usage: /usr/bin/python3 bench/loops.py [build/orvex] [runs]
Runs batch jobs (`orvex -q -b do job.do`) in a scratch directory and prints,
for each job, the median wall-clock time over the runs (the runs of the
program and of the peers alternate), the fastest run (a shared machine's
rate can change by up to two times from one second to the next, for the
program and the peers alike) and the program lines executed per second
(loop lines and program lines counted once per pass):

  local-add    forvalues i = 1/1000000 { local s = `s' + 1 }   (2 lines a pass)
  local-copy   forvalues i = 1/1000000 { local s `i' }         (2 lines a pass)
  empty        forvalues i = 1/1000000 { }                     (1 line a pass)
  scalar-add   forvalues i = 1/1000000 { scalar s = s + 1 }    (2 lines a pass)
  calls        forvalues ... { bump `i' }, bump a one-line program (3 lines a pass)

Each job checks its own result, so a wrong interpreter fails instead of
looking fast. The whole process is timed, start-up included; the "empty.do"
row is that start-up alone. Python (this interpreter) and R (Rscript, when
installed) run the matching loop of a million passes in a process of their
own, timed inside it: an empty loop (beside "empty"), s = s + 1 (beside
"local-add" and "scalar-add"), s = str(i) (beside "local-copy") and a call of a
one-line function that sets a variable of its caller's (beside "calls").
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

# Set by bench/compare_builds.py: the program's side alone, without the peers.
ORVEX_ONLY = bool(os.environ.get("ORVEX_BENCH_ORVEX_ONLY"))

# The peers' loops, one per job: an empty loop, a loop that adds 1 to a
# number, a loop that copies the loop value's text into a variable, and a
# loop that calls a one-line function that sets a variable of its caller's.
PY = f"""import time
def run(body):
    t = time.perf_counter()
    body()
    return time.perf_counter() - t
def empty():
    for i in range(1, {N} + 1):
        pass
def add():
    s = 0
    for i in range(1, {N} + 1):
        s = s + 1
    assert s == {N}
def copy():
    for i in range(1, {N} + 1):
        s = str(i)
    assert s == str({N})
out = {{}}
def bump(x):
    out["s"] = x
def calls():
    for i in range(1, {N} + 1):
        bump(str(i))
    assert out["s"] == str({N})
print(run(empty), run(add), run(copy), run(calls))
"""
R = f"""timed <- function(body) {{ t <- proc.time()[["elapsed"]]; body(); proc.time()[["elapsed"]] - t }}
empty <- function() {{ for (i in 1:{N}) {{ }} }}
add <- function() {{ s <- 0; for (i in 1:{N}) {{ s <- s + 1 }}; stopifnot(s == {N}) }}
copy <- function() {{ for (i in 1:{N}) {{ s <- sprintf("%d", i) }}; stopifnot(s == "{N}") }}
env <- new.env()
bump <- function(x) assign("s", x, envir = env)
calls <- function() {{ for (i in 1:{N}) bump(sprintf("%d", i)); stopifnot(get("s", envir = env) == "{N}") }}
cat(timed(empty), timed(add), timed(copy), timed(calls), "\\n")
"""
PEER_ROWS = ["empty loop", "s = s + 1", "s = str(i)", "call bump(i)"]


def peer(cmd):
    out = subprocess.run(cmd, capture_output=True, text=True)
    try:
        values = [float(v) for v in out.stdout.split()]
    except ValueError:
        return None
    return values if len(values) == len(PEER_ROWS) else None


exe = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else "build/orvex")
runs = int(sys.argv[2]) if len(sys.argv) > 2 else 3
print(f"load: {os.getloadavg()[0]:.2f}")
times = {name: [] for name in JOBS}
peers = {f"{tool} {row}": [] for tool in ("python", "R") for row in PEER_ROWS}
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
        for tool, cmd in (("python", [sys.executable, "-c", PY]), ("R", ["Rscript", "-e", R])):
            if ORVEX_ONLY or (tool == "R" and not shutil.which("Rscript")):
                continue
            p = peer(cmd)
            for row, v in zip(PEER_ROWS, p or []):
                peers[f"{tool} {row}"].append(v)
for name, (lines_per_pass, _) in JOBS.items():
    med = statistics.median(times[name])
    rate = f"   {lines_per_pass * N / med / 1e6:5.2f} M lines/s" if lines_per_pass else ""
    print(f"{name:18s} {med:6.3f} s  best {min(times[name]):6.3f} s{rate}")
for name, v in peers.items():
    if v:
        print(f"{name:18s} {statistics.median(v):6.3f} s  best {min(v):6.3f} s")
print(f"load after: {os.getloadavg()[0]:.2f}")
