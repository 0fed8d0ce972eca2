* The moment vector of a state-space model for nonlinear least squares,
* one model and a batch, against ss_moments_oracle.py (the lag-one cross
* products against the elements of the model's lag-one covariance that are
* their expectations); the refusals.
* One observation, so that each assert on _rc evaluates once.
set obs 1
vima:
void ok(real scalar c)
{
    if (!c) exit(9)
}
mo_Y = (-1.521, -1.058 \ 0.025, -0.218 \ -0.586, -0.302 \ -0.16, -0.025 \ 0.004, -0.416 \ 1.207, 1.115 \ -2.075, 0.538 \ 0.032, 0.097)
mo_X = (-2.635, -1.007, 0.333, -1.4, 0.001, 0.058, -0.863, -1.179)'
mo_F8 = (-0.03095541287411455, -0.06607040132339506, -0.3036510800623224, -0.16539663536758933, -0.20526880784326393, 0.1965028068589563, 0.2139136017664367, -0.19076533342841875, 0.016910173645819447, 0.0012946384836288849, -0.17154571365691657, -0.0840144634757693, -0.12907076995659336, -0.21938492921048539, 0.08337275015338005, -0.17100613726880845, -0.31236823422663085, -0.208792301014515, -0.42408801932567464, 0.03271959345915692, 0.03896006909241466, 0.27801422122058483, -0.005490194090407449, -0.02393160558493949, -0.22208917383790075, -0.2461229854173961, -0.5380976610369548, -0.04898055306239616, -0.059712082423101324)'
mo_a8 = (-0.645832, 0.019932000000000005)'
mo_F5 = (-0.07455050636984299, -0.15911859727888503, -0.7312886399045772, -0.3983278455585699, -0.4943527527441208)'

struct ssmod { pointer colvector p }

pointer scalar pv(transmorphic x)
{
    transmorphic y
    y = x
    return(&y)
}

// The model of the oracle over the first T time points, with r state
// disturbances (0: none).
struct ssmod scalar mmodel(real matrix Y, real matrix X, real scalar T, real scalar r)
{
    struct ssmod scalar M
    real matrix Rm, Su, H
    real scalar i
    Rm = (1, 0 \ 0.5, 1); Su = (0.8, 0.1 \ 0.1, 0.4); H = (0.5, 0.05 \ 0.05, 0.3)
    M.p = J(57, 1, NULL)
    for (i = 1; i <= 56; i++) M.p[i] = pv(0)
    M.p[6] = pv(T); M.p[7] = pv(2); M.p[8] = pv(2); M.p[9] = pv(1)
    M.p[10] = pv(r); M.p[11] = pv(2)
    M.p[18] = pv((0.6, 0.2 \ -0.1, 0.3)); M.p[19] = pv((0.4 \ 0))
    M.p[21] = pv((1, 0.3 \ 0.2, 1)); M.p[22] = pv((0.7 \ -0.2))
    M.p[27] = pv(I(2)); M.p[28] = pv(I(2)); M.p[29] = pv(Rm * Su * Rm')
    M.p[30] = pv(H); M.p[31] = pv(J(3, 1, 0))
    M.p[34] = pv(Y[1..T, .]); M.p[35] = pv(X[1..T]); M.p[57] = pv(-99)
    return(M)
}

void one(mo_Y, mo_X, mo_F8, mo_a8, mo_F5)
{
    struct ssmod scalar M
    real colvector F, a
    M = mmodel(mo_Y, mo_X, 8, 2)
    F = J(29, 1, 0); a = (0.2 \ -0.1)
    _ss_F_u(M, F, a)
    ok(mreldif(F, mo_F8) < 1e-13 & mreldif(a, mo_a8) < 1e-14)
    // T = 2m + 1: the first point alone, n + n(n+1)/2 entries.
    M = mmodel(mo_Y, mo_X, 5, 2)
    F = J(5, 1, 0); a = (0.2 \ -0.1)
    _ss_F_u(M, F, a)
    ok(mreldif(F, mo_F5) < 1e-13 & a == (0.2 \ -0.1))
}
one(mo_Y, mo_X, mo_F8, mo_a8, mo_F5)

// A batch of h = 2 pairs: every set gets its own vector and mean.
void batch(mo_Y, mo_X, mo_F8, mo_a8)
{
    pointer colvector P
    real scalar i, rc
    P = J(4, 1, NULL)
    for (i = 1; i <= 4; i++)
        P[i] = pv((pv(mmodel(mo_Y, mo_X, 8, 2)) \ pv((0.2 \ -0.1)) \ pv(J(29, 1, 0))))
    // Its result is a real scalar, which a declared variable takes.
    rc = _ss_nls_omp(P, 2)
    ok(rc == 0)
    for (i = 1; i <= 4; i++)
        ok(mreldif(*(*P[i])[3], mo_F8) < 1e-13 & mreldif(*(*P[i])[2], mo_a8) < 1e-14)
}
batch(mo_Y, mo_X, mo_F8, mo_a8)

// No state disturbances: out of range.
void nodist(mo_Y, mo_X)
{
    struct ssmod scalar M
    real colvector F, a
    M = mmodel(mo_Y, mo_X, 8, 0)
    F = J(29, 1, 0); a = (0.2 \ -0.1)
    _ss_F_u(M, F, a)
}

// A vector of the wrong length.
void badlen(mo_Y, mo_X)
{
    struct ssmod scalar M
    real colvector a
    M = mmodel(mo_Y, mo_X, 8, 2)
    a = (0.2 \ -0.1)
    _ss_F_u(M, J(28, 1, 0), a)
}

// The first set without state disturbances is out of range before its mean
// of m - 1 rows is looked at.
void firstnodist(mo_Y, mo_X)
{
    pointer colvector P
    real scalar i
    P = J(2, 1, NULL)
    for (i = 1; i <= 2; i++)
        P[i] = pv((pv(mmodel(mo_Y, mo_X, 8, i == 1 ? 0 : 2)) \ pv(i == 1 ? 0.2 : (0.2 \ -0.1)) \ pv(J(29, 1, 0))))
    _ss_nls_omp(P, 1)
}

// The third set's mean has m - 1 rows.
void shortmean(mo_Y, mo_X)
{
    pointer colvector P
    real scalar i
    P = J(4, 1, NULL)
    for (i = 1; i <= 4; i++)
        P[i] = pv((pv(mmodel(mo_Y, mo_X, 8, 2)) \ pv(i == 3 ? 0.2 : (0.2 \ -0.1)) \ pv(J(29, 1, 0))))
    _ss_nls_omp(P, 2)
}
end
capture vima: nodist(mo_Y, mo_X)
assert _rc == 3300
capture vima: badlen(mo_Y, mo_X)
assert _rc == 3200
capture vima: shortmean(mo_Y, mo_X)
assert _rc == 3200
capture vima: firstnodist(mo_Y, mo_X)
assert _rc == 3300
