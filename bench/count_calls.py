#!/usr/bin/python3
"""count if and the command-language loop beside their peers, in alternating rounds.

Usage: /usr/bin/python3 bench/count_calls.py build/orvex [--other OTHER_ORVEX]
           [--rounds N] [--cpus 8-14] [--obs N] [--rows count,loops]

Rows (the program's time, and the peer's in the same round):
  count-xz    count if x > 0.5 & z < 0.2 over --obs observations (10,000,000),
              ten counts under one timer, per count; pandas
              ((d.x > 0.5) & (d.z < 0.2)).sum()
  count-gk    count if g == `k' for k = 1/200 over the first 1,000,000
              observations, per call; pandas (d.g == k).sum()
  count-gmod  count if g == mod(5, 100) + 1, 200 calls, per call; pandas
              (d.g == 5 % 100 + 1).sum()
  local-add   forvalues i = 1/1000000 { local s = `s' + 1 }, the whole
              process; Python s = s + 1 a million times, and R's
              s <- 0; for (i in 1:1e6) s <- s + 1 (inside a function, so
              compiled)
  scalar-add  forvalues i = 1/1000000 { scalar s = s + 1 }, the whole
              process; the same Python and R loops
  calls       a million calls of a one-line program (c_local s `1'), the
              whole process; a million calls of a Python function that sets
              a variable of its caller's; and R's: a million calls
              of a one-line function that sets a variable of its caller's
              (s <<- x), in a for loop, timed inside Rscript
  start-up    an empty job, the whole process (beside local-add and calls)

The peers time their loops inside their processes, without their start-up;
the program's whole process includes its own. Each loop job therefore also
times its loop with the program's timer (1 ms steps) and the table of the
loop alone gives those figures beside the peers' as a like-for-like view;
the whole-process figures stay the ones the rows are judged by.

The count rows are the program's own timers around the commands (the loading
by `use` timed apart and left out). pandas keeps its data in one process for
the whole run and times each row once per round when asked, so every round
runs the program (and the second build, with --other) and then the peers,
one after the other. --rows count or --rows loops runs only those rows (the
count rows need the data file and pandas; the loop rows do not). --cpus pins this script and everything it starts (the
figures are meant to be taken on the timing processors). The table gives
medians and the fastest round, the ratio to the peer and, with --other, the
ratio of the two builds (program / other), then the median of each round's
own ratios (for the add rows also to R, and to the faster of Python and R
in that round) (the machine's rate moves between rounds, not within one); the
load average is printed before and after. Each job checks its result, so a
wrong build fails.
"""
import argparse
import os
import re
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

CALLS = 200      # calls of the per-call count rows
COUNTS = 10      # counts of the count-xz row under one timer
PASSES = 1000000  # passes of the loop rows

MAKE_DO = """set obs {obs}
set seed 20261217
generate double x = runiform()
generate double z = runiform()
generate int g = floor(runiform() * 1000)
save big, replace
keep in 1/{small}
save small, replace
"""

# Row: (data file, timed body, check after the timer, divisor).
COUNT_ROWS = {
    "count-xz": ("big", f"""forvalues r = 1/{COUNTS} {{
    quietly count if x > 0.5 & z < 0.2
}}
""", "assert abs(r(N) / _N - 0.1) < 0.01\n", COUNTS),
    "count-gk": ("small", f"""forvalues k = 1/{CALLS} {{
    quietly count if g == `k'
}}
""", "assert r(N) > 0\n", CALLS),
    "count-gmod": ("small", f"""forvalues k = 1/{CALLS} {{
    quietly count if g == mod(5, 100) + 1
}}
""", "local n = r(N)\nquietly count if g == 6\nassert r(N) == `n'\n", CALLS),
}
LOOP_ROWS = {
    "start-up": "",
    "local-add": f"""local s = 0
timer clear 1
timer on 1
forvalues i = 1/{PASSES} {{
    local s = `s' + 1
}}
timer off 1
quietly timer list 1
display "inside " %12.6f r(t1)
if (`s' != {PASSES}) exit 9
""",
    "scalar-add": f"""scalar s = 0
timer clear 1
timer on 1
forvalues i = 1/{PASSES} {{
    scalar s = s + 1
}}
timer off 1
quietly timer list 1
display "inside " %12.6f r(t1)
if (scalar(s) != {PASSES}) exit 9
""",
    "calls": f"""program define bump
    c_local s `1'
end
timer clear 1
timer on 1
forvalues i = 1/{PASSES} {{
    bump `i'
}}
timer off 1
quietly timer list 1
display "inside " %12.6f r(t1)
if (`s' != {PASSES}) exit 9
""",
}

