#!/usr/bin/env python3
"""The LU built-ins through the program, beside numpy and R in the same run.

Usage: /usr/bin/python3 bench/vima_lu.py [build/orvex] [runs]
One batch job (`orvex -q -b do job.do`) times each workload with `timer
on`/`timer off`, best of runs; A and the right-hand sides are copied
outside the timers, since the built-ins overwrite them. numpy
(numpy.linalg.solve, inv) and R (solve) run the same workloads on matrices
of the same shape, best of runs, one thread, on the reference LAPACK.

  solve-1     _lusolve_la(A, b), A 1000 x 1000, one right-hand side  (target 0.22 s)
  solve-1000  _lusolve_la(A, B), 1000 right-hand sides               (target 1.1 s)
  inverse     _luinv_la(A, f), A 1000 x 1000                         (target 0.8 s)
  layout      the conversion to the library layout and back, 1000 x 1000, the mean
              of ten round trips (target 10 ms)
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

os.environ.setdefault("OPENBLAS_NUM_THREADS", "1")
import numpy as np  # noqa: E402

# Set by bench/compare_builds.py: the program's side alone, without the peers.
ORVEX_ONLY = bool(os.environ.get("ORVEX_BENCH_ORVEX_ONLY"))

N = 1000


def orvex_times(orvex, runs):
    rounds = []
    for r in range(runs):
        k = 10 * r
        rounds.append(f"""vima: A = A0; b = b0
timer on {k + 1}
vima: rc = _lusolve_la(A, b)
timer off {k + 1}
vima: if (rc != 0 | mreldif(A0*b, b0) > 1e-8) exit(9)
vima: A = A0; B = B0
timer on {k + 2}
vima: rc = _lusolve_la(A, B)
timer off {k + 2}
vima: A = A0; f = .
timer on {k + 3}
vima: rc = _luinv_la(A, f)
timer off {k + 3}
vima: A = A0
timer on {k + 4}
vima: for (i = 1; i <= 10; i++) {{ _flopin(A); _flopout(A); }}
timer off {k + 4}
vima: if (A != A0) exit(9)
""")
    job = (f"timer clear\nvima: A0 = uniform({N}, {N}) + I({N}); b0 = uniform({N}, 1); "
           f"B0 = uniform({N}, {N})\n" + "".join(rounds) + "timer list\n")
    with tempfile.TemporaryDirectory() as d:
        open(os.path.join(d, "job.do"), "w").write(job)
        subprocess.run([orvex, "-q", "-b", "do", "job.do"], cwd=d, check=True)
        log = open(os.path.join(d, "job.log")).read()
    t = {int(k): float(v) for k, v in re.findall(r"^\s*(\d+):\s+[\d.]+\s+/\s+\d+\s+=\s+([\d.]+)", log, re.M)}
    best = {w: min(t[10 * r + w] for r in range(runs)) for w in (1, 2, 3, 4)}
    best[4] /= 10   # ten round trips in one timing
    return best


def numpy_times(runs):
    rng = np.random.default_rng(1)
    A = rng.random((N, N)) + np.eye(N)
    b = rng.random((N, 1))
    B = rng.random((N, N))
    out = {}
    for w, fn in ((1, lambda: np.linalg.solve(A, b)), (2, lambda: np.linalg.solve(A, B)),
                  (3, lambda: np.linalg.inv(A))):
        best = float("inf")
        for _ in range(runs):
            t = time.perf_counter()
            fn()
            best = min(best, time.perf_counter() - t)
        out[w] = best
    return out


def r_times(runs):
    if not shutil.which("Rscript"):
        return {}
    code = f"""set.seed(1); A <- matrix(runif({N}*{N}), {N}) + diag({N}); b <- runif({N}); B <- matrix(runif({N}*{N}), {N})
best <- function(f) min(sapply(1:{runs}, function(i) system.time(f())[["elapsed"]]))
cat(best(function() solve(A, b)), best(function() solve(A, B)), best(function() solve(A)), "\\n")"""
    res = subprocess.run(["Rscript", "-e", code], capture_output=True, text=True, check=True)
    vals = [float(x) for x in res.stdout.split()]
    return dict(zip((1, 2, 3), vals))


def main():
    orvex = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else "build/orvex")
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 3
    ours = orvex_times(orvex, runs)
    peers_np = {} if ORVEX_ONLY else numpy_times(runs)
    peers_r = {} if ORVEX_ONLY else r_times(runs)
    names = {1: "solve-1", 2: "solve-1000", 3: "inverse", 4: "layout"}
    for k, name in names.items():
        np_s = f"{peers_np[k]:.3f} s" if k in peers_np else "-"
        r_s = f"{peers_r[k]:.3f} s" if k in peers_r else "-"
        print(f"{name:12s} orvex {ours[k]:7.4f} s   numpy {np_s:9s}  R {r_s}")
    print("load average:", " ".join(f"{x:.1f}" for x in os.getloadavg()))


if __name__ == "__main__":
    main()
