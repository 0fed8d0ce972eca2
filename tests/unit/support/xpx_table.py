#!/usr/bin/env python3
"""Reference figures of the cross-product accumulation, computed directly
from their definitions with exact rational arithmetic.

Writes tests/unit/support/xpx_table.inc (the data and the accum and vecaccum cases
read by xpx_accum_test.cpp), tests/unit/kernel/estimation/xpx_sums_table.inc (the score sums
read by xpx_sums_test.cpp) and tests/scripts/matrix/accum_groups.do (glsaccum and
opaccum checked by the script runner). Run from the repository root:

    python3 tests/unit/support/xpx_table.py
"""
from fractions import Fraction as F
import math
import os

M = None  # a missing value

# The dataset: 12 observations, sorted by g (glsaccum and opaccum need that).
DATA = {
    "x": [F(3, 2), 2, F(13, 4), 4, 5, F(13, 2), 7, 8, F(39, 4), 10, 11, F(25, 2)],
    "y": [2, F(-1, 2), 3, 1, M, 4, F(5, 2), 0, 6, 1, F(7, 2), 2],
    "z": [1, 0, 2, 1, 3, 0, 1, 2, M, 1, 0, 4],
    "g": [1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3],
    "h": [0, 1, 0, 1, 1, 0, 0, 1, 1, 0, 1, 0],
    "w": [1, 2, 3, 1, 2, 3, 4, 1, 2, 3, 1, 2],
    "e": [F(1, 2), -1, 2, F(3, 2), 1, F(-1, 2), 0, 2, 1, -2, F(1, 2), 1],
    "r": [1, 2, 1, 2, 1, 2, 1, 2, 2, 1, 2, 1],
}
STRINGS = {"s": ["aa", "ab", "aa", "b", "ab", "b", "aa", "ab", "b", "aa", "ab", "b"]}
N = 12
GLSMAT = [[2, 1], [1, 3]]


def col(name, i):
    return DATA[name][i]


class Column:
    """One design column: a value function of an observation and its label."""

    def __init__(self, label, fn, omitted=False, needs=()):
        self.label = label
        self.fn = fn
        self.omitted = omitted
        self.needs = needs


def plain(name):
    return Column(name, lambda i: col(name, i), needs=(name,))


def factor(name):
    levels = sorted(set(DATA[name]))
    return [Column("%d%s.%s" % (lv, "b" if k == 0 else "", name),
                   (lambda lv: lambda i: F(1) if col(name, i) == lv else F(0))(lv),
                   omitted=(k == 0), needs=(name,))
            for k, lv in enumerate(levels)]


def factor_by(name, cont):
    levels = sorted(set(DATA[name]))
    return [Column("%d.%s#c.%s" % (lv, name, cont),
                   (lambda lv: lambda i: col(cont, i) if col(name, i) == lv else F(0))(lv),
                   needs=(name, cont))
            for lv in levels]


def sample(cols, cond=None, rng=None, wvar=None, wtype=None, extra=()):
    out = []
    for i in range(N):
        if rng and not (rng[0] <= i + 1 <= rng[1]):
            continue
        if cond and not cond(i):
            continue
        if any(col(v, i) is M for c in cols for v in c.needs):
            continue
        if any(col(v, i) is M for v in extra):
            continue
        if wvar:
            w = col(wvar, i)
            if w is M or (w == 0 if wtype == "iw" else w <= 0):
                continue
        out.append(i)
    return out


def weights(obs, wvar, wtype):
    if not wvar:
        return {i: F(1) for i in obs}
    raw = {i: F(col(wvar, i)) for i in obs}
    if wtype == "aw":
        scale = sum(raw.values()) / len(obs)
        return {i: raw[i] / scale for i in obs}
    return raw


def moments(cols, obs, wt, deviations=False, absorb=None, constant=True):
    """The matrix of accum: the columns in order, then the constant."""
    k = len(cols)
    sw = sum(wt[i] for i in obs)
    vals = {i: [F(c.fn(i)) for c in cols] for i in obs}
    sums = [sum(wt[i] * vals[i][j] for i in obs) for j in range(k)]
    if absorb:
        groups = {}
        for i in obs:
            groups.setdefault(col(absorb, i) if absorb in DATA else STRINGS[absorb][i], []).append(i)
        centre = {}
        for members in groups.values():
            gw = sum(wt[i] for i in members)
            mean = [sum(wt[i] * vals[i][j] for i in members) / gw for j in range(k)]
            for i in members:
                centre[i] = mean
    elif deviations:
        mean = [s / sw for s in sums]
        centre = {i: mean for i in obs}
    else:
        centre = {i: [F(0)] * k for i in obs}
    m = [[sum(wt[i] * (vals[i][a] - centre[i][a]) * (vals[i][b] - centre[i][b]) for i in obs)
          for b in range(k)] for a in range(k)]
    for a in range(k):
        if cols[a].omitted:
            for b in range(k):
                m[a][b] = m[b][a] = F(0)
            sums[a] = F(0)
    if constant:
        for a in range(k):
            m[a].append(sums[a])
        m.append(sums + [sw])
    ngroups = len(groups) if absorb else 0
    return m, sw, ngroups


