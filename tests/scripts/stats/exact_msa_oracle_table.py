#!/usr/bin/env python3
"""Independent figures for _exact_msa: for each small problem, every response
vector is enumerated with exact integers and fractions (itertools), the
vectors that keep the conditioning statistics (the response total with
condcons, each group's total with group(), the condvars() statistics) at
their observed values are kept, and the distribution of the sufficient
statistics T = sum w y x is tabulated with its frequencies: the product of
binomial coefficients C(w, y) for the logistic model, of e^y / y! for
Poisson (e the exposure, 1 when 0 or absent). Writes exact_msa_oracle.do
beside this script. Run once with Debian's python:

  /usr/bin/python3 tests/scripts/stats/exact_msa_oracle_table.py
"""
import itertools
import math
import os
from fractions import Fraction as Fr

HERE = os.path.dirname(os.path.abspath(__file__))

# Each case: the do-file lines that make the data (formulas of _n), the same
# data as Python lists, and the command's options.
CASES = [
    {
        "name": "condcons, one covariate",
        "n": 6,
        "gen": ["generate y = inlist(_n, 1, 3, 6)", "generate x = _n - 1"],
        "vars": {"y": lambda i: int(i in (1, 3, 6)), "x": lambda i: i - 1},
        "cov": ["x"], "opts": "condcons",
    },
    {
        "name": "no conditioning, two covariates",
        "n": 7,
        "gen": ["generate y = mod(_n, 3) == 0", "generate x1 = mod(2*_n, 5)",
                "generate x2 = (_n - 4) / 4"],
        "vars": {"y": lambda i: int(i % 3 == 0), "x1": lambda i: (2 * i) % 5,
                 "x2": lambda i: Fr(i - 4, 4)},
        "cov": ["x1", "x2"], "opts": "",
    },
    {
        "name": "frequency weights, condcons and a binary condvar",
        "n": 6,
        "gen": ["generate y = mod(_n, 2)", "generate w = 1 + mod(_n, 3)",
                "generate x1 = _n > 3", "generate x2 = mod(3*_n, 4)"],
        "vars": {"y": lambda i: i % 2, "w": lambda i: 1 + i % 3, "x1": lambda i: int(i > 3),
                 "x2": lambda i: (3 * i) % 4},
        "cov": ["x1", "x2"], "weight": "w", "opts": "condcons condvars(x1)",
    },
    {
        "name": "groups, a binary and a non-binary condvar",
        "n": 9,
        "gen": ["generate g = 1 + int((_n - 1)/3)", "generate y = mod(_n*_n, 3) == 1",
                "generate x1 = mod(_n, 2)", "generate x2 = mod(5*_n, 7) - 2",
                "generate x3 = mod(_n, 4)"],
        "vars": {"g": lambda i: 1 + (i - 1) // 3, "y": lambda i: int((i * i) % 3 == 1),
                 "x1": lambda i: i % 2, "x2": lambda i: (5 * i) % 7 - 2, "x3": lambda i: i % 4},
        "cov": ["x1", "x2", "x3"], "group": "g", "opts": "condvars(x1 x2)",
    },
    {
        "name": "two binary condvars without groups",
        "n": 8,
        "gen": ["generate y = mod(_n, 3) != 1", "generate x1 = _n <= 4",
                "generate x2 = mod(_n, 2)", "generate x3 = _n"],
        "vars": {"y": lambda i: int(i % 3 != 1), "x1": lambda i: int(i <= 4),
                 "x2": lambda i: i % 2, "x3": lambda i: i},
        "cov": ["x1", "x2", "x3"], "opts": "condvars(x1 x2)",
    },
    {
        "name": "non-binary condvar without groups",
        "n": 7,
        "gen": ["generate y = mod(_n, 2)", "generate x1 = mod(_n, 3)", "generate x2 = _n - 3"],
        "vars": {"y": lambda i: i % 2, "x1": lambda i: i % 3, "x2": lambda i: i - 3},
        "cov": ["x1", "x2"], "opts": "condvars(x1)",
    },
    {
        "name": "poisson, condcons and exposure",
        "n": 5,
        "gen": ["generate y = mod(_n, 3)", "generate x = _n - 2",
                "generate e = cond(_n == 3, 0, 1 + _n/2)"],
        "vars": {"y": lambda i: i % 3, "x": lambda i: i - 2,
                 "e": lambda i: 0 if i == 3 else 1 + Fr(i, 2)},
        "cov": ["x"], "opts": "poisson exposure(e) condcons",
    },
    {
        "name": "poisson, groups and two covariates",
        "n": 6,
        "gen": ["generate g = 1 + (_n > 3)", "generate y = mod(_n, 2) + (_n == 5)",
                "generate x1 = _n", "generate x2 = mod(_n, 3)"],
        "vars": {"g": lambda i: 1 + int(i > 3), "y": lambda i: i % 2 + int(i == 5),
                 "x1": lambda i: i, "x2": lambda i: i % 3},
        "cov": ["x1", "x2"], "group": "g", "opts": "poisson",
    },
    {
        "name": "poisson, condcons and a non-binary condvar",
        "n": 6,
        "gen": ["generate y = mod(_n, 3) == 1", "generate x1 = mod(_n, 4)", "generate x2 = _n"],
        "vars": {"y": lambda i: int(i % 3 == 1), "x1": lambda i: i % 4, "x2": lambda i: i},
        "cov": ["x1", "x2"], "opts": "poisson condcons condvars(x1)",
    },
    {
        "name": "groups with frequency weights and a binary condvar",
        "n": 8,
        "gen": ["generate g = 1 + (_n > 4)", "generate y = mod(_n, 3) == 0",
                "generate w = 1 + mod(_n, 2)", "generate x1 = mod(_n, 2)",
                "generate x2 = 10 - _n"],
        "vars": {"g": lambda i: 1 + int(i > 4), "y": lambda i: int(i % 3 == 0),
                 "w": lambda i: 1 + i % 2, "x1": lambda i: i % 2, "x2": lambda i: 10 - i},
        "cov": ["x1", "x2"], "weight": "w", "group": "g", "opts": "condvars(x1)",
    },
    {
        # Thousands of vectors: the tables grow past their first size; the
        # distribution is checked through its moments.
        "name": "condcons over 12870 response vectors",
        "n": 16,
        "gen": ["generate y = mod(_n, 2)", "generate double x1 = mod(7*_n, 16) + _n/64",
                "generate x2 = _n^2"],
        "vars": {"y": lambda i: i % 2, "x1": lambda i: (7 * i) % 16 + Fr(i, 64),
                 "x2": lambda i: i * i},
        "cov": ["x1", "x2"], "opts": "condcons", "moments": True,
    },
]


