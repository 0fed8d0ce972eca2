* Time-series kernels: Durbin-Levinson filtering, the hypergeometric-type
* series table, fractional differences and ARFIMA autocovariances against
* the figures of timeseries_oracle.py, with their breakdowns and refusals.
* One observation, so that each assert on _rc evaluates once.
set obs 1
vima:
void ok(real scalar c)
{
    if (!c) exit(9)
}
tz_r = (2.0, 1.1, 0.7, 0.45, 0.3)'
tz_Y = (0.5, -1.0 \ 1.2, 0.3 \ -0.7, 0.8 \ 0.1, 1.5 \ 2.0, -0.4 \ -1.1, 0.2 \ 0.6, 0.9)
tz_std = (0.35355339059327373, -0.7071067811865475 \ 0.783167449834508, 0.7196673863344126 \ -1.1449003942652327, 0.6062132002578665 \ 0.32068184690013435, 0.9197531301633958 \ 1.6795436260016983, -1.0261856183321043 \ -1.842500305364227, 0.11397265057494312 \ 1.1042298332514826, 0.7196030729612232)
tz_pred = (0.0, 0.0 \ 0.2749999999999999, -0.5499999999999998 \ 0.6491039426523295, 0.08566308243727594 \ -0.2778523489932887, 0.41627516778523477 \ 0.02112212218260967, 0.8090760771043571 \ 1.049017919475784, 0.06706690484521416 \ -0.6860956282139209, 0.061878860436512695)
tz_v = (2.0000000000000004, 1.3950000000000002, 1.388530465949821, 1.3883389261744967, 1.3882107680222369, 1.3603947169062678, 1.3565242788174576)'
tz_ldet = 2.6231119228485955
hg_real = (0.19592666751466647, 0.14381232659767806, 0.4007428828356782, 0.17647058823529413 \ 0.5512555795822616, 0.3701269652263175, 1.4120848178542738, 0.48148148148148145 \ 0.7245771725850247, 0.46254952905990954, 2.147546160860287, 0.6216216216216215 \ 0.8281207360099785, 0.5117971673724624, 2.7274979686874725, 0.702127659574468)
hg_cre = (0.19272646359175066, 0.16097454993456767 \ 0.5327321248979446, 0.4275518301959501 \ 0.6901881519411753, 0.5435909136846315 \ 0.7797847207649244, 0.6079484843693521)
hg_cim = (-0.046565313140517754, -0.006733084886423449 \ -0.16925752612365438, -0.023005176649312398 \ -0.2515320039088711, -0.032895545484062205 \ -0.30908184254940285, -0.039379637204172396)
fd_p = (1.0, 2.2, -1.3549999999999998, 2.8280000000000003, -0.7864124999999997, 1.2596235)'
fd_m = (1.0, 2.9, 0.7799999999999998, 3.7239999999999998, 2.0604, 3.2215520000000004)'
af_w = (0.27885081208245577, 0.29989615639056566, 0.32779347326410657, 0.36752601547793773, 0.4314435833871443, 0.5641954551985734, 1.316456062130005, 0.5641954551985734)'
af_M = (0.4, 1.1600000000000001, 0.4)'
af_acv = (2.967668094344497, 2.0304398793558076, 1.3097447174995378, 1.0950375009223623, 0.9708139466006476, 0.8858058833275217)'
end

* Standardised innovations, one-step predictions, variances and the log
* determinant; autocovariances past the end of r count as 0.
vima:
E = _toeplitzscale_u(0, tz_r, tz_Y)
ok(mreldif(E, tz_std) < 1e-12)
P = _toeplitzscale_u(1, tz_r, tz_Y, v = ., ld = 0)
ok(mreldif(P[2..7, .], tz_pred[2..7, .]) < 1e-12 & P[1, .] == (0, 0))
ok(mreldif(v, tz_v) < 1e-12 & reldif(ld, tz_ldet) < 1e-12)
// With v given the innovations are left unscaled.
U = _toeplitzscale_u(0, tz_r, tz_Y, v2 = J(2, 2, 0))
ok(mreldif(U, tz_Y - tz_pred) < 1e-12 & rows(v2) == 7 & cols(v2) == 1)
ok(mreldif(_toeplitzscale_u(0, (1 \ 0.5), (1 \ 2 \ 3)), (1 \ 1.5 / sqrt(0.75) \ 2 / sqrt(2/3))) < 1e-15)
end
* A coefficient reaching 1 is a breakdown: first row ".", no error; the log
* determinant stays "." and v is not written.
vima:
E = _toeplitzscale_u(0, (1 \ 1), (1 \ 2 \ 3), v = (7 \ 7 \ 7), ld = 0)
ok(E[1] == . & ld == . & v == (7 \ 7 \ 7))
ok(rows(_toeplitzscale_u(0, 1, J(0, 2, .))) == 0)
end
capture vima: _toeplitzscale_u(0, (1 \ 0.5), (1 \ . \ 3))
assert _rc == 3351
capture vima: _toeplitzscale_u(0, (1 \ 0.5 \ 0.2 \ 0.1), (1 \ 2))
assert _rc == 3200
capture vima: _toeplitzscale_u((0, 0), (1 \ 0.5), (1 \ 2))
assert _rc == 3204
capture vima: _toeplitzscale_u(0, (1, 0.5), (1 \ 2))
assert _rc == 3200
capture vima: _toeplitzscale_u(0, (1 \ 0.5), (1 \ 2), v = ., ld = (1, 2))
assert _rc == 3204

