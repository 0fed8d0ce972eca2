#!/usr/bin/env python3
"""Data commands whose time is mostly the first touch of fresh memory, each
through the program in a fresh job per round, beside its peer in a fresh
process in the same round:

  /usr/bin/python3 bench/data_rows.py build/orvex [--other OTHER_BUILD]
      [--rounds N] [--rows generate,tabulate,qv-data,use-reload,vima-fft,sort-use]
      [--obs N] [--sizes 4,16] [--cpus 4-7]

Rows (the program's figure is its own timer around the command):
  generate    `use` of 10 M observations (x, z double, g int, s str10), then
              `generate double y = 2*x + z/3 - 1`, the first call right after
              the load (the new variable widens every record) and a second
              call after `drop y`; pandas: a fresh process makes x, z and g
              (s takes no part in the column arithmetic) and times the same
              assignment, the first call and the best of three more (each
              deleting y first), as bench/compare/run.py --peers takes it.
  tabulate    `use` of the data of bench/tabulate.py (10 M), then `tabulate a
              b, summarize(z)` and `tabulate s`, three passes each (the first
              and the best); pandas the same groupby and value_counts, three
              calls each in a fresh process (the first and the best).
  qv-data     `X = qv_data(., ("x","z"))` of 10 M observations into a fresh
              block; R's `X <- cbind(x, z)` in a fresh Rscript.
  use-reload  bench/use_reload.do (its own rounds inside the job): `use` over
              data in memory against `use` after `clear`, the ratio.
  vima-fft    `_fft(h)` of a 2^20 complex vector, ten times in one timing
              (h copied from g each time); numpy.fft.fft and scipy.fft.fft of
              a 2^20 complex array, the first call and the median of five
              more in a fresh process.
  sort-use    the job `use`, `save`, `use` over the data in memory, `sort z`,
              `sort g x` at each of --sizes millions (x, z double, g int, s
              str10), and the same job with `sleep 4000` before the sorts
              (`sort-use-idle`: memory the system took back while idle); with
              --other the other build's job in the same rounds.

Each round runs every row's jobs and peers, alternating the order (the other
build and the peers first in every other round). The table gives the
medians over the rounds, the ratio of the medians and the median of the
rounds' own ratios, with `uptime` before and after. --cpus pins this script
and all it starts. The peers are skipped when ORVEX_BENCH_ORVEX_ONLY is set
or missing.
"""
import argparse
import os
import re
import shutil
import statistics
import subprocess
import sys
import tempfile

from sort_key import cpu_set, program_env  # processors "4-7,9" as a set; a job's own home

ORVEX_ONLY = bool(os.environ.get("ORVEX_BENCH_ORVEX_ONLY"))
PY = "/usr/bin/python3"
HERE = os.path.dirname(os.path.abspath(__file__))
ROWS = ["generate", "tabulate", "qv-data", "use-reload", "vima-fft", "sort-use"]

MAKE_BIG = """\
set obs {n}
set seed 20261217
generate double x = runiform()
generate double z = runiform()
generate int g = floor(runiform() * 1000)
generate str10 s = "s" + string(floor(runiform() * 1000000))
save {name}, replace
"""

MAKE_TAB = """\
set obs {n}
generate int g = mod(_n * 7919, 100) + 1
generate byte a = mod(_n * 31, 20) + 1
generate byte b = mod(floor(_n / 7) * 13, 10) + 1
generate str10 s = "v" + string(mod(_n * 37, 1000))
generate double z = sin(_n)
save tab, replace
"""

JOB_GENERATE = """\
timer clear
use big, clear
timer on 1
generate double y = 2*x + z/3 - 1
timer off 1
drop y
timer on 2
generate double y = 2*x + z/3 - 1
timer off 2
timer list
"""

JOB_TABULATE = """\
timer clear
use tab, clear
""" + "".join("timer on %d\nquietly tabulate a b, summarize(z)\ntimer off %d\n" % (k, k) for k in (1, 2, 3)) + \
    "".join("timer on %d\nquietly tabulate s\ntimer off %d\n" % (k, k) for k in (4, 5, 6)) + "timer list\n"

