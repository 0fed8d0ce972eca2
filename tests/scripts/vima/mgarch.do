* Multivariate GARCH kernels: the variance recursion and the constant,
* dynamic and varying correlation log likelihoods against the figures of
* mgarch_oracle.py (scipy's multivariate normal and t densities), their
* reductions and their refusals.
* One observation, so that the checks of return codes count it.
set obs 1
vima:
E = (0.3,-0.2 \ 0.8,0.5 \ -1.1,-0.7 \ 0.4,0.9 \ 1.5,1.2 \ -0.6,-0.1 \ 0.2,-0.9 \ -0.5,0.3)
b = (0.15, 0.6, 0.2, 0.1, 0.7, 0.25, 0.35)
idx = (1,3 \ 4,6)
h0 = (0.5, 0.6)
D = (0,0,2,0,0,0,0,0)'
one = J(6, 1, 1)
lag = 1
pa = (&lag \ &lag)
px = (&one \ &one)

void ok(real scalar c)
{
    if (!c) exit(9)
}

// The recursion over rows 3..8 (s0 = 2); Z's row 2 is the caller's.
real scalar loop(H, Z, real rowvector b, pointer colvector pa, pointer colvector px,
                 real colvector isexp, real colvector D, real matrix E, real rowvector h0)
{
    real colvector g
    H = J(8, 2, -1); Z = J(8, 2, -1); g = J(8, 1, 0)
    Z[2,.] = E[2,.] :/ sqrt(h0)
    return(_mgarch_loop_u(2, 8, 2, b, (1,3 \ 4,6), H, pa, pa, g, px, isexp, D, h0, E, Z))
}
end

* The recursion: the presample value where D says so, then lagged rows.
vima: ok(loop(H=., Z=., b, pa, px, (0\0), D, E, h0) == 0)
vima: Hw = (0.57499999999999996, 0.72999999999999998, 0.72649999999999992, 0.81000000000000005, 0.65989999999999993, 0.89799999999999991, 0.93343999999999983, 1.0226, 0.8140639999999999, 0.9668199999999999, 0.6944383999999999, 1.0077739999999999)
vima: ok(mreldif(H[|3,1 \ 8,2|], rowshape(Hw, 6)) < 1e-14)
vima: ok(H[|1,1 \ 2,2|] == J(2, 2, -1) & mreldif(Z[|3,1 \ 8,2|], E[|3,1 \ 8,2|] :/ sqrt(H[|3,1 \ 8,2|])) < 1e-14)
* An exponentiated regression that overflows returns 1 and leaves that series
* and the later ones untouched; the earlier series is computed.
vima: big = J(6, 1, 710 / 0.25)
vima: ok(loop(H=., Z=., b, pa, (&one \ &big), (0\1), D, E, h0) == 1)
vima: ok(H[|3,2 \ 8,2|] == J(6, 1, -1) & Z[|3,2 \ 8,2|] == J(6, 1, -1) & reldif(H[3,1], 0.575) < 1e-14)
* A lag reaching before row 0 takes the presample value: with s0 = 0 and no
* D, row 1 is 0.15*0.5 + 0.6*0.5 + 0.2.
vima: H0 = J(2, 2, -1); Z0 = H0; g0 = J(2, 1, 0); one2 = J(2, 1, 1)
vima: ok(_mgarch_loop_u(2, 2, 0, b, idx, H0, pa, pa, g0, (&one2 \ &one2), (0\0), (0\0), h0, E[|1,1 \ 2,2|], Z0) == 0)
vima: ok(reldif(H0[1,1], 0.575) < 1e-15 & reldif(H0[1,2], 0.1*0.6 + 0.7*0.6 + 0.25) < 1e-15)
vima: ok(reldif(H0[2,1], 0.15*0.09 + 0.6*0.575 + 0.2) < 1e-15)
* A coefficient range that does not cover the lags and regressors, a range
* outside b, and a negative lag are refused.
vima: ok(loop(H=., Z=., b, pa, px, (0\0), D, E, h0) == 0)
capture vima: rc = _mgarch_loop_u(2, 8, 2, b, (1,3 \ 4,7), H, pa, pa, J(8,1,0), px, (0\0), D, h0, E, Z)
assert _rc == 3200
capture vima: rc = _mgarch_loop_u(2, 8, 2, b, (1,3 \ 6,8), H, pa, pa, J(8,1,0), px, (0\0), D, h0, E, Z)
assert _rc == 3200
capture vima: rc = _mgarch_loop_u(2, 8, 2, b, idx, H, (&lag \ &(-1)), pa, J(8,1,0), px, (0\0), D, h0, E, Z)
assert _rc == 3300
capture vima: rc = _mgarch_loop_u(2, 8, 2, b, idx, H[|1,1 \ 7,2|], pa, pa, J(8,1,0), px, (0\0), D, h0, E, Z)
assert _rc == 3200
capture vima: rc = _mgarch_loop_u(2, 8, 2, b, idx, H, pa, pa, J(8,1,0), px, (0\0), D, h0, E, "Z")
assert _rc == 3253

* The constant correlation model, normal and t errors, with R from b.
vima: ll = J(6, 1, .); R = I(2)
vima: ok(_mgarch_ll_ccc_u(0, b, 6, 2, 8, 2, H, Z, R, 1, ., ll) == 0)
vima: ok(mreldif(ll', (-2.4459759573236237, -2.0155274419313733, -3.4347748756325531, -1.9501050693325386, -2.2391105802371642, -1.9216181483810548)) < 1e-12)
vima: ok(mreldif(R, (1, 0 \ 0.35, sqrt(1 - 0.35^2))) < 1e-15)
vima: R = I(2)
vima: ok(_mgarch_ll_ccc_u(0, b, 6, 2, 8, 2, H, Z, R, 2, 7, ll) == 0)
vima: ok(mreldif(ll', (-2.6522595270609832, -2.0035400291891103, -3.7426911799453713, -1.7605121434612112, -2.2644094316672199, -1.8116260184967821)) < 1e-12)
* R estimated from the standardized residuals.
vima: R = I(2)
vima: ok(_mgarch_ll_ccc_u(1, b, 6, 2, 8, 2, H, Z, R, 1, ., ll) == 0)
vima: ok(mreldif(ll', (-2.1488719223256663, -1.7791376940522063, -2.930199903112678, -1.7735598799855585, -2.5563532771130379, -2.020157451830233)) < 1e-12)

* Perfectly correlated residuals give R = (1,1\1,1) up to rounding: the
* factor's second column all but vanishes.
vima: Zp = (1,1 \ -1,-1); Hp = J(2, 2, 1); lp = J(2, 1, 0); Rp = I(2)
vima: ok(_mgarch_ll_ccc_u(1, b, 6, 2, 2, 0, Hp, Zp, Rp, 1, ., lp) == 0)
vima: ok(abs(Rp[2,1] - 1) < 1e-15 & Rp[1,1] == 1 & Rp[2,2] < 1e-7)
* A correlation of 1.5 cannot be factored: every row's log likelihood is
* missing, not a huge negative number.
vima: Rp = I(2)
vima: ok(_mgarch_ll_ccc_u(0, (0, 1.5), 1, 2, 2, 0, Hp, Zp, Rp, 1, ., lp) == 0)
vima: ok(lp == (. \ .))

* With one series every model reduces to the univariate normal density.
vima: z1 = (0.4 \ -1.2 \ 0.7); h1 = (0.8 \ 1.5 \ 0.6); uni = -0.5*z1[|2 \ 3|]:^2 - 0.5*ln(h1[|2 \ 3|]) :- 0.5*ln(2*3.141592653589793)
vima: l1 = J(2, 1, 0); ok(_mgarch_ll_ccc_u(0, 0, 0, 1, 3, 1, h1, z1, 1, 1, ., l1) == 0 & mreldif(l1, uni) < 1e-14)
vima: l1 = J(2, 1, 0); ok(_mgarch_ll_dcc_u(0, 0, 1, 3, 1, h1, z1, 1, 1, 1, 0.1, 0.8, 1, ., 0, l1) == 0 & mreldif(l1, uni) < 1e-14)
vima: l1 = J(2, 1, 0); ok(_mgarch_ll_vcc_u(0, 0, 1, 3, 1, h1, z1, 1, 1, 1, 0.1, 0.8, 1, ., l1) == 0 & mreldif(l1, uni) < 1e-14)

* The dynamic correlation model, plain and rescaled by Q's diagonal.
vima: Rb = I(2); Rt = I(2); Q = I(2)
vima: ok(_mgarch_ll_dcc_u(b, 6, 2, 8, 2, H, Z, Rb, Rt, Q, 0.1, 0.8, 1, ., 0, ll) == 0)
vima: ok(mreldif(ll', (-2.2028008718751968, -1.8319078882371054, -3.0379142068634284, -1.8091844949542457, -2.4195923357219167, -1.9500674756606082)) < 1e-12)
vima: ok(Rb == (1, 0.35 \ 0.35, 1))
vima: ok(_mgarch_ll_dcc_u(b, 6, 2, 8, 2, H, Z, Rb, Rt, Q, 0.1, 0.8, 2, 7, 1, ll) == 0)
vima: ok(mreldif(ll', (-2.388367172252865, -1.8123377117885795, -3.2884234675941748, -1.6534450549514847, -2.7167629603735288, -1.9644079176964782)) < 1e-12)
* Both weights 0: the constant model with R = Rbar.
vima: ok(_mgarch_ll_dcc_u(b, 6, 2, 8, 2, H, Z, Rb, Rt, Q, 0, 0, 1, ., 0, ll) == 0)
vima: ok(mreldif(ll', (-2.4459759573236237, -2.0155274419313733, -3.4347748756325531, -1.9501050693325386, -2.2391105802371642, -1.9216181483810548)) < 1e-12)
* The first row needs the residuals of the row before: s0 = 0 is refused.
capture vima: rc = _mgarch_ll_dcc_u(b, 6, 2, 8, 0, H, Z, Rb, Rt, Q, 0.1, 0.8, 1, ., 0, J(8,1,0))
assert _rc == 3300
capture vima: rc = _mgarch_ll_dcc_u(b, 6, 2, 8, 2, H, Z, Rb, Rt, Q, 0.1, 0.8, 1, ., 0, J(5,1,0))
assert _rc == 3200
capture vima: rc = _mgarch_ll_dcc_u(b, 6, 2, 8, 2, H, Z, Rb, Rt, J(2,1,0), 0.1, 0.8, 1, ., 0, ll)
assert _rc == 3200
* Correlation parameters beyond the end of b are refused.
capture vima: rc = _mgarch_ll_dcc_u(b, 7, 2, 8, 2, H, Z, Rb, Rt, Q, 0.1, 0.8, 1, ., 0, ll)
assert _rc == 3200

* The varying correlation model, with its window of s0 rows.
vima: Rt = I(2); Psi = I(2)
vima: ok(_mgarch_ll_vcc_u(b, 6, 2, 8, 2, H, Z, Rb, Rt, Psi, 0.2, 0.5, 1, ., ll) == 0)
vima: ok(mreldif(ll', (-2.6753647022673803, -2.1100418205236044, -3.7085811129306512, -1.9346763372475964, -2.3028453091531493, -1.9061085011232202)) < 1e-12)
* Two rows in the window are perfectly correlated, with the sign of their
* co-movement.
vima: ok(reldif(abs(Psi[2,1]), 1) < 1e-12 & Psi[2,1] * (Z[7,1] - Z[8,1]) * (Z[7,2] - Z[8,2]) > 0 & Psi[1,1] == 1)
vima: Rt = I(2); Psi = I(2)
vima: ok(_mgarch_ll_vcc_u(b, 6, 2, 8, 2, H, Z, Rb, Rt, Psi, 0.2, 0.5, 2, 7, ll) == 0)
vima: ok(mreldif(ll', (-2.9187844406164531, -2.1183239088146171, -4.0147190533937369, -1.7483592029684876, -2.3895659943535619, -1.7543104387763169)) < 1e-12)
* Both weights 0: the constant model again.
vima: Rt = I(2); Psi = I(2)
vima: ok(_mgarch_ll_vcc_u(b, 6, 2, 8, 2, H, Z, Rb, Rt, Psi, 0, 0, 1, ., ll) == 0)
vima: ok(mreldif(ll', (-2.4459759573236237, -2.0155274419313733, -3.4347748756325531, -1.9501050693325386, -2.2391105802371642, -1.9216181483810548)) < 1e-12)
* A correlation that is not positive definite on one row: that row only is
* missing, and the caller's Rt keeps the correlation, not a partial factor.
vima: Rt = (1, 2 \ 2, 1); Psi = I(2)
vima: ok(_mgarch_ll_vcc_u(b, 6, 2, 8, 2, H, Z, I(2), Rt, Psi, 0, 1, 1, ., ll) == 0)
vima: ok(ll == J(6, 1, .) & Rt == (1, 2 \ 2, 1))