* The series table over shifts 0 .. 3, real and complex z (conjugated);
* z = 0 gives (a + r) / (c + r) in its column.
vima:
rc = _hypergeometricseries_u((3, 0), 0.3, 1.7, (0.2, -0.5, 0.9, 0), F = .)
ok(rc == 0 & mreldif(F, hg_real) < 1e-8)
// The default tolerance 2^-32 stops the slow z = 0.9 early; a tighter one
// reaches the oracle's digits.
rc = _hypergeometricseries_u((3, 0), 0.3, 1.7, (0.2, -0.5, 0.9, 0), G = ., 1e-15, 5000)
ok(rc == 0 & mreldif(G, hg_real) < 1e-13)
ok(mreldif(F[., 4], (0.3 / 1.7 \ 1.3 / 2.7 \ 2.3 / 3.7 \ 3.3 / 4.7)) < 1e-15)
rc = _hypergeometricseries_u((0, 3), 0.3, 1.7, (0.3 + 0.4i, -0.2 + 0.1i), F = ., 1e-14)
ok(rc == 0 & iscomplex(F) & mreldif(Re(F), hg_cre) < 1e-12 & mreldif(Im(F), hg_cim) < 1e-10)
// One shift gives one row; c <= a fails with every element ".".
rc = _hypergeometricseries_u((1.2, 0.6), 0.3, 1.7, (0.2, -0.5), F = .)
ok(rc == 0 & rows(F) == 1 & mreldif(F, hg_real[2, 1..2]) < 1e-9)
rc = _hypergeometricseries_u((0, 2), 2, 1.5, (0.2, 0.5), F = .)
ok(rc == 1 & rows(F) == 3 & F == J(3, 2, .))
end
capture vima: _hypergeometricseries_u((0, 1), 0.3, 1.7, 1, F = ., 0)
assert _rc == 3300
capture vima: _hypergeometricseries_u((0, 1, 2), 0.3, 1.7, 1, F = .)
assert _rc == 3200
capture vima: _hypergeometricseries_u((0, 1), 0.3, 1.7, "a", F = .)
assert _rc == 3251

* Fractional differences; d = 0 is a copy; a view is read in place.
vima:
x = (1, 2.5, -0.5, 3, 0.25, 1.75)'
ok(mreldif(fracdiff(x, 0.3), fd_p) < 1e-14 & mreldif(fracdiff(x, -0.4), fd_m) < 1e-14)
ok(fracdiff(x, 0) == x & fracdiff((1 \ 1 \ 1), 0.5) == (1 \ 0.5 \ 0.375))
ok(rows(fracdiff(J(0, 1, .), 0.5)) == 0)
end
clear
set obs 6
generate double x = cond(_n == 1, 1, cond(_n == 2, 2.5, cond(_n == 3, -0.5, cond(_n == 4, 3, cond(_n == 5, 0.25, 1.75)))))
vima: qv_view(V = ., ., "x")
vima: ok(mreldif(fracdiff(V, 0.3), fd_p) < 1e-14)
capture vima: fracdiff((1, 2), 0.3)
assert _rc == 3203
capture vima: fracdiff((1 \ 2), (0.3, 0.1))
assert _rc == 3204

* ARFIMA(0, d, 1) autocovariances; s2 = 0 gives zeros, N = -1 no lags.
vima:
R = C(J(0, 1, .)); Z = C(J(0, 1, .)); H = C(J(0, 0, .))
A = arfimaacf_u(5, R, C(af_M), H, af_w, Z, 1.5)
ok(mreldif(A, af_acv) < 1e-12)
ok(arfimaacf_u(5, R, C(af_M), H, af_w, Z, 0) == J(6, 1, 0))
ok(rows(arfimaacf_u(-1, R, C(af_M), H, af_w, Z, 1.5)) == 0)
// No MA part: the fractional-noise autocovariances scaled by s2.
ok(mreldif(arfimaacf_u(3, R, C(J(0, 1, .)), H, af_w, Z, 2), 2 * af_w[8..5]) < 1e-14)
end
* A w too short for the lags asked is refused, not read outside.
capture vima: arfimaacf_u(5, C(J(0, 1, .)), C(af_M), C(J(0, 0, .)), af_w[1..6], C(J(0, 1, .)), 1.5)
assert _rc == 3200
capture vima: arfimaacf_u(5, J(0, 1, .), C(af_M), C(J(0, 0, .)), af_w, C(J(0, 1, .)), 1.5)
assert _rc == 3252
capture vima: arfimaacf_u(5, C(J(0, 1, .)), C(af_M), C(J(0, 0, .)), J(0, 1, .), C(J(0, 1, .)), 1.5)
assert _rc == 3200