def vecaccum(cols, obs, wvar, wtype, constant=True):
    raw = {i: F(col(wvar, i)) if wvar else F(1) for i in obs}
    y = cols[0]
    acc = [sum(raw[i] * F(y.fn(i)) * F(c.fn(i)) for i in obs) for c in cols[1:]]
    for a, c in enumerate(cols[1:]):
        if c.omitted:
            acc[a] = F(0)
    if constant:
        acc.append(sum(raw[i] * F(y.fn(i)) for i in obs))
    sw = sum(raw.values())
    n = F(len(obs))
    if wvar and wtype == "aw":
        acc = [v / (sw / n) for v in acc]
    elif wvar:
        n = sw
    return acc, n, (sw if wvar else n)


def num(v):
    return repr(float(v))


ACCUM_CASES = [
    # (args, columns, sample options, moment options)
    ("x y", [plain("x"), plain("y")], {}, {}),
    ("x y, noconstant", [plain("x"), plain("y")], {}, {"constant": False}),
    ("x y z if h == 1", [plain("x"), plain("y"), plain("z")], {"cond": lambda i: col("h", i) == 1}, {}),
    ("x z in 3/10", [plain("x"), plain("z")], {"rng": (3, 10)}, {}),
    ("x y [fw=w]", [plain("x"), plain("y")], {"w": ("w", "fw")}, {}),
    ("x y [aw=w]", [plain("x"), plain("y")], {"w": ("w", "aw")}, {}),
    ("x y [iw=w]", [plain("x"), plain("y")], {"w": ("w", "iw")}, {}),
    ("x y [pw=w]", [plain("x"), plain("y")], {"w": ("w", "pw")}, {}),
    ("x y, deviations", [plain("x"), plain("y")], {}, {"deviations": True}),
    ("x y [aw=w], deviations", [plain("x"), plain("y")], {"w": ("w", "aw")}, {"deviations": True}),
    ("x i.g", [plain("x")] + factor("g"), {}, {}),
    ("x i.g [fw=w]", [plain("x")] + factor("g"), {"w": ("w", "fw")}, {}),
    ("i.g x y, deviations", factor("g") + [plain("x"), plain("y")], {}, {"deviations": True}),
    ("x i.g i.h [aw=w], deviations", [plain("x")] + factor("g") + factor("h"), {"w": ("w", "aw")},
     {"deviations": True}),
    ("i.g#c.x z, deviations", factor_by("g", "x") + [plain("z")], {}, {"deviations": True}),
    ("x y, absorb(g)", [plain("x"), plain("y")], {"absorb": "g"}, {"absorb": "g"}),
    ("x z [fw=w], absorb(s)", [plain("x"), plain("z")], {"w": ("w", "fw"), "absorb": "s"},
     {"absorb": "s"}),
    ("x i.h y, absorb(g)", [plain("x")] + factor("h") + [plain("y")], {"absorb": "g"}, {"absorb": "g"}),
    ("i.h#c.z x [aw=w], absorb(g)", factor_by("h", "z") + [plain("x")], {"w": ("w", "aw"), "absorb": "g"},
     {"absorb": "g"}),
]

VEC_CASES = [
    ("y x z", [plain("y"), plain("x"), plain("z")], {}, True),
    ("y x, noconstant", [plain("y"), plain("x")], {}, False),
    ("y x [aw=w]", [plain("y"), plain("x")], {"w": ("w", "aw")}, True),
    ("y x [fw=w] if h == 0", [plain("y"), plain("x")], {"w": ("w", "fw"), "cond": lambda i: col("h", i) == 0},
     True),
    ("y x i.g", [plain("y"), plain("x")] + factor("g"), {}, True),
    ("y i.g x [aw=w]", [plain("y")] + factor("g") + [plain("x")], {"w": ("w", "aw")}, True),
    ("z i.h#c.x [iw=w]", [plain("z")] + factor_by("h", "x"), {"w": ("w", "iw")}, True),
]


def run_sample(cols, s):
    wvar, wtype = s.get("w", (None, None))
    extra = (s["absorb"],) if s.get("absorb") in DATA else ()
    obs = sample(cols, s.get("cond"), s.get("rng"), wvar, wtype, extra)
    return obs, wvar, wtype


