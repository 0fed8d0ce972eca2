* The square-root Kalman filter: per-observation and concentrated log
* likelihoods against the figures of ss_filter_oracle.py (statsmodels for
* stationary models, an augmented covariance-form filter for a diffuse
* local linear trend), the collapse, one-step updates and the refusals.
* One observation, so that each assert on _rc evaluates once.
set obs 1
vima:
void ok(real scalar c)
{
    if (!c) exit(9)
}
sa_Y = (1.932, 0.391, 1.06, -1.046, 1.481, 0.33, -1.888, 0.165, -1.655, 1.499, 0.4, 1.53)'
sa_X = (1.476, -0.736, -0.716, -1.576, -0.393, -1.255, 0.454, 0.527, -1.266, -0.496, 0.243, -1.205)'
sa_P1 = (2.115721288515406, 0.19717261904761904 \ 0.19717261904761904, 0.5952380952380952)
sa_ll = (-1.6384015502844158, -1.6037917716680914, -1.8126248409229535, -1.4416479289915105, -1.9214082104886838, -1.6754005888507566, -3.092177300873666, -1.4428881978803745, -1.4506403888441388, -2.5016897779876452, -1.44800927548866, -2.4174104271070203)'
sb_Y = (0.628, 1.986 \ 0.978, 2.201 \ -1.351, 0.873 \ -0.038, -0.713 \ 0.241, -2.145 \ 1.153, -1.12 \ 1.333, 0.885 \ -1.59, 0.022 \ 0.183, 0.513 \ 0.586, -0.062 \ -0.231, -0.285 \ 2.304, 2.055)
sb_P1 = (2.115721288515406, 0.19717261904761904 \ 0.19717261904761904, 0.5952380952380952)
sb_ll = (-4.30246323529091, -5.710309689687977, -5.352331501550083, -2.4631465664486782, -6.081543918698214, -4.949721859576895, -2.3153800254159442, -3.891087646821935, -2.1982438160414284, -2.1930251063474135, -2.1407671558261314, -4.02618263662359)'
ll_Y = (2.747, 2.092, -1.867, 1.047, -1.764, -0.107, -0.391, -0.878, -1.492, -3.169)'
ll_tc = 2
ll_lnf = (-4.8716852531069135, -2.1816888488276627, -2.0948148420614636, -4.2257394677111755, -0.9380723398981777, -1.8496141914772504, -0.8890323107496828, -0.7074452643794699, -0.7271259857026192, -1.1566784681890185)'
ll_sum = -19.641896972103435
ll_s2 = 1.5569903248307813
ll_q = 25.535487181979583
ll_conc = -9.995569056137738

struct ssmod { pointer colvector p }

pointer scalar pv(transmorphic x)
{
    transmorphic y
    y = x
    return(&y)
}

// A model vector: method, system matrices, data, diffuse count and columns,
// the constant c0, the collapse time due and the transformation flag.
struct ssmod scalar model(real scalar method, real matrix Phi, real matrix Z,
    real matrix Hc, real matrix Qc, real matrix Y, real matrix X,
    real matrix D, real matrix B, real scalar d, real matrix didx,
    real scalar c0, real scalar due, real scalar flag12)
{
    struct ssmod scalar M
    real scalar i
    M.p = J(57, 1, NULL)
    for (i = 1; i <= 56; i++) M.p[i] = pv(0)
    M.p[1] = pv(method); M.p[4] = pv(c0); M.p[6] = pv(rows(Y))
    M.p[7] = pv(rows(Phi)); M.p[8] = pv(cols(Y)); M.p[9] = pv(cols(X))
    M.p[12] = pv(flag12); M.p[18] = pv(Phi); M.p[19] = pv(B)
    M.p[21] = pv(Z); M.p[22] = pv(D); M.p[26] = pv(d)
    M.p[27] = pv(Hc); M.p[28] = pv(Qc); M.p[31] = pv(J(3, 1, 0))
    M.p[34] = pv(Y); M.p[35] = pv(X); M.p[36] = pv(J(0, 0, .))
    M.p[40] = pv(didx); M.p[53] = pv(due); M.p[54] = pv(.); M.p[55] = pv(.)
    M.p[57] = pv(-99)
    return(M)
}

