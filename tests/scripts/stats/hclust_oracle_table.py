#!/usr/bin/env python3
"""Independent figures for hierarchical clustering: the merge heights of R's
stats::hclust on the distances of a small dataset, for each linkage
(weighted average is R's "mcquitty", Ward's on squared Euclidean distances
is "ward.D" on dist(X)^2). The do-file hclust_oracle.do is written with the
data recipe and the expected heights, which it compares in ascending order
with the heights left in hgtvar(). Run with Debian's /usr/bin/python3 and
Rscript installed:

  /usr/bin/python3 tests/scripts/stats/hclust_oracle_table.py
"""
import os
import subprocess

N = 25

RECIPE = """clear
set obs 25
gen k = _n
gen double x1 = mod(_n*37, 101)/10
gen double x2 = mod(_n*_n*13, 97)/7
gen double x3 = mod(_n*29, 89)/3"""


def data():
    return [(((n * 37) % 101) / 10, ((n * n * 13) % 97) / 7, ((n * 29) % 89) / 3)
            for n in range(1, N + 1)]


def r_heights(rows, method, measure):
    cols = ["c(%s)" % ",".join(repr(r[i]) for r in rows) for i in range(3)]
    dist = {"L2": "dist(X)", "L1": "dist(X, method = 'manhattan')", "L2squared": "dist(X)^2"}[measure]
    script = ("X <- cbind(%s)\nh <- hclust(%s, method = '%s')$height\n"
              "cat(format(sort(h), digits = 17), sep = '\\n')\n" % (",".join(cols), dist, method))
    out = subprocess.run(["Rscript", "-e", script], check=True, capture_output=True, text=True).stdout
    return [float(t) for t in out.split()]


def main():
    rows = data()
    cases = [
        ("average", "average", "L2"),
        ("complete", "complete", "L2"),
        ("single forcelinkclus", "single", "L1"),
        ("single", "single", "L2"),
        ("waverage", "mcquitty", "L2"),
        ("median", "median", "L2"),
        ("centroid", "centroid", "L2squared"),
        ("wards", "ward.D", "L2squared"),
    ]
    here = os.path.dirname(os.path.abspath(__file__))
    with open(os.path.join(here, "hclust_oracle.do"), "w") as f:
        f.write("* Hierarchical clustering against R's hclust; written by hclust_oracle_table.py.\n")
        f.write("* The heights along the leaf order, sorted, are hclust's merge heights.\n")
        f.write(RECIPE + "\n")
        f.write("program check_heights\n")
        f.write("    sort h k\n")
        f.write("    forvalues i = 1/24 {\n")
        f.write("        assert reldif(h[`i'], O[1,`i']) < 1e-12\n")
        f.write("    }\n")
        f.write("    assert h[25] == .\n")
        f.write("    sort k\n")
        f.write("    drop id o h p\n")
        f.write("    capture drop pi\n")
        f.write("end\n")
        for opt, method, measure in cases:
            hs = r_heights(rows, method, measure)
            assert len(hs) == N - 1
            f.write("matrix O = (%s)\n" % ",".join("%.17g" % v for v in hs))
            if opt == "single":
                # The pointer-representation engine; its lambdas go to p.
                f.write("_cluster x1 x2 x3, %s single idvar(id) ordvar(o) hgtvar(h) pivar(pi) lamvar(p)\n"
                        % measure)
            else:
                f.write("_cluster x1 x2 x3, %s %s idvar(id) ordvar(o) hgtvar(h) phtvar(p)\n" % (measure, opt))
            f.write("check_heights\n")
            if opt == "average":
                # The same clustering from the distance matrix.
                f.write("matrix dissimilarity D = x1 x2 x3, L2\n")
                f.write("_clustermat, dmatrix(D) average idvar(id) ordvar(o) hgtvar(h) phtvar(p)\n")
                f.write("check_heights\n")


if __name__ == "__main__":
    main()
