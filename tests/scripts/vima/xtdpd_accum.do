* The dynamic-panel accumulation kernels against numpy
* (xtdpd_accum_oracle.py, figures in xtdpd_accum_oracle.txt): a small
* stacked sample of three panels (3, 0 and 2 usable observations), the
* difference and level samples of the system layout, and the refusals that
* keep every block inside its matrix.
* One observation, so that the checks of return codes count it.
set obs 1
vima:
void ok(real scalar c)
{
    if (!c) exit(9)
}
real scalar close(real matrix a, real matrix b)
{
    return (rows(a) == rows(b) & cols(a) == cols(b) & mreldif(a, b) < 1e-12)
}
X = (-1.2, 0.8 \ -1.9, -1.5 \ -0.2, 0.0 \ -0.3, 1.8 \ -0.8, 1.8)
t = (-0.8 \ 1.4 \ 1.1 \ 1.6 \ -1.9)
W = (1.1, -0.9, -0.3 \ 0.3, -1.3, 0.4 \ 0.2, -0.1, 1.9 \ -0.5, -0.8, -1.6 \ 0.7, 0.3, -1.7)
pinfo = (0.0, 0.0, 0.0, 0.0, 3.0, 0.0, 0.0 \ 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0 \ 0.0, 0.0, 0.0, 0.0, 2.0, 0.0, 0.0)
R_mka3j = (-13.708799999999998, -13.0794 \ -13.079399999999998, -5.768400000000001)
U_mka3j = (-2.5600000000000005, 2.0, -0.9100000000000001 \ 2.0, -1.14, -1.57 \ -0.9100000000000001, -1.57, -0.22000000000000003)
T_mka3j = (-0.832, -1.0080000000000013 \ 0.31199999999999994, 1.548 \ 4.119, 1.6269999999999998)
R_first2 = (-12.069999999999999, -11.818 \ -11.817999999999998, -6.740399999999998)
Z = (0.8, -0.1, 0.0 \ -0.8, -0.4, -0.1 \ 1.8, -0.7, 1.2 \ 0.5, -0.6, -1.6 \ -1.3, 0.8, 0.0)
e = (1.6 \ 1.2 \ 0.4 \ 0.0 \ -1.7)
a = (1.0 \ -1.7 \ -0.1 \ -0.2 \ -1.0)
B = (2.0, 0.1 \ -0.4, 1.0 \ 0.3, -1.8 \ -0.9, -0.6 \ 0.5, -1.6)
S_same = (5.965700000000001, -3.9624000000000006, 0.3744000000000002 \ -3.9624000000000006, 2.696, -0.33119999999999994 \ 0.3744000000000002, -0.33119999999999994, 0.1296)
S_cross = (2.0488000000000017, 2.3244 \ -2.0028, -1.0328000000000006 \ 0.9540000000000001, -0.5112)
Om = (3.6, 1.2, -1.5, 0.30000000000000004 \ 1.2, -2.4, -3.5, 0.6 \ -1.5, -3.5, 1.8, 2.2 \ 0.30000000000000004, 0.6, 2.2, 1.6)
plist = (3.0, 1.0, 0.0, 1.0, 2.0, 3.0 \ 0.0, 4.0, 0.0, 0.0, 0.0, 0.0 \ 2.0, 4.0, 0.0, 2.0, 4.0, 0.0)
G_gls = (8.484, -2.2620000000000005 \ -7.872999999999998, 0.34500000000000064 \ 8.941999999999998, 9.588000000000001)
A3 = (0.1, -1.4, 1.2 \ 0.3, -1.4, 0.0 \ 1.1, 1.5, 1.8 \ 0.0, 0.8, -1.2)
B3 = (1.4, 1.9, -1.5, 1.7 \ -0.8, -1.6, 0.5, -0.7 \ 0.6, -0.3, 0.9, 1.9)
C3 = (-1.9, -1.6, 0.8, 2.0, 0.8 \ 1.8, 0.5, -1.6, -0.5, 0.4 \ -1.8, 0.7, -1.9, -0.2, 1.0 \ -1.7, -1.7, -0.1, 1.7, -1.7 \ 0.7, -1.5, -1.4, -1.2, 0.4)
C_plain = (-1.9, -1.6, 0.8, 2.0, 0.8 \ 2.18, 3.76, -1.6, -0.5, 0.4 \ -2.5, 1.6799999999999997, -1.9, -0.2, 1.0 \ -1.7, -1.7, -0.1, 1.7, -1.7 \ 0.7, -1.5, -1.4, -1.2, 0.4)
C_ta = (-1.9, -1.6, -1.1900000000000004, 0.10000000000000009, -0.26 \ 1.8, 0.5, -5.300000000000001, 3.57, -1.9099999999999997 \ -1.8, 0.7, -2.5200000000000005, -0.18000000000000005, -3.54 \ -1.7, -1.7, -0.1, 1.7, -1.7 \ 0.7, -1.5, -1.4, -1.2, 0.4)
C_tb = (-1.9, -1.6, 0.8, 2.0, 0.8 \ 1.8, 0.5, -1.6, -0.5, 0.4 \ -1.8, -1.8199999999999996, 0.2599999999999998, 0.27999999999999997, 1.0 \ -1.7, -3.9399999999999995, 1.8999999999999997, 2.3, -1.7 \ 0.7, 2.8899999999999997, -4.68, -0.9899999999999999, 0.4)
dinfo = (0.0, 0.0, 0.0, 0.0, 3.0, 1.0, 3.0 \ 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0 \ 0.0, 0.0, 0.0, 0.0, 2.0, 4.0, 5.0)
linfo = (1.0, 2.0, 2.0 \ 3.0, 6.0, 4.0 \ 0.0, 0.0, 0.0)
Zd = (-0.9, -1.7, -0.9 \ -0.2, -1.6, -0.4 \ 0.0, 1.4, -1.1 \ 0.4, -1.5, 1.4 \ 1.4, -1.5, -0.4)
Ed = (-1.4, -1.9 \ -0.7, 1.0 \ -0.2, 1.8 \ -0.3, 0.2 \ 1.7, -1.9)
El = (0.8, -1.1 \ 1.0, -0.3 \ -0.8, -1.8 \ -1.2, 0.6 \ 0.9, 1.0 \ 2.0, -0.1)
Zl = (-1.0, -0.4 \ 1.0, 1.5 \ 0.5, 0.5 \ 0.0, -1.5 \ 1.9, -0.7 \ 0.6, 1.9)
Z3 = (-0.0 \ -1.6 \ -1.4 \ -1.6 \ -1.4 \ -1.1)
X3 = (-1.9, -1.3 \ -0.9, 0.7 \ 0.1, -1.3 \ -1.6, -0.4 \ -0.4, 0.2 \ -0.4, 1.5)
yd = (-1.7 \ -0.9 \ -0.9 \ -1.0 \ 0.0)
yl = (-1.1 \ -0.3 \ -0.6 \ -0.5 \ -1.2 \ 1.9)
Xd = (-1.2, -1.5 \ -0.8, -0.2 \ 1.0, 1.2 \ 1.2, 0.7 \ -1.0, -1.7)
Xl = (1.3, 1.1 \ -1.2, 1.3 \ 1.3, 0.4 \ 1.3, 0.4 \ 0.8, 1.7 \ -0.2, 0.4)
cz = (0.3 \ 0.9 \ -0.1 \ 0.1 \ 1.1)
cs = (-0.5 \ 1.7 \ -0.8 \ -0.4 \ -0.3)
cs3 = (0.5 \ 1.6 \ -0.9 \ -1.9 \ -0.8 \ -0.6)
R_zL0 = (17.38019, 17.897100000000002 \ 49.35663000000001, 58.208 \ 22.88472, 21.357400000000002 \ 19.333369999999995, 42.152370000000005 \ 29.52145, 36.27641)
R_sys = (14.437120000000004, 4.363459999999998 \ 31.69516000000001, 36.849979999999995 \ 36.48890000000001, 21.92185 \ 1.1109200000000001, 3.9581799999999987 \ -2.8549999999999986, -2.663339999999998)
R_sys3 = (22.977840000000004, 6.604450000000001 \ 43.121080000000006, 32.59745000000001 \ 50.84082000000001, 26.141250000000003 \ 9.520799999999994, 8.332139999999992 \ -19.380659999999992, -28.870389999999997 \ -3.1547700000000045, -7.3690700000000025)
Q1 = (-0.4, 1.6 \ -0.2, 1.1 \ -1.6, 1.3 \ 1.9, 0.1 \ 0.0, -0.6)
Q2 = (1.6 \ 1.4 \ 0.4 \ -1.9)
Q3 = (-0.9, -1.6 \ 0.3, -0.5 \ -0.8, 1.5 \ 1.5, 1.2 \ -0.9, -1.1)
Q4 = (-0.5, -0.5 \ -1.6, -1.2 \ 0.9, -0.3 \ 0.7, -1.0)
w1 = (-0.1 \ -0.4 \ 0.1 \ 0.7 \ -1.3)
w2 = (1.6 \ 0.0 \ 1.2 \ 0.1)
XL = (-1.5, 2.0 \ -0.9, 0.1 \ -1.6, 1.7 \ -0.0, -1.1 \ 0.3, -1.8)
r1 = (0.0, 0.0, 0.0, 0.0, 2.0, 1.0, 2.0 \ 0.0, 0.0, 0.0, 0.0, 3.0, 3.0, 5.0)
r2 = (1.0, 4.0, 4.0 \ 0.0, 0.0, 0.0)
FF = (1.3832999999999998, 1.0745999999999998, 0.34200000000000014, 2.5422, 2.7234 \ 1.0745999999999998, 1.3204, -1.7100000000000006, 1.9051999999999993, 2.9116 \ 0.34200000000000014, -1.7100000000000006, 8.122500000000002, 0.9120000000000004, -2.565000000000001 \ 2.5422, 1.9051999999999993, 0.9120000000000004, 4.681999999999999, 4.890799999999999 \ 2.7234, 2.9116, -2.565000000000001, 4.890799999999999, 6.6664)
FG = (-0.5822999999999999, 2.007 \ -0.8450000000000001, 1.8492000000000004 \ 1.4535000000000002, -0.6840000000000002 \ -1.0137999999999998, 3.6468 \ -1.79, 4.426800000000001)
end

