#!/usr/bin/env python3
"""Independent figures for k-means: R's stats::kmeans with
algorithm = "Lloyd" from the same starting centres (the last k observations
of the data), on double and on integer-valued variables, run to convergence
and for one pass. The do-file kmeans_oracle.do is written with the data
recipe, the expected groups and the expected final centres. Run with
Debian's /usr/bin/python3 and Rscript installed:

  /usr/bin/python3 tests/scripts/stats/kmeans_oracle_table.py
"""
import os
import subprocess

N, K = 60, 4

RECIPE = """clear
set obs 64
gen double x = mod(_n*37, 101)/10 + 4*mod(_n, 3)
gen double y = mod(_n*_n*13, 97)/7 + 5*mod(_n, 2)
gen int xi = mod(_n*37, 101) + 40*mod(_n, 3)
gen int yi = mod(_n*_n*13, 97) + 50*mod(_n, 2)"""


def data():
    rows = []
    for n in range(1, N + K + 1):
        rows.append((((n * 37) % 101) / 10 + 4 * (n % 3), ((n * n * 13) % 97) / 7 + 5 * (n % 2),
                     (n * 37) % 101 + 40 * (n % 3), (n * n * 13) % 97 + 50 * (n % 2)))
    return rows


def r_kmeans(rows, cols, iters):
    vecs = ["c(%s)" % ",".join(repr(float(r[c])) for r in rows) for c in cols]
    script = ("X <- cbind(%s)\n"
              "f <- suppressWarnings(kmeans(X[1:%d,], centers = X[%d:%d,], algorithm = 'Lloyd', iter.max = %d))\n"
              "cat(f$cluster, '\\n')\ncat(format(t(f$centers), digits = 17), '\\n')\n"
              % (",".join(vecs), N, N + 1, N + K, iters))
    out = subprocess.run(["Rscript", "-e", script], check=True, capture_output=True, text=True).stdout
    lines = out.strip().splitlines()
    return [int(t) for t in lines[0].split()], [float(t) for t in lines[1].split()]


def main():
    rows = data()
    here = os.path.dirname(os.path.abspath(__file__))
    with open(os.path.join(here, "kmeans_oracle.do"), "w") as f:
        f.write("* K-means against R's kmeans(algorithm = \"Lloyd\"); written by kmeans_oracle_table.py.\n")
        f.write(RECIPE + "\n")
        for cols, names, iters, opt in (((0, 1), "x y", 100, ""), ((0, 1), "x y", 1, " iterate(1)"),
                                        ((2, 3), "xi yi", 100, "")):
            groups, centres = r_kmeans(rows, cols, iters)
            f.write("preserve\n")
            f.write("_cluster %s if _n <= %d, kmeans(%d) L2 means generate(g)%s\n" % (names, N, K, opt))
            f.write("matrix G = (%s)\n" % ",".join(str(g) for g in groups))
            f.write("forvalues i = 1/%d {\n    assert g[`i'] == G[1,`i']\n}\n" % N)
            f.write("assert g == . in %d/%d\n" % (N + 1, N + K))
            f.write("matrix C = (%s)\n" % ",".join("%.17g" % v for v in centres))
            v1, v2 = names.split()
            for c in range(K):
                for j, v in enumerate((v1, v2)):
                    want = "C[1,%d]" % (2 * c + j + 1)
                    if v.endswith("i"):
                        # Centres are stored once, in the variable's type.
                        want = "int(%s)" % want
                        f.write("assert %s[%d] == %s\n" % (v, N + 1 + c, want))
                    else:
                        f.write("assert reldif(%s[%d], %s) < 1e-13\n" % (v, N + 1 + c, want))
            f.write("restore\n")


if __name__ == "__main__":
    main()
