#!/usr/bin/python3
# Expected cross products of the dynamic-panel accumulation kernels for a
# small fixed panel dataset, computed with numpy from their definitions
# (panel by panel, one dense product per term). Prints the fixture and the
# results as Vima assignments; the lines are committed in
# xtdpd_accum_oracle.txt and pasted into xtdpd_accum.do.
import numpy as np

rng = np.random.default_rng(20261219)


def mat(r, c, zeros=0):
    m = np.round(rng.uniform(-2, 2, size=(r, c)), 1)
    # A few exact zeros: the kernels skip them, the sums must not change.
    for _ in range(zeros):
        m[rng.integers(r), rng.integers(c)] = 0.0
    return m


def vima(name, m):
    m = np.atleast_2d(m)
    if m.size == 0:
        return f"{name} = J({m.shape[0]}, {m.shape[1]}, 0)"
    rows = [", ".join(repr(float(x)) for x in row) for row in m]
    return f"{name} = (" + " \\ ".join(rows) + ")"


out = []

# Stacked sample of three panels with 3, 0 and 2 usable observations.
E = [3, 0, 2]
N = sum(E)
k = 2
X = mat(N, k, 1)
t = mat(N, 1)
W = mat(N, 3)
pinfo = np.zeros((3, 7))
pinfo[:, 4] = E
out += [vima("X", X), vima("t", t), vima("W", W), vima("pinfo", pinfo)]


def blocks(counts):
    s = 0
    for n in counts:
        yield s, n
        s += n


# _xtdpd_mka3ji(): R = sum X_i' M_i X_i, M_i the symmetric products of t
# and W[., 2]; U and T (ni = 3) are zeroed once, and each panel overwrites
# U's top-left E x E block by M and T's first E rows by M X_i, so the rows
# below keep an earlier, larger panel's values.
R = np.zeros((k, k))
U = np.zeros((3, 3))
T = np.zeros((3, k))
for s, n in blocks(E):
    if n == 0:
        continue
    tt = t[s:s + n, 0]
    ww = W[s:s + n, 1]
    M = np.outer(tt, ww) + np.outer(ww, tt)
    Xi = X[s:s + n]
    R += Xi.T @ M @ Xi
    U[:n, :n] = M
    T[:n] = M @ Xi
out += [vima("R_mka3j", R), vima("U_mka3j", U), vima("T_mka3j", T)]
# The first panel alone: what stays when the second does not fit ni = 2.
s, n = 0, 2
tt, ww = t[:2, 0], W[:2, 1]
M = np.outer(tt, ww) + np.outer(ww, tt)
out.append(vima("R_first2", X[:2].T @ M @ X[:2]))

# _xtdpd_inmult4i(): panels by the counts in pinfo's column 5.
Z = mat(N, 3, 2)
e = mat(N, 1, 1)
a = mat(N, 1)
B = mat(N, 2)
out += [vima("Z", Z), vima("e", e), vima("a", a), vima("B", B)]
S1 = np.zeros((3, 3))
S2 = np.zeros((3, 2))
for s, n in blocks(E):
    if n == 0:
        continue
    ze = Z[s:s + n].T @ e[s:s + n]
    S1 += ze @ ze.T
    S2 += ze @ (a[s:s + n].T @ B[s:s + n])
out += [vima("S_same", S1), vima("S_cross", S2)]

# _xtdpd_glsaccum3i(): Z_i' Omega[p, p] X_i over each panel's periods.
Om = mat(4, 4)
Om = Om + Om.T
plist = np.array([[3, 1, 0, 1, 2, 3], [0, 4, 0, 0, 0, 0], [2, 4, 0, 2, 4, 0]], dtype=float)
G = np.zeros((3, k))
for row in plist:
    w, first = int(row[0]), int(row[1])
    if w == 0:
        continue
    p = row[3:3 + w].astype(int) - 1
    G += Z[first - 1:first - 1 + w].T @ Om[np.ix_(p, p)] @ X[first - 1:first - 1 + w]
out += [vima("Om", Om), vima("plist", plist), vima("G_gls", G)]

# _xtdpd_inmult3i(): blocks of A (4 x 3) and B (3 x 4) into C (5 x 5).
A3 = mat(4, 3, 2)
B3 = mat(3, 4)
C3 = mat(5, 5)
out += [vima("A3", A3), vima("B3", B3), vima("C3", C3)]
C = C3.copy()
C[1:3, 0:2] += A3[0:2, 1:3] @ B3[1:3, 2:4]        # plain, added
out.append(vima("C_plain", C))
C = C3.copy()
C[0:3, 2:5] = A3[1:4, 0:3].T @ B3[0:3, 1:4]       # first transposed, cleared
out.append(vima("C_ta", C))
C = C3.copy()
C[2:5, 1:4] += A3[0:3, 0:2] @ B3[0:3, 0:2].T      # second transposed, added
out.append(vima("C_tb", C))

