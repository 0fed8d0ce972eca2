#!/usr/bin/env python3
"""Reference figures of the ml evaluator commands (mleval, mlsum, mlvecsum,
mlmatsum, mlmatbysum) computed directly from their definitions in exact
rational arithmetic, written as tests/unit/mleval_table.inc.

Model: equation 1 is "x1 x2" with a constant, equation 2 "i.g x1" with a
constant (level 1 of g is the base: its column is 0), equation 3 "x2"
without a constant, equation 4 "x3" with a constant (x3 is missing at one
sampled observation). The sample marker s leaves observation 4 out; x2 is
missing there. Weights w multiply the score (and, in the by-group sums, a).

Run: python3 tests/unit/support/mleval_table.py > tests/unit/support/mleval_table.inc
"""
from fractions import Fraction as F

MV = None  # a missing value

DATA = {
    "x1": [F(3, 2), -2, 3, F(1, 2), 4, -1, F(5, 2), F(7, 2), F(-1, 2), 1],
    "x2": [2, 1, F(-3, 2), MV, F(1, 4), 3, -2, F(1, 2), 1, F(5, 4)],
    "x3": [1, 2, 3, 4, 5, 6, MV, 8, 9, 10],
    "g": [1, 2, 3, 1, 2, 3, 1, 2, 3, 2],
    "y": [F(1, 2), F(-5, 4), 2, 1, F(-3, 4), F(3, 2), -2, F(1, 4), F(7, 4), F(-1, 2)],
    "w": [1, 2, F(1, 2), 3, 1, 2, F(3, 2), 1, 2, F(1, 2)],
    "grp": [1, 1, 1, 2, 2, 3, 3, 3, 4, 4],
    "a": [F(1, 5), F(1, 2), MV, 1, F(3, 10), F(-2, 5), F(3, 5), F(1, 10), F(4, 5), F(-1, 5)],
    "bb": [1, -1, F(1, 2), 2, F(1, 4), F(3, 2), F(-1, 2), 1, F(3, 4), F(-5, 4)],
    "cc": [F(1, 2), 1, -1, F(1, 5), 1, F(1, 2), 2, F(-3, 10), 1, F(2, 5)],
    "off": [F(i, 10) for i in range(1, 11)],
    "ex": [1, 0, 2, 3, F(1, 2), 4, 5, 6, F(3, 2), 2],
}
S = [1, 1, 1, 0, 1, 1, 1, 1, 1, 1]
N = len(S)


def columns(eq, i):
    """The values of an equation's columns at observation i (0-based)."""
    d = DATA
    if eq == 1:
        return [d["x1"][i], d["x2"][i], 1]
    if eq == 2:
        g = d["g"][i]
        return [0, 1 if g == 2 else 0, 1 if g == 3 else 0, d["x1"][i], 1]
    if eq == 3:
        return [d["x2"][i]]
    return [d["x3"][i], 1]


def sample(cond=None):
    return [i for i in range(N) if S[i] and (cond is None or cond(i))]


def weight(i, weighted):
    return DATA["w"][i] if weighted else 1


def score(i):
    return DATA["y"][i]


def vecsum(eq, weighted, cond=None):
    k = len(columns(eq, 0))
    out = [F(0)] * k
    missing = False
    for i in sample(cond):
        x = columns(eq, i)
        if any(v is MV for v in x):
            missing = True
            continue
        f = score(i) * weight(i, weighted)
        for j in range(k):
            out[j] += f * x[j]
    return out, missing


def matsum(e1, e2, weighted, cond=None):
    k1, k2 = len(columns(e1, 0)), len(columns(e2, 0))
    out = [[F(0)] * k2 for _ in range(k1)]
    for i in sample(cond):
        x, z = columns(e1, i), columns(e2, i)
        f = score(i) * weight(i, weighted)
        for r in range(k1):
            for c in range(k2):
                out[r][c] += f * x[r] * z[c]
    return out


def bysum(e1, e2, weighted):
    """Group sums: A = sum w a (missing a as 0), U = sum b x, V = sum c z."""
    k1, k2 = len(columns(e1, 0)), len(columns(e2, 0))
    two = e1 != e2
    out = [[F(0)] * k2 for _ in range(k1)]
    groups = {}
    for i in range(N):
        groups.setdefault(DATA["grp"][i], []).append(i)
    for members in groups.values():
        A, U, V, any_ = F(0), [F(0)] * k1, [F(0)] * k2, False
        for i in members:
            if not S[i]:
                continue
            a = DATA["a"][i]
            a = 0 if a is MV else a
            A += weight(i, weighted) * a
            x, z = columns(e1, i), columns(e2, i)
            for r in range(k1):
                U[r] += DATA["bb"][i] * x[r]
            for c in range(k2):
                V[c] += DATA["cc"][i] * z[c]
            any_ = True
        if not any_:
            continue
        for r in range(k1):
            for c in range(k2):
                out[r][c] += A * U[r] * (V[c] if two else U[c])
    return out


def mlsum(weighted, cond=None):
    return sum(score(i) * DATA["x1"][i] * weight(i, weighted) for i in sample(cond))


# The coefficient vector of mleval: equation 1 at 1-3, equation 2 at 4-8,
# equation 3 at 9.
B = [F(1, 2), F(-1, 4), 1, 0, F(3, 4), F(-3, 2), F(1, 5), F(-3, 10), 2]
POS = {1: (1, 3), 2: (4, 8), 3: (9, 9)}


