#!/usr/bin/env python3
"""Vima's numerical built-ins through the program, beside numpy in the same run.

Usage: /usr/bin/python3 bench/vima_la.py [build/orvex] [scale]
One batch job (`orvex -q -b do job.do`) times each workload with `timer
on`/`timer off`; numpy (one thread, the same reference LAPACK) runs the same
workloads on data of the same shape. scale (default 1) divides the sizes of
the long workloads (SVD, eigen, cross products) so that a loaded machine
finishes; the figures say which sizes ran.

  cholesky   _cholesky(A), A 2000 x 2000 positive definite     (target 1.2 s)
  invsym     invsym(A), the same A                              (target 5 s)
  ginvr      ginvr(X), X 1000 x 500                             (target 3 s)
  svd-s      _svd_la(A, s), A 2000/scale square, values only    (numpy svd)
  dgeev      LA_DGEEV with right vectors, 1000/scale square     (numpy eig)
  cross      cross(X, X), X 10,000,000/scale x 10               (target 0.8 s at full size)
  quadcross  quadcross(X, X), the same X                        (target 2.4 s at full size)
  normal     normal(Z), Z 1000 x 10000                          (target 0.3 s)
  chi2tail   chi2tail(3, Z), Z 1000 x 10000 of |normals|        (target 1.3 s)
"""
import os
import re
import subprocess
import sys
import tempfile
import time

os.environ.setdefault("OPENBLAS_NUM_THREADS", "1")
import numpy as np  # noqa: E402
import scipy.special as sp  # noqa: E402

# Set by bench/compare_builds.py: the program's side alone, without the peers.
ORVEX_ONLY = bool(os.environ.get("ORVEX_BENCH_ORVEX_ONLY"))


def main():
    orvex = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else "build/orvex")
    scale = int(sys.argv[2]) if len(sys.argv) > 2 else 1
    n_svd, n_eig, n_cross = 2000 // scale, 1000 // scale, 10_000_000 // scale
    job = f"""timer clear
vima: X = uniform(2000, 2000); A = X'X + 2000*I(2000); B = A
timer on 1
vima: _cholesky(B)
timer off 1
timer on 2
vima: C = invsym(A)
timer off 2
vima: if (mreldif(C*A, I(2000)) > 1e-8) exit(9)
vima: G = uniform(1000, 500)
timer on 3
vima: H = ginvr(G)
timer off 3
vima: S = uniform({n_svd}, {n_svd}); s = .
timer on 4
vima: r = _svd_la(S, s)
timer off 4
vima: E = uniform({n_eig}, {n_eig}); _flopin(E); wr = .; wi = .; vl = .; vr = .; wk = .; inf = .
vima: LA_DGEEV("N", "V", ., E, ., wr, wi, vl, 1, vr, {n_eig}, wk, 0, inf); lw = wk[1]
timer on 5
vima: LA_DGEEV("N", "V", ., E, ., wr, wi, vl, 1, vr, {n_eig}, wk, lw, inf)
timer off 5
vima: M = uniform({n_cross}, 10)
timer on 6
vima: P = cross(M, M)
timer off 6
timer on 7
vima: Q = quadcross(M, M)
timer off 7
vima: M = .; Z = uniform(1000, 10000)
timer on 8
vima: N = normal(Z)
timer off 8
timer on 9
vima: T = chi2tail(3, Z)
timer off 9
timer list
"""
    with tempfile.TemporaryDirectory() as d:
        open(os.path.join(d, "job.do"), "w").write(job)
        subprocess.run([orvex, "-q", "-b", "do", "job.do"], cwd=d, check=True)
        log = open(os.path.join(d, "job.log")).read()
    ours = {int(k): float(v) for k, v in re.findall(r"^\s*(\d+):\s+([\d.]+)", log, re.M)}
    if ORVEX_ONLY:
        print(" ".join(f"{k}:{v:.3f}" for k, v in sorted(ours.items())))
        return
    rng = np.random.default_rng(1)
    peers = {}

    def timed(key, fn):
        t = time.perf_counter()
        fn()
        peers[key] = time.perf_counter() - t

    X = rng.random((2000, 2000))
    A = X.T @ X + 2000 * np.eye(2000)
    timed(1, lambda: np.linalg.cholesky(A))
    timed(2, lambda: np.linalg.inv(A))
    timed(3, lambda: np.linalg.pinv(rng.random((1000, 500))))
    S = rng.random((n_svd, n_svd))
    timed(4, lambda: np.linalg.svd(S, compute_uv=False))
    E = rng.random((n_eig, n_eig))
    timed(5, lambda: np.linalg.eig(E))
    M = rng.random((n_cross, 10))
    timed(6, lambda: M.T @ M)
    del M
    Z = rng.random((1000, 10000))
    timed(8, lambda: sp.ndtr(Z))
    timed(9, lambda: sp.chdtrc(3, Z))
    names = {1: "cholesky", 2: "invsym", 3: "ginvr", 4: f"svd-s {n_svd}", 5: f"dgeev {n_eig}",
             6: f"cross {n_cross}", 7: f"quadcross {n_cross}", 8: "normal", 9: "chi2tail"}
    for k, name in names.items():
        peer = f"{peers[k]:.3f} s" if k in peers else "-"
        print(f"{name:22s} orvex {ours.get(k, float('nan')):8.3f} s   numpy {peer}")


if __name__ == "__main__":
    main()