// A filter state for n series at the start: augmented state A1 (m x w)
// and the factor S1 of the first state covariance.
struct ssmod scalar fstate(real scalar n, real matrix A1, real matrix S1)
{
    struct ssmod scalar F
    real scalar m, w
    m = rows(A1); w = cols(A1)
    F.p = J(19, 1, NULL)
    F.p[1] = pv(w > 1); F.p[2] = pv(0); F.p[3] = pv(0)
    F.p[4] = pv(J(n, n, 0)); F.p[5] = pv(S1); F.p[6] = pv(J(m, n, 0))
    F.p[7] = pv(J(n + 2*m, n + m, 0)); F.p[8] = pv(J(n + m, n + m, 0))
    F.p[9] = pv(J(n, m, 0)); F.p[10] = pv(J(n, n, 0)); F.p[11] = pv(J(m, m, 0))
    F.p[12] = pv(S1 * S1'); F.p[13] = pv(J(n, w, 0)); F.p[14] = pv(J(n, w, 0))
    F.p[15] = pv(J(m, w, 0)); F.p[16] = pv(A1); F.p[17] = pv(J(n, w, 0))
    F.p[18] = pv(0); F.p[19] = pv(-99)
    return(F)
}

real matrix el(struct ssmod scalar S, real scalar i)
{
    return(*S.p[i])
}

real matrix chol(real matrix A)
{
    real matrix L
    L = A
    _cholesky(L)
    return(L)
}

real scalar evalf(struct ssmod scalar M, struct ssmod scalar F, real colvector lnf)
{
    return(_ss_evalfilter_u(M, F, 0, lnf))
}

end

* Stationary models: every contribution equals statsmodels'; with the
* diffuse correction skipped the pass's code 0 comes back, while methods 0
* and 1 asking for the correction of nothing diffuse return 1 and leave them.
vima:
void stationary(sa_Y, sa_X, sa_P1, sa_ll, sb_Y, sb_P1, sb_ll)
{
    struct ssmod scalar M, F
    real colvector lnf
    real matrix Phi, Qs
    real scalar c0
    Phi = (0.7, 0.2 \ 0, -0.4); Qs = (1, 0.3 \ 0.3, 0.5); c0 = ln(2 * 3.141592653589793)
    M = model(0, Phi, (1, 1), sqrt(0.5), chol(Qs), sa_Y, sa_X, 0.8, (0.3 \ 0), 0, J(0, 1, .), c0, 0, 1)
    F = fstate(1, (0 \ 0), chol(sa_P1))
    lnf = J(12, 1, 0)
    ok(evalf(M, F, lnf) == 0 & mreldif(lnf, sa_ll) < 1e-12)
    ok(el(F, 2) == 12 & el(F, 1) == 0)
    M = model(0, Phi, (1, 1), sqrt(0.5), chol(Qs), sa_Y, sa_X, 0.8, (0.3 \ 0), 0, J(0, 1, .), c0, 0, 0)
    F = fstate(1, (0 \ 0), chol(sa_P1))
    lnf = J(12, 1, 0)
    ok(evalf(M, F, lnf) == 1 & mreldif(lnf, sa_ll) < 1e-12)
    // Two series, a full observation covariance (statsmodels' own figures
    // differ from a plain covariance-form filter by 4e-12 here).
    M = model(1, Phi, (1, 0.5 \ 0.2, 1), chol((0.6, 0.1 \ 0.1, 0.4)), chol(Qs), sb_Y, J(12, 0, .), J(0, 0, .), J(0, 0, .), 0, J(0, 1, .), 2*c0, 3, 1)
    F = fstate(2, (0 \ 0), chol(sb_P1))
    lnf = J(12, 1, 0)
    ok(evalf(M, F, lnf) == 1 & mreldif(lnf, sb_ll) < 1e-10)
    // A collapse time beyond T: the filter never collapsed in time.
    M = model(1, Phi, (1, 0.5 \ 0.2, 1), chol((0.6, 0.1 \ 0.1, 0.4)), chol(Qs), sb_Y, J(12, 0, .), J(0, 0, .), J(0, 0, .), 0, J(0, 1, .), 2*c0, 13, 1)
    F = fstate(2, (0 \ 0), chol(sb_P1))
    ok(evalf(M, F, lnf) == 1 & lnf == J(12, 1, .))
}
stationary(sa_Y, sa_X, sa_P1, sa_ll, sb_Y, sb_P1, sb_ll)
end

* A local linear trend with both states diffuse: the collapse at the second
* step, its time written, the diffuse-corrected contributions, and the
* likelihood concentrated with respect to the scale with sigma^2 and q_T.
vima:
void diffuse(ll_Y, ll_tc, ll_lnf, ll_sum, ll_s2, ll_q, ll_conc)
{
    struct ssmod scalar M, F
    real colvector lnf
    real matrix A0, Phl, Ql
    real scalar c0
    Phl = (1, 1 \ 0, 1); Ql = (0.4, 0 \ 0, 0.1); c0 = ln(2 * 3.141592653589793)
    A0 = (0, 1, 0 \ 0, 0, 1)
    M = model(0, Phl, (1, 0), sqrt(0.8), chol(Ql), ll_Y, J(10, 0, .), J(0, 0, .), J(0, 0, .), 2, (2 \ 3), c0, 0, 0)
    F = fstate(1, A0, J(2, 2, 0))
    lnf = J(10, 1, 0)
    ok(evalf(M, F, lnf) == 0)
    ok(mreldif(lnf, ll_lnf) < 1e-10 & reldif(sum(lnf), ll_sum) < 1e-12)
    ok(el(M, 53) == ll_tc & el(F, 1) == 0 & cols(el(F, 16)) == 1 & rows(el(M, 15)) == 2)
    ok(el(M, 40) == (1 \ 2))
    ok(nameexternal(F.p[16]) == "__kf.zt1" & nameexternal(F.p[13]) == "__kf.vt")
    // Concentrated.
    M = model(2, Phl, (1, 0), sqrt(0.8), chol(Ql), ll_Y, J(10, 0, .), J(0, 0, .), J(0, 0, .), 2, (2 \ 3), c0, 0, 0)
    F = fstate(1, A0, J(2, 2, 0))
    lnf = 0
    ok(evalf(M, F, lnf) == 0)
    ok(reldif(lnf, ll_conc - 5 * c0) < 1e-12 & reldif(el(M, 54), ll_s2) < 1e-12 & reldif(el(M, 55), ll_q) < 1e-12)
    // The template restores elements 15 and 33 before every pass; the
    // diffuse column numbers, lowered by the collapse, are the caller's to
    // reset. A second pass from a fresh state then gives the same figures.
    *M.p[40] = (2 \ 3)
    F = fstate(1, A0, J(2, 2, 0))
    lnf = 0
    ok(evalf(M, F, lnf) == 0 & reldif(lnf, ll_conc - 5 * c0) < 1e-12)
    // sigma^2 and q_T are outputs only: whatever shape their elements held
    // on entry, they come back 1 x 1 with the same figures.
    M = model(2, Phl, (1, 0), sqrt(0.8), chol(Ql), ll_Y, J(10, 0, .), J(0, 0, .), J(0, 0, .), 2, (2 \ 3), c0, 0, 0)
    M.p[54] = pv(J(0, 0, .)); M.p[55] = pv(J(2, 3, 1))
    F = fstate(1, A0, J(2, 2, 0))
    lnf = 0
    ok(evalf(M, F, lnf) == 0 & reldif(lnf, ll_conc - 5 * c0) < 1e-12)
    ok(rows(el(M, 54)) == 1 & cols(el(M, 54)) == 1 & reldif(el(M, 54), ll_s2) < 1e-12)
    ok(rows(el(M, 55)) == 1 & cols(el(M, 55)) == 1 & reldif(el(M, 55), ll_q) < 1e-12)
}
diffuse(ll_Y, ll_tc, ll_lnf, ll_sum, ll_s2, ll_q, ll_conc)
end

* One step at a time: the processed count rises by exactly 1 per call, the
* likelihood is not touched, and the first step's pieces give the first
* stationary contribution.
vima:
void steps(sa_Y, sa_X, sa_P1, sa_ll)
{
    struct ssmod scalar M, F
    real matrix Phi, Qs
    real scalar c0, v
    Phi = (0.7, 0.2 \ 0, -0.4); Qs = (1, 0.3 \ 0.3, 0.5); c0 = ln(2 * 3.141592653589793)
    M = model(0, Phi, (1, 1), sqrt(0.5), chol(Qs), sa_Y, sa_X, 0.8, (0.3 \ 0), 0, J(0, 1, .), c0, 0, 1)
    F = fstate(1, (0 \ 0), chol(sa_P1))
    ok(_kf_update_u(M, F, sa_Y[1], (sa_X[1], sa_X[2])) == 0 & el(F, 2) == 1)
    v = -0.5 * (c0 + el(F, 3) + el(F, 13)^2)
    ok(reldif(v, sa_ll[1]) < 1e-12)
    ok(_kf_update_u(M, F, sa_Y[2], (sa_X[2], sa_X[3])) == 0 & el(F, 2) == 2)
    ok(reldif(-0.5 * (c0 + el(F, 3) + el(F, 13)^2), sa_ll[2]) < 1e-12)
    ok(el(M, 54) == . & el(M, 53) == 0)
}
steps(sa_Y, sa_X, sa_P1, sa_ll)

// A small model for the refusals: nothing diffuse unless asked.
struct ssmod scalar small(real scalar method)
{
    return(model(method, (0.5), (1), (1), (1), (1 \ 2 \ 3), J(3, 0, .), J(0, 0, .), J(0, 0, .), 0, J(0, 1, .), 0, 0, 1))
}

void bad_sentinel()
{
    struct ssmod scalar M, F
    M = small(0)
    M.p[57] = pv(-98)
    M.p[18] = pv("not a matrix of reals")
    F = fstate(1, (0), (1))
    evalf(M, F, J(3, 1, 0))
}

void lnf_rows(real scalar method)
{
    struct ssmod scalar M, F
    M = small(method)
    F = fstate(1, (0), (1))
    evalf(M, F, J(3 - 2 * (method != 2), 1, 0))
}

void with_score()
{
    struct ssmod scalar M, F
    M = small(0)
    F = fstate(1, (0), (1))
    _ss_evalfilter_u(M, F, 1, J(3, 1, 0), J(3, 1, 0))
}

void no_covariates()
{
    struct ssmod scalar M, F
    M = model(0, (0.5), (1), (1), (1), (1 \ 2 \ 3), (1 \ 1 \ 1), (1), (1), 0, J(0, 1, .), 0, 0, 1)
    F = fstate(1, (0), (1))
    _kf_update_u(M, F, 1)
}

// The diffuse column numbers must lie inside the augmented state.
void bad_column()
{
    struct ssmod scalar M, F
    M = model(0, (1, 1 \ 0, 1), (1, 0), (1), (1, 0 \ 0, 1), (1 \ 2 \ 3), J(3, 0, .), J(0, 0, .), J(0, 0, .), 2, (2 \ 5), 0, 0, 0)
    F = fstate(1, (0, 1, 0 \ 0, 0, 1), J(2, 2, 0))
    evalf(M, F, J(3, 1, 0))
}

void wrong_state()
{
    struct ssmod scalar M, F
    M = small(0)
    F = fstate(1, (0), (1))
    F.p[7] = pv(J(2, 2, 0))
    evalf(M, F, J(3, 1, 0))
}
end
capture vima: bad_sentinel()
assert _rc == 3001
capture vima: lnf_rows(2)
assert _rc == 3200
capture vima: lnf_rows(0)
assert _rc == 3200
* A score asked for without derivative arrays in the model.
capture vima: with_score()
assert _rc == 3200
capture vima: no_covariates()
assert _rc == 3001
capture vima: bad_column()
assert _rc == 3300
capture vima: wrong_state()
assert _rc == 3200
