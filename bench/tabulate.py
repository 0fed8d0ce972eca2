#!/usr/bin/env python3
"""Frequency tables, summary tables and one-way analysis of variance on
10 million observations, through the program and beside pandas and R.

  /usr/bin/python3 bench/tabulate.py build/orvex [OTHER_BUILD ...] [--obs N] [--runs N]

The program makes the data (g int 1-100, a byte 1-20, b byte 1-10, g1 int
1-1000, g2 int 1-80, s str10 with 1,000 distinct values, z double) and saves
it; a do-file then loads it with `use` and times each pass of each command
with its own timer, best of --runs passes. pandas (Debian's /usr/bin/python3) and R
(Rscript) compute the same tables on data of the same shape, each timed best
of --runs; a peer that is missing is skipped. With more than one build each
runs the same do-files in turn, one column per build.
"""
import argparse
import os
import re
import shutil
import statistics
import subprocess
import tempfile
import time

# Set by bench/compare_builds.py: the program's side alone, without the peers.
ORVEX_ONLY = bool(os.environ.get("ORVEX_BENCH_ORVEX_ONLY"))

WORK = [
    (1, "tabulate g", "tabulate g"),
    (2, "tabulate a b, chi2", "tabulate a b, chi2"),
    (3, "tabulate s", "tabulate s"),
    (4, "tabulate g1 g2", "tabulate g1 g2"),
    (5, "oneway z g", "oneway z g"),
    (6, "tabulate a b, summarize(z)", "tabulate a b, summarize(z)"),
]

MAKE = """\
set obs {n}
generate int g = mod(_n * 7919, 100) + 1
generate byte a = mod(_n * 31, 20) + 1
generate byte b = mod(floor(_n / 7) * 13, 10) + 1
generate int g1 = mod(_n * 104729, 1000) + 1
generate int g2 = mod(floor(_n / 3) * 17, 80) + 1
generate str10 s = "v" + string(mod(_n * 37, 1000))
generate double z = sin(_n)
save bench.dta, replace
"""

PANDAS = """
import time, numpy as np, pandas as pd, scipy.stats as st
n = {n}; runs = {runs}
i = np.arange(1, n + 1, dtype=np.int64)
d = pd.DataFrame({{"g": (i * 7919 % 100 + 1).astype(np.int16), "a": (i * 31 % 20 + 1).astype(np.int8),
    "b": ((i // 7) * 13 % 10 + 1).astype(np.int8), "g1": (i * 104729 % 1000 + 1).astype(np.int16),
    "g2": ((i // 3) * 17 % 80 + 1).astype(np.int16), "z": np.sin(i)}})
d["s"] = ("v" + pd.Series(i * 37 % 1000).astype(str)).astype(object)
def best(f):
    t = []
    for _ in range(runs):
        t0 = time.perf_counter(); f(); t.append(time.perf_counter() - t0)
    return min(t)
def chi2():
    x = pd.crosstab(d.a, d.b); st.chi2_contingency(x, correction=False)
def oneway():
    s = d.groupby("g").z.agg(["mean", "std", "count"])
print("1", best(lambda: d.g.value_counts()))
print("2", best(chi2))
print("3", best(lambda: d.s.value_counts()))
print("4", best(lambda: pd.crosstab(d.g1, d.g2)))
print("5", best(oneway))
print("6", best(lambda: d.groupby(["a", "b"]).z.agg(["mean", "std", "count"])))
"""

R = """
n <- {n}; runs <- {runs}
i <- 1:n
g <- (i * 7919) %% 100 + 1; a <- (i * 31) %% 20 + 1; b <- ((i %/% 7) * 13) %% 10 + 1
g1 <- (i * 104729) %% 1000 + 1; g2 <- ((i %/% 3) * 17) %% 80 + 1; z <- sin(i)
s <- paste0("v", (i * 37) %% 1000)
best <- function(f) min(sapply(1:runs, function(k) system.time(f())[["elapsed"]]))
cat("1", best(function() table(g)), "\\n")
cat("2", best(function() suppressWarnings(chisq.test(table(a, b)))), "\\n")
cat("3", best(function() table(s)), "\\n")
cat("4", best(function() table(g1, g2)), "\\n")
cat("5", best(function() oneway.test(z ~ factor(g), var.equal = TRUE)), "\\n")
cat("6", best(function() tapply(z, list(a, b), function(v) c(mean(v), sd(v), length(v)))), "\\n")
"""