# The pandas peer: loads data of the same shape once, then times each count
# row once for every line read from standard input.
PANDAS = r"""
import sys, time
import numpy as np
import pandas as pd
obs, small, counts, calls = (int(a) for a in sys.argv[1:5])
rng = np.random.default_rng(20261217)
big = pd.DataFrame({"x": rng.random(obs), "z": rng.random(obs),
                    "g": np.floor(rng.random(obs) * 1000).astype(np.int16)})
sm = big.iloc[:small].copy()
def timed(f, n):
    a = time.perf_counter(); f(); return (time.perf_counter() - a) / n
def xz():
    for _ in range(counts): int(((big.x > 0.5) & (big.z < 0.2)).sum())
def gk():
    for k in range(1, calls + 1): int((sm.g == k).sum())
def gmod():
    for k in range(1, calls + 1): int((sm.g == 5 % 100 + 1).sum())
print("ready", flush=True)
for line in sys.stdin:
    print(timed(xz, counts), timed(gk, calls), timed(gmod, calls), flush=True)
"""

# The Python peer of the loop rows, one process per round, timed inside.
PYTHON_LOOPS = f"""import time
def add():
    s = 0
    for i in range(1, {PASSES} + 1):
        s = s + 1
    assert s == {PASSES}
out = {{}}
def bump(x):
    out["s"] = x
def calls():
    for i in range(1, {PASSES} + 1):
        bump(str(i))
    assert out["s"] == str({PASSES})
t = time.perf_counter(); add(); a = time.perf_counter() - t
t = time.perf_counter(); calls(); c = time.perf_counter() - t
print(a, c)
"""
# The R peer of the add rows, one process per round, timed inside.
R_ADD = f"""add <- function() {{ s <- 0; for (i in 1:{PASSES}) s <- s + 1; stopifnot(s == {PASSES}) }}
t <- proc.time()[["elapsed"]]; add(); cat(proc.time()[["elapsed"]] - t, "\\n")
"""
ADD_ROWS = ("local-add", "scalar-add")

# R's peer of the calls row, one process per round, timed inside.
R_CALLS = f"""s <- ""
bump <- function(x) s <<- x
t <- proc.time()[[3]]
for (i in 1:{PASSES}) bump(i)
e <- proc.time()[[3]] - t
stopifnot(s == {PASSES})
cat(e, "\\n")
"""


def env_for(work):
    env = dict(os.environ, HOME=work, XDG_CONFIG_HOME=os.path.join(work, ".config"), ORVEXTMP=work)
    env.pop("ORVEXDIR", None)
    return env