* _xtdpd_mka3ji(): R = sum of X_i' M_i X_i; each panel's M and M X_i
* overwrite the top of U and T; the kernel sizes and zeroes all three.
vima:
R = .; U = J(7, 7, 5); T = .
_xtdpd_mka3ji(X, t, pinfo, 3, W, 2, 3, R, U, T)
ok(close(R, R_mka3j) & close(U, U_mka3j) & close(T, T_mka3j))
// t may be a row.
_xtdpd_mka3ji(X, t', pinfo, 3, W, 2, 3, R, U, T)
ok(close(R, R_mka3j))
// No usable observation anywhere: zero matrices of the stated sizes.
_xtdpd_mka3ji(X, t, J(3, 5, 0), 3, W, 2, 4, R, U, T)
ok(R == J(2, 2, 0) & U == J(4, 4, 0) & T == J(4, 2, 0))
end
* A panel larger than ni stops with 3200 before U is written; the earlier
* panels' sum stays.
vima: P2 = pinfo; P2[1, 5] = 2; P2[3, 5] = 3
capture vima: _xtdpd_mka3ji(X, t, P2, 3, W, 2, 2, R, U, T)
assert _rc == 3200
vima: ok(close(R, R_first2))
capture vima: _xtdpd_mka3ji(X, t, pinfo, 3, W, 2, 2, R, U, T)
assert _rc == 3200
vima: ok(R == J(2, 2, 0) & U == J(2, 2, 0))

* _xtdpd_inmult4i(): Z_i' e_i e_i' Z_i when B is Z itself, else
* Z_i' e_i a_i' B_i.
vima:
S = wk = wr = .
_xtdpd_inmult4i(pinfo, 5, 3, e, a, Z, Z, wk, wr, S)
ok(close(S, S_same) & cols(wk) == 3)
_xtdpd_inmult4i(pinfo, 5, 3, e, a, Z, B, wk, wr, S)
ok(close(S, S_cross) & rows(wk) == 3 & cols(wr) == 2)
// The shared block product skips exact zeros of its left operand too.
Zm = (., . \ 1, 2)
_xtdpd_inmult4i((0, 0, 0, 0, 2), 5, 1, (0 \ 1), (1 \ 1), Zm, Zm, wk, wr, S)
ok(S == (1, 2 \ 2, 4))
end

* _xtdpd_glsaccum3i(): Z_i' Omega[p, p] X_i over each panel's periods.
vima:
Gs = wb = wr = .
_xtdpd_glsaccum3i(Z, Om, plist, X, 3, wb, wr, Gs)
ok(close(Gs, G_gls))
// X without columns: a cols(Z) x 0 result.
_xtdpd_glsaccum3i(Z, Om, plist, J(5, 0, 0), 3, wb, wr, Gs)
ok(rows(Gs) == 3 & cols(Gs) == 0)
end

* _xtdpd_inmult3i(): one block product, each operand as it is or
* transposed; zero flag 0 clears the target block first.
vima:
C = C3
_xtdpd_inmult3i(A3, 1, 2, 2, 3, B3, 2, 3, 3, 4, C, 2, 1, 3, 2, 1, 0, 0)
ok(close(C, C_plain))
C = C3
_xtdpd_inmult3i(A3, 2, 1, 4, 3, B3, 1, 2, 3, 4, C, 1, 3, 3, 5, 0, 1, 0)
ok(close(C, C_ta))
C = C3
_xtdpd_inmult3i(A3, 1, 1, 3, 2, B3, 1, 1, 3, 2, C, 3, 2, 5, 4, 1, 0, 1)
ok(close(C, C_tb))
// Exact zeros of the left operand are skipped: 0 times . adds nothing.
C = (1, 1)
_xtdpd_inmult3i((0, 2), 1, 1, 1, 2, (., . \ 3, 4), 1, 1, 2, 2, C, 1, 1, 1, 2, 1, 0, 0)
ok(C == (7, 9))
end

* _xtdpd_mka3j_zL0i() and _xtdpd_mka3j_sysi(): (c' b) A + b (c' A) summed
* over panels with difference rows, level rows or both.
vima:
Rz = wr = wb = wc = .
_xtdpd_mka3j_zL0i(Zd, Ed, El, yd, yl, dinfo, linfo, 3, 5, Xd, Xl, cz, Rz, wr, wb, wc)
ok(close(Rz, R_zL0) & rows(wb) == 5 & rows(wc) == 5)
Rs = .
e6 = J(6, 0, 0)
_xtdpd_mka3j_sysi(Zd, Zl, e6, e6, yd, yl, dinfo, linfo, 3, 5, Xd, Xl, cs, Rs, wr, wb, wc)
ok(close(Rs, R_sys))
_xtdpd_mka3j_sysi(Zd, Zl, Z3, X3, yd, yl, dinfo, linfo, 3, 6, Xd, Xl, cs3, Rs, wr, wb, wc)
ok(close(Rs, R_sys3))
// No panel with rows: a zero result.
_xtdpd_mka3j_zL0i(Zd, Ed, El, yd, yl, J(3, 7, 0), J(3, 3, 0), 3, 5, Xd, Xl, cz, Rz, wr, wb, wc)
ok(Rz == J(5, 2, 0))
end

* _xtdpd_level_mka2i(): F' F, or F' G with G the first sample's X rows.
vima:
LL = f = g = .
_xtdpd_level_mka2i(0, Q1, Q2, Q3, Q4, r1, r2, w1, w2, XL, f, g, LL)
ok(close(LL, FF) & cols(f) == 5)
_xtdpd_level_mka2i(1, Q1, Q2, Q3, Q4, r1, r2, w1, w2, XL, f, g, LL)
ok(close(LL, FG))
end

* Refusals: the code of each call.
vima: V = J(1, 1, .)
vima: st = "s"
local ok = 1
foreach c in ///
    "3201 _xtdpd_mka3ji(X, J(5, 2, 1), pinfo, 3, W, 2, 3, R, U, T)" ///
    "3253 _xtdpd_mka3ji(X, t, pinfo, 3, W, 2, 3, st, U, T)" ///
    "3204 _xtdpd_mka3ji(X, t, pinfo, 3, W, 2, (3, 3), R, U, T)" ///
    "3200 _xtdpd_mka3ji(X, t, pinfo, 4, W, 2, 3, R, U, T)" ///
    "3200 _xtdpd_mka3ji(X, t, pinfo, 3, W, 4, 3, R, U, T)" ///
    "3200 _xtdpd_mka3ji(X[1..4, .], t, pinfo, 3, W, 2, 3, R, U, T)" ///
    "3200 _xtdpd_mka3ji(X, t[1..4], pinfo, 3, W, 2, 3, R, U, T)" ///
    "3203 _xtdpd_inmult4i(pinfo, 5, 3, (e, e), a, Z, B, wk, wr, S)" ///
    "3200 _xtdpd_inmult4i(pinfo, 8, 3, e, a, Z, B, wk, wr, S)" ///
    "3200 _xtdpd_inmult4i(pinfo, 5, 3, e, a, Z[1..4, .], B, wk, wr, S)" ///
    "3200 _xtdpd_inmult4i(pinfo, 5, 3, e, a, Z, B[1..4, .], wk, wr, S)" ///
    "3200 _xtdpd_glsaccum3i(Z, Om, plist, X, 2, wb, wr, Gs)" ///
    "3200 _xtdpd_glsaccum3i(Z, Om[1..3, .], plist, X, 3, wb, wr, Gs)" ///
    "3200 _xtdpd_glsaccum3i(Z[1..4, .], Om, plist, X, 3, wb, wr, Gs)" ///
    "3204 _xtdpd_glsaccum3i(Z, Om, plist, X, (3, 3), wb, wr, Gs)" ///
    "3200 _xtdpd_inmult3i(A3, 1, 2, 2, 4, B3, 2, 3, 3, 4, C, 2, 1, 3, 2, 1, 0, 0)" ///
    "3200 _xtdpd_inmult3i(A3, 1, 2, 2, 3, B3, 2, 3, 3, 4, C, 2, 1, 3, 3, 1, 0, 0)" ///
    "3200 _xtdpd_inmult3i(A3, 1, 2, 2, 3, B3, 1, 3, 3, 4, C, 2, 1, 3, 2, 1, 0, 0)" ///
    "3200 _xtdpd_inmult3i(A3, 1, 2, 2, 3, B3, 2, 3, 3, 4, C, 5, 5, 6, 6, 1, 0, 0)" ///
    "3253 _xtdpd_inmult3i(st, 1, 2, 2, 3, B3, 2, 3, 3, 4, C, 2, 1, 3, 2, 1, 0, 0)" ///
    "3999 _xtdpd_mka3j_zL0i(Zd, J(5, 0, 0), El, yd, yl, dinfo, linfo, 3, 5, Xd, Xl, cz, Rz, wr, wb, wc)" ///
    "3200 _xtdpd_mka3j_zL0i(Zd, Ed, El, yd, yl, dinfo, linfo, 3, 4, Xd, Xl, cz, Rz, wr, wb, wc)" ///
    "3200 _xtdpd_mka3j_zL0i(Zd, Ed, El[1..5, .], yd, yl, dinfo, linfo, 3, 5, Xd, Xl, cz, Rz, wr, wb, wc)" ///
    "3200 _xtdpd_mka3j_zL0i(Zd, Ed, El, yd, yl, dinfo, linfo, 3, 5, Xd, Xl, cz[1..4], Rz, wr, wb, wc)" ///
    "3203 _xtdpd_mka3j_zL0i(Zd, Ed, El, (yd, yd), yl, dinfo, linfo, 3, 5, Xd, Xl, cz, Rz, wr, wb, wc)" ///
    "3999 _xtdpd_mka3j_sysi(Zd, Zl, Z3, e6, yd, yl, dinfo, linfo, 3, 6, Xd, Xl, cs3, Rs, wr, wb, wc)" ///
    "3301 _xtdpd_mka3j_sysi(Zd, e6, e6, e6, yd, yl, dinfo, linfo, 3, 3, Xd, Xl, cs[1..3], Rs, wr, wb, wc)" ///
    "3200 _xtdpd_mka3j_sysi(Zd, Zl, e6, e6, yd, yl, dinfo, linfo, 4, 5, Xd, Xl, cs, Rs, wr, wb, wc)" ///
    "3200 _xtdpd_level_mka2i(0, Q1, Q2, Q3, Q4[., 1], r1, r2, w1, w2, XL, f, g, LL)" ///
    "3200 _xtdpd_level_mka2i(0, Q1, Q2, Q3, Q4, r1, r2[1, .], w1, w2, XL, f, g, LL)" ///
    "3200 _xtdpd_level_mka2i(1, Q1, Q2, Q3, Q4, r1, r2, w1, w2, XL[1..4, .], f, g, LL)" ///
    "3203 _xtdpd_level_mka2i(0, Q1, Q2, Q3, Q4, r1, r2, (w1, w1), w2, XL, f, g, LL)" ///
    "3204 _xtdpd_level_mka2i((0, 0), Q1, Q2, Q3, Q4, r1, r2, w1, w2, XL, f, g, LL)" {
    gettoken want call : c
    capture vima: `call'
    if _rc != `want' {
        display as error `"`call' gave `=_rc', not `want'"'
        local ok = 0
    }
}
if !`ok' error 9
* The target of a refused block product is as it was.
vima: C = C3
capture vima: _xtdpd_inmult3i(A3, 1, 2, 2, 3, B3, 2, 3, 3, 4, C, 4, 4, 6, 5, 0, 0, 0)
assert _rc == 3200
vima: ok(C == C3)
