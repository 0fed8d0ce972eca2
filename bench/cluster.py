#!/usr/bin/env python3
"""Cluster analysis through the program beside R on the same data:

  /usr/bin/python3 bench/cluster.py build/orvex [--obs N] [--linkages a,b]
      [--only hier,kmeans] [--rounds N]

- hierarchical clustering of N (10,000) observations x 5 variables for each
  linkage (`_cluster x1-x5, L2 <linkage> ...`), distances included, against
  R's dist() + hclust();
- single linkage in pointer representation (`_cluster ..., L2 single`);
- k-means of 1,000,000 observations x 5 variables, k = 10, iterate(20),
  against R's kmeans(algorithm = "Lloyd", iter.max = 20), --rounds (5)
  rounds alternating which goes first, medians and the ratio.

The hierarchical data are uniform on [0, 1) and made inside each job with a
fixed seed. The k-means data are made once here (uniform, fixed seed) and
given to both: to the program as text of 17 significant digits (read back to
the same doubles), to R as the doubles themselves; both start from the same
centres (the last 10 observations) on the other 999,990. R's pass count is
printed, and the groups of both are compared: Lloyd's passes from the same
centres give the same groups only after the same number of passes (R's,
when it stopped before 20, is where no observation moved, where the
program stops too). Each command is timed by the program's own timer, R's
by system.time() around kmeans() alone.
Targets: at most 6 s per linkage, 1 s for single linkage, 1.5 s for k-means.
Print `uptime` beside the figures: the machine may be shared.
"""
import argparse
import os
import re
import statistics
import subprocess
import tempfile

LINKAGES = {"average": "average", "complete": "complete", "waverage": "mcquitty",
            "median": "median", "centroid": "centroid", "wards": "ward.D",
            "single forcelinkclus": "single"}

# Set by bench/compare_builds.py: the program's side alone, without the peers.
ORVEX_ONLY = bool(os.environ.get("ORVEX_BENCH_ORVEX_ONLY"))