JOB_QV = """\
set obs {n}
generate x = runiform()
generate double z = _n
timer clear
timer on 1
vima: X = qv_data(., ("x","z"))
timer off 1
vima: if (rows(X) != {n} | X[{n}, 2] != {n}) exit(9)
timer list
"""

JOB_VFFT = """\
vima: g = C(runiform(1, 2^20), runiform(1, 2^20))
timer clear
timer on 1
vima: for (k=1; k<=10; k++) {; h = g; _fft(h); }
timer off 1
vima: _invfft(h); if (mreldif(h, g) > 1e-9) exit(9)
timer list
"""

JOB_SORT = """\
timer clear
timer on 1
use d{m}, clear
timer off 1
save c{m}, replace
use c{m}, clear
{idle}timer on 2
sort z
timer off 2
timer on 3
sort g x
timer off 3
timer list
"""

PANDAS_GENERATE = """
import sys, time, numpy as np, pandas as pd
n = int(sys.argv[1])
rng = np.random.default_rng(20261217)
big = pd.DataFrame({"x": rng.random(n), "z": rng.random(n),
                    "g": np.floor(rng.random(n) * 1000).astype(np.int16)})
def gen():
    a = time.perf_counter(); big["y"] = 2 * big.x + big.z / 3 - 1; return time.perf_counter() - a
first = gen()
more = []
for _ in range(3):
    del big["y"]
    more.append(gen())
print("first", first)
print("best", min(more))
"""

PANDAS_TABULATE = """
import sys, time, numpy as np, pandas as pd
n = int(sys.argv[1])
i = np.arange(1, n + 1, dtype=np.int64)
d = pd.DataFrame({"a": (i * 31 % 20 + 1).astype(np.int8), "b": ((i // 7) * 13 % 10 + 1).astype(np.int8),
                  "z": np.sin(i)})
d["s"] = ("v" + pd.Series(i * 37 % 1000).astype(str)).astype(object)
def three(name, f):
    t = []
    for _ in range(3):
        a = time.perf_counter(); f(); t.append(time.perf_counter() - a)
    print(name + "-first", t[0])
    print(name + "-best", min(t))
three("ab", lambda: d.groupby(["a", "b"]).z.agg(["mean", "std", "count"]))
three("s", lambda: d.s.value_counts())
"""

R_QV = """
n <- as.numeric(commandArgs(TRUE)[1])
x <- runif(n); z <- as.double(1:n)
t <- proc.time()[["elapsed"]]; X <- cbind(x, z); cat("first", proc.time()[["elapsed"]] - t, "\\n")
"""

PY_VFFT = """
import statistics, time, numpy as np, scipy.fft
g = np.random.rand(2**20) + 1j * np.random.rand(2**20)
for name, f in (("numpy", np.fft.fft), ("scipy", scipy.fft.fft)):
    a = time.perf_counter(); f(g); first = time.perf_counter() - a
    t = []
    for _ in range(5):
        a = time.perf_counter(); f(g); t.append(time.perf_counter() - a)
    print(name + "-first", first)
    print(name, statistics.median(t))
"""


