# NumPy reconstruction of _varfstd: OMh = sum over the marked observations
# of Q_t V2 Q_t', Q_t = sum over i < h of (z_t B_(h-1-i)) kron Theta_i, on a
# range whose last observation takes part. Writes varfstd.do. Run once with
# Debian's Python from the repository root:
#
#   /usr/bin/python3 tests/scripts/stats/varfstd_table.py
import numpy as np

n, K, h = 6, 2, 2
i = np.arange(1, n + 1)
x1 = np.sin(i) + 1
x2 = np.cos(i * 0.7) * 2
x2[3 - 1] = np.nan                      # missing enters as 0
touse = np.array([1, 1, 1, 0, 1, 1])
a = 3                                   # constant(1) and two regressors
B = [np.arange(9).reshape(3, 3) / 10 + np.eye(3) * (j + 1) for j in range(h)]
Th = [np.array([[1.0, 0.5 * (j + 1)], [-0.25, 2.0 - j]]) for j in range(h)]
V = a * 2
V2 = np.eye(V) + 0.1 * np.ones((V, V))
OM = np.zeros((K, K))
for t in range(2, n + 1):               # in 2/6
    if touse[t - 1] == 0:
        continue
    z = np.array([1.0, x1[t - 1], 0.0 if np.isnan(x2[t - 1]) else x2[t - 1]])
    Q = sum(np.kron(z @ B[h - 1 - k], Th[k]) for k in range(h))
    OM += Q @ V2 @ Q.T

# A lagged regressor: z_t = (1, L.x1 at t), the lag of the first
# observation missing and so 0; step 1, every marked observation.
BL = np.array([[1.0, 0.1], [0.3, 1.4]])
ThL = np.array([[1.0, 0.5], [-0.25, 2.0]])
OML = np.zeros((K, K))
for t in range(1, n + 1):
    if touse[t - 1] == 0:
        continue
    z = np.array([1.0, x1[t - 2] if t > 1 else 0.0])
    Q = np.kron(z @ BL, ThL)
    OML += Q @ Q.T


def mat(name, m):
    return "matrix %s = (%s)" % (name, " \\ ".join(", ".join("%.17g" % v for v in r) for r in np.atleast_2d(m)))


lines = ["* _varfstd against a NumPy reconstruction (written by varfstd_table.py)",
         "clear", "set obs %d" % n, "generate double x1 = sin(_n) + 1",
         "generate double x2 = cos(_n * 0.7) * 2", "replace x2 = . in 3",
         "generate byte touse = _n != 4"]
for j in range(h):
    lines += [mat("B%d" % j, B[j]), mat("TH%d" % j, Th[j])]
lines += [mat("V2", V2), "matrix OMH = J(2, 2, 7)",
          "_varfstd x1 x2 in 2/6, qt(Q) zt(Z) btp(B) theta(TH) omh(OMH) v2(V2) tempa(TA) tempb(TB) "
          "tempc(TC) work(WK) touse(touse) constant(1) step(2) eqs(2) vcols(6)",
          mat("WANT", OM), "assert mreldif(OMH, WANT) < 1e-12",
          "capture confirm matrix Q", "assert _rc", "capture confirm matrix WK", "assert _rc",
          "* a theta of the wrong size, then a sparse output",
          "matrix TH1 = J(3, 2, 1)",
          "capture noisily _varfstd x1 x2, qt(Q) zt(Z) btp(B) theta(TH) omh(OMH) v2(V2) tempa(TA) tempb(TB) "
          "tempc(TC) work(WK) touse(touse) constant(1) step(2) eqs(2) vcols(6)",
          "assert _rc == 503", "capture confirm matrix TA", "assert _rc",
          "* a lagged regressor", "generate t = _n", "sort t", "char _dta[_TStvar] t",
          mat("BL0", BL), mat("THL0", ThL), "matrix V4 = I(4)", "matrix OML = J(2, 2, 0)",
          "_varfstd L.x1, qt(Q) zt(Z) btp(BL) theta(THL) omh(OML) v2(V4) tempa(TA) tempb(TB) "
          "tempc(TC) work(WK) touse(touse) constant(1) step(1) eqs(2) vcols(4)",
          mat("WANT", OML), "assert mreldif(OML, WANT) < 1e-12"]
with open("tests/scripts/stats/varfstd.do", "w") as f:
    f.write("\n".join(lines) + "\n")
