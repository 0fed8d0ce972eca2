#!/usr/bin/env python3
"""`sort g` on an integer key over data in another order, through the program
and beside data.table and pandas in the same rounds.

  /usr/bin/python3 bench/sort_key.py build/orvex [--other OTHER_BUILD] [--rounds N]
      [--sizes 1,4,16] [--cpus 9,10]

The program makes the data once for each size (millions of observations):
id long 1..N (the data are in id order), g int 0-999 drawn at random, x
double uniform and z double normal, saved as dN.dta. Each round runs, for
each size, a batch job that loads the file with `use` (timer 1, reported
apart) and then sorts it with `sort g` (timer 2), with this build and the
other build taking turns (the other first in every other round). In the same
round one R process and one Python process make data of the same shape (id
1..N, g 0-999 at random, x, z) and time data.table's `setorder(DT, g)` and
pandas' `df.sort_values("g", kind="stable")` once for each size, the making
left out. All three sorts are stable: the program's `sort` keeps tied
observations in their order (its radix path orders ties by position), as
data.table's radix order and pandas' stable kind do; pandas returns a new
frame where the other two reorder in place.

The table gives, for each size, the medians of the rounds (seconds), the
ratio of the medians to the other build and to each peer, and the median of
the rounds' own ratios to the other build. --cpus pins this script and all
it starts. The peers are skipped when ORVEX_BENCH_ORVEX_ONLY is set (as
bench/compare_builds.py sets it) or when missing.
"""
import argparse
import os
import re
import shutil
import statistics
import subprocess
import sys
import tempfile

# Set by bench/compare_builds.py: the program's side alone, without the peers.
ORVEX_ONLY = bool(os.environ.get("ORVEX_BENCH_ORVEX_ONLY"))

MAKE = """\
clear
set obs {n}
set seed 20261231
generate long id = _n
generate int g = floor(runiform() * 1000)
generate double x = runiform()
generate double z = rnormal()
save d{m}, replace
"""

JOB = """\
timer clear
timer on 1
use d{m}, clear
timer off 1
timer on 2
sort g
timer off 2
timer list
"""

# One process per round: the data of every size made (untimed), then one
# timed sort of each.
DATATABLE = r"""
suppressMessages(library(data.table))
sizes <- as.numeric(commandArgs(TRUE))
set.seed(20261231)
setDTthreads(0)  # every processor it is given, as the program uses them
cat("threads", getDTthreads(), "\n")
for (m in sizes) {
  n <- m * 1e6
  DT <- data.table(id = 1:n, g = as.integer(floor(runif(n) * 1000)), x = runif(n), z = rnorm(n))
  t0 <- proc.time()[["elapsed"]]
  setorder(DT, g)
  cat(m, proc.time()[["elapsed"]] - t0, "\n")
  rm(DT); invisible(gc())
}
"""

PANDAS = r"""
import sys, time
import numpy as np
import pandas as pd
rng = np.random.default_rng(20261231)
for m in (int(a) for a in sys.argv[1:]):
    n = m * 1000000
    df = pd.DataFrame({"id": np.arange(1, n + 1, dtype=np.int32),
                       "g": np.floor(rng.random(n) * 1000).astype(np.int16),
                       "x": rng.random(n), "z": rng.standard_normal(n)})
    t0 = time.perf_counter()
    out = df.sort_values("g", kind="stable")
    print(m, time.perf_counter() - t0)
    del out, df
"""

TIMER = re.compile(r"^\s*(\d+):\s+[\d.]+ /\s+\d+ =\s+([\d.]+)", re.M)


def program_env(work):
    env = dict(os.environ, HOME=work, XDG_CONFIG_HOME=os.path.join(work, ".config"), ORVEXTMP=work)
    env.pop("ORVEXDIR", None)
    return env


