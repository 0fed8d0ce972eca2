* The analytic score of the state-space log likelihood against central
* differences of the log likelihood the filter computes: a stationary model
* with covariates and a parameter of every loading and covariance kind, and
* a diffuse local linear trend, per observation (with the collapse and the
* diffuse correction) and concentrated. The derivative arrays are zero after
* the last time point; a cycle parameter needs a fourth row in the map.
* One observation, so that each assert on _rc evaluates once.
set obs 1
vima:
void ok(real scalar c)
{
    if (!c) exit(9)
}
struct ssmod { pointer colvector p }
pointer scalar pv(transmorphic x)
{
    transmorphic y
    y = x
    return(&y)
}
real matrix chol(real matrix A)
{
    real matrix L
    L = A
    _cholesky(L)
    return(L)
}
// The stationary model with covariates at parameters th; K' = nd.
struct ssmod scalar smodel(real colvector th, real colvector Y, real colvector X, real scalar nd)
{
    struct ssmod scalar M
    real matrix Phi, Su, map
    real scalar i, K
    Phi = (th[1], th[2] \ 0, -0.4)
    Su = (1, th[6] \ th[6], 0.5)
    map = (1, 1, 4, 5, 2, 7, 8 \ 1, 1, 1, 1, 1, 2, 1 \ 1, 2, 2, 1, 1, 1, 1)
    K = cols(map)
    M.p = J(57, 1, NULL)
    for (i = 1; i <= 56; i++) M.p[i] = pv(0)
    M.p[1] = pv(0); M.p[3] = pv(nd); M.p[4] = pv(ln(2 * 3.141592653589793)); M.p[6] = pv(rows(Y))
    M.p[7] = pv(2); M.p[8] = pv(1); M.p[9] = pv(1); M.p[10] = pv(2); M.p[11] = pv(1); M.p[12] = pv(0)
    M.p[16] = pv(J(10, 1, 0)); M.p[17] = pv(J(10, 1, 0))
    M.p[18] = pv(Phi); M.p[19] = pv((th[5] \ 0)); M.p[20] = pv(I(2)); M.p[21] = pv((1, th[3]))
    M.p[22] = pv(th[4]); M.p[23] = pv(1); M.p[24] = pv(Su); M.p[25] = pv(th[7])
    M.p[27] = pv(sqrt(th[7])); M.p[28] = pv(chol(Su)); M.p[29] = pv(Su); M.p[30] = pv(th[7])
    M.p[31] = pv(map); M.p[32] = pv(J(0, K, 0)); M.p[34] = pv(Y); M.p[35] = pv(X); M.p[36] = pv(J(0, 0, .))
    M.p[37] = pv(J(K, 1, NULL)); M.p[38] = pv(J(K, 1, NULL)); M.p[39] = pv(J(K, 1, NULL))
    for (i = 1; i <= K; i++) {
        (*M.p[37])[i] = pv(J(2, 1, 0)); (*M.p[38])[i] = pv(J(2, 2, 0)); (*M.p[39])[i] = pv(J(0, 0, 0))
    }
    M.p[56] = pv(J(K, 1, 0)); M.p[57] = pv(-99)
    return(M)
}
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
real colvector sll(real colvector th, Y, X, P1)
{
    struct ssmod scalar M, F
    real colvector lnf
    M = smodel(th, Y, X, 0); F = fstate(1, (0 \ 0), chol(P1)); lnf = J(rows(Y), 1, 0)
    _ss_evalfilter_u(M, F, 0, lnf)
    return(lnf)
}
real matrix sscore(real colvector th, Y, X, P1)
{
    struct ssmod scalar M, F
    real colvector lnf
    real matrix g
    M = smodel(th, Y, X, 7); F = fstate(1, (0 \ 0), chol(P1)); lnf = J(rows(Y), 1, 0); g = J(rows(Y), 7, 0)
    _ss_evalfilter_u(M, F, 1, lnf, g)
    return(g)
}
real matrix numscore(real colvector th, Y, X, P1)
{
    real matrix G
    real colvector e
    real scalar i, h
    G = J(rows(Y), rows(th), 0)
    for (i = 1; i <= rows(th); i++) {
        e = J(rows(th), 1, 0); h = 1e-6 * (abs(th[i]) > 1 ? abs(th[i]) : 1); e[i] = h
        G[., i] = (sll(th + e, Y, X, P1) - sll(th - e, Y, X, P1)) / (2 * h)
    }
    return(G)
}
// The diffuse local linear trend at parameters th = (var1, var2, obs var).
struct ssmod scalar dmodel(real scalar method, real colvector th, real colvector Y, real scalar nd)
{
    struct ssmod scalar M
    real matrix Su, map
    real scalar i, K
    Su = (th[1], 0 \ 0, th[2])
    map = (7, 7, 8 \ 1, 2, 1 \ 1, 2, 1)
    K = cols(map)
    M.p = J(57, 1, NULL)
    for (i = 1; i <= 56; i++) M.p[i] = pv(0)
    M.p[1] = pv(method); M.p[3] = pv(nd); M.p[4] = pv(ln(2 * 3.141592653589793)); M.p[6] = pv(rows(Y))
    M.p[7] = pv(2); M.p[8] = pv(1); M.p[9] = pv(0); M.p[10] = pv(2); M.p[11] = pv(1); M.p[12] = pv(0)
    M.p[16] = pv(J(10, 1, 0)); M.p[17] = pv((0, 0, 0, 0, 0, 0, 2, 0, 0, 0)')
    M.p[18] = pv((1, 1 \ 0, 1)); M.p[19] = pv(J(0, 0, .)); M.p[20] = pv(I(2)); M.p[21] = pv((1, 0))
    M.p[22] = pv(J(0, 0, .)); M.p[23] = pv(1); M.p[24] = pv(Su); M.p[25] = pv(th[3])
    M.p[26] = pv(2); M.p[27] = pv(sqrt(th[3])); M.p[28] = pv(chol(Su)); M.p[29] = pv(Su); M.p[30] = pv(th[3])
    M.p[31] = pv(map); M.p[32] = pv(J(2, K, 0)); M.p[34] = pv(Y); M.p[35] = pv(J(rows(Y), 0, .))
    M.p[36] = pv(J(0, 0, .)); M.p[40] = pv((2 \ 3))
    M.p[37] = pv(J(K, 1, NULL)); M.p[38] = pv(J(K, 1, NULL)); M.p[39] = pv(J(K, 1, NULL))
    for (i = 1; i <= K; i++) {
        (*M.p[37])[i] = pv(J(2, 3, 0)); (*M.p[38])[i] = pv(J(2, 2, 0)); (*M.p[39])[i] = pv(J(2, 2, 0))
    }
    M.p[54] = pv(.); M.p[55] = pv(.); M.p[56] = pv(J(K, 1, 0)); M.p[57] = pv(-99)
    return(M)
}
real colvector dll(real scalar method, real colvector th, Y)
{
    struct ssmod scalar M, F
    real colvector lnf
    M = dmodel(method, th, Y, 0); F = fstate(1, (0, 1, 0 \ 0, 0, 1), J(2, 2, 0))
    lnf = J(method == 2 ? 1 : rows(Y), 1, 0)
    if (_ss_evalfilter_u(M, F, 0, lnf)) exit(8)
    return(lnf)
}
real matrix dscore(real scalar method, real colvector th, Y)
{
    struct ssmod scalar M, F
    real colvector lnf
    real matrix g
    M = dmodel(method, th, Y, 3); F = fstate(1, (0, 1, 0 \ 0, 0, 1), J(2, 2, 0))
    lnf = J(method == 2 ? 1 : rows(Y), 1, 0); g = J(rows(lnf), 3, 0)
    if (_ss_evalfilter_u(M, F, 1, lnf, g)) exit(7)
    return(g)
}
real matrix dnum(real scalar method, real colvector th, Y)
{
    real matrix G
    real colvector e
    real scalar i, h
    G = J(method == 2 ? 1 : rows(Y), rows(th), 0)
    for (i = 1; i <= rows(th); i++) {
        e = J(rows(th), 1, 0); h = 1e-6; e[i] = h
        G[., i] = (dll(method, th + e, Y) - dll(method, th - e, Y)) / (2 * h)
    }
    return(G)
}
end
vima:
sa_Y = (1.932, 0.391, 1.06, -1.046, 1.481, 0.33, -1.888, 0.165, -1.655, 1.499, 0.4, 1.53)'
sa_X = (1.476, -0.736, -0.716, -1.576, -0.393, -1.255, 0.454, 0.527, -1.266, -0.496, 0.243, -1.205)'
sa_P1 = (2.115721288515406, 0.19717261904761904 \ 0.19717261904761904, 0.5952380952380952)
sa_ll = (-1.6384015502844158, -1.6037917716680914, -1.8126248409229535, -1.4416479289915105, -1.9214082104886838, -1.6754005888507566, -3.092177300873666, -1.4428881978803745, -1.4506403888441388, -2.5016897779876452, -1.44800927548866, -2.4174104271070203)'
ll_Y = (2.747, 2.092, -1.867, 1.047, -1.764, -0.107, -0.391, -0.878, -1.492, -3.169)'
th = (0.7 \ 0.2 \ 1 \ 0.8 \ 0.3 \ 0.3 \ 0.5)
ok(mreldif(sscore(th, sa_Y, sa_X, sa_P1), numscore(th, sa_Y, sa_X, sa_P1)) < 1e-7)
th = (0.4 \ 0.1 \ 0.8)
ok(mreldif(dscore(0, th, ll_Y), dnum(0, th, ll_Y)) < 1e-7)
ok(mreldif(dscore(2, th, ll_Y), dnum(2, th, ll_Y)) < 1e-7)
end

vima:
// After the step of the last time point every state derivative is zero.
void lastzero(th, Y, X, P1)
{
    struct ssmod scalar M, F
    real scalar i
    M = smodel(th, Y, X, 7); F = fstate(1, (0 \ 0), chol(P1))
    _ss_evalfilter_u(M, F, 1, J(rows(Y), 1, 0), J(rows(Y), 7, 0))
    for (i = 1; i <= 7; i++) ok(*(*M.p[37])[i] == J(2, 1, 0) & *(*M.p[38])[i] == J(2, 2, 0))
}
lastzero((0.7 \ 0.2 \ 1 \ 0.8 \ 0.3 \ 0.3 \ 0.5), sa_Y, sa_X, sa_P1)

// A cycle frequency in a three-row map has no block count.
void cyclemap(th, Y, X, P1)
{
    struct ssmod scalar M, F
    M = smodel(th, Y, X, 7); F = fstate(1, (0 \ 0), chol(P1))
    M.p[31] = pv((9, 1, 4, 5, 2, 7, 8 \ 1, 1, 1, 1, 1, 2, 1 \ 1, 2, 2, 1, 1, 1, 1))
    _ss_evalfilter_u(M, F, 1, J(rows(Y), 1, 0), J(rows(Y), 7, 0))
}
end
capture vima: cyclemap((0.7 \ 0.2 \ 1 \ 0.8 \ 0.3 \ 0.3 \ 0.5), sa_Y, sa_X, sa_P1)
assert _rc == 3200

* The batch of filter passes with the score for perturbed parameters: each
* set's score equals its own single pass; a set that fails makes the result
* 1 while the others still run; h must be the number of parameters.
vima:
pointer colvector hsets(th, Y, real scalar fail)
{
    pointer colvector P
    struct ssmod scalar M
    real colvector e
    real scalar i
    P = J(6, 1, NULL)
    for (i = 1; i <= 6; i++) {
        e = J(3, 1, 0); e[ceil(i / 2)] = (mod(i, 2) ? 1e-3 : -1e-3)
        M = dmodel(0, th + e, Y, 3)
        if (fail & i == 2) M.p[34] = pv(Y[1..4] \ . \ Y[6..rows(Y)])
        P[i] = pv((pv(M) \ pv(fstate(1, (0, 1, 0 \ 0, 0, 1), J(2, 2, 0))) \ pv(J(rows(Y), 1, 0)) \ pv(J(rows(Y), 3, 0))))
    }
    return(P)
}
void hbatch(th, Y)
{
    pointer colvector P
    real colvector e
    real scalar i, rc
    P = hsets(th, Y, 0)
    // Its result is a real scalar, which a declared variable takes.
    rc = _ss_hessian_u(P, 3)
    ok(rc == 0)
    for (i = 1; i <= 6; i++) {
        e = J(3, 1, 0); e[ceil(i / 2)] = (mod(i, 2) ? 1e-3 : -1e-3)
        ok(mreldif(*(*P[i])[4], dscore(0, th + e, Y)) < 1e-12)
        ok(mreldif(*(*P[i])[3], dll(0, th + e, Y)) < 1e-12)
    }
    P = hsets(th, Y, 1)
    ok(_ss_hessian_u(P, 3) == 1)
    ok((*(*P[2])[3])[5] == 0 & (*(*P[2])[3])[4] != 0)
    ok(mreldif(*(*P[3])[4], dscore(0, th + (0 \ 1e-3 \ 0), Y)) < 1e-12)
}
hbatch((0.4 \ 0.1 \ 0.8), ll_Y)
void hwrong(th, Y)
{
    _ss_hessian_u(hsets(th, Y, 0), 2)
}
end
capture vima: hwrong((0.4 \ 0.1 \ 0.8), ll_Y)
assert _rc == 3200

* The transformed diffuse correction (method 1 with element 12 set): the
* state is not corrected at the collapse and the log-determinant term is
* -1/2 ln |I + M Sd|, M = (th1, 0.3 \ 0.2 th3, th2 + 0.5) with its
* derivatives in element 52. Contributions and their score against
* ss_filter_oracle.py (central differences of its own augmented filter),
* and the score against central differences of the kernel's likelihood.
vima:
tr_lnf = (-4.923166223965971, -2.2331698196867205, -2.6416187967037654, -1.4644073266246196, -1.7585047269538154, -1.0238824893246699, -0.7523697119188086, -0.7803249684164189, -0.8347040905484076, -1.3206663372330174)'
tr_g = (-0.17815103174889654, -0.02142857140619014, 4.5622794042188275 \ 0.9247878572260503, -0.0214285714283946, 0.3948987611579468 \ -0.6065432027302364, 0.9989935427112683, 1.3769298337296119 \ -0.45720504773250065, -1.702042783136015, 0.05202466697440399 \ -0.1247222620737176, 0.3450677074523511, -0.07817769462903357 \ -0.3624282783665222, -2.128926861055813, -0.6089887146787376 \ -0.394374883549986, -1.0061493269986066, -1.0910911350026087 \ -0.42901214860613374, -0.8979449425017271, -1.0596607415258585 \ -0.38719124126895815, -0.6463033738524082, -1.046711263547051 \ -0.10715826281870731, 0.8887745034158455, -0.7720580039283219)
struct ssmod scalar tmodel(real colvector th, real colvector Y, real scalar nd)
{
    struct ssmod scalar M
    M = dmodel(1, th, Y, nd)
    M.p[12] = pv(1); M.p[50] = pv((th[1], 0.3 \ 0.2 * th[3], th[2] + 0.5))
    M.p[52] = pv((pv((1, 0 \ 0, 0)) \ pv((0, 0 \ 0, 1)) \ pv((0, 0 \ 0.2, 0))))
    return(M)
}
real colvector tll(real colvector th, Y)
{
    struct ssmod scalar M, F
    real colvector lnf
    M = tmodel(th, Y, 0); F = fstate(1, (0, 1, 0 \ 0, 0, 1), J(2, 2, 0)); lnf = J(rows(Y), 1, 0)
    if (_ss_evalfilter_u(M, F, 0, lnf)) exit(8)
    return(lnf)
}
real matrix tscore(real colvector th, Y, real colvector lnf)
{
    struct ssmod scalar M, F
    real matrix g
    M = tmodel(th, Y, 3); F = fstate(1, (0, 1, 0 \ 0, 0, 1), J(2, 2, 0))
    lnf = J(rows(Y), 1, 0); g = J(rows(Y), 3, 0)
    if (_ss_evalfilter_u(M, F, 1, lnf, g)) exit(7)
    return(g)
}
void transformed(th, Y, tr_lnf, tr_g)
{
    real matrix g, G
    real colvector lnf, e
    real scalar i
    lnf = .
    g = tscore(th, Y, lnf)
    ok(mreldif(lnf, tr_lnf) < 1e-12 & mreldif(tll(th, Y), tr_lnf) < 1e-12)
    ok(mreldif(g, tr_g) < 1e-7)
    G = J(rows(Y), 3, 0)
    for (i = 1; i <= 3; i++) {
        e = J(3, 1, 0); e[i] = 1e-6
        G[., i] = (tll(th + e, Y) - tll(th - e, Y)) / 2e-6
    }
    ok(mreldif(g, G) < 1e-7)
    // The untransformed correction of the same model scores differently.
    ok(mreldif(g, dscore(1, th, Y)) > 1e-3)
}
transformed((0.4 \ 0.1 \ 0.8), ll_Y, tr_lnf, tr_g)
// The batch of perturbed sets runs the same correction and its score.
void tbatch(th, Y)
{
    pointer colvector P
    real colvector e, lnf
    real scalar i
    P = J(6, 1, NULL)
    for (i = 1; i <= 6; i++) {
        e = J(3, 1, 0); e[ceil(i / 2)] = (mod(i, 2) ? 1e-3 : -1e-3)
        P[i] = pv((pv(tmodel(th + e, Y, 3)) \ pv(fstate(1, (0, 1, 0 \ 0, 0, 1), J(2, 2, 0))) \ pv(J(rows(Y), 1, 0)) \ pv(J(rows(Y), 3, 0))))
    }
    ok(_ss_hessian_u(P, 3) == 0)
    for (i = 1; i <= 6; i++) {
        e = J(3, 1, 0); e[ceil(i / 2)] = (mod(i, 2) ? 1e-3 : -1e-3)
        lnf = .
        ok(mreldif(*(*P[i])[4], tscore(th + e, Y, lnf)) < 1e-12 & mreldif(*(*P[i])[3], lnf) < 1e-12)
    }
}
tbatch((0.4 \ 0.1 \ 0.8), ll_Y)
// Three states, the AR(1) one first: the diffuse positions are states 2 and
// 3 (augmented columns 3 and 4), and M's first column never counts.
t3_lnf = (-3.4077856825660233, -1.5365438325115877, -2.8281648146987446, -1.843363368277875, -1.9464587084647018, -1.4193867677078207, -1.200260923395882, -1.2350230743995683, -1.2769614489567438, -1.6626401895807073)'
t3_g = (-0.05010007280148442, -0.017720828804357325, 1.2546194970264324 \ 0.006516794748279152, -0.017720828793255095, -0.4477548311010437 \ 0.15883668225136205, 0.6170090314894239, 1.0501304408938594 \ -0.3901555388319266, -1.2191046337872713, 0.4785000852658427 \ -0.0364254920448559, -0.08805562264901921, 0.16560523548037054 \ -0.208781208299591, -1.6949113817221748, -0.13077957735641021 \ -0.2184860108167541, -0.9293407019828058, -0.44856428959016975 \ -0.23235018060674403, -0.8099310841447326, -0.4229903649677346 \ -0.21789005324457375, -0.5981079744810103, -0.420878157114668 \ -0.07277463425214847, 0.5350149770988466, -0.2549065483248292)
struct ssmod scalar t3model(real colvector th, real colvector Y, real scalar nd)
{
    struct ssmod scalar M
    real matrix Su, map
    real scalar i, K
    Su = (0.5, 0, 0 \ 0, th[1], 0 \ 0, 0, th[2])
    map = (7, 7, 8 \ 2, 3, 1 \ 2, 3, 1)
    K = cols(map)
    M.p = J(57, 1, NULL)
    for (i = 1; i <= 56; i++) M.p[i] = pv(0)
    M.p[1] = pv(1); M.p[3] = pv(nd); M.p[4] = pv(ln(2 * 3.141592653589793)); M.p[6] = pv(rows(Y))
    M.p[7] = pv(3); M.p[8] = pv(1); M.p[9] = pv(0); M.p[10] = pv(3); M.p[11] = pv(1); M.p[12] = pv(1)
    M.p[16] = pv(J(10, 1, 0)); M.p[17] = pv((0, 0, 0, 0, 0, 0, 2, 0, 0, 0)')
    M.p[18] = pv((0.5, 0, 0 \ 0, 1, 1 \ 0, 0, 1)); M.p[19] = pv(J(0, 0, .)); M.p[20] = pv(I(3)); M.p[21] = pv((1, 1, 0))
    M.p[22] = pv(J(0, 0, .)); M.p[23] = pv(1); M.p[24] = pv(Su); M.p[25] = pv(th[3])
    M.p[26] = pv(2); M.p[27] = pv(sqrt(th[3])); M.p[28] = pv(sqrt(Su)); M.p[29] = pv(Su); M.p[30] = pv(th[3])
    M.p[31] = pv(map); M.p[32] = pv(J(2, K, 0)); M.p[34] = pv(Y); M.p[35] = pv(J(rows(Y), 0, .))
    M.p[36] = pv(J(0, 0, .)); M.p[40] = pv((3 \ 4))
    M.p[50] = pv((0.2, 0.1, 0.3 * th[3] \ 0, th[1] + 0.3, 0.1 \ 0.1, 0.2, th[2] + 0.5))
    M.p[52] = pv((pv((0, 0, 0 \ 0, 1, 0 \ 0, 0, 0)) \ pv((0, 0, 0 \ 0, 0, 0 \ 0, 0, 1)) \ pv((0, 0, 0.3 \ 0, 0, 0 \ 0, 0, 0))))
    M.p[37] = pv(J(K, 1, NULL)); M.p[38] = pv(J(K, 1, NULL)); M.p[39] = pv(J(K, 1, NULL))
    for (i = 1; i <= K; i++) {
        (*M.p[37])[i] = pv(J(3, 4, 0)); (*M.p[38])[i] = pv(J(3, 3, 0)); (*M.p[39])[i] = pv(J(2, 2, 0))
    }
    M.p[54] = pv(.); M.p[55] = pv(.); M.p[56] = pv(J(K, 1, 0)); M.p[57] = pv(-99)
    return(M)
}
real colvector t3ll(real colvector th, Y, real scalar nd, g)
{
    struct ssmod scalar M, F
    real colvector lnf
    M = t3model(th, Y, nd); F = fstate(1, (J(3, 1, 0), I(3)), (sqrt(0.5 / 0.75), 0, 0 \ 0, 0, 0 \ 0, 0, 0))
    lnf = J(rows(Y), 1, 0); g = J(rows(Y), 3, 0)
    if (nd ? _ss_evalfilter_u(M, F, 1, lnf, g) : _ss_evalfilter_u(M, F, 0, lnf)) exit(8)
    return(lnf)
}
void transformed3(th, Y, t3_lnf, t3_g)
{
    real matrix g, G, g0
    real colvector e
    real scalar i
    ok(mreldif(t3ll(th, Y, 3, g = .), t3_lnf) < 1e-12)
    ok(mreldif(g, t3_g) < 1e-7)
    G = J(rows(Y), 3, 0)
    for (i = 1; i <= 3; i++) {
        e = J(3, 1, 0); e[i] = 1e-6
        G[., i] = (t3ll(th + e, Y, 0, g0 = .) - t3ll(th - e, Y, 0, g0 = .)) / 2e-6
    }
    ok(mreldif(g, G) < 1e-7)
}
transformed3((0.4 \ 0.1 \ 0.8), ll_Y, t3_lnf, t3_g)
// A derivative of M that is not m x m.
void bad_dm(th, Y)
{
    struct ssmod scalar M, F
    M = tmodel(th, Y, 3)
    M.p[52] = pv((pv((1, 0 \ 0, 0)) \ pv((0, 0 \ 0, 1)) \ pv((0, 0, 0))))
    F = fstate(1, (0, 1, 0 \ 0, 0, 1), J(2, 2, 0))
    _ss_evalfilter_u(M, F, 1, J(rows(Y), 1, 0), J(rows(Y), 3, 0))
}
end
capture vima: bad_dm((0.4 \ 0.1 \ 0.8), ll_Y)
assert _rc == 3200

* Kinds without a case above, against central differences of the kernel's
* likelihood: the loadings of the state covariates, of the state and of the
* observation disturbances (kinds 2, 3, 6) with unstructured covariances
* through their factors, log diagonals (kinds 7, 8); a stochastic cycle's
* frequency and damping (kinds 9, 10), plain and through their logistic
* transforms, its state variance a multiple of the identity; and a state
* covariance of two blocks (element 41: kinds 7 and 8 are the blocks, the
* observation variance no parameter). The first state covariance is fixed,
* so the derivatives start at zero.
vima:
g2_Y = (-0.083, 1.338 \ -0.044, 0.204 \ -0.454, 0.441 \ 1.702, -0.818 \ 0.956, -1.047 \ 0.354, 1.253 \ 0.372, 0.278 \ -0.485, 1.727 \ 0.766, 0.489 \ -0.924, -0.717)
g2_X = (-1.559, 0.199, 0.873, -0.101, 2.543, 0.144, 1.49, 2.177, -1.173, -0.15)'
// Model c at parameters th on data Y, X: 1 loadings and factors, 2 the
// cycle, 3 the transformed cycle, 4 the two blocks.
struct ssmod scalar gmodel(real scalar c, real colvector th, Y, X, real scalar nd)
{
    struct ssmod scalar M
    real matrix Phi, B, R, Z, D, G, Su, Se, Lu, Le, map
    real scalar i, K, m, n, lam, rho
    n = cols(Y); B = J(0, 0, .); D = J(0, 0, .); Lu = 0; Le = 0
    if (c == 1) {
        Phi = (0.5, 0.1 \ 0.2, 0.3); B = (th[1] \ 0); R = (1, 0 \ th[2], 1)
        Z = (1, 0.4 \ 0.3, 1); D = (0.2 \ -0.1); G = (1, 0 \ th[3], 1)
        Lu = (exp(th[4]), 0 \ th[5], exp(th[6])); Le = (exp(th[7]), 0 \ th[8], exp(th[9]))
        Su = Lu * Lu'; Se = Le * Le'
        map = (2, 3, 6, 7, 7, 7, 8, 8, 8 \ 1, 2, 2, 1, 2, 2, 1, 2, 2 \ 1, 1, 1, 1, 1, 2, 1, 1, 2)
    }
    else if (c <= 3) {
        lam = c == 3 ? 3.141592653589793 / (1 + exp(-th[1])) : th[1]
        rho = c == 3 ? 1 / (1 + exp(-th[2])) : th[2]
        Phi = rho * (cos(lam), sin(lam) \ -sin(lam), cos(lam))
        R = I(2); Z = (1, 0); G = 1; Su = exp(2 * th[3]) * I(2); Se = th[4]
        map = (9, 10, 7, 8 \ 1, 1, 1, 1 \ 1, 1, 1, 1 \ 1, 1, 0, 0)
    }
    else {
        Phi = (0.9, 0 \ 0, 0.5); R = I(2); Z = (1, 1); G = 1
        Su = (exp(2 * th[1]), 0 \ 0, exp(2 * th[2])); Se = 0.3
        map = (7, 8 \ 1, 1 \ 1, 1)
    }
    m = rows(Phi); K = cols(map)
    M.p = J(57, 1, NULL)
    for (i = 1; i <= 56; i++) M.p[i] = pv(0)
    M.p[3] = pv(nd); M.p[4] = pv(ln(2 * 3.141592653589793)); M.p[6] = pv(rows(Y))
    M.p[7] = pv(m); M.p[8] = pv(n); M.p[9] = pv(cols(X)); M.p[10] = pv(cols(Su)); M.p[11] = pv(cols(Se))
    M.p[12] = pv(1); M.p[16] = pv(J(10, 1, 0)); M.p[17] = pv(J(10, 1, 0))
    M.p[18] = pv(Phi); M.p[19] = pv(B); M.p[20] = pv(R); M.p[21] = pv(Z); M.p[22] = pv(D); M.p[23] = pv(G)
    M.p[24] = pv(Su); M.p[25] = pv(Se); M.p[27] = pv(chol(G * Se * G')); M.p[28] = pv(chol(R * Su * R'))
    M.p[29] = pv(R * Su * R'); M.p[30] = pv(G * Se * G'); M.p[31] = pv(map); M.p[34] = pv(Y); M.p[35] = pv(X)
    M.p[48] = pv(Lu); M.p[49] = pv(Le)
    (*M.p[16])[7] = 1; (*M.p[16])[8] = 1
    if (c == 2 | c == 3) {
        (*M.p[16])[8] = 0; (*M.p[16])[9] = c == 3; (*M.p[16])[10] = c == 3; (*M.p[17])[7] = 1
        M.p[42] = pv((lam, 0 \ 0, 0)); M.p[43] = pv((rho, 0 \ 0, 0))
    }
    if (c == 4) {
        M.p[41] = pv(1); M.p[44] = pv(1); M.p[45] = pv(1); M.p[42] = pv(Su[1, 1]); M.p[43] = pv(Su[2, 2])
    }
    M.p[37] = pv(J(K, 1, NULL)); M.p[38] = pv(J(K, 1, NULL)); M.p[52] = pv(J(K, 1, NULL))
    for (i = 1; i <= K; i++) {
        (*M.p[37])[i] = pv(J(m, 1, 0)); (*M.p[38])[i] = pv(J(m, m, 0)); (*M.p[52])[i] = pv(J(m, m, 0))
    }
    M.p[57] = pv(-99)
    return(M)
}
real colvector gll(real scalar c, real colvector th, Y, X, real scalar nd, g)
{
    struct ssmod scalar M, F
    real colvector lnf
    real scalar m
    M = gmodel(c, th, Y, X, nd); m = rows(*M.p[18])
    F = fstate(cols(Y), J(m, 1, 0), I(m))
    lnf = J(rows(Y), 1, 0); g = J(rows(Y), rows(th), 0)
    if (nd ? _ss_evalfilter_u(M, F, 1, lnf, g) : _ss_evalfilter_u(M, F, 0, lnf)) exit(8)
    return(lnf)
}
void gkinds(real scalar c, real colvector th, Y, X)
{
    real matrix g, G, g0
    real colvector e
    real scalar i, h
    gll(c, th, Y, X, rows(th), g = .)
    G = J(rows(Y), rows(th), 0)
    for (i = 1; i <= rows(th); i++) {
        e = J(rows(th), 1, 0); h = 1e-6 * (abs(th[i]) > 1 ? abs(th[i]) : 1); e[i] = h
        G[., i] = (gll(c, th + e, Y, X, 0, g0 = .) - gll(c, th - e, Y, X, 0, g0 = .)) / (2 * h)
    }
    ok(mreldif(g, G) < 1e-7)
}
gkinds(1, (0.4 \ 0.5 \ -0.3 \ ln(0.8) \ 0.2 \ ln(0.6) \ ln(0.7) \ -0.1 \ ln(0.5)), g2_Y, g2_X)
gkinds(2, (0.7 \ 0.85 \ ln(0.5) \ 0.4), sa_Y, J(12, 0, .))
gkinds(3, (-0.55 \ 1.7 \ ln(0.5) \ 0.4), sa_Y, J(12, 0, .))
gkinds(4, (ln(0.5) \ ln(0.8)), sa_Y, J(12, 0, .))
end
