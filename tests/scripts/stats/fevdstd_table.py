# NumPy reconstruction of _fevdstd (two steps, accumulating) and _sfevdstd
# from their defining sums. Writes fevdstd.do. Run once with Debian's
# Python from the repository root:
#
#   /usr/bin/python3 tests/scripts/stats/fevdstd_table.py
import numpy as np

K, k2p, ks = 2, 3, 2
KK = K * K
r = np.arange(1, 200) * 0.37
seq = iter(np.sin(r) + 0.1 * np.cos(3 * r))


def m(rows, cols):
    return np.array([[next(seq) for _ in range(cols)] for _ in range(rows)])


Phi = [m(K, K) + np.eye(K) for _ in range(2)]
G = [m(KK, k2p) for _ in range(2)]
D = m(KK, ks)
Th = [m(K, K) for _ in range(2)]
P = m(K, K) + 2 * np.eye(K)
H = m(KK, ks)
V2 = np.eye(k2p) + 0.2
SS = np.eye(ks) * 1.5 + 0.1
Sigu = np.array([[1.0, 0.3], [0.3, 2.0]])
e = [np.eye(K)[i:i + 1] for i in range(K)]

mse = np.zeros(K)
omegas = np.zeros((K, K))
omegab = np.zeros((K, K))
omegaerr = np.zeros((K, K))
z3 = [np.zeros((1, k2p)) for _ in range(K)]
z6 = [np.zeros((1, ks)) for _ in range(K)]
for k in range(2):                       # the caller's steps im1(0), im1(1)
    for X in range(K):
        zp2a = e[X] @ Phi[k]
        zp2 = zp2a @ Sigu
        mse[X] += (zp2 @ zp2a.T).item()
        z3[X] = z3[X] + np.kron(zp2, e[X]) @ G[k]
        z6[X] = z6[X] + np.kron(zp2a, zp2a) @ D
        for Y in range(K):
            th = (e[X] @ Th[k] @ e[Y].T).item()
            omegas[X, Y] += th * th
            M = mse[X]
            omegab[X, Y] = omegas[X, Y] / M
            z1 = np.zeros((1, k2p))
            z4 = np.zeros((1, ks))
            s = 0.0
            for j in range(k + 1):
                zp0 = e[X] @ Phi[j]
                w = (zp0 @ P @ e[Y].T).item()
                z1 = z1 + w * np.kron(e[Y] @ P.T, e[X]) @ G[j]
                s += w * w
                z4 = z4 + w * np.kron(e[Y], zp0) @ H
            little = (M * z1 - s * z3[X]) * 2 / M ** 2
            dbar = (2 * M * z4 - s * z6[X]) / M ** 2
            omegaerr[X, Y] = (little @ V2 @ little.T + dbar @ SS @ dbar.T).item()

# Structural: K = 2, l = 2, R 2 x 1, so h = 4 = K*K; A_i 3 x 3, G_i 4 x 3.
J = m(2, 3)
R = m(2, 1)
A = [m(3, 3) for _ in range(2)]
SG = [m(4, 3) for _ in range(2)]
SV2 = np.eye(3) + 0.1
S0 = np.array([[1.2, 0.2], [0.2, 0.8]])
Z = [m(4, 4) for _ in range(2)]
Q = [np.kron(R, J @ Ai @ J.T) for Ai in A]
out = np.zeros((K, K))
for c in range(K):
    for rr in range(K):
        a = c * K + rr
        for i in range(2):
            for j in range(2):
                S = SG[i] @ SV2 @ SG[j].T + Q[i] @ S0 @ Q[j].T
                out[rr, c] += Z[i][a] @ S @ Z[j][a]


def mat(name, x):
    x = np.atleast_2d(x)
    return "matrix %s = (%s)" % (name, " \\ ".join(", ".join("%.17g" % v for v in row) for row in x))


L = ["* _fevdstd and _sfevdstd against a NumPy reconstruction of their sums",
     "* (written by fevdstd_table.py); one observation for assert to count",
     "set obs 1"]
for i in range(2):
    L += [mat("PHI%d" % i, Phi[i]), mat("G%d" % i, G[i]), mat("TH%d" % i, Th[i])]
