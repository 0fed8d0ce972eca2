#!/usr/bin/env python3
"""Vima programs through the program, beside numpy and R in the same run.

Usage: bench/vima.py [build/orvex] [runs]
Runs one batch job (`orvex -q -b do vima.do`) per run in a scratch directory;
the job times each workload with `timer on`/`timer off` and lists the
timers. Prints, per workload, the best time over the runs and the same
workload in /usr/bin/python3 (numpy) and Rscript when they are installed:

  loop-fn      real scalar f(n) summing 1..n in a for loop, f(1e7)   (target 0.30 s)
  loop-stmt    the same loop as one interactive statement            (target 0.35 s)
  matmul       C = A*B, A and B 1000 x 1000                          (target 0.30 s)
  colon-ops    C = A:*B:+1, A and B 1000 x 1000, 20 times in one timing (target 4 ms)
  qv-data      X = qv_data(., ("x","z")), 10 million observations, X's old
               block freed first so the copy reuses it             (target 0.20 s)
  qv-data-new  the same into a freshly mapped block: the kernel's page
               zeroing of 160 MB is part of the time
  qv-view      qv_view(V, ., ("x","z")) of the same, 1000 times in one timing
               (per view; independent of N)                        (target 0.1 ms)
  autoload     first call of a function autoloaded from a library of 1,000
               members, per call over 1,000 lines each calling another one (target 2 ms)
  line         the same 1,000 lines calling functions already in memory (for comparison)
  vlib-add     `vima vlib add` of 100 functions, per add over 10 libraries (target 0.2 s)
(`timer` counts in steps of 0.01 s, hence the many calls and adds per timing.)

Then the element reads, in rounds of their own (at least 5), each round one
batch job beside Python and R, alternating; the medians and their ratio to
Python's (target: at most 1):
  elem-rows-N  a function summing x[i] over a column x of N reals in
               `for (i=1; i<=rows(x); i++) s = s + x[i]`, N 1 M and 4 M
  elem-n-N     the same with `n = rows(x)` taken once before the loop
  Python: `for v in x: s = s + v` over a list of the same N floats; R:
  `for (i in 1:length(x)) s <- s + x[i]` over a vector of them. x is
  (1::N) :/ 8 everywhere, whose sums are exact.

The job checks its results and fails with exit(9) on a wrong one, so a wrong
compiler fails instead of looking fast.
"""
import os
import re
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

N = 10_000_000
SUM = N * (N + 1) // 2
JOB = f"""timer clear
vima
real scalar f(real scalar n)
{{
    real scalar i, s
    s = 0
    for (i=1; i<=n; i++) s = s + i
    return(s)
}}
end
timer on 1
vima: r = f({N})
timer off 1
vima: if (r != {SUM}) exit(9)
timer on 2
vima: s = 0; for (i=1; i<={N}; i++) s = s + i
timer off 2
vima: if (s != {SUM}) exit(9)
vima: A = runiform(1000, 1000); B = runiform(1000, 1000)
timer on 3
vima: C = A*B
timer off 3
vima: if (abs(C[1,1] - A[1,.]*B[.,1]) > 1e-9 | abs(C[1000,7] - A[1000,.]*B[.,7]) > 1e-9) exit(9)
timer on 4
vima: for (k=1; k<=20; k++) D = A:*B:+1
timer off 4
vima: if (D[2,3] != A[2,3]*B[2,3]+1) exit(9)
vima: A = B = C = D = J(0, 0, .)
set obs {N}
gen x = runiform()
gen double z = _n
timer on 6
vima: X = qv_data(., ("x","z"))
timer off 6
vima: X = J(0, 0, .)
timer on 5
vima: X = qv_data(., ("x","z"))
timer off 5
vima: if (rows(X) != {N} | X[{N}, 2] != {N} | X[7, 1] != _qv_data(7, 1)) exit(9)
timer on 7
vima: for (k=1; k<=1000; k++) qv_view(V, ., ("x","z"))
timer off 7
vima: if (rows(V) != {N} | V[{N}, 2] != {N} | V[7, 1] != X[7, 1]) exit(9)
timer list
"""
NAMES = ["loop-fn", "loop-stmt", "matmul", "colon-ops", "qv-data", "qv-data-new", "qv-view"]

