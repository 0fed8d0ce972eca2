#!/usr/bin/python3
"""Ten million normal, gamma(2.5, 1) and Poisson(50) draws: the matrix
language's rnormal(), rgamma() and rpoisson() through the program beside
numpy's Generator and R's rnorm/rgamma/rpois in the same run.
    /usr/bin/python3 bench/vima_rand.py build/orvex [--runs N]
Each figure is the best of N runs (default 3), in seconds."""
import argparse, os, re, shutil, subprocess, tempfile, time

# Set by bench/compare_builds.py: the program's side alone, without the peers.
ORVEX_ONLY = bool(os.environ.get("ORVEX_BENCH_ORVEX_ONLY"))

HERE = os.path.dirname(os.path.abspath(__file__))
N = 10_000_000


def orvex_times(prog):
    with tempfile.TemporaryDirectory() as d:
        shutil.copy(os.path.join(HERE, "vima_rand.do"), d)
        subprocess.run([prog, "-q", "-b", "do", "vima_rand.do"], cwd=d, check=True)
        log = open(os.path.join(d, "vima_rand.log")).read()
    t = {int(k): float(v) for k, v in re.findall(r"^\s*(\d):\s+([0-9.]+)", log, re.M)}
    return [t[1], t[2], t[3]]


def numpy_times():
    import numpy as np
    g = np.random.default_rng(12345)
    out = []
    for f in (lambda: g.standard_normal(N), lambda: g.gamma(2.5, 1.0, N), lambda: g.poisson(50, N)):
        t0 = time.perf_counter()
        f()
        out.append(time.perf_counter() - t0)
    return out


R_CODE = """set.seed(12345); n <- 1e7
a <- system.time(rnorm(n))[["elapsed"]]
b <- system.time(rgamma(n, 2.5, 1))[["elapsed"]]
c <- system.time(rpois(n, 50))[["elapsed"]]
cat(a, b, c, "\\n")"""


def r_times():
    if not shutil.which("Rscript"):
        return None
    out = subprocess.run(["Rscript", "-e", R_CODE], capture_output=True, text=True, check=True)
    return [float(x) for x in out.stdout.split()]


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("orvex")
    ap.add_argument("--runs", type=int, default=3)
    a = ap.parse_args()
    a.orvex = os.path.abspath(a.orvex)
    best = {}
    for _ in range(a.runs):
        for name, f in (("orvex", lambda: orvex_times(a.orvex)), ("numpy", numpy_times), ("R", r_times)):
            t = f() if name == "orvex" or not ORVEX_ONLY else None
            if t is None:
                continue
            best[name] = [min(x, y) for x, y in zip(best.get(name, t), t)]
    print(f"{'draws (10,000,000)':<26}" + "".join(f"{k:>10}" for k in best))
    for i, label in enumerate(("rnormal(10000,1000,0,1)", "rgamma(10000,1000,2.5,1)", "rpoisson(10000,1000,50)")):
        print(f"{label:<26}" + "".join(f"{best[k][i]:>10.3f}" for k in best))


if __name__ == "__main__":
    main()