def write_inc(path):
    lines = ["// Generated by tests/unit/support/xpx_table.py: do not edit.", "// The data: one row per variable."]
    for name in ["x", "y", "z", "g", "h", "w", "e", "r"]:
        vals = ", ".join("MISSING_DOT" if v is M else num(v) for v in DATA[name])
        lines.append("XPX_DATA(\"%s\", {%s})" % (name, vals))
    lines.append("XPX_STRINGS(\"s\", {%s})" % ", ".join('"%s"' % t for t in STRINGS["s"]))
    lines.append("// accum cases: arguments, dimension, r(N), r(k_absorb), labels, values row by row.")
    for args, cols, s, mo in ACCUM_CASES:
        obs, wvar, wtype = run_sample(cols, s)
        wt = weights(obs, wvar, wtype)
        m, sw, ng = moments(cols, obs, wt, mo.get("deviations", False), mo.get("absorb"),
                            mo.get("constant", True))
        labels = [c.label for c in cols] + (["_cons"] if mo.get("constant", True) else [])
        vals = ", ".join(num(v) for row in m for v in row)
        lines.append("XPX_ACCUM(\"%s\", %d, %s, %d, \"%s\", {%s})"
                     % (args, len(m), num(sw), ng, " ".join(labels), vals))
    lines.append("// vecaccum cases: arguments, columns, r(N), r(sum_w), labels, values.")
    for args, cols, s, constant in VEC_CASES:
        obs, wvar, wtype = run_sample(cols, s)
        acc, n, sw = vecaccum(cols, obs, wvar, wtype, constant)
        labels = [c.label for c in cols[1:]] + (["_cons"] if constant else [])
        lines.append("XPX_VEC(\"%s\", %d, %s, %s, \"%s\", {%s})"
                     % (args, len(acc), num(n), num(sw), " ".join(labels), ", ".join(num(v) for v in acc)))
    with open(path, "w") as f:
        f.write("\n".join(lines) + "\n")


def grouped(xcols, obs, pair_factor, constant):
    k = len(xcols) + (1 if constant else 0)
    a = [[F(0)] * k for _ in range(k)]
    groups = {}
    for i in obs:
        groups.setdefault(col("g", i), []).append(i)

    def row(i):
        return [F(c.fn(i)) for c in xcols] + ([F(1)] if constant else [])

    for members in groups.values():
        for i in members:
            for j in members:
                f = pair_factor(i, j)
                xi, xj = row(i), row(j)
                for l in range(k):
                    for q in range(k):
                        a[l][q] += f * xi[l] * xj[q]
    return a


def do_lit(v):
    return "%.17g" % float(v)


def write_do(path):
    out = ["* glsaccum and opaccum against tests/unit/support/xpx_table.py (generated: do not edit).",
           "clear", "set obs %d" % N]
    for name in ["x", "y", "z", "g", "h", "w", "e", "r"]:
        out.append("gen double %s = ." % name)
        for i, v in enumerate(DATA[name]):
            if v is not M:
                out.append("quietly replace %s = %s in %d" % (name, do_lit(v), i + 1))
    out.append("sort g")
    out.append("matrix W = (2, 1 \\ 1, 3)")

    def check(mname, a, n, sw=None):
        k = len(a)
        out.append("assert rowsof(%s) == %d & colsof(%s) == %d" % (mname, k, mname, k))
        for l in range(k):
            for q in range(k):
                out.append("assert reldif(el(%s,%d,%d), %s) < 1e-12" % (mname, l + 1, q + 1, do_lit(a[l][q])))
        out.append("assert r(N) == %s" % do_lit(n))
        if sw is not None:
            out.append("assert r(sum_w) == %s" % do_lit(sw))

    xcols = [plain("x"), plain("y")]
    gls_cases = [("", None, None), (" [aw=w]", "w", "aw"), (" [fw=w]", "w", "fw"), (" [iw=w]", "w", "iw")]
    for text, wvar, wtype in gls_cases:
        obs = sample(xcols, wvar=wvar, wtype=wtype, extra=("g",))
        raw = {i: F(col(wvar, i)) if wvar else F(1) for i in obs}
        mean = sum(raw.values()) / len(obs)
        wt = {i: (raw[i] / mean if wtype == "aw" else raw[i]) for i in obs}
        root = {i: math.sqrt(wt[i]) for i in obs}

        def factor(i, j):
            f = F(GLSMAT[col("r", j) - 1][col("r", i) - 1])
            return f * F(root[i] * root[j]) if wvar else f

        a = grouped(xcols, obs, factor, True)
        n = len(obs) if wvar is None or wtype == "aw" else sum(raw.values())
        out.append("matrix glsaccum G = x y%s, group(g) glsmat(W) row(r)" % text)
        check("G", a, n, sum(raw.values()) if wvar else None)
    out.append('assert "`: rownames G\'" == "x y _cons"')
    for text, constant in [("", True), (", noconstant", False)]:
        obs = sample(xcols, extra=("g", "e"))
        a = grouped(xcols, obs, lambda i, j: F(col("e", i)) * F(col("e", j)), constant)
        out.append("matrix opaccum O = x y%s group(g) opvar(e)" % (text + " " if text else ","))
        check("O", a, len(obs))
    with open(path, "w") as f:
        f.write("\n".join(out) + "\n")


