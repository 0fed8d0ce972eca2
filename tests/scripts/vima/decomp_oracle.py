#!/usr/bin/python3
"""Writes decomp_oracle.do: the LU, QR and eigen built-ins checked against
scipy's LAPACK wrappers (dgetrf/zgetrf, lu_solve, inv, dgeqp3/zgeqp3,
dorgqr/zungqr, dormqr/zunmqr) and eig/eigh, on fixed matrices. Run once
with Debian's /usr/bin/python3; the figures are written into the do-file.

Factors and solutions are compared elementwise (relative difference below
1e-12). Eigenvalues are compared as sets (both sides sorted by real part,
then imaginary part), eigenvectors up to sign or phase: each computed
column must have |v'x| = 1 with the matching unit reference vector."""
import os

import numpy as np
import scipy.linalg as sl
from scipy.linalg import lapack

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "decomp_oracle.do")
TOL = "1e-12"


def num(x):
    return repr(float(x))


def real_lit(m):
    m = np.atleast_2d(np.asarray(m, dtype=float))
    return "(" + " \\ ".join(", ".join(num(x) for x in row) for row in m) + ")"


def mat_lit(m):
    """A Vima expression for a real or complex matrix (C(Re, Im) for complex)."""
    m = np.atleast_2d(np.asarray(m))
    if np.iscomplexobj(m):
        return "C(" + real_lit(m.real) + ", " + real_lit(m.imag) + ")"
    return real_lit(m)


lines = []


def emit(s):
    lines.append(s)


def check(expr, ref, tol=TOL):
    emit(f"if (mreldif({expr}, {mat_lit(ref)}) > {tol}) exit(9)")


A = np.array([[0.5, -2, 1, 3], [1, 5, -1, 2], [4, 1, 6, -3], [-1, 3, 2, 7]])
B = np.array([[1., 2], [0, -1], [3, 1], [-2, 4]])
CA = np.array([[2 + 1j, 1 - 1j, 0.5], [-1j, 3, 1 + 2j], [1, 2 - 1j, 4 + 0.5j]])
CB = np.array([[1 + 1j], [2], [-1j]])
emit("* LU, QR and eigen decompositions against decomp_oracle.py, which wrote")
emit("* this file with scipy's LAPACK wrappers on the same reference LAPACK.")
emit("vima:")
emit(f"A0 = {mat_lit(A)}; B0 = {mat_lit(B)}")
emit(f"CA0 = {mat_lit(CA)}; CB0 = {mat_lit(CB)}")
emit("// _lusolve_la: real and complex right-hand sides")
emit("A = A0; X = B0")
emit("if (_lusolve_la(A, X) != 0 | rows(A) != 0 | cols(A) != 0) exit(9)")
check("X", sl.lu_solve(sl.lu_factor(A), B))
emit("A = CA0; X = CB0")
emit("if (_lusolve_la(A, X) != 0 | !iscomplex(A) | rows(A) != 0) exit(9)")
check("X", sl.lu_solve(sl.lu_factor(CA), CB))
emit("// _luinv_la: inverse through DGETRI / ZGETRI")
emit("A = A0; b = .")
emit("if (_luinv_la(A, b) != 0 | (b != 0 & b != 1)) exit(9)")
check("A", sl.inv(A))
emit("A = CA0")
emit("if (_luinv_la(A, b, 1) != 0) exit(9)")
check("A", sl.inv(CA))
emit("// _lud2_la: factors and 1-based pivots as DGETRF / ZGETRF leave them")
for name, m, fn in (("A0[(1,2,3),(1,2)]", A[:3, :2], lapack.dgetrf), ("A0", A, lapack.dgetrf),
                    ("CA0", CA, lapack.zgetrf), ("A0[(1,2),.]", A[:2, :], lapack.dgetrf)):
    lu, piv, info = fn(m)
    assert info == 0
    emit(f"F = {name}; p = .; b = .")
    emit("_lud2_la(F, p, b)")
    check("F", lu)
    emit(f"if (p != {real_lit((piv + 1).reshape(-1, 1))}) exit(9)")