L += [mat("D", D), mat("P", P), mat("HH", H), mat("V2", V2), mat("SS", SS), mat("SU", Sigu),
      "matrix E1 = (1, 0)", "matrix E2 = (0, 1)",
      "* the accumulators and outputs in full storage (J() of a square matrix is packed)",
      "matrix MSE = J(2, 1, 0)", "matrix OS = (0, 0 \\ 0, 0)", "matrix OB = OS", "matrix OE = OS",
      "matrix Z31 = J(1, 3, 0)", "matrix Z32 = J(1, 3, 0)", "matrix Z61 = J(1, 2, 0)", "matrix Z62 = J(1, 2, 0)",
      "local opts zp2a(A1) et(E) phi(PHI) ftempa(A2) eqs(2) zp2(A3) sigu(SU) mse(MSE) z3(Z3) gname(G) k2p(3) "
      "ftempb(A4) ftempc(A5) ftempd(A6) ksum(2) dname(D) z6(Z6) worka(A7) theta(TH) omegas(OS) omegab(OB) "
      "z1name(A8) z4name(A9) zp0name(A10) pname(P) ftempe(A11) ftempf(A12) ftempg(A13) hname(HH) "
      "littled(A14) dbar(A15) v2(V2) sigsig(SS) omegaerr(OE) workb(A16) workc(A17)",
      "_fevdstd, `opts' im1(0)",
      "_fevdstd, `opts' im1(1)",
      mat("WMSE", mse.reshape(K, 1)), mat("WOS", omegas), mat("WOB", omegab), mat("WOE", omegaerr),
      mat("WZ31", z3[0]), mat("WZ62", z6[1]),
      "assert mreldif(MSE, WMSE) < 1e-13 & mreldif(OS, WOS) < 1e-13 & mreldif(OB, WOB) < 1e-13",
      "assert mreldif(OE, WOE) < 1e-12 & mreldif(Z31, WZ31) < 1e-13 & mreldif(Z62, WZ62) < 1e-13",
      "forvalues i = 1/17 {",
      "    capture confirm matrix A`i'",
      "    assert _rc == 111",
      "}",
      "* the same two steps from start values made by J(), which are packed symmetric",
      "matrix MSE = J(2, 1, 0)", "matrix OS = J(2, 2, 0)", "matrix OB = OS", "matrix OE = OS",
      "matrix Z31 = J(1, 3, 0)", "matrix Z32 = J(1, 3, 0)", "matrix Z61 = J(1, 2, 0)", "matrix Z62 = J(1, 2, 0)",
      "_fevdstd, `opts' im1(0)",
      "_fevdstd, `opts' im1(1)",
      "assert mreldif(MSE, WMSE) < 1e-13 & mreldif(OS, WOS) < 1e-13 & mreldif(OB, WOB) < 1e-13",
      "assert mreldif(OE, WOE) < 1e-12 & mreldif(Z31, WZ31) < 1e-13 & mreldif(Z62, WZ62) < 1e-13",
      "* a zero Sigma_u stops at the first response after omegas(1, 1) was updated",
      "matrix SU = J(2, 2, 0)",
      "matrix MSE = J(2, 1, 0)",
      "matrix OS = (0, 0 \\ 0, 0)",
      "capture noisily _fevdstd, `opts' im1(0)",
      "assert _rc == 498",
      "assert OS[1, 1] > 0 & OS[1, 2] == 0",
      "capture confirm matrix A1",
      "assert _rc == 111",
      "* a missing input, a wrong size",
      "capture noisily _fevdstd, `opts' im1(2)",
      "assert _rc == 111",
      "matrix PHI0 = J(3, 3, 1)",
      "capture noisily _fevdstd, `opts' im1(0)",
      "assert _rc == 503",
      "capture noisily _fevdstd, `opts'",
      "assert _rc == 198"]
for i in range(2):
    L += [mat("A%d" % i, A[i]), mat("SG%d" % i, SG[i]), mat("Z%d" % i, Z[i])]
L += [mat("J", J), mat("R", R), mat("SV2", SV2), mat("S0", S0),
      "* a symmetric (packed) output is replaced by a full one",
      "matrix OUT = J(2, 2, 9)",
      "local sopts stdsfevdm(OUT) biga(A) svari(R) svarmid(B1) tempa(B2) bigj(J) tempb(B3) v2(SV2) svarg(SG) "
      "tempc(B4) svarq4j(B5) svarsighb(B6) svarq4i(B7) svarsig0(S0) svarz(Z) tempd(B8) tempe(B9) worka(B10) "
      "workb(B11) workc(B12) eqs(2)",
      "_sfevdstd, `sopts' im1(1)",
      mat("WOUT", out),
      "assert mreldif(OUT, WOUT) < 1e-12",
      "forvalues i = 1/12 {",
      "    capture confirm matrix B`i'",
      "    assert _rc == 111",
      "}",
      "* G_i with a row count other than p l",
      "matrix SG0 = J(3, 3, 1)",
      "capture noisily _sfevdstd, `sopts' im1(0)",
      "assert _rc == 503",
      "capture confirm matrix B5",
      "assert _rc == 111"]
open("tests/scripts/stats/fevdstd.do", "w").write("\n".join(L) + "\n")