def const_col():
    return Column("_cons", lambda i: F(1))


def design(spec):
    """Columns of an equation text such as "x i.g _cons"."""
    cols = []
    for word in spec.split():
        if word == "_cons":
            cols.append(const_col())
        elif word.startswith("i."):
            cols += factor(word[2:])
        else:
            cols.append(plain(word))
    return cols


def zero_omitted(cols, v):
    return F(0) if cols.omitted else v


# Score sums: (entry, equations, split, constant, constant2, if, weighted)
# The factor is e times w (ml entries: weight variable w and =exp e; Vima
# entries: the caller's values e * w). Observation 7 is outside the marker.
SUM_CASES = [
    ("vecsum", ["x r i.g _cons"], 0, 1, 0, None, True),
    ("vecsum", ["x i.h"], 0, 0, 0, "g != 2", False),
    ("matsum", ["x i.g r _cons"], 0, 1, 0, None, True),
    ("matsum", ["x r"], 0, 0, 0, "h == 1", True),
    ("matsum2", ["x _cons", "r i.h _cons"], 2, 1, 1, None, True),
    ("matsum2", ["x i.g", "r _cons"], 4, 0, 1, "h == 0", False),
    ("vecsum_vima", ["x i.g"], 0, 1, 0, None, True),
    ("matsum_xx", ["x r i.h"], 0, 1, 0, None, True),
    ("matsum_xy", ["x", "r i.h"], 2, 1, 1, None, True),
    ("matsum_xy", ["x i.h", "r"], 3, 0, 1, None, True),
]


def sum_case(entry, eqs, split, constant, constant2, cond, weighted):
    obs = [i for i in range(N) if i != 6 and (cond is None or eval_cond(cond, i))]
    f = {i: F(col("e", i)) * (F(col("w", i)) if weighted else 1) for i in obs}
    cols = [c for eq in eqs for c in design(eq)]
    vima = entry in ("vecsum_vima", "matsum_xx", "matsum_xy")
    if vima:
        first = [c for c in design(eqs[0])] + ([const_col()] if constant else [])
        second = ([c for c in design(eqs[1])] if len(eqs) > 1 else []) + ([const_col()] if constant2 else [])
        if entry != "matsum_xy":
            first = cols + ([const_col()] if constant else [])
    else:
        first = design(eqs[0])
        second = design(eqs[1]) if len(eqs) > 1 else []

    def dot(a, b):
        return sum(f[i] * zero_omitted(a, F(a.fn(i))) * zero_omitted(b, F(b.fn(i))) for i in obs)

    if entry in ("vecsum", "vecsum_vima"):
        vals = [sum(f[i] * zero_omitted(c, F(c.fn(i))) for i in obs) for c in first]
        return 1, len(vals), vals
    if entry in ("matsum", "matsum_xx") or not second:
        return len(first), len(first), [dot(a, b) for a in first for b in first]
    return len(first), len(second), [dot(a, b) for a in first for b in second]


def eval_cond(cond, i):
    name, op, value = cond.split()
    v = col(name, i)
    return v != int(value) if op == "!=" else v == int(value)


def write_sums_inc(path):
    lines = ["// Generated by tests/unit/support/xpx_table.py: do not edit.",
             "// entry, equations (\"|\" between two), split, constant, constant2, if, weighted,",
             "// rows, columns, values row by row."]
    for entry, eqs, split, constant, constant2, cond, weighted in SUM_CASES:
        rows, cols, vals = sum_case(entry, eqs, split, constant, constant2, cond, weighted)
        lines.append("XPX_SUM(\"%s\", \"%s\", %d, %d, %d, \"%s\", %d, %d, %d, {%s})"
                     % (entry, " | ".join(eqs), split, constant, constant2, cond or "", int(weighted),
                        rows, cols, ", ".join(num(v) for v in vals)))
    with open(path, "w") as f:
        f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    here = os.path.dirname(os.path.abspath(__file__))
    root = os.path.dirname(os.path.dirname(os.path.dirname(here)))
    write_inc(os.path.join(here, "xpx_table.inc"))
    write_sums_inc(os.path.join(root, "tests", "unit", "kernel", "estimation", "xpx_sums_table.inc"))
    write_do(os.path.join(root, "tests", "scripts", "matrix", "accum_groups.do"))
