#!/usr/bin/env python3
"""Times everyday commands through the program, for one build or two side by
side, or against the peer tools on the same workloads.

  bench/compare/run.py build/orvex [OTHER_ORVEX] [--runs N]
  bench/compare/run.py build/orvex --peers [--runs N] [--obs N]

Each run is `orvex -q -b do commands.do` in a fresh directory; the do-file
times every command with its own timer. With two programs the runs alternate
(A B A B ...) so both see the same machine, and the table shows each timer's
median in seconds and the ratio of the medians (A/B).

With --peers the program makes a dataset of --obs observations (x and z
double, g int, s str10; the first million kept as a second file) and runs
each workload as a do-file of its own that loads the data with `use`; the
workload's time is the best of --runs runs (3) of the program's own timer
around the workload, the loading timed apart by another timer and so left
out (the time of a bare `use` subtracted). The same workloads run in
pandas (Debian's /usr/bin/python3) and in R's data.table (Rscript) on data
of the same shape, each skipped when not installed, and one table gives the
seconds and the program's time as a multiple of each peer's.
"""
import argparse
import os
import re
import shutil
import statistics
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
LABELS = {
    1: "count if x > 0.5 & z < 0.2",
    2: "generate double y = 2*x + z/3 - 1",
    3: "replace y = y + 1",
    4: "count if f > 0.25 & g < 500 (float, int)",
    5: "summarize x",
    6: "summarize z, detail",
    7: "sort g x",
    8: "save (360 MB of records)",
    9: "use",
    10: "forvalues 1/1000000 { local s = `s' + 1 }",
}


def run_once(program):
    work = tempfile.mkdtemp(prefix="orvex-bench-")
    try:
        shutil.copy(os.path.join(HERE, "commands.do"), work)
        env = dict(os.environ, HOME=work, XDG_CONFIG_HOME=os.path.join(work, ".config"), ORVEXTMP=work)
        env.pop("ORVEXDIR", None)
        subprocess.run([os.path.abspath(program), "-q", "-b", "do", "commands.do"], cwd=work, env=env,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=False)
        with open(os.path.join(work, "commands.log")) as f:
            text = f.read()
        return {int(m.group(1)): float(m.group(2))
                for m in re.finditer(r"^\s*(\d+):\s+([\d.]+) /", text, flags=re.M)}
    finally:
        shutil.rmtree(work, ignore_errors=True)


# ---- the program against its peers ----

LOOP_CALLS = 200  # calls of the per-call workload

# Workloads: (label, data file, program command lines, calls). The time of a
# workload is divided by its calls.
WORKLOADS = [
    ("count if x > 0.5 & z < 0.2", "big", "count if x > 0.5 & z < 0.2", 1),
    ("generate double y = 2*x + z/3 - 1", "big", "generate double y = 2*x + z/3 - 1", 1),
    ("summarize x", "big", "summarize x", 1),
    ("count if g == k, 1 M obs (per call)", "small",
     "forvalues k = 1/%d {\n    quietly count if g == `k'\n}" % LOOP_CALLS, LOOP_CALLS),
]

MAKE_DO = """set obs {obs}
set seed 20261217
generate double x = runiform()
generate double z = runiform()
generate int g = floor(runiform() * 1000)
generate str10 s = "s" + string(floor(runiform() * 1000000))
save big, replace
keep in 1/{small}
save small, replace
"""

# pandas: the same data shape and workloads, each timed best of `runs`.
PANDAS_PY = r"""
import sys, time
import numpy as np
import pandas as pd
obs, small, runs, calls = (int(a) for a in sys.argv[1:5])
rng = np.random.default_rng(20261217)
def frame(n):
    return pd.DataFrame({"x": rng.random(n), "z": rng.random(n),
                         "g": np.floor(rng.random(n) * 1000).astype(np.int16),
                         "s": pd.Series(np.floor(rng.random(n) * 1e6).astype(np.int64)).map(lambda v: "s%d" % v)})
big = frame(obs)
sm = big.iloc[:small].copy()
def best(f, prep=None):
    t = []
    for _ in range(runs):
        if prep: prep()
        a = time.perf_counter(); f(); t.append(time.perf_counter() - a)
    return min(t)
def gen():
    big["y"] = 2 * big.x + big.z / 3 - 1
def drop_y():
    if "y" in big.columns: del big["y"]
def summ():
    x = big.x
    return (x.count(), x.mean(), x.std(), x.min(), x.max())
def loop():
    for k in range(1, calls + 1):
        int((sm.g == k).sum())
print("0", best(lambda: int(((big.x > 0.5) & (big.z < 0.2)).sum())))
print("1", best(gen, drop_y))
print("2", best(summ))
print("3", best(loop) / calls)
"""

DATATABLE_R = r"""
suppressMessages(library(data.table))
a <- as.numeric(commandArgs(TRUE))
obs <- a[1]; small <- a[2]; runs <- a[3]; calls <- a[4]
set.seed(20261217)
big <- data.table(x = runif(obs), z = runif(obs), g = as.integer(floor(runif(obs) * 1000)),
                  s = paste0("s", floor(runif(obs) * 1e6)))
sm <- big[1:small]
best <- function(f, prep = NULL) {
  t <- c()
  for (i in 1:runs) {
    if (!is.null(prep)) prep()
    s <- proc.time()[["elapsed"]]; f(); t <- c(t, proc.time()[["elapsed"]] - s)
  }
  min(t)
}
cat("0", best(function() big[x > 0.5 & z < 0.2, .N]), "
")
cat("1", best(function() big[, y := 2 * x + z / 3 - 1],
              function() if ("y" %in% names(big)) big[, y := NULL]), "
")
cat("2", best(function() big[, .(.N, mean(x), sd(x), min(x), max(x))]), "
")
cat("3", best(function() for (k in 1:calls) sm[g == k, .N]) / calls, "
")
"""


