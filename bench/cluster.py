#!/usr/bin/env python3
"""Cluster analysis through the program beside R on the same data:

  /usr/bin/python3 bench/cluster.py build/orvex [--obs N] [--linkages a,b]

- hierarchical clustering of N (10,000) observations x 5 variables for each
  linkage (`_cluster x1-x5, L2 <linkage> ...`), distances included, against
  R's dist() + hclust();
- single linkage in pointer representation (`_cluster ..., L2 single`);
- k-means of 1,000,000 observations x 5 variables, k = 10, iterate(20),
  against R's kmeans(algorithm = "Lloyd", iter.max = 20).

The data are uniform on [0, 1) and made inside each job with a fixed seed;
each command is timed by the program's own timer, R's by system.time().
Targets: at most 6 s per linkage, 1 s for single linkage, 1.5 s for k-means.
Print `uptime` beside the figures: the machine may be shared.
"""
import argparse
import os
import re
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


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("orvex")
    ap.add_argument("--obs", type=int, default=10000)
    ap.add_argument("--linkages", default=",".join(LINKAGES))
    args = ap.parse_args()
    orvex = os.path.abspath(args.orvex)
    rows = []
    with tempfile.TemporaryDirectory() as wd:
        for i, link in enumerate(args.linkages.split(",")):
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
        body = data_do(1000000) + ("\ntimer on 1\n_cluster x1-x5 if _n <= _N - 10, kmeans(10) L2 means "
                                   "generate(g) iterate(20)\ntimer off 1")
        r = None if ORVEX_ONLY else run_r(
            "set.seed(1); X <- matrix(runif(1e6*5), ncol = 5); "
            "cat(system.time(suppressWarnings(kmeans(X[1:999990,], X[999991:1e6,], "
            "algorithm = 'Lloyd', iter.max = 20)))[['elapsed']])")
        rows.append(("_cluster kmeans(10) iterate(20) (n = 1,000,000)", run_orvex(orvex, body, wd).get(1), r))
    print(subprocess.run(["uptime"], capture_output=True, text=True).stdout.strip())
    print("%-52s %10s %10s" % ("workload", "orvex (s)", "R (s)"))
    for name, t, r in rows:
        fmt = lambda v: "%10.2f" % v if v is not None else "%10s" % "-"
        print("%-52s %s %s" % (name, fmt(t), fmt(r)))


if __name__ == "__main__":
    main()
