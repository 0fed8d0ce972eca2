#!/usr/bin/env python3
"""Times estimation commands through the program on 1,000,000 observations,
with statsmodels fitting the same kinds of model in the same run.

  bench/compare/estimation.py build/orvex [--runs N] [--no-peer] [--skip WORD]

Each workload of estimation.do (a timer block) runs in a job of its own: the
data lines of the do-file followed by that block, `orvex -q -b do job.do` in
a fresh directory. Its figures are the medians of the job's wall-clock and
processor (user + system) times minus those of a job that only makes the
data; the timer the do-file itself reads is shown beside them (on a loaded
machine the processor times are the steadier). statsmodels (Debian's /usr/bin/python3) fits OLS,
logit and probit on data made the same way with numpy, timing the fit alone; numpy
times the cross products X'X of matrix accum and gretl (gretlcli, when installed)
the OLS fit.

With --rounds N the workloads (those named by --only, default all) and the
peers run in N rounds, each round a job per workload (the do-file's timer),
numpy's X'X of an array made once (8 columns and the constant) and gretl's
OLS (its stopwatch, one fit a round), so that the program and its peers see
the same moments of a shared machine; the table gives the median and the
fastest round of each, and the ratio of the medians to the peer.
"""
import argparse
import os
import re
import shutil
import statistics
import subprocess
import tempfile
import time

from gretl import gretl_batch

HERE = os.path.dirname(os.path.abspath(__file__))
# The do-files call the coefficient-table program even when quiet; a
# stand-in keeps the figures free of display work where the library has none.
STANDIN = "program _ereturn_display\nend\n"

PEER = r"""
import time
import numpy as np
import statsmodels.api as sm
rng = np.random.default_rng(20261217)
n = 1_000_000
X = rng.standard_normal((n, 8))
y = 1 + X @ np.array([1, -0.5, 0.25, 0.1, -1, 0.3, 0.2, -0.1]) + rng.standard_normal(n)
u = rng.uniform(size=n)
yb = (X[:, :5] @ np.array([0.5, -0.5, 0.25, 0.3, -0.2]) + np.log(u / (1 - u)) > 0).astype(float)
X8 = sm.add_constant(X)
X5 = sm.add_constant(X[:, :5])
# The cross products of matrix accum: the 8 columns and the constant.
t = []
for _ in range(3):
    t0 = time.perf_counter()
    X8.T @ X8
    t.append(time.perf_counter() - t0)
print("numpy X'X, 8 columns and constant (median of 3)\t%.3f" % sorted(t)[1])
for name, fit in (("OLS, 8 regressors", lambda: sm.OLS(y, X8).fit()),
                  ("OLS robust (HC1), 8 regressors", lambda: sm.OLS(y, X8).fit(cov_type="HC1")),
                  ("Logit, 5 regressors", lambda: sm.Logit(yb, X5).fit(disp=0)),
                  ("Probit, 5 regressors", lambda: sm.Probit(yb, X5).fit(disp=0))):
    t = time.perf_counter()
    fit()
    print("%s\t%.3f" % (name, time.perf_counter() - t))
"""

# gretl fits the OLS model on data made the same way, timed by its stopwatch.
GRETL = """
nulldata 1000000 --preserve
set seed 20261217
loop j=1..8 --quiet
    series x$j = normal()
endloop
series y = 1 + x1 - 0.5*x2 + 0.25*x3 + 0.1*x4 - x5 + 0.3*x6 + 0.2*x7 - 0.1*x8 + normal()
list X = x1 x2 x3 x4 x5 x6 x7 x8
loop r=1..3 --quiet
    set stopwatch
    ols y const X --quiet
    printf "OLS %.4f\\n", $stopwatch
endloop
"""


def run_gretl(fits=3):
    """The median of gretl's OLS fits in seconds, or None without gretlcli."""
    out = gretl_batch(GRETL.replace("loop r=1..3", "loop r=1..%d" % fits))
    if out is None:
        return None
    t = [float(m.group(1)) for m in re.finditer(r"^OLS ([\d.]+)", out, flags=re.M)]
    return statistics.median(t) if t else None


def numpy_design():
    """The 8 columns and the constant as a ready array, made as PEER makes them."""
    import numpy as np
    rng = np.random.default_rng(20261217)
    X = rng.standard_normal((1_000_000, 8))
    return np.column_stack([np.ones(len(X)), X])


def numpy_cross(X8):
    t0 = time.perf_counter()
    X8.T @ X8
    return time.perf_counter() - t0