def run_job(program, work, name, text):
    """Runs `orvex -q -b do NAME.do`; the whole process's seconds and the log."""
    path = os.path.join(work, name + ".do")
    with open(path, "w") as f:
        f.write(text)
    t0 = time.perf_counter()
    r = subprocess.run([program, "-q", "-b", "do", name + ".do"], cwd=work, env=env_for(work),
                       stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    dt = time.perf_counter() - t0
    if r.returncode != 0:
        sys.exit(f"{program}: {name}.do failed with status {r.returncode}; see {work}/{name}.log")
    with open(os.path.join(work, name + ".log")) as f:
        return dt, f.read()


def count_row(program, work, name, data, body, check, divisor):
    text = f"timer clear\nuse {data}, clear\ntimer on 2\n{body}timer off 2\n{check}timer list\n"
    _, log = run_job(program, work, name, text)
    m = re.search(r"^\s*2:\s+[\d.]+ /\s+\d+ =\s+([\d.]+)", log, flags=re.M)
    if not m:
        sys.exit(f"{name}: no timer in {work}/{name}.log")
    return float(m.group(1)) / divisor


def cpu_list(text):
    cpus = set()
    for part in text.split(","):
        a, _, b = part.partition("-")
        cpus.update(range(int(a), int(b or a) + 1))
    return cpus


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("program")
    ap.add_argument("--other", help="a second build, run beside the first in every round")
    ap.add_argument("--rounds", type=int, default=5)
    ap.add_argument("--cpus", help="processors to pin to, such as 8-14")
    ap.add_argument("--obs", type=int, default=10000000)
    ap.add_argument("--rows", default="count,loops", help="count, loops or both (count,loops)")
    args = ap.parse_args()
    do_count = "count" in args.rows.split(",")
    do_loops = "loops" in args.rows.split(",")
    if args.cpus:
        os.sched_setaffinity(0, cpu_list(args.cpus))
    builds = [("program", os.path.abspath(args.program))]
    if args.other:
        builds.append(("other", os.path.abspath(args.other)))
    small = min(args.obs, 1000000)
    load0 = os.getloadavg()
    times = {}  # (who, row) -> seconds per round

    def note(who, row, v):
        times.setdefault((who, row), []).append(v)

    with tempfile.TemporaryDirectory(prefix="orvex-count-calls-") as work:
        peer = None
        if do_count:
            run_job(builds[0][1], work, "make", MAKE_DO.format(obs=args.obs, small=small))
            peer = subprocess.Popen(["/usr/bin/python3", "-c", PANDAS, str(args.obs), str(small), str(COUNTS),
                                     str(CALLS)], stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
            if peer.stdout.readline().strip() != "ready":
                sys.exit("the pandas peer did not start")
        for _ in range(args.rounds):
            if do_count:
                for who, program in builds:
                    for row, (data, body, check, divisor) in COUNT_ROWS.items():
                        note(who, row, count_row(program, work, row, data, body, check, divisor))
                peer.stdin.write("round\n")
                peer.stdin.flush()
                for row, v in zip(COUNT_ROWS, peer.stdout.readline().split()):
                    note("peer", row, float(v))
            if do_loops:
                for who, program in builds:
                    for row, text in LOOP_ROWS.items():
                        dt, log = run_job(program, work, row, text)
                        note(who, row, dt)
                        m = re.search(r"^inside +([\d.]+)$", log, flags=re.M)
                        if m:
                            note(who + "-inside", row, float(m.group(1)))
                out = subprocess.run(["/usr/bin/python3", "-c", PYTHON_LOOPS], capture_output=True, text=True)
                a, c = out.stdout.split()
                for row, v in (("local-add", a), ("scalar-add", a), ("calls", c)):
                    note("peer", row, float(v))
                out = subprocess.run(["Rscript", "-e", R_ADD], capture_output=True, text=True)
                if out.returncode != 0 or not out.stdout.split():
                    sys.exit("the R peer failed: " + out.stderr)
                for row in ADD_ROWS:
                    note("R", row, float(out.stdout.split()[0]))
                out = subprocess.run(["Rscript", "-e", R_CALLS], capture_output=True, text=True)
                if out.returncode != 0 or not out.stdout.split():
                    sys.exit("the R peer failed: " + out.stderr)
                note("R", "calls", float(out.stdout.split()[0]))
        if peer:
            peer.stdin.close()
            peer.wait()

    pin = ",".join(str(c) for c in sorted(os.sched_getaffinity(0)))
    print(f"{args.rounds} rounds; processors {pin}; load average before "
          f"{load0[0]:.1f} {load0[1]:.1f} {load0[2]:.1f}, after "
          f"{' '.join(f'{v:.1f}' for v in os.getloadavg())}")
    print("seconds: median (fastest); count rows per command, loop rows per whole process")
    head = f"{'row':<12}{'program':>20}"
    if args.other:
        head += f"{'other':>20}{'prog/other':>12}"
    head += f"{'peer':>20}{'prog/peer':>11}"
    print(head)

    def cell(v):
        return f"{statistics.median(v):9.4f} ({min(v):7.4f})" if v else f"{'':>20}"

    shown = (list(COUNT_ROWS) if do_count else []) + (list(LOOP_ROWS) if do_loops else [])
    for row in shown:
        a = times.get(("program", row), [])
        line = f"{row:<12}{cell(a):>20}"
        if args.other:
            b = times.get(("other", row), [])
            line += f"{cell(b):>20}{statistics.median(a) / statistics.median(b):>12.2f}"
        p = times.get(("peer", row), [])
        line += f"{cell(p):>20}" + (f"{statistics.median(a) / statistics.median(p):>11.2f}" if p else "")
        rv = times.get(("R", row), [])
        if rv:
            line += f"   R {cell(rv)} prog/R {statistics.median(a) / statistics.median(rv):.2f}"
        print(line)

    inside = [row for row in shown if times.get(("program-inside", row))]
    if inside:
        print("the loop alone, by the program's timer, beside the peers timed inside theirs: median (fastest)")
        for row in inside:
            a = times[("program-inside", row)]
            line = f"{row:<12}{cell(a):>20}"
            if args.other:
                line += f"{cell(times.get(('other-inside', row), [])):>20}"
            p = times.get(("peer", row), [])
            line += f"   Python {cell(p)} {statistics.median(a) / statistics.median(p):.2f} x"
            rv = times.get(("R", row), [])
            if rv:
                line += f"   R {cell(rv)} {statistics.median(a) / statistics.median(rv):.2f} x"
            print(line)

    # The machine's rate can move by half between rounds, and a median of
    # whole rounds then follows the rate rather than the program: each
    # round's own ratios, taken in the same minute, are steadier.
    print("ratios within each round: median (lowest, highest)")

    def ratios(a, b):
        r = [x / y for x, y in zip(a, b) if y > 0]
        return f"{statistics.median(r):7.2f} ({min(r):.2f}, {max(r):.2f})" if r else ""

    for row in shown:
        a = times.get(("program", row), [])
        line = f"{row:<12}"
        if args.other:
            line += f"{'prog/other':>12} {ratios(a, times.get(('other', row), [])):<22}"
        if times.get(("peer", row)):
            line += f"{'prog/peer':>11} {ratios(a, times[('peer', row)])}"
        if times.get(("R", row)):
            best = [min(x, y) for x, y in zip(times[("peer", row)], times[("R", row)])]
            line += f"  prog/R {ratios(a, times[('R', row)])}  prog/faster {ratios(a, best)}"
        print(line)


if __name__ == "__main__":
    main()