# Set by bench/compare_builds.py: the program's side alone, without the peers.
ORVEX_ONLY = bool(os.environ.get("ORVEX_BENCH_ORVEX_ONLY"))

# The library job: a library of 1,000 functions made once, then timed.
LIB_MEMBERS = 1000
LIB_CALLS = 1000
ADDS = 10  # libraries that each receive the 100 functions, in one timing
MAKE_LIB = "vima\n" + "".join(
    f"real scalar f{i}(real scalar x) {{\n    return(x + {i})\n}}\n" for i in range(1, LIB_MEMBERS + 1)
) + "vima vlib create lbench, replace\nvima vlib add lbench f*()\nend\n"
ADD_FUNCS = "vima\n" + "".join(
    f"real scalar g{i}(real scalar x) {{\n    return(x * {i})\n}}\n" for i in range(1, 101)
) + "".join(f"vima vlib create ladd{k}, replace\n" for k in range(ADDS)) + "end\n"
CALLS = "".join(f"vima: x = f{i}(1)\n" for i in range(1, LIB_CALLS + 1))
LIB_JOB = f"""timer clear
do make_lib.do
do add_funcs.do
timer on 7
forvalues k = 0/{ADDS - 1} {{
    vima: vima vlib add ladd`k' g*()
}}
timer off 7
vima: vima clear
set vimalibs "lbench"
timer on 5
do calls.do
timer off 5
vima: vima memory
assert r(Nf_al) == {LIB_CALLS}
timer on 6
do calls.do
timer off 6
vima: if (f1000(1) != 1001) exit(9)
timer list
"""
LIB_NAMES = {5: "autoload", 6: "line", 7: "vlib-add"}

PY = f"""
import time, numpy as np
def f(n):
    s = 0
    i = 1
    while i <= n:
        s = s + i
        i += 1
    return s
t = time.perf_counter(); f({N}); print("loop-fn", time.perf_counter() - t)
A = np.random.rand(1000, 1000); B = np.random.rand(1000, 1000)
best = 1e9
for _ in range(3):
    t = time.perf_counter(); C = A @ B; best = min(best, time.perf_counter() - t)
print("matmul", best)
best = 1e9
for _ in range(5):
    t = time.perf_counter(); D = A * B + 1; best = min(best, time.perf_counter() - t)
print("colon-ops", best)
x = np.random.rand({N}).astype(np.float32); z = np.arange(1, {N} + 1, dtype=np.float64)
t = time.perf_counter(); X = np.column_stack((x, z)); print("qv-data-new", time.perf_counter() - t)
"""

R = f"""
f <- function(n) {{ s <- 0; for (i in 1:n) s <- s + i; s }}
t <- proc.time()[["elapsed"]]; f({N}); cat("loop-fn", proc.time()[["elapsed"]] - t, "\\n")
A <- matrix(runif(1e6), 1000); B <- matrix(runif(1e6), 1000)
t <- proc.time()[["elapsed"]]; C <- A %*% B; cat("matmul", proc.time()[["elapsed"]] - t, "\\n")
t <- proc.time()[["elapsed"]]; for (k in 1:20) D <- A * B + 1; cat("colon-ops", (proc.time()[["elapsed"]] - t) / 20, "\\n")
x <- runif({N}); z <- as.double(1:{N})
t <- proc.time()[["elapsed"]]; X <- cbind(x, z); cat("qv-data-new", proc.time()[["elapsed"]] - t, "\\n")
"""


def peer(cmd, text):
    try:
        out = subprocess.run(cmd + [text], capture_output=True, text=True, timeout=600).stdout
    except (OSError, subprocess.TimeoutExpired):
        return {}
    return {m.group(1): float(m.group(2)) for m in re.finditer(r"^(\S+) ([-+\d.eE]+)", out, re.M)}


