# NumPy reconstruction of the dynamic-panel accumulators on a small panel
# (3 panels of 5 periods, GMM instruments y lagged 2 and more, x exogenous,
# one observation out of the sample): Z_i built from its definition, then
# Z'v, Z'GZ, Z'X, Z'y, W'y, Z'Hw, w'Hw and the sum of (Z'e)(Z'e)'. Writes
# xtabond_accum.do. Run once with Debian's Python from the repository root:
#
#   /usr/bin/python3 tests/scripts/stats/xtabond_table.py
import numpy as np

P, T, lags, tmin, tmax = 3, 5, 1, 3, 5
n = P * T
i = np.arange(1, n + 1)
y = (i * 7 % 11) / 3 + 0.25 * i
x = np.sin(i) * 2
e = np.cos(i * 1.3)
touse = np.ones(n)
touse[7 - 1] = 0                      # panel 2, period 2 (not a row)
touse[14 - 1] = 0                     # panel 3, period 4
zt = [3, 4, 4, 5, 5, 5]
zl = [2, 3, 2, 4, 3, 2]
R = tmax - lags - 1
L = len(zt) + 1


def Z(p):
    c = p * T                         # 0-based first observation
    z = np.zeros((R, L))
    for k, (t, l) in enumerate(zip(zt, zl)):
        if touse[c + t - 1] == 1:
            z[t - lags - 2, k] = y[c + t - 1 - l]
    for t in range(tmin, tmax + 1):
        if touse[c + t - 1] == 1:
            z[t - lags - 2, L - 1] = x[c + t - 1]
    return z


def col(v, p):
    c = p * T
    return np.array([v[c + t - 1] if touse[c + t - 1] == 1 else 0 for t in range(tmin, tmax + 1)])


def G(m):
    g = np.eye(m)
    for r in range(m - 1):
        g[r, r + 1] = g[r + 1, r] = -0.5
    return g


zv = sum(Z(p).T @ col(e, p) for p in range(P))
A = sum(Z(p).T @ G(R) @ Z(p) for p in range(P))
zw = sum(Z(p).T @ col(x, p) for p in range(P))
zy = sum(Z(p).T @ col(y, p) for p in range(P))
A2 = sum(np.outer(Z(p).T @ col(e, p), Z(p).T @ col(e, p)) for p in range(P))
hz = Z(P - 1).T @ col(e, P - 1)
ww, zh, wHw = 0.0, np.zeros(L), 0.0
for p in range(P):
    c = p * T
    ts = [t for t in range(tmin, tmax + 1) if touse[c + t - 1] == 1]
    wt = np.array([y[c + t - 1] for t in ts])
    ww += sum(x[c + t - 1] * y[c + t - 1] for t in ts)
    hw = G(len(ts)) @ wt
    wHw += wt @ hw
    zh += Z(p)[[t - lags - 2 for t in ts], :].T @ hw


def mat(name, m):
    m = np.atleast_2d(m)
    rows = " \\ ".join(", ".join("%.17g" % v for v in r) for r in m)
    return "matrix %s = (%s)" % (name, rows)


out = """* _xtzv, _xtwhw, _xta2 and _xtzw against a NumPy reconstruction
* (written by xtabond_table.py), to 1e-12 relative
clear
set obs 15
generate long id = ceil(_n / 5)
generate long t = _n - 5 * (id - 1)
generate double y = mod(_n * 7, 11) / 3 + 0.25 * _n
generate double x = sin(_n) * 2
generate double e = cos(_n * 1.3)
generate byte touse = !inlist(_n, 7, 14)
program define runall
    local zv "y y y y y y"
    local ti "3 4 4 5 5 5"
    local lv "2 3 2 4 3 2"
    local ind "x"
    local wv "x"
    local common zimat(Zi) zivars(zv) timac(ti) lvmac(lv) indmac(ind) touse(touse) ivar(id) tvar(t) imax(3) tmin(3) tmax(5) lags(1) zwords(6) indwords(1)
    _xtzv e, `common' zvname(ZV)
    _xtzw y, `common' wvmac(wv) wwords(1) aname(A) zwname(ZW) zyname(ZY) hzname(h1) hztname(h2) zitname(h3)
    _xtwhw y, `common' wvmac(wv) wwords(1) zhname(ZH) wwname(WW) hwname(h4) wtname(h5)
    scalar wHw = r(wHw)
    _xta2 e, `common' a2name(A2) hzname(HZ)
    local ti "3 4 4 5 5"
    capture noisily _xtzv e, `common' zvname(ZV2)
    scalar rc_short = _rc
end
runall
assert rc_short == 298
capture confirm matrix Zi
assert _rc
capture confirm matrix ZV2
assert _rc
"""
checks = [("ZV", zv.reshape(-1, 1)), ("A", A), ("ZW", zw.reshape(-1, 1)), ("ZY", zy.reshape(-1, 1)),
          ("ZH", zh.reshape(-1, 1)), ("WW", np.array([[ww]])), ("A2", A2), ("HZ", hz.reshape(1, -1))]
for name, m in checks:
    out += mat("W_" + name, m) + "\n"
    out += "assert mreldif(%s, W_%s) < 1e-12\n" % (name, name)
out += "assert reldif(wHw, %.17g) < 1e-12\n" % wHw
with open("tests/scripts/stats/xtabond_accum.do", "w") as f:
    f.write(out)