def alternate(args, data, blocks):
    """--rounds: the chosen workloads and the peers in turn, round after round."""
    chosen = []
    for block in blocks:
        label = next(l for l in block if not l.startswith("timer")).strip()
        if (not args.only or any(w in label for w in args.only)) and not any(w in label for w in args.skip):
            chosen.append((label, block))
    X8 = numpy_design()
    got = {label: [] for label, _ in chosen}
    got["numpy X'X, 8 columns and constant"] = []
    got["gretl OLS, 8 regressors"] = []
    print("load average at start: %.1f %.1f %.1f" % os.getloadavg(), flush=True)
    for r in range(args.rounds):
        for label, block in chosen:
            _, _, t = run_job(args.program, data + block)
            got[label].extend(t.values())
        got["numpy X'X, 8 columns and constant"].append(numpy_cross(X8))
        g = run_gretl(1)
        if g is not None:
            got["gretl OLS, 8 regressors"].append(g)
        print("round %d: load %.1f" % (r + 1, os.getloadavg()[0]), flush=True)
    print("%-40s %9s %9s   %s" % ("workload (seconds, the timer)", "median", "fastest", "rounds"))
    for label, v in got.items():
        if v:
            print("%-40s %9.3f %9.3f   %s" % (label, statistics.median(v), min(v), " ".join("%.3f" % x for x in v)))
    peer = {"matrix accum": "numpy X'X, 8 columns and constant", "_regress": "gretl OLS, 8 regressors"}
    for label, _ in chosen:
        for word, name in peer.items():
            if word in label and "robust" not in label and got[name] and got[label]:
                print("%-40s %9.2f x %s" % (label, statistics.median(got[label]) / statistics.median(got[name]), name))
    print("load average at end: %.1f %.1f %.1f" % os.getloadavg())


def split_dofile():
    with open(os.path.join(HERE, "estimation.do")) as f:
        lines = f.read().splitlines()
    start = next(i for i, l in enumerate(lines) if l.startswith("* ---- workloads"))
    end = next(i for i, l in enumerate(lines) if l.startswith("* ---- end"))
    data = lines[:start]
    blocks, cur = [], []
    for l in lines[start + 1:end]:
        cur.append(l)
        if l.startswith("timer off"):
            blocks.append(cur)
            cur = []
    return data, blocks


def run_job(program, lines):
    work = tempfile.mkdtemp(prefix="orvex-est-")
    try:
        with open(os.path.join(work, "job.do"), "w") as f:
            f.write("\n".join(lines + ["timer list"]) + "\n")
        with open(os.path.join(work, "_ereturn_display.ado"), "w") as f:
            f.write(STANDIN)
        env = dict(os.environ, HOME=work, XDG_CONFIG_HOME=os.path.join(work, ".config"), ORVEXTMP=work)
        env.pop("ORVEXDIR", None)
        t = time.perf_counter()
        proc = subprocess.Popen([os.path.abspath(program), "-q", "-b", "do", "job.do"], cwd=work, env=env,
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        _, _, usage = os.wait4(proc.pid, 0)
        wall = time.perf_counter() - t
        cpu = usage.ru_utime + usage.ru_stime
        with open(os.path.join(work, "job.log")) as f:
            text = f.read()
        # "   1:      0.06 /        1 =       0.0600": the mean has four decimals.
        timers = {int(m.group(1)): float(m.group(2))
                  for m in re.finditer(r"^\s*(\d+):\s+[\d.]+ /\s+\d+ =\s+([\d.]+)", text, flags=re.M)}
        if re.search(r"^r\(\d+\);", text, flags=re.M):
            raise SystemExit("the job failed:\n" + text[-2000:])
        return wall, cpu, timers
    finally:
        shutil.rmtree(work, ignore_errors=True)


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("program")
    ap.add_argument("--runs", type=int, default=3)
    ap.add_argument("--no-peer", action="store_true")
    ap.add_argument("--skip", action="append", default=[],
                    help="leave out the workloads whose command contains WORD (repeatable)")
    ap.add_argument("--only", action="append", default=[],
                    help="with --rounds: only the workloads whose command contains WORD (repeatable)")
    ap.add_argument("--rounds", type=int, default=0,
                    help="alternate the workloads with the peers, round after round")
    args = ap.parse_args()
    data, blocks = split_dofile()
    if args.rounds:
        alternate(args, data, blocks)
        return
    print("load average at start: %.1f %.1f %.1f" % os.getloadavg())
    base = [run_job(args.program, data) for _ in range(args.runs)]
    base_wall = statistics.median(b[0] for b in base)
    base_cpu = statistics.median(b[1] for b in base)
    print("data only: %.3f s wall, %.3f s processor (medians of %d runs)" % (base_wall, base_cpu, args.runs))
    print("%-40s %12s %12s %12s" % ("workload (seconds)", "wall - data", "cpu - data", "timer"))
    for block in blocks:
        label = next(l for l in block if not l.startswith("timer")).strip()
        if any(w in label for w in args.skip):
            continue
        walls, cpus, timers = [], [], []
        for _ in range(args.runs):
            wall, cpu, t = run_job(args.program, data + block)
            walls.append(wall)
            cpus.append(cpu)
            timers.extend(t.values())
        print("%-40s %12.3f %12.3f %12.3f" % (label, statistics.median(walls) - base_wall,
                                              statistics.median(cpus) - base_cpu, statistics.median(timers)))
    print("load average at end: %.1f %.1f %.1f" % os.getloadavg())
    if not args.no_peer:
        peer = subprocess.run(["/usr/bin/python3", "-c", PEER], capture_output=True, text=True)
        if peer.returncode != 0:
            print("statsmodels not run: " + peer.stderr.strip().splitlines()[-1])
        for line in peer.stdout.splitlines():
            name, secs = line.split("\t")
            who = "" if name.startswith("numpy") else "statsmodels "
            print("%-40s %12s %12s %12s" % (who + name, "", "", secs))
        g = run_gretl()
        if g is not None:
            print("%-40s %12s %12s %12.3f" % ("gretl OLS, 8 regressors (median of 3)", "", "", g))


if __name__ == "__main__":
    main()
