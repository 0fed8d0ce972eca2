#!/usr/bin/python3
"""_robust_work() over 1,000,000 observations, K = 10 (9 covariates and a
constant), one stage with 1,000 strata of 2 sampling units, through the
program (orvex -q -b do robust_work.do, timer 1), beside numpy forming the
same variance (unit totals of the weighted score vectors, centred within
their strata, with the n/(n-1) factor) on data of the same shape, in the same
run.

Usage: /usr/bin/python3 bench/robust_work.py build/orvex [--runs N]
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

HERE = os.path.dirname(os.path.abspath(__file__))
N, P, H = 1_000_000, 9, 1000

# Set by bench/compare_builds.py: the program's side alone, without the peers.
ORVEX_ONLY = bool(os.environ.get("ORVEX_BENCH_ORVEX_ONLY"))


def orvex_run(prog, work):
    shutil.copy(os.path.join(HERE, "robust_work.do"), work)
    subprocess.run([prog, "-q", "-b", "do", "robust_work.do"], cwd=work, check=True,
                   stdout=subprocess.DEVNULL)
    log = open(os.path.join(work, "robust_work.log")).read()
    if "robust_check 0 10 1000 2000 1" not in log:
        raise SystemExit("unexpected result in robust_work.log")
    return float(re.search(r"^\s*1:\s+([0-9.]+)", log, re.M).group(1))


def numpy_run(rng):
    X = np.column_stack([rng.standard_normal((N, P)), np.ones(N)])
    s = rng.standard_normal(N)
    w = 1 + rng.random(N)
    unit = np.arange(N) // 500          # 2,000 units, 2 per stratum
    t = time.perf_counter()
    Z = X * (w * s)[:, None]
    tot = np.add.reduceat(Z, np.arange(0, N, 500), axis=0)   # unit totals
    tot = tot.reshape(H, 2, P + 1)
    dev = tot - tot.mean(axis=1, keepdims=True)
    dev = dev.reshape(2 * H, P + 1)
    V = 2.0 * dev.T @ dev               # n_h / (n_h - 1) = 2
    el = time.perf_counter() - t
    assert V.shape == (P + 1, P + 1) and np.allclose(V, V.T) and unit[-1] == 1999
    return el


def main():
    prog = os.path.abspath(sys.argv[1])
    runs = int(sys.argv[sys.argv.index("--runs") + 1]) if "--runs" in sys.argv else 3
    rng = np.random.default_rng(20261219)
    ours, peers = [], []
    with tempfile.TemporaryDirectory() as work:
        for _ in range(runs):
            ours.append(orvex_run(prog, work))
            if not ORVEX_ONLY:
                peers.append(numpy_run(rng))
    print("_robust_work() K = 10, 1,000,000 obs, 1,000 strata x 2 units: %s s (best %.3f)"
          % (", ".join("%.3f" % t for t in ours), min(ours)))
    if peers:
        print("numpy, same variance and shape:                          %s s (best %.3f)"
              % (", ".join("%.3f" % t for t in peers), min(peers)))


if __name__ == "__main__":
    main()