def program_env(work):
    env = dict(os.environ, HOME=work, XDG_CONFIG_HOME=os.path.join(work, ".config"), ORVEXTMP=work)
    env.pop("ORVEXDIR", None)
    return env


def run_do(program, work, name, load, lines):
    """Runs `orvex -q -b do NAME.do`: the loading line under timer 1, the
    workload under timer 2; returns both timers' seconds. Stops on a failed job."""
    with open(os.path.join(work, name + ".do"), "w") as f:
        f.write(f"timer clear\ntimer on 1\n{load}\ntimer off 1\n"
                f"timer on 2\n{lines}\ntimer off 2\ntimer list\n")
    r = subprocess.run([os.path.abspath(program), "-q", "-b", "do", name + ".do"], cwd=work,
                       env=program_env(work), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    if r.returncode != 0:
        sys.exit(f"{name}.do failed with status {r.returncode}; see {work}/{name}.log")
    with open(os.path.join(work, name + ".log")) as f:
        t = {int(m.group(1)): float(m.group(2))
             for m in re.finditer(r"^\s*(\d+):\s+[\d.]+ /\s+\d+ =\s+([\d.]+)", f.read(), flags=re.M)}
    return t.get(1, 0.0), t.get(2, 0.0)


def peer_times(cmd, args, label):
    """{workload index: seconds} from a peer script, or None when the peer is missing."""
    try:
        r = subprocess.run(cmd + [str(a) for a in args], capture_output=True, text=True)
    except FileNotFoundError:
        print(f"({label} skipped: not installed)")
        return None
    if r.returncode != 0:
        print(f"({label} skipped: {r.stderr.strip().splitlines()[-1] if r.stderr.strip() else 'failed'})")
        return None
    out = {}
    for line in r.stdout.splitlines():
        parts = line.split()
        if len(parts) == 2:
            out[int(parts[0])] = float(parts[1])
    return out


def peers(program, runs, obs):
    small = min(obs, 1000000)
    work = tempfile.mkdtemp(prefix="orvex-peers-")
    try:
        with open(os.path.join(work, "make.do"), "w") as f:
            f.write(MAKE_DO.format(obs=obs, small=small))
        r = subprocess.run([os.path.abspath(program), "-q", "-b", "do", "make.do"], cwd=work,
                           env=program_env(work), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        if r.returncode != 0:
            sys.exit(f"make.do failed with status {r.returncode}")
        ours = {}
        for i, (label, data, lines, calls) in enumerate(WORKLOADS):
            # The run's loading and workload timed apart: the loading is left out.
            best = min(run_do(program, work, f"w{i}", f"use {data}, clear", lines)[1] for _ in range(runs))
            ours[i] = best / calls
    finally:
        shutil.rmtree(work, ignore_errors=True)
    args = [obs, small, runs, LOOP_CALLS]
    pandas = peer_times(["/usr/bin/python3", "-c", PANDAS_PY], args, "pandas")
    dt = peer_times(["Rscript", "-e", DATATABLE_R], args, "data.table")

    load = os.getloadavg()
    print(f"{obs:,} observations; best of {runs} runs; seconds (per call for the loop); "
          f"load average {load[0]:.1f} {load[1]:.1f} {load[2]:.1f}")
    head = f"{'workload':<40}{'orvex':>10}"
    for name, t in (("pandas", pandas), ("data.table", dt)):
        if t is not None:
            head += f"{name:>12}{'ratio':>8}"
    print(head)
    for i, (label, *_rest) in enumerate(WORKLOADS):
        row = f"{label:<40}{ours[i]:>10.4f}"
        for t in (pandas, dt):
            if t is None:
                continue
            p = t.get(i, float("nan"))
            row += f"{p:>12.4f}" + (f"{ours[i] / p:>8.2f}" if p > 0 else f"{'':>8}")
        print(row)


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("program")
    ap.add_argument("other", nargs="?")
    ap.add_argument("--runs", type=int, default=None)
    ap.add_argument("--peers", action="store_true", help="time the workloads against pandas and data.table")
    ap.add_argument("--obs", type=int, default=10000000, help="observations of the --peers dataset")
    args = ap.parse_args()
    if args.peers:
        if args.other:
            ap.error("--peers takes one program")
        peers(args.program, args.runs or 3, args.obs)
        return
    args.runs = args.runs or 5
    programs = [args.program] + ([args.other] if args.other else [])
    times = {p: {} for p in programs}
    for _ in range(args.runs):
        for p in programs:
            for k, v in run_once(p).items():
                times[p].setdefault(k, []).append(v)
    head = f"{'timer':<46}" + "".join(f"{os.path.basename(os.path.dirname(os.path.abspath(p))) or p:>14}" for p in programs)
    if len(programs) == 2:
        head += f"{'A/B':>8}"
    print(f"medians of {args.runs} runs, seconds")
    print(head)
    for k in sorted(LABELS):
        meds = [statistics.median(times[p][k]) if times[p].get(k) else float("nan") for p in programs]
        row = f"{LABELS[k]:<46}" + "".join(f"{m:>14.3f}" for m in meds)
        if len(meds) == 2 and meds[1] > 0:
            row += f"{meds[0] / meds[1]:>8.2f}"
        print(row)


if __name__ == "__main__":
    main()
