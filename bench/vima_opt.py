#!/usr/bin/env python3
"""The optimizer's logit evaluator through the program, beside numpy in the same run.

Usage: /usr/bin/python3 bench/vima_opt.py [build/orvex] [runs]
One batch job (`orvex -q -b do job.do`) makes y and X (1,000,000 x 10, with a
constant in b) and times `_mopt_logit_d2()` with the Hessian (request level
2) with `timer on`/`timer off`, once per run; numpy (one thread) forms the
same log likelihood, gradient and Hessian with vectorised array operations on
data of the same shape. Best of the runs for each.

  logit-d2   _mopt_logit_d2(2, ...), N 1,000,000, 10 covariates   (target 0.25 s)

A second job times `_mopt_matsum_xx()` over a factor-variable view
(`qv_view(V, ., "i.g x1 x2 x3")`, g with 10 levels, 1,000,000 observations,
with a constant), which the cross-product engine sums; numpy forms X'DX
from the same design held as a dense array of indicators.

  matsum-fv  _mopt_matsum_xx(&V, 1, NULL, d, lnf), 14 columns
"""
import os
import re
import subprocess
import sys
import tempfile
import time

os.environ.setdefault("OPENBLAS_NUM_THREADS", "1")
import numpy as np  # noqa: E402

N, K = 1_000_000, 10

# Set by bench/compare_builds.py: the program's side alone, without the peers.
ORVEX_ONLY = bool(os.environ.get("ORVEX_BENCH_ORVEX_ONLY"))


def run_job(orvex, lines):
    """Runs the do-file lines as a batch job; the seconds of its timers."""
    with tempfile.TemporaryDirectory() as d:
        open(os.path.join(d, "job.do"), "w").write("\n".join(lines) + "\n")
        subprocess.run([orvex, "-q", "-b", "do", "job.do"], cwd=d, check=True)
        log = open(os.path.join(d, "job.log")).read()
    return [float(v) for _, v in re.findall(r"^\s*(\d+):\s+([\d.]+)", log, re.M)]


def main():
    orvex = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else "build/orvex")
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 3
    lines = ["timer clear",
             f"vima: X = rnormal({N}, {K}, 0, 1); b = (runiform(1, {K}) :- 0.5, 0.2)",
             "vima: y = (runiform(" + str(N) + ", 1) :< 1 :/ (1 :+ exp(-(X * b[1.." + str(K) + "]' :+ 0.2))))",
             "vima: lnf = .; info = .; g = .; H = ."]
    for r in range(1, runs + 1):
        lines += [f"timer on {r}",
                  "vima: _mopt_logit_d2(2, y, &X, NULL, NULL, b, lnf, info, g, H)",
                  f"timer off {r}"]
    lines += ["vima: if (lnf >= . | H != H') exit(9)", "timer list"]
    ours = run_job(orvex, lines)
    if ORVEX_ONLY:
        return

    rng = np.random.default_rng(1)
    X = np.column_stack([rng.standard_normal((N, K)), np.ones(N)])
    b = np.append(rng.random(K) - 0.5, 0.2)
    y = (rng.random(N) < 1 / (1 + np.exp(-(X @ b)))).astype(float)
    best = float("inf")
    for _ in range(runs):
        t = time.perf_counter()
        xb = X @ b
        p = 1 / (1 + np.exp(-xb))
        lnf = np.sum(np.where(y != 0, np.log(p), np.log1p(-p)))
        g = (y - p) @ X
        H = -(X.T * (p * (1 - p))) @ X
        best = min(best, time.perf_counter() - t)
    assert np.isfinite(lnf) and g.shape == (K + 1,) and H.shape == (K + 1, K + 1)
    print(f"logit-d2 N={N} k={K}   orvex {min(ours):.3f} s (runs {', '.join(f'{v:.3f}' for v in ours)})"
          f"   numpy {best:.3f} s")



def matsum_fv(orvex, runs):
    lines = ["timer clear", f"set obs {N}", "gen g = mod(_n * 7, 10) + 1",
             "gen x1 = rnormal()", "gen x2 = rnormal()", "gen x3 = runiform()",
             'vima: qv_view(V, ., "i.g x1 x2 x3"); d = runiform(rows(V), 1); lnf = 0']
    for r in range(1, runs + 1):
        lines += [f"timer on {r}", "vima: R = _mopt_matsum_xx(&V, 1, NULL, d, lnf)", f"timer off {r}"]
    lines += ["vima: if (lnf >= . | R != R' | cols(R) != 14) exit(9)", "timer list"]
    ours = run_job(orvex, lines)
    if ORVEX_ONLY:
        return

    rng = np.random.default_rng(2)
    g = (np.arange(1, N + 1) * 7) % 10 + 1
    X = np.column_stack([(g[:, None] == np.arange(1, 11)).astype(float),
                         rng.standard_normal((N, 2)), rng.random(N), np.ones(N)])
    X[:, 0] = 0  # the base level's column
    dv = rng.random(N)
    best = float("inf")
    for _ in range(runs):
        t = time.perf_counter()
        R = (X.T * dv) @ X
        best = min(best, time.perf_counter() - t)
    assert R.shape == (14, 14)
    print(f"matsum-fv N={N} cols=14   orvex {min(ours):.3f} s (runs {', '.join(f'{v:.3f}' for v in ours)})"
          f"   numpy {best:.3f} s")


if __name__ == "__main__":
    main()
    matsum_fv(os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else "build/orvex"),
              int(sys.argv[2]) if len(sys.argv) > 2 else 3)