# _xtdpd_mka3j_zL0i() and _xtdpd_mka3j_sysi(): panel 1 with difference
# and level rows, panel 2 with level rows only, panel 3 with difference
# rows only.
nd, nl = 5, 6
dinfo = np.array([[0, 0, 0, 0, 3, 1, 3], [0, 0, 0, 0, 0, 0, 0], [0, 0, 0, 0, 2, 4, 5]], dtype=float)
linfo = np.array([[1, 2, 2], [3, 6, 4], [0, 0, 0]], dtype=float)
n, v, wl, m3 = 3, 2, 2, 1
Zd = mat(nd, n, 1)
Ed = mat(nd, v)
El = mat(nl, v)
Zl = mat(nl, wl, 1)
Z3 = mat(nl, m3)
X3 = mat(nl, k)
yd = mat(nd, 1)
yl = mat(nl, 1)
Xd = mat(nd, k)
Xl = mat(nl, k)
cz = mat(n + v, 1)
cs = mat(n + wl, 1)
cs3 = mat(n + wl + m3, 1)
out += [vima(nm, m) for nm, m in [("dinfo", dinfo), ("linfo", linfo), ("Zd", Zd), ("Ed", Ed), ("El", El),
                                  ("Zl", Zl), ("Z3", Z3), ("X3", X3), ("yd", yd), ("yl", yl), ("Xd", Xd),
                                  ("Xl", Xl), ("cz", cz), ("cs", cs), ("cs3", cs3)]]


def rng_of(info, i, c_count, c_first, c_last):
    if info[i, c_count] < 1:
        return None
    return slice(int(info[i, c_first]) - 1, int(info[i, c_last]))


def corrected(A, b, c):
    return (c.T @ b).item() * A + b @ (c.T @ A)


Rz = np.zeros((n + v, k))
Rs = np.zeros((n + wl, k))
Rs3 = np.zeros((n + wl + m3, k))
for i in range(3):
    d = rng_of(dinfo, i, 4, 5, 6)
    lv = rng_of(linfo, i, 2, 0, 1)
    if d is None and lv is None:
        continue
    A = np.zeros((n + v, k))
    b = np.zeros((n + v, 1))
    if d is not None:
        A[:n] = Zd[d].T @ Xd[d]
        b[:n] = Zd[d].T @ yd[d]
        A[n:] += Ed[d].T @ Xd[d]
        b[n:] += Ed[d].T @ yd[d]
    if lv is not None:
        A[n:] += El[lv].T @ Xl[lv]
        b[n:] += El[lv].T @ yl[lv]
    Rz += corrected(A, b, cz)
    for third, Rsum, c in ((False, Rs, cs), (True, Rs3, cs3)):
        rows = n + wl + (m3 if third else 0)
        A = np.zeros((rows, k))
        b = np.zeros((rows, 1))
        if d is not None:
            A[:n] = Zd[d].T @ Xd[d]
            b[:n] = Zd[d].T @ yd[d]
        if lv is not None:
            A[n:n + wl] = Zl[lv].T @ Xl[lv]
            b[n:n + wl] = Zl[lv].T @ yl[lv]
            if third:
                A[n + wl:] = Z3[lv].T @ X3[lv]
                b[n + wl:] = Z3[lv].T @ yl[lv]
        Rsum += corrected(A, b, c)
out += [vima("R_zL0", Rz), vima("R_sys", Rs), vima("R_sys3", Rs3)]

# _xtdpd_level_mka2i(): instrument rows over two samples per panel; panel 2
# has no rows in the second sample.
N1, N2 = 5, 4
u, vv, w3, kx = 2, 1, 2, 2
Q1, Q2, Q3, Q4 = mat(N1, u, 1), mat(N2, vv), mat(N1, w3), mat(N2, w3)
w1, w2 = mat(N1, 1), mat(N2, 1)
XL = mat(N1, kx)
r1 = np.array([[0, 0, 0, 0, 2, 1, 2], [0, 0, 0, 0, 3, 3, 5]], dtype=float)
r2 = np.array([[1, 4, 4], [0, 0, 0]], dtype=float)
out += [vima(nm, m) for nm, m in [("Q1", Q1), ("Q2", Q2), ("Q3", Q3), ("Q4", Q4), ("w1", w1), ("w2", w2),
                                  ("XL", XL), ("r1", r1), ("r2", r2)]]
FF = np.zeros((u + vv + w3, u + vv + w3))
FG = np.zeros((u + vv + w3, kx))
for i in range(2):
    s1 = slice(int(r1[i, 5]) - 1, int(r1[i, 6])) if r1[i, 4] >= 1 else slice(0, 0)
    s2 = slice(int(r2[i, 0]) - 1, int(r2[i, 1])) if r2[i, 2] >= 1 else slice(0, 0)
    F = np.concatenate([w1[s1].T @ Q1[s1], w2[s2].T @ Q2[s2], w1[s1].T @ Q3[s1] + w2[s2].T @ Q4[s2]], axis=1)
    FF += F.T @ F
    FG += F.T @ (w1[s1].T @ XL[s1])
out += [vima("FF", FF), vima("FG", FG)]

print("\n".join(out))