def make_data(program, n, work, env):
    with open(os.path.join(work, "make.do"), "w") as f:
        f.write(MAKE.format(n=n))
    subprocess.run([program, "-q", "-b", "do", "make.do"], cwd=work, env=env, check=True,
                   stdout=subprocess.DEVNULL)


def run_program(program, runs, work, env):
    # Each pass of each workload has a timer of its own (the program has
    # 100), so the best pass is taken as the peers take theirs.
    if runs * len(WORK) > 100:
        raise SystemExit("--runs at most %d" % (100 // len(WORK)))
    lines = ["use bench.dta, clear", "timer clear"]
    for r in range(runs):
        for k, _, cmd in WORK:
            t = r * len(WORK) + k
            lines += ["timer on %d" % t, "quietly " + cmd, "timer off %d" % t]
    with open(os.path.join(work, "tab.do"), "w") as f:
        f.write("\n".join(lines + ["timer list", ""]))
    subprocess.run([program, "-q", "-b", "do", "tab.do"], cwd=work, env=env, check=True,
                   stdout=subprocess.DEVNULL)
    text = open(os.path.join(work, "tab.log")).read()
    best = {}
    for m in re.finditer(r"^\s*(\d+):\s+[\d.]+ /\s+\d+ =\s+([\d.]+)", text, flags=re.M):
        k = (int(m.group(1)) - 1) % len(WORK) + 1
        best[k] = min(best.get(k, float("inf")), float(m.group(2)))
    return best


def run_peer(argv, code, work):
    path = os.path.join(work, "peer")
    with open(path, "w") as f:
        f.write(code)
    try:
        out = subprocess.run(argv + [path], capture_output=True, text=True, check=True).stdout
    except (OSError, subprocess.CalledProcessError):
        return {}
    return {int(a): float(b) for a, b in (line.split() for line in out.splitlines() if line.strip())}


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("program", nargs="+")
    ap.add_argument("--obs", type=int, default=10_000_000)
    ap.add_argument("--runs", type=int, default=3)
    ap.add_argument("--rounds", type=int, default=1,
                    help="rounds of the builds in turn; the median round is shown")
    args = ap.parse_args()
    progs = [os.path.abspath(p) for p in args.program]
    work = tempfile.mkdtemp(prefix="orvex-tab-")
    env = dict(os.environ, HOME=work, XDG_CONFIG_HOME=os.path.join(work, ".config"), ORVEXTMP=work)
    env.pop("ORVEXDIR", None)
    print("load: %.2f" % os.getloadavg()[0])
    try:
        make_data(progs[0], args.obs, work, env)
        rounds = {p: [] for p in progs}
        for _ in range(args.rounds):
            for p in progs:
                rounds[p].append(run_program(p, args.runs, work, env))
        ours = [{k: statistics.median(r[k] for r in rounds[p]) for k in rounds[p][0]} for p in progs]
        pd_t, r_t = {}, {}
        if not ORVEX_ONLY:
            pd_t = run_peer(["/usr/bin/python3"], PANDAS.format(n=args.obs, runs=args.runs), work)
            r_t = run_peer(["Rscript"], R.format(n=args.obs, runs=args.runs), work)
    finally:
        shutil.rmtree(work, ignore_errors=True)
    heads = ["orvex s"] if len(progs) == 1 else ["build %d s" % (i + 1) for i in range(len(progs))]
    print("%-30s" % "workload" + "".join("%11s" % h for h in heads + ["pandas s", "R s"]))
    for k, label, _ in WORK:
        f = lambda d: "%11.3f" % d[k] if k in d else "%11s" % "-"
        print("%-30s" % label + "".join(f(d) for d in ours + [pd_t, r_t]))
    for i, p in enumerate(progs if len(progs) > 1 else []):
        print("build %d: %s" % (i + 1, p))
    print("load after: %.2f" % os.getloadavg()[0])


if __name__ == "__main__":
    main()