exe = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else "build/orvex")
runs = int(sys.argv[2]) if len(sys.argv) > 2 else 3
best = {}
with tempfile.TemporaryDirectory() as work:
    env = dict(os.environ, HOME=work, XDG_CONFIG_HOME=os.path.join(work, ".config"))
    path = os.path.join(work, "vima.do")
    with open(path, "w") as f:
        f.write(JOB)
    for _ in range(runs):
        r = subprocess.run([exe, "-q", "-b", "do", path], stdin=subprocess.DEVNULL,
                           stdout=subprocess.DEVNULL, env=env, cwd=work)
        log = open(os.path.join(work, "vima.log")).read()
        if r.returncode != 0:
            sys.exit(f"the job failed with status {r.returncode}:\n{log[-2000:]}")
        # "   1:      0.06 /        1 =       0.0600": the mean has 4 decimals.
        for m in re.finditer(r"^\s*(\d+):.*=\s*([\d.]+)\s*$", log, re.M):
            k = NAMES[int(m.group(1)) - 1]
            t = float(m.group(2)) / {"colon-ops": 20, "qv-view": 1000}.get(k, 1)
            best[k] = min(best.get(k, 1e9), t)

# The library job: the library is written by the job's first do-file.
with tempfile.TemporaryDirectory() as work:
    env = dict(os.environ, HOME=work, XDG_CONFIG_HOME=os.path.join(work, ".config"))
    for name, text in (("make_lib.do", MAKE_LIB), ("add_funcs.do", ADD_FUNCS), ("calls.do", CALLS),
                       ("lib.do", LIB_JOB)):
        with open(os.path.join(work, name), "w") as f:
            f.write(text)
    for _ in range(runs):
        r = subprocess.run([exe, "-q", "-b", "do", "lib.do"], stdin=subprocess.DEVNULL,
                           stdout=subprocess.DEVNULL, env=env, cwd=work)
        log = open(os.path.join(work, "lib.log")).read()
        if r.returncode != 0:
            sys.exit(f"the library job failed with status {r.returncode}:\n{log[-2000:]}")
        for m in re.finditer(r"^\s*(\d+):.*=\s*([\d.]+)\s*$", log, re.M):
            k = LIB_NAMES[int(m.group(1))]
            t = float(m.group(2)) / (LIB_CALLS if k in ("autoload", "line") else ADDS)
            best[k] = min(best.get(k, 1e9), t)