def run_job(program, work, name, text):
    """Runs NAME.do in work; {timer: seconds} from its log, or None when the job failed."""
    with open(os.path.join(work, name + ".do"), "w") as f:
        f.write(text)
    r = subprocess.run([program, "-q", "-b", "do", name + ".do"], cwd=work, env=program_env(work),
                       stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    log = open(os.path.join(work, name + ".log")).read()
    if r.returncode != 0:
        print("(%s failed with status %d)" % (name, r.returncode))
        return None
    t = {int(m.group(1)): float(m.group(2))
         for m in re.finditer(r"^\s*(\d+):\s+[\d.]+ /\s+\d+ =\s+([\d.]+)", log, flags=re.M)}
    m = re.search(r"ratio +([\d.]+)", log)
    if m:
        # use_reload.do: timers 1 and 2 hold five loads each (the mean is read above).
        t["ratio"] = float(m.group(1))
        for k, key in ((1, "empty"), (2, "over")):
            if k in t:
                t[key] = t[k]
    return t


def run_peer(argv, work):
    """{name: seconds} printed by a peer as `name seconds` lines, or {} when it is missing."""
    if ORVEX_ONLY:
        return {}
    try:
        r = subprocess.run(argv, cwd=work, capture_output=True, text=True, stdin=subprocess.DEVNULL,
                           timeout=1200)
    except (OSError, subprocess.TimeoutExpired):
        return {}
    if r.returncode != 0:
        return {}
    out = {}
    for line in r.stdout.splitlines():
        parts = line.split()
        if len(parts) == 2:
            try:
                out[parts[0]] = float(parts[1])
            except ValueError:
                pass
    return out


def med(v):
    v = [e for e in v if e is not None]
    return statistics.median(v) if v else None


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("program")
    ap.add_argument("--other", help="a second build run in the same rounds")
    ap.add_argument("--rounds", type=int, default=7)
    ap.add_argument("--rows", default=",".join(ROWS))
    ap.add_argument("--obs", type=int, default=10_000_000)
    ap.add_argument("--sizes", default="4,16", help="millions of observations of the sort-use row")
    ap.add_argument("--cpus", help="processors for this script and all it starts, e.g. 4-7")
    args = ap.parse_args()
    if args.cpus:
        os.sched_setaffinity(0, cpu_set(args.cpus))
    rows = [r for r in args.rows.split(",") if r]
    for r in rows:
        if r not in ROWS:
            ap.error("unknown row " + r)
    builds = [("this", os.path.abspath(args.program))]
    if args.other:
        builds.append(("other", os.path.abspath(args.other)))
    sizes = [int(s) for s in args.sizes.split(",") if s]
    rounds = 1 if ORVEX_ONLY else max(1, args.rounds)
    work = tempfile.mkdtemp(prefix="orvex-data-rows-")
    print("before: " + subprocess.run(["uptime"], capture_output=True, text=True).stdout.strip())
    # figures[(row, figure, who)] = list over rounds
    fig = {}

    def add(row, name, who, value):
        fig.setdefault((row, name, who), []).append(value)

    try:
        maker = builds[0][1]
        if "generate" in rows:
            run_job(maker, work, "make_big", MAKE_BIG.format(n=args.obs, name="big"))
        if "tabulate" in rows:
            run_job(maker, work, "make_tab", MAKE_TAB.format(n=args.obs))
        if "sort-use" in rows:
            for m in sizes:
                run_job(maker, work, "make_d%d" % m, MAKE_BIG.format(n=m * 1000000, name="d%d" % m))
        if "use-reload" in rows:
            shutil.copy(os.path.join(HERE, "use_reload.do"), work)
        for r in range(rounds):
            order = builds + [("peer", None)]
            if r % 2:
                order.reverse()
            for who, prog in order:
                for row in rows:
                    if who == "peer":
                        if row == "generate":
                            p = run_peer([PY, "-c", PANDAS_GENERATE, str(args.obs)], work)
                            add(row, "first", "pandas", p.get("first"))
                            add(row, "best of 3 more", "pandas", p.get("best"))
                        elif row == "tabulate":
                            p = run_peer([PY, "-c", PANDAS_TABULATE, str(args.obs)], work)
                            for k, label in (("ab", "tabulate a b, summarize(z)"), ("s", "tabulate s")):
                                add(row, label + ", first", "pandas", p.get(k + "-first"))
                                add(row, label + ", best of 3", "pandas", p.get(k + "-best"))
                        elif row == "qv-data":
                            p = run_peer(["Rscript", "-e", R_QV, str(args.obs)], work)
                            add(row, "fresh block", "R", p.get("first"))
                        elif row == "vima-fft":
                            p = run_peer([PY, "-c", PY_VFFT], work)
                            for k in ("numpy", "scipy"):
                                add(row, "first", k, p.get(k + "-first"))
                                add(row, "per call", k, p.get(k))
                        continue
                    if row == "generate":
                        t = run_job(prog, work, "gen", JOB_GENERATE) or {}
                        add(row, "first", who, t.get(1))
                        add(row, "best of 3 more", who, t.get(2))
                    elif row == "tabulate":
                        t = run_job(prog, work, "tab", JOB_TABULATE) or {}
                        for label, ks in (("tabulate a b, summarize(z)", (1, 2, 3)), ("tabulate s", (4, 5, 6))):
                            got = [t[k] for k in ks if k in t]
                            add(row, label + ", first", who, got[0] if got else None)
                            add(row, label + ", best of 3", who, min(got) if got else None)
                    elif row == "qv-data":
                        t = run_job(prog, work, "qv", JOB_QV.format(n=args.obs)) or {}
                        add(row, "fresh block", who, t.get(1))
                    elif row == "use-reload":
                        t = run_job(prog, work, "use_reload", open(os.path.join(work, "use_reload.do")).read()) or {}
                        add(row, "use after clear", who, t.get("empty"))
                        add(row, "use over data", who, t.get("over"))
                        add(row, "ratio", who, t.get("ratio"))
                    elif row == "vima-fft":
                        t = run_job(prog, work, "vfft", JOB_VFFT) or {}
                        add(row, "per call", who, t[1] / 10 if 1 in t else None)
                    elif row == "sort-use":
                        for m in sizes:
                            for idle, tag in (("", "sort-use"), ("sleep 4000\n", "sort-use-idle")):
                                t = run_job(prog, work, "sort%d" % m, JOB_SORT.format(m=m, idle=idle)) or {}
                                add(tag, "%d M sort z" % m, who, t.get(2))
                                add(tag, "%d M sort g x" % m, who, t.get(3))
            print("round %d done: %s" % (r + 1, subprocess.run(["uptime"], capture_output=True,
                                                               text=True).stdout.strip()))
            sys.stdout.flush()
    finally:
        shutil.rmtree(work, ignore_errors=True)
    print("after: " + subprocess.run(["uptime"], capture_output=True, text=True).stdout.strip())

    print("\nmedians over %d rounds, seconds (rounds: fastest-slowest); ratio of the medians; "
          "[median of the rounds' own ratios]" % rounds)
    keys = []
    for k in fig:
        if (k[0], k[1]) not in keys:
            keys.append((k[0], k[1]))
    for row, name in keys:
        whos = [w for (r0, n0, w) in fig if r0 == row and n0 == name]
        cells = []
        for w in whos:
            v = [e for e in fig[(row, name, w)] if e is not None]
            if not v:
                continue
            cells.append("%s %.4f (%.4f-%.4f)" % (w, med(v), min(v), max(v)))
        if not cells:
            continue
        line = "%-12s %-34s %s" % (row, name, "  ".join(cells))
        this = fig.get((row, name, "this"), [])
        for w in whos:
            if w == "this" or name == "ratio":
                continue
            other = fig.get((row, name, w), [])
            if med(this) and med(other):
                pairs = [a / b for a, b in zip(this, other) if a and b]
                line += "  this/%s %.2f [%.2f]" % (w, med(this) / med(other), med(pairs) if pairs else float("nan"))
        print(line)
    # The program's first call after the load against pandas' best call.
    this = fig.get(("generate", "first", "this"), [])
    peer = fig.get(("generate", "best of 3 more", "pandas"), [])
    if med(this) and med(peer):
        pairs = [a / b for a, b in zip(this, peer) if a and b]
        print("generate: the first call after use / pandas' best of 3: %.2f [%.2f]"
              % (med(this) / med(peer), med(pairs) if pairs else float("nan")))


if __name__ == "__main__":
    main()