def run_orvex(orvex, body, workdir):
    path = os.path.join(workdir, "job.do")
    with open(path, "w") as f:
        f.write(body + "\ntimer list\n")
    subprocess.run([orvex, "-q", "-b", "do", path], cwd=workdir, check=False, stdin=subprocess.DEVNULL,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    with open(os.path.join(workdir, "job.log")) as f:
        log = f.read()
    return {int(m.group(1)): float(m.group(2)) for m in re.finditer(r"^\s+(\d+):\s+([\d.]+) /", log, re.M)}


def run_r(script):
    try:
        out = subprocess.run(["Rscript", "-e", script], check=True, capture_output=True, text=True).stdout
    except (OSError, subprocess.CalledProcessError):
        return None
    return float(out.split()[-1])


def data_do(n):
    lines = ["clear", "set seed 12345", "set obs %d" % n]
    lines += ["gen double x%d = runiform()" % j for j in range(1, 6)]
    return "\n".join(lines)


KM_OBS, KM_K = 1000000, 10

KM_DO = """insheet using km.csv, clear double
timer on 1
_cluster x1-x5 if _n <= _N - %d, kmeans(%d) L2 means generate(g) iterate(20)
timer off 1
outfile g using km_g.txt in 1/%d, replace
""" % (KM_K, KM_K, KM_OBS - KM_K)

KM_R = """X <- matrix(readBin("km.bin", "double", %d), ncol = 5)
Y <- X[1:%d, ]; C <- X[%d:%d, ]
t <- system.time(km <- suppressWarnings(kmeans(Y, C, algorithm = "Lloyd", iter.max = 20)))[["elapsed"]]
writeLines(as.character(km$cluster), "km_r.txt")
cat(t, km$iter, "\\n")
""" % (KM_OBS * 5, KM_OBS - KM_K, KM_OBS - KM_K + 1, KM_OBS)


def kmeans_row(orvex, wd, rounds):
    """The k-means row: medians of the rounds, each round running the
    program and R one after the other, in turn first."""
    import numpy as np
    x = np.random.default_rng(12345).random((KM_OBS, 5))
    with open(os.path.join(wd, "km.csv"), "w") as f:
        f.write("x1,x2,x3,x4,x5\n")
        np.savetxt(f, x, fmt="%.17g", delimiter=",")
    x.T.tofile(os.path.join(wd, "km.bin"))  # R's matrix is by columns
    with open(os.path.join(wd, "km.R"), "w") as f:
        f.write(KM_R)
    ours, theirs, iters = [], [], set()
    for r in range(rounds):
        for side in (("orvex", "R") if r % 2 == 0 else ("R", "orvex")):
            if side == "orvex":
                ours.append(run_orvex(orvex, KM_DO, wd).get(1))
            elif not ORVEX_ONLY:
                try:
                    out = subprocess.run(["Rscript", "km.R"], cwd=wd, check=True, capture_output=True,
                                         text=True).stdout.split()
                except (OSError, subprocess.CalledProcessError):
                    continue
                theirs.append(float(out[0]))
                iters.add(int(out[1]))
    name = "_cluster kmeans(10) iterate(20) (n = 1,000,000)"
    if theirs:
        with open(os.path.join(wd, "km_g.txt")) as f:
            g = [int(v) for v in f.read().split()]
        with open(os.path.join(wd, "km_r.txt")) as f:
            rg = [int(v) for v in f.read().split()]
        same = sum(a == b for a, b in zip(g, rg))
        # R reports iter.max + 1 when the passes ran out before convergence.
        print("k-means: R's passes %s (reported as %s); the same group for %d of %d observations" %
              (",".join(str(min(i, 20)) for i in sorted(iters)), ",".join(map(str, sorted(iters))), same,
               len(g)))
        print("k-means rounds, program (s): %s" % " ".join("%.3f" % v for v in ours))
        print("k-means rounds, R (s):       %s" % " ".join("%.3f" % v for v in theirs))
        ratios = [a / b for a, b in zip(ours, theirs)]
        print("k-means ratio of medians %.2f; rounds' own ratios: median %.2f (%.2f-%.2f)" %
              (statistics.median(ours) / statistics.median(theirs), statistics.median(ratios),
               min(ratios), max(ratios)))
        name += " [%d rounds]" % rounds
    return (name, statistics.median(ours), statistics.median(theirs) if theirs else None)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("orvex")
    ap.add_argument("--obs", type=int, default=10000)
    ap.add_argument("--linkages", default=",".join(LINKAGES))
    ap.add_argument("--only", default="hier,kmeans", help="the parts to run: hier (the linkages), kmeans")
    ap.add_argument("--rounds", type=int, default=5, help="rounds of the k-means row")
    args = ap.parse_args()
    orvex = os.path.abspath(args.orvex)
    only = set(args.only.split(","))
    rows = []
    with tempfile.TemporaryDirectory() as wd:
        if "hier" in only:
            rows += hier_rows(orvex, wd, args)
        if "kmeans" in only:
            rows.append(kmeans_row(orvex, wd, 1 if ORVEX_ONLY else args.rounds))
    report(rows)


def hier_rows(orvex, wd, args):
    rows = []
    for link in args.linkages.split(","):
        body = data_do(args.obs) + "\ntimer on 1\n_cluster x1-x5, L2 %s idvar(id) ordvar(o) hgtvar(h) phtvar(p)\ntimer off 1" % link
        t = run_orvex(orvex, body, wd).get(1)
        dist = "dist(X)^2" if link in ("wards", "centroid") else "dist(X)"
        r = None if ORVEX_ONLY else run_r(
            "set.seed(1); X <- matrix(runif(%d*5), ncol = 5); "
            "cat(system.time(hclust(%s, method = '%s'))[['elapsed']])" % (args.obs, dist, LINKAGES[link]))
        rows.append(("_cluster %s (n = %d)" % (link, args.obs), t, r))
    body = data_do(args.obs) + "\ntimer on 1\n_cluster x1-x5, L2 single idvar(id) ordvar(o) hgtvar(h) pivar(pi) lamvar(l)\ntimer off 1"
    rows.append(("_cluster single, pointer representation (n = %d)" % args.obs,
                 run_orvex(orvex, body, wd).get(1), None))
    return rows


def report(rows):
    print(subprocess.run(["uptime"], capture_output=True, text=True).stdout.strip())
    print("%-52s %10s %10s" % ("workload", "orvex (s)", "R (s)"))
    for name, t, r in rows:
        fmt = lambda v: "%10.2f" % v if v is not None else "%10s" % "-"
        print("%-52s %s %s" % (name, fmt(t), fmt(r)))


if __name__ == "__main__":
    main()