def condvars(opts):
    if "condvars(" not in opts:
        return []
    return opts.split("condvars(")[1].split(")")[0].split()


def enumerate_case(c):
    n = c["n"]
    obs = range(1, n + 1)
    col = {v: [Fr(f(i)) for i in obs] for v, f in c["vars"].items()}
    y = [int(v) for v in col["y"]]
    w = [int(v) for v in col[c["weight"]]] if "weight" in c else [1] * n
    poisson = "poisson" in c["opts"]
    expo = col.get("e")
    groups = None
    if "group" in c:
        groups = [int(v) for v in col[c["group"]]]
    elif "condcons" in c["opts"]:
        groups = [1] * n
    cov = c["cov"]
    cond = condvars(c["opts"])
    T = [sum(w[i] * y[i] * col[v][i] for i in range(n)) for v in cov]
    N = sum(w)
    sy = sum(w[i] * y[i] for i in range(n))
    gtot = {}
    if groups:
        for i in range(n):
            gtot[groups[i]] = gtot.get(groups[i], 0) + w[i] * y[i]
    if poisson:
        # Without groups only zeros; with groups a response is at most its group's total.
        ranges = [range(0, gtot[groups[i]] + 1) if groups else range(0, 1) for i in range(n)]
    else:
        ranges = [range(0, w[i] + 1) for i in range(n)]
    dist = {}
    for yy in itertools.product(*ranges):
        if groups:
            s = {}
            for i in range(n):
                s[groups[i]] = s.get(groups[i], 0) + yy[i]
            if any(s.get(g, 0) != t for g, t in gtot.items()):
                continue
        t = tuple(sum(yy[i] * col[v][i] for i in range(n)) for v in cov)
        if any(t[cov.index(v)] != T[cov.index(v)] for v in cond):
            continue
        f = Fr(1)
        for i in range(n):
            if poisson:
                e = expo[i] if expo is not None and expo[i] != 0 else 1
                f *= Fr(e) ** yy[i] / math.factorial(yy[i])
            else:
                f *= math.comb(w[i], yy[i])
        dist[t] = dist.get(t, 0) + f
    return sorted(dist.items()), tuple(T), N, sy


def num(v):
    v = Fr(v)
    if v.denominator == 1:
        return str(v.numerator)
    return repr(float(v))


def main():
    out = [
        "* _exact_msa: conditional distributions against an enumeration of every",
        "* response vector with exact integers (exact_msa_oracle_table.py writes",
        "* this file). Each row of the distribution is checked after sorting by the",
        "* covariates, with the count of rows, r(n), r(N) and r(sy).",
    ]
    for c in CASES:
        rows, T, N, sy = enumerate_case(c)
        out.append("")
        out.append("* " + c["name"])
        out.append("clear")
        out.append("set obs %d" % c["n"])
        out.extend(c["gen"])
        wt = " [fweight=%s]" % c["weight"] if "weight" in c else ""
        grp = " group(%s)" % c["group"] if "group" in c else ""
        out.append("_exact_msa y %s%s, f(f) %s%s nolog" % (" ".join(c["cov"]), wt, c["opts"], grp))
        out.append("assert _N == %d" % len(rows))
        nobs = dict(rows)[T]
        out.append("assert reldif(r(n), %s) < 1e-12" % num(nobs))
        out.append("assert r(N) == %s & r(sy) == %s" % (num(N), num(sy)))
        if c.get("moments"):
            # sum f, sum f x1, sum f x2, sum f x1 x2 over the distribution
            cov = c["cov"]
            m = [sum(f for _, f in rows), sum(f * t[0] for t, f in rows),
                 sum(f * t[1] for t, f in rows), sum(f * t[0] * t[1] for t, f in rows)]
            out.append("generate double m1 = f*%s" % cov[0])
            out.append("generate double m2 = f*%s" % cov[1])
            out.append("generate double m3 = f*%s*%s" % (cov[0], cov[1]))
            for v, val in zip(["f", "m1", "m2", "m3"], m):
                out.append("summarize %s, meanonly" % v)
                out.append("assert reldif(r(sum), %s) < 1e-12" % num(val))
            continue
        out.append("sort %s" % " ".join(c["cov"]))
        for i, (t, f) in enumerate(rows, start=1):
            conds = ["reldif(f[%d], %s) < 1e-12" % (i, num(f))]
            conds += ["abs(%s[%d] - %s) < 1e-9" % (v, i, num(t[j])) for j, v in enumerate(c["cov"])]
            out.append("assert " + " & ".join(conds))
    with open(os.path.join(HERE, "exact_msa_oracle.do"), "w") as fh:
        fh.write("\n".join(out) + "\n")


if __name__ == "__main__":
    main()