# The element reads: rounds of the job, Python and R in turn.
ELEM_SIZES = [1_000_000, 4_000_000]
ELEM_JOB = """timer clear
vima
real scalar elsum_rows(real colvector x)
{
    real scalar i, s
    s = 0
    for (i=1; i<=rows(x); i++) s = s + x[i]
    return(s)
}
real scalar elsum_n(real colvector x)
{
    real scalar i, s, n
    s = 0
    n = rows(x)
    for (i=1; i<=n; i++) s = s + x[i]
    return(s)
}
end
""" + "".join(f"""vima: x = (1::{n}) :/ 8
timer on {2 * k + 1}
vima: r = elsum_rows(x)
timer off {2 * k + 1}
vima: if (r != {n * (n + 1) // 16}) exit(9)
timer on {2 * k + 2}
vima: r = elsum_n(x)
timer off {2 * k + 2}
vima: if (r != {n * (n + 1) // 16}) exit(9)
""" for k, n in enumerate(ELEM_SIZES)) + "timer list\n"
ELEM_NAMES = [f"elem-{form}-{n // 1_000_000}M" for n in ELEM_SIZES for form in ("rows", "n")]
ELEM_PY = f"""
import time
def f(x):
    s = 0.0
    for v in x:
        s = s + v
    return s
for n in {ELEM_SIZES}:
    x = [i / 8 for i in range(1, n + 1)]
    t = time.perf_counter(); r = f(x); t = time.perf_counter() - t
    assert r == n * (n + 1) // 16
    print(f"elem-{{n // 1000000}}M", t)
"""
ELEM_R = f"""
f <- function(x) {{ s <- 0; for (i in 1:length(x)) s <- s + x[i]; s }}
for (n in c({", ".join(str(n) for n in ELEM_SIZES)})) {{
    x <- (1:n) / 8
    t <- proc.time()[["elapsed"]]; r <- f(x); t <- proc.time()[["elapsed"]] - t
    stopifnot(r == n * (n + 1) / 16)
    cat(sprintf("elem-%dM", n %/% 1000000), t, "\\n")
}}
"""
elem = {k: [] for k in ELEM_NAMES}
elem_py = {}
elem_r = {}
with tempfile.TemporaryDirectory() as work:
    env = dict(os.environ, HOME=work, XDG_CONFIG_HOME=os.path.join(work, ".config"))
    with open(os.path.join(work, "elem.do"), "w") as f:
        f.write(ELEM_JOB)
    for _ in range(runs if ORVEX_ONLY else max(runs, 5)):
        r = subprocess.run([exe, "-q", "-b", "do", "elem.do"], stdin=subprocess.DEVNULL,
                           stdout=subprocess.DEVNULL, env=env, cwd=work)
        log = open(os.path.join(work, "elem.log")).read()
        if r.returncode != 0:
            sys.exit(f"the element job failed with status {r.returncode}:\n{log[-2000:]}")
        for m in re.finditer(r"^\s*(\d+):.*=\s*([\d.]+)\s*$", log, re.M):
            elem[ELEM_NAMES[int(m.group(1)) - 1]].append(float(m.group(2)))
        if ORVEX_ONLY:
            continue
        if os.path.exists("/usr/bin/python3"):
            for k, v in peer(["/usr/bin/python3", "-c"], ELEM_PY).items():
                elem_py.setdefault(k, []).append(v)
        if shutil.which("Rscript"):
            for k, v in peer(["Rscript", "-e"], ELEM_R).items():
                elem_r.setdefault(k, []).append(v)

py = peer(["/usr/bin/python3", "-c"], PY) if os.path.exists("/usr/bin/python3") and not ORVEX_ONLY else {}
rs = peer(["Rscript", "-e"], R) if shutil.which("Rscript") and not ORVEX_ONLY else {}
print(f"{'workload':10s} {'orvex':>9s} {'numpy':>9s} {'R':>9s}")
for k in NAMES + list(LIB_NAMES.values()):
    cells = [best.get(k), py.get(k), rs.get(k)]
    print(f"{k:10s} " + " ".join(f"{'-':>9s}" if c is None else f"{c:9.4f}" if c >= 1e-3 or c == 0
                                  else f"{c:9.2e}" for c in cells))

if any(elem.values()):
    med = lambda v: statistics.median(v) if v else None
    print(f"\nelement reads, medians of {len(elem[ELEM_NAMES[0]])} rounds (s); ratio orvex / Python")
    print(f"{'workload':12s} {'orvex':>9s} {'python':>9s} {'R':>9s} {'ratio':>7s}")
    for k in ELEM_NAMES:
        size = k.rsplit("-", 1)[1]
        o, p, q = med(elem[k]), med(elem_py.get("elem-" + size, [])), med(elem_r.get("elem-" + size, []))
        cells = [f"{c:9.4f}" if c is not None else f"{'-':>9s}" for c in (o, p, q)]
        ratio = f"{o / p:7.2f}" if o is not None and p else f"{'-':>7s}"
        print(f"{k:12s} " + " ".join(cells) + " " + ratio)
    print("rounds: " + "; ".join(f"{k} " + " ".join(f"{v:.4f}" for v in elem[k]) for k in ELEM_NAMES))
    for name, d in (("python", elem_py), ("R", elem_r)):
        if d:
            print(f"rounds {name}: " + "; ".join(f"{k} " + " ".join(f"{v:.4f}" for v in d[k]) for k in sorted(d)))