def run_job(program, work, name, text):
    """Runs NAME.do in work; returns its timers {number: seconds}."""
    with open(os.path.join(work, name + ".do"), "w") as f:
        f.write(text)
    r = subprocess.run([program, "-q", "-b", "do", name + ".do"], cwd=work, env=program_env(work),
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    if r.returncode != 0:
        sys.exit(f"{name}.do failed with status {r.returncode}; see {work}/{name}.log")
    with open(os.path.join(work, name + ".log")) as f:
        return {int(a): float(b) for a, b in TIMER.findall(f.read())}


def run_peer(argv, sizes, label, notes):
    """{size: seconds} from one peer process, or {} when it is missing or fails."""
    try:
        r = subprocess.run(argv + [str(m) for m in sizes], capture_output=True, text=True)
    except FileNotFoundError:
        notes.add(f"{label} skipped: not installed")
        return {}
    if r.returncode != 0:
        notes.add(f"{label} skipped: {(r.stderr.strip().splitlines() or ['failed'])[-1]}")
        return {}
    out = {}
    for line in r.stdout.splitlines():
        parts = line.split()
        if parts and parts[0] == "threads":
            notes.add(f"{label} threads: {parts[1]}")
        elif len(parts) == 2:
            out[int(float(parts[0]))] = float(parts[1])
    return out


def cpu_set(text):
    cpus = set()
    for part in text.split(","):
        lo, _, hi = part.partition("-")
        cpus.update(range(int(lo), int(hi or lo) + 1))
    return cpus


def med(values):
    return statistics.median(values) if values else float("nan")


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("program")
    ap.add_argument("--other", help="a second build, run in every round in turn with the first")
    ap.add_argument("--rounds", type=int, default=7)
    ap.add_argument("--sizes", default="1,4,16", help="millions of observations")
    ap.add_argument("--cpus", help="processors for this script and all it starts, e.g. 9,10")
    args = ap.parse_args()
    if args.cpus:
        os.sched_setaffinity(0, cpu_set(args.cpus))
    sizes = [int(s) for s in args.sizes.split(",")]
    builds = [os.path.abspath(args.program)] + ([os.path.abspath(args.other)] if args.other else [])
    work = tempfile.mkdtemp(prefix="orvex-sortkey-")
    notes = set()
    load0 = os.getloadavg()
    sort_t = {(b, m): [] for b in range(len(builds)) for m in sizes}
    use_t = {(b, m): [] for b in range(len(builds)) for m in sizes}
    dt_t = {m: [] for m in sizes}
    pd_t = {m: [] for m in sizes}
    try:
        run_job(builds[0], work, "make", "".join(MAKE.format(n=m * 1000000, m=m) for m in sizes))
        for r in range(args.rounds):
            order = list(range(len(builds)))
            if r % 2:
                order.reverse()
            for m in sizes:
                for b in order:
                    t = run_job(builds[b], work, f"sort{m}", JOB.format(m=m))
                    use_t[(b, m)].append(t.get(1, float("nan")))
                    sort_t[(b, m)].append(t.get(2, float("nan")))
            if not ORVEX_ONLY:
                for m, v in run_peer(["Rscript", "-e", DATATABLE], sizes, "data.table", notes).items():
                    dt_t[m].append(v)
                for m, v in run_peer(["/usr/bin/python3", "-c", PANDAS], sizes, "pandas", notes).items():
                    pd_t[m].append(v)
    finally:
        shutil.rmtree(work, ignore_errors=True)
    load1 = os.getloadavg()

    print(f"sort g over data in id order; {args.rounds} rounds; medians in seconds; "
          f"processors {sorted(os.sched_getaffinity(0))}")
    print("load average before %.2f %.2f %.2f, after %.2f %.2f %.2f" % (load0 + load1))
    for note in sorted(notes):
        print(f"({note})")
    head = f"{'obs':>5} {'use':>8} {'sort':>8}"
    if len(builds) > 1:
        head += f" {'other':>8} {'ratio':>6} {'rounds':>6}"
    head += f" {'dt':>8} {'ratio':>6} {'pandas':>8} {'ratio':>6}"
    print(head)
    for m in sizes:
        ours = med(sort_t[(0, m)])
        row = f"{m:>4}M {med(use_t[(0, m)]):8.4f} {ours:8.4f}"
        if len(builds) > 1:
            other = med(sort_t[(1, m)])
            by_round = med([a / b for a, b in zip(sort_t[(0, m)], sort_t[(1, m)]) if b > 0])
            row += f" {other:8.4f} {ours / other:6.2f} {by_round:6.2f}"
        for peer in (dt_t, pd_t):
            p = med(peer[m])
            row += f" {p:8.4f} {ours / p:6.2f}" if peer[m] else f" {'-':>8} {'':>6}"
        print(row)
    for m in sizes:
        print(f"{m}M sort rounds: " + " ".join(f"{v:.3f}" for v in sort_t[(0, m)]))
        if len(builds) > 1:
            print(f"{m}M other rounds: " + " ".join(f"{v:.3f}" for v in sort_t[(1, m)]))
        for name, peer in (("data.table", dt_t), ("pandas", pd_t)):
            if peer[m]:
                print(f"{m}M {name} rounds: " + " ".join(f"{v:.3f}" for v in peer[m]))
    print("this build: " + builds[0])
    if len(builds) > 1:
        print("other build: " + builds[1])


if __name__ == "__main__":
    main()