def mleval(eq, offset=None, exposure=None, delta=0):
    import math
    fp, lp = POS[eq]
    out = []
    for i in range(N):
        if not S[i]:
            out.append(MV)
            continue
        x = columns(eq, i)
        if any(v is MV for v in x):
            out.append(MV)
            continue
        xb = float(sum(B[fp - 1 + j] * x[j] for j in range(len(x))))
        if offset:
            xb += float(DATA[offset][i])
        elif exposure:
            e = DATA[exposure][i]
            if e <= 0:
                out.append(MV)
                continue
            xb += math.log(float(e))
        out.append(xb + delta)
    return out


def fmt(v):
    if v is MV:
        return "MV"
    return repr(float(v))


def flat(m):
    return [v for row in m for v in row]


def emit_sum(cmd, args, weighted, rows, cols, values):
    vals = ", ".join(fmt(v) for v in values)
    print(f'ML_SUM("{cmd}", "{args}", {weighted}, {rows}, {cols}, {{{vals}}})')


def main():
    print("// Generated by tests/unit/support/mleval_table.py: do not edit.")
    print("// ML_DATA(variable, values by observation); MV a missing value.")
    for name, vals in DATA.items():
        print(f'ML_DATA("{name}", {{{", ".join(fmt(v) for v in vals)}}})')
    print(f'ML_DATA("s", {{{", ".join(str(v) for v in S)}}})')
    print("// ML_SUM(command, arguments, weighted, rows, columns, result row by row);")
    print("// mlsum's result is the scalar ll, the others' the matrix R.")
    for wt in (0, 1):
        emit_sum("mlsum", "ll = y*x1", wt, 1, 1, [mlsum(wt)])
    emit_sum("mlsum", "ll = y*x1 if g != 2", 1, 1, 1, [mlsum(1, lambda i: DATA["g"][i] != 2)])
    emit_sum("mlsum", "ll = y*x1, noweight", 1, 1, 1, [mlsum(0)])
    for wt in (0, 1):
        for eq in (1, 2, 3):
            v, _ = vecsum(eq, wt)
            emit_sum("mlvecsum", f"ll R = y, eq({eq})", wt, 1, len(v), v)
    v, _ = vecsum(2, 1)
    emit_sum("mlvecsum", "ll R = y, eq(2) oldbuildraw", 1, 1, len(v), v)
    not3 = lambda i: DATA["g"][i] != 3
    for eq in (1, 2):
        v, _ = vecsum(eq, 1, not3)
        emit_sum("mlvecsum", f"ll R = y if g != 3, eq({eq})", 1, 1, len(v), v)
    for wt in (0, 1):
        for e1, e2 in ((1, 1), (2, 2), (3, 3), (1, 2), (2, 1), (3, 1)):
            m = matsum(e1, e2, wt)
            eqs = f"{e1}" if e1 == e2 else f"{e1},{e2}"
            emit_sum("mlmatsum", f"ll R = y, eq({eqs})", wt, len(m), len(m[0]), flat(m))
    m = matsum(2, 1, 1)
    emit_sum("mlmatsum", "ll R = y, eq(2,1) oldbuildraw", 1, len(m), len(m[0]), flat(m))
    for e1, e2 in ((1, 1), (2, 2), (2, 1)):
        m = matsum(e1, e2, 0, not3)
        eqs = f"{e1}" if e1 == e2 else f"{e1},{e2}"
        emit_sum("mlmatsum", f"ll R = y if g != 3, eq({eqs})", 0, len(m), len(m[0]), flat(m))
    for wt in (0, 1):
        for e1, e2 in ((1, 1), (2, 2), (1, 2), (2, 3)):
            m = bysum(e1, e2, wt)
            if e1 == e2:
                emit_sum("mlmatbysum", f"ll R a bb, by(grp) eq({e1})", wt, len(m), len(m[0]), flat(m))
                emit_sum("_mlmatbysum", f"ll R, by(grp) a(a) b(bb) eq({e1})", wt, len(m), len(m[0]),
                         flat(m))
            else:
                emit_sum("mlmatbysum", f"ll R a bb cc, by(grp) eq({e1},{e2})", wt, len(m), len(m[0]),
                         flat(m))
                emit_sum("_mlmatbysum", f"ll R, by(grp) a(a) b(bb) c(cc) eq({e1},{e2})", wt, len(m),
                         len(m[0]), flat(m))
    # Missing x3 at a sampled observation: the first entry is ".", the others
    # hold the sums over the remaining observations.
    v, missing = vecsum(4, 1)
    assert missing
    emit_sum("mlvecsum", "ll R = y, eq(4)", 1, 1, len(v), [MV] + v[1:])
    print("// ML_EVAL(equation, offset or exposure macro value, delta, prediction by observation)")
    print(f'ML_EVAL(1, "", "", 0.0, {{{", ".join(fmt(v) for v in mleval(1))}}})')
    print(f'ML_EVAL(2, "off", "", 0.0, {{{", ".join(fmt(v) for v in mleval(2, offset="off"))}}})')
    print(f'ML_EVAL(2, "", "ex", 0.0, {{{", ".join(fmt(v) for v in mleval(2, exposure="ex"))}}})')
    print(f'ML_EVAL(3, "", "", 0.5, {{{", ".join(fmt(v) for v in mleval(3, delta=0.5))}}})')


if __name__ == "__main__":
    main()