emit("// _hqrdp_la: R and the Householder vectors, tau and the pivots")
Q = np.array([[1., 2, 3], [4, 5, 6.5], [7, 8.5, 9], [-1, 0, 2], [3, -2, 1]])
CQ = np.array([[1 + 1j, 2, 0.5j], [3, 1 - 2j, 1], [-1j, 4, 2 + 1j], [2, 1j, -1]])
for name, m, qp3, orgqr, ormqr, tr in (
        ("Q0", Q, lapack.dgeqp3, lapack.dorgqr, lapack.dormqr, "T"),
        ("CQ0", CQ, lapack.zgeqp3, lapack.zungqr, lapack.zunmqr, "C")):
    emit(f"{name} = {mat_lit(m)}")
    qr, jpvt, tau, work, info = qp3(m)
    assert info == 0
    emit(f"H = {name}; tau = .; p = .")
    emit("_hqrdp_la(H, tau, p)")
    check("H", qr)
    check("tau", tau.reshape(1, -1))
    emit(f"if (p != {real_lit(jpvt.reshape(1, -1))}) exit(9)")
    # column 1 held in front: the reference keeps it with jpvt(1) nonzero
    fixed = np.zeros(m.shape[1], dtype=np.int32)
    fixed[0] = 1
    emit(f"H1 = {name}; tau1 = .; p1 = (1, 0, 0)")
    emit("_hqrdp_la(H1, tau1, p1)")
    emit("if (p1[1] != 1) exit(9)")
    emit("// _hqrdq1: the first columns of Q; Q R reproduces A with its columns permuted")
    q, work, info = orgqr(qr, tau)
    assert info == 0
    emit("Qf = H")
    emit("_hqrdq1(Qf, tau)")
    check("Qf", q)
    emit("R = H[(1,2,3), .]")
    emit("for (i = 2; i <= 3; i++) {")
    emit("    for (j = 1; j < i; j++) R[i, j] = 0")
    emit("}")
    emit(f"if (mreldif(Qf * R, {name}[., p]) > 1e-12) exit(9)")
    emit("// _hqrdmult: Q C and Q' C (conjugate transpose for complex)")
    c = np.arange(1, m.shape[0] * 2 + 1, dtype=float).reshape(m.shape[0], 2)
    if np.iscomplexobj(m):
        c = c + 1j * c[::-1]
    for t, letter in ((0, "N"), (1, tr)):
        cq, work, info = ormqr("L", letter, qr, tau, c, max(1, 64 * 2))
        assert info == 0
        emit(f"Cm = {mat_lit(c)}")
        emit(f"_hqrdmult(H, tau, Cm, {t})")
        check("Cm", cq)


def sorted_eig(w, v):
    order = np.lexsort((w.imag, w.real))
    v = v[:, order]
    return w[order], v / np.linalg.norm(v, axis=0)


emit("// _eigen_la: eigenvalues as sets, eigenvectors up to phase")
E = np.array([[0., -2, 1, 0.5], [2, 0, -1, 1], [0.5, 1, 3, -1], [1, 0, 2, 1]])
CE = np.array([[1 + 2j, 2, -1j], [0.5, 3 - 1j, 1], [1j, 2 + 1j, -1]])
for name, m in (("E0", E), ("CE0", CE)):
    w, vl, vr = sl.eig(m, left=True, right=True)
    emit(f"{name} = {mat_lit(m)}")
    for side in (1, 2):
        emit(f"M = {name}; X = .; L = .; rc = 0")
        emit(f"if (_eigen_la({side}, M, X, L, rc, 0) != 0 | rows(M) != 0) exit(9)")
        if side == 1:
            ws, vs = sorted_eig(w, vr)
            emit("if (rows(L) != 1) exit(9)")
            emit("o = order((Re(L)', Im(L)'), (1, 2)); Ls = L[o]; Xs = X[., o]")
        else:
            ws, vs = sorted_eig(w, vl)
            emit("if (cols(L) != 1) exit(9)")
            # rows of X are the conjugated left vectors: compare X' with vl
            emit("o = order((Re(L), Im(L)), (1, 2)); Ls = L[o]; Xs = X[o, .]'")
        shape = (1, -1) if side == 1 else (-1, 1)
        emit(f"if (mreldif(Ls, {mat_lit(ws.reshape(shape))}) > 1e-11) exit(9)")
        emit(f"V = {mat_lit(vs)}")
        emit("for (j = 1; j <= cols(V); j++) {")
        emit("    if (abs(abs(V[., j]' * Xs[., j]) / sqrt(sum(abs(Xs[., j]):^2)) - 1) > 1e-11) exit(9)")
        emit("}")
    # reciprocal condition numbers without balancing: |y'x| / (|y| |x|)
    rcond = np.abs(np.sum(np.conj(vl) * vr, axis=0)) / (np.linalg.norm(vl, axis=0) *
                                                         np.linalg.norm(vr, axis=0))
    emit(f"M = {name}; X = \"untouched\"; L = .; rc = 1")
    emit("if (_eigen_la(0, M, X, L, rc, 1) != 0 | X != \"untouched\" | cols(rc) != cols(L)) exit(9)")
    order = np.lexsort((w.imag, w.real))
    emit("o = order((Re(L)', Im(L)'), (1, 2))")
    emit(f"if (mreldif(rc[o], {real_lit(rcond[order].reshape(1, -1))}) > 1e-10) exit(9)")

emit("// _symeigen_la: ascending eigenvalues, eigenvectors up to sign or phase")
S = np.array([[4., 1, 2, 0.5], [1, 5, 1, -1], [2, 1, 6, 0], [0.5, -1, 0, 3]])
HC = np.array([[2, 1 - 1j, 0.5j], [1 + 1j, 3, 2], [-0.5j, 2, 1]])
for name, m in (("S0", S), ("H0", HC)):
    w, v = sl.eigh(m)
    emit(f"M = {mat_lit(m)}; X = .; L = .")
    emit("if (_symeigen_la(1, M, X, L) != 0 | rows(M) != 0) exit(9)")
    emit(f"if (mreldif(L, {real_lit(w.reshape(1, -1))}) > 1e-12) exit(9)")
    emit(f"V = {mat_lit(v)}")
    emit("for (j = 1; j <= cols(V); j++) {")
    emit("    if (abs(abs(V[., j]' * X[., j]) - 1) > 1e-12) exit(9)")
    emit("}")
emit("end")
with open(OUT, "w") as f:
    f.write("\n".join(lines) + "\n")
