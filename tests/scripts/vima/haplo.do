* The haplotype kernels: _geno2haplo_u() pair lists against a brute-force
* enumeration of every haplotype pair, _em_haplotype_u() frequencies, identity
* parameter and log likelihood against a textbook EM, and _haplo_d2_work_u()
* log likelihoods, scores and second derivatives against explicit
* enumeration (checked there by central differences); haplo_oracle.py made
* the figures (haplo_oracle.txt). Then the edge cases and the refusals.
vima:
void ok(real scalar c)
{
    if (!c) exit(9)
}
// Whether A and B hold the same rows (each once), in any order.
real scalar samerows(real matrix A, real matrix B)
{
    real scalar i, j, n
    if (rows(A) != rows(B) | cols(A) != cols(B)) return(0)
    for (i = 1; i <= rows(A); i++) {
        n = 0
        for (j = 1; j <= rows(B); j++) n = n + (A[i, .] == B[j, .])
        if (n != 1) return(0)
    }
    return(1)
}
G = (0.0, 0.0, 1.0, 2.0 \ 0.0, 2.0, 2.0, 1.0 \ 1.0, 2.0, 0.0, 0.0 \ 2.0, 1.0, 0.0, 1.0 \ 1.0, 2.0, 1.0, 1.0 \ 0.0, 2.0, 1.0, 0.0 \ 2.0, 0.0, 1.0, 0.0 \ 2.0, 2.0, 2.0, 1.0 \ 0.0, 2.0, 0.0, 1.0 \ 1.0, 1.0, 2.0, 2.0 \ 2.0, 2.0, 0.0, 1.0 \ 2.0, 2.0, 1.0, 0.0 \ 2.0, 2.0, 1.0, 2.0 \ 2.0, 2.0, 0.0, 1.0)
B = (1.0, 1.0, 1.0, 1.0, 0.0, 1.0, 1.0, 0.0, 1.0, 0.0, 1.0, 1.0, 0.0, 1.0)
PT = (1.0, 13.0, 14.0 \ 2.0, 9.0, 15.0 \ 2.0, 11.0, 13.0 \ 3.0, 4.0, 8.0 \ 4.0, 3.0, 11.0 \ 5.0, 1.0, 5.0 \ 6.0, 10.0, 14.0 \ 7.0, 6.0, 14.0 \ 8.0, 1.0, 15.0 \ 8.0, 3.0, 13.0 \ 8.0, 5.0, 11.0 \ 8.0, 7.0, 9.0 \ 9.0, 11.0, 15.0 \ 10.0, 1.0, 4.0 \ 10.0, 2.0, 3.0 \ 11.0, 3.0, 15.0 \ 11.0, 7.0, 11.0 \ 12.0, 2.0, 14.0 \ 12.0, 6.0, 10.0 \ 13.0, 1.0, 14.0 \ 13.0, 2.0, 13.0 \ 13.0, 5.0, 10.0 \ 13.0, 6.0, 9.0 \ 14.0, 3.0, 15.0 \ 14.0, 7.0, 11.0 \ 15.0, 4.0, 4.0 \ 16.0, 4.0, 4.0 \ 17.0, 10.0, 10.0 \ 18.0, 1.0, 1.0 \ 19.0, 16.0, 16.0 \ 20.0, 4.0, 4.0)
P0 = (0.1353373479370788, 1.0974055981596524e-15, 0.08079369282162924, 0.19999999999999987, 0.03386895924129183, 0.0499999999999992, 1.7126300640866305e-18, 0.025, 5.742879966959894e-17, 0.10545557689131116, 0.07841338234997981, 0.0, 0.055793692821629215, 0.09454442310868869, 0.09079292482839109, 0.05)
LL0 = -82.50925603396284
P1 = (0.13147305486699892, 2.5868800609704026e-15, 0.09063423192543255, 0.17286112897819164, 0.03780838999207392, 0.0556558016010017, 2.1547706575691824e-30, 0.027827900800501782, 3.176923919548376e-27, 0.09696626504947606, 0.08764629861785608, 0.0, 0.06280633112493073, 0.10549371022678726, 0.09999847746172957, 0.030828409355017218)
TH1 = 0.20324212169469794
LL1 = -80.15946892911013
LL2 = (-1.2022391434986723, -3.0820512506148057, -0.9754159529267548)
S2 = (-0.4455531988003334, -0.08166412724518979, -0.2970354658668888, 0.22264923784535756, 0.0743862280215315 \ -1.1502378216266516, 0.5888312842771622, 1.6431968880380738, -0.43371878715190243, -1.2094781008861712 \ 0.2918108827101338, 0.12149415745817854, 0.1459054413550669, -0.21623866640861295, 0.070333225053546)
H2 = (-0.7379003616398894, -0.3938688149395642, -0.49193357442659325, 0.6899831213080367, -0.19804954688144394, -0.01683247761002546, -0.2625792099597096, -0.12286799364051629, 0.38544720360022583, -0.3279557162843954, 0.4599887475386911, -0.13203303125429605, -0.15950004480863395, -0.30048870273005757, 0.43252173398435356 \ -0.15740015684841988, -0.07559349653621818, 0.22485736692631414, -0.054692920781353634, -0.1701644461449605, -0.3598752597891024, 0.10799070933745455, 0.1072999126338372, -0.21529062197129167, -0.3212248098947345, 0.07813274397336235, 0.2430920659213722, -0.37708633540226677, 0.2989535914289044, -0.5420456573502768 \ -1.4678417586977517, 0.09444630332782862, -0.7339208793488758, -0.02878666370466576, 0.7627075430535416, -0.035341900534315365, 0.04722315166391431, -0.11161215856532247, 0.06438900690140814, -0.3669604396744379, -0.01439333185233288, 0.3813537715267708, 0.015459266410772055, -0.0010659345584390634, -0.3802878369683319)
// Three loci in H give four pairs, the first of H always in h2; one locus
// gives one pair; a not 1 gives none. O (the least value, b = 1) counts in
// both codes.
R = _geno2haplo_u(3, (1, 1, 1), 1, 0, 7, 8)
ok(R == (7, 8, 1, 8 \ 7, 8, 2, 7 \ 7, 8, 3, 6 \ 7, 8, 4, 5))
ok(_geno2haplo_u(2, (1, 0), 1, 0, 3, 4) == (3, 4, 1, 3))
ok(_geno2haplo_u(4, (2, 0, 2, 1), 1, 1, 1, 2) == (1, 2, 5, 15 \ 1, 2, 7, 13))
ok(_geno2haplo_u(4, (2, 0, 2, 1), 1, 0, 1, 2) == (1, 2, 1, 11 \ 1, 2, 3, 9))
R = _geno2haplo_u(2, (1, 0), 0, 1, 3, 4)
ok(rows(R) == 0 & cols(R) == 4)
g = J(1, 31, 0)
g[(1, 16, 31)] = (1, 1, 1)
R = _geno2haplo_u(31, g, 1, 0, 1, 1)
ok(rows(R) == 4 & R[1, 3..4] == (1, 1 + 2^30 + 2^15 + 1) & R[4, 3..4] == (1 + 2^15 + 1, 1 + 2^30))
// Every individual's pairs equal the brute-force list; the six individuals
// homozygous at every locus are taken from it as they are.
T = J(0, 4, .)
for (i = 1; i <= rows(G); i++) T = T \ _geno2haplo_u(4, G[i, .], 1, B[i], i, 0)
T = T[., 1], rowminmax(T[., 3..4])
ok(samerows(T, select(PT, PT[., 1] :<= rows(G))))
T = T \ select(PT, PT[., 1] :> rows(G))
N = T[rows(T), 1]
I = J(N, 2, 0)
for (r = 1; r <= rows(T); r++) {
    if (I[T[r, 1], 1] == 0) I[T[r, 1], 1] = r
    I[T[r, 1], 2] = r
}
H = T[., 2..3]
w = J(rows(H), 1, 1)
// Plain Hardy-Weinberg pairs from equal starting frequencies.
p = J(16, 1, 1/16)
th = 0
opt = (0, 10000, 1e-13, 0)
ll = _em_haplotype_u(w, H, p, th, 4, I, opt)
ok(mreldif(p', P0) < 1e-9 & colmaxabs((p' - P0)') < 1e-10 & reldif(ll, LL0) < 1e-11)
ok(opt[1] == 0 & opt[2] > 10 & opt[2] < 10000 & opt[3] < 1e-13 & th == 0)
// With the identity parameter.
p = J(16, 1, 1/16)
th = 0.1
opt = (1, 10000, 1e-13, 0)
ll = _em_haplotype_u(w, H, p, th, 4, I, opt)
ok(colmaxabs((p' - P1)') < 1e-10 & abs(th - TH1) < 1e-10 & reldif(ll, LL1) < 1e-11 & opt[3] < 1e-13)
// An individual whose pairs all have frequency 0 makes no update (last in
// the table, the frequencies are those without it) and the final log
// likelihood is missing.
Hz = (1, 1 \ 1, 2 \ 4, 4)
p = (0.5, 0.5, 0, 0)
opt = (0, 2, 0, 0)
ok(_em_haplotype_u(J(3, 1, 1), Hz, p, 0, 2, (1, 1 \ 2, 2 \ 3, 3), opt) == .)
ok(p == (0.75, 0.25, 0, 0) & opt[2] == 2)
p = (0.5, 0.5, 0, 0)
opt = (0, 2, 0, 0)
ll = _em_haplotype_u(J(2, 1, 1), Hz[1::2, .], p, 0, 2, (1, 1 \ 2, 2), opt)
ok(p == (0.75, 0.25, 0, 0) & reldif(ll, ln(0.75^2) + ln(2 * 0.75 * 0.25)) < 1e-15)
// Refusals come before any iteration and leave the frequencies alone.
p = J(16, 1, 1/16)
opt = (0, 100, 1e-8, 2)
end
local ok = 1
foreach c in "3300 w, H, p, 0, 0, I, opt" "3300 w, H, p, 0, 32, I, opt" "3200 w, H, p, 0, 3, I, opt" ///
    "3200 w[2::rows(w)], H, p, 0, 4, I, opt" "3200 w, H, p, 0, 4, I, opt[1..3]" "3200 w, (H, H), p, 0, 4, I, opt" ///
    "3200 w, H, p, 0, 4, I[., 1], opt" "3201 J(2, 2, 1), H, p, 0, 4, I, opt" "3204 w, H, p, (0, 0), 4, I, opt" ///
    `"3253 w, H, p, "0", 4, I, opt"' ///
    "3300 w, H, p, 0, 4, I \ (1, rows(H) + 1), opt" "3300 w, H, p, 0, 4, (0, 1) \ I, opt" ///
    "3300 J(rows(H) + 1, 1, 1), H \ (1, 17), p, 0, 4, I \ (rows(H) + 1, rows(H) + 1), opt" ///
    "3300 J(rows(H) + 1, 1, 1), (0, 1) \ H, p, 0, 4, (1, 1) \ I :+ 1, opt" {
    gettoken want args : c
    capture vima: _em_haplotype_u(`args')
    if _rc != `want' {
        display as error `"_em_haplotype_u(`args') gave `=_rc', not `want'"'
        local ok = 0
    }
    vima: if (p != J(16, 1, 1/16) | opt != (0, 100, 1e-8, 2)) exit(9)
}
* A view of P is refused.
clear
set obs 3
generate double a = 1
generate double b = 2
vima: qv_view(V, ., ("a", "b"))
capture vima: _em_haplotype_u(J(3, 1, 1), V, J(4, 1, 0.25), 0, 2, (1, 3), (0, 10, 1e-6, 0))
if _rc != 3103 local ok = 0
foreach c in "3300 0, (1, 0), 1, 0, 1, 1" "3300 32, J(1, 32, 1), 1, 0, 1, 1" "3200 3, (1, 0), 1, 0, 1, 1" ///
    "3202 2, (1, 0 \ 1, 0), 1, 0, 1, 1" "3204 2, (1, 0), (1, 1), 0, 1, 1" "3204 2, (1, 0), 1, 0, 1, (1, 2)" ///
    "3204 2, (1, 0), 1, 0, (1, 2), 1" "3204 2, (1, 0), 1, 0, J(0, 0, .), 1" ///
    `"3253 2, ("1", "0"), 1, 0, 1, 1"' `"3253 2, (1, 0), 1, 0, "1", 1"' {
    gettoken want args : c
    capture vima: _geno2haplo_u(`args')
    if _rc != `want' {
        display as error `"_geno2haplo_u(`args') gave `=_rc', not `want'"'
        local ok = 0
    }
}
* The haplotype-pair model at the oracle's parameters: each individual's
* log likelihood, scores and second derivatives land at its last pair row,
* the other rows keep what they held.
vima:
I2 = (1, 2 \ 3, 3 \ 4, 5)
P2 = (1, 1, 2 \ 1, 3, 3 \ 2, 1, 1 \ 3, 1, 3 \ 3, 2, 2)
z = (0, 1.5, -0.7, 0, 2)'
u = (0, 0.8, 1.2, 0, -0.5)'
O = (0.1, 0, -0.2 \ 0.1, 0.3, -0.2 \ 0, 0.2, 0.4 \ 0.5, 0, 0 \ -0.3, 0.1, 0.2)
ll = J(5, 1, -1)
S = J(5, 5, -1)
D = J(5, 15, -1)
_haplo_d2_work_u(I2, P2, z, u, O, 0.4, (0.1, -0.2, 0.5), (2, 1, 1, 0.3), ll, S, D)
last = (2, 3, 5)
ok(mreldif(ll[last]', LL2) < 1e-13 & ll[(1, 4)] == (-1 \ -1))
ok(mreldif(S[last, .], S2) < 1e-12 & S[(1, 4), .] == J(2, 5, -1))
ok(colmaxabs(colmaxabs((D[last, .] - H2)')') < 1e-5 & D[(1, 4), .] == J(2, 15, -1))
// Level 0 writes the log likelihoods only, level 1 the scores too.
ll0 = J(5, 1, -1)
S0 = J(5, 5, -1)
_haplo_d2_work_u(I2, P2, z, u, O, 0.4, (0.1, -0.2, 0.5), (0, 1, 1, 0.3), ll0, S0, .)
ok(ll0 == ll & S0 == J(5, 5, -1))
_haplo_d2_work_u(I2, P2, z, u, O, 0.4, (0.1, -0.2, 0.5), (1, 1, 1, 0.3), ll0, S0, .)
ok(S0 == S)
// Without the identity column and the effects: k = a.
S1 = J(5, 3, 0)
_haplo_d2_work_u(I2, P2, z, J(0, 1, .), O, J(1, 0, .), (0.1, -0.2, 0.5), (1, 1, 1, 0), ll0, S1, .)
ok(rows(S1) == 5 & cols(S1) == 3 & S1[1, .] == (0, 0, 0) & abs(rowsum(S1[2, .])) > 0)
// A predictor whose exponential overflows makes the outputs missing.
_haplo_d2_work_u(I2, P2, z, u, O, 0.4, (800, -0.2, 0.5), (1, 1, 1, 0.3), ll0, S0, .)
ok(ll0[last] == J(3, 1, .) & S0[last, .] == J(3, 5, .))
end
* The log likelihood written into a dataset variable through a view.
clear
set obs 5
generate double v = -1
vima: qv_view(V, ., "v")
vima: _haplo_d2_work_u(I2, P2, z, u, O, 0.4, (0.1, -0.2, 0.5), (0, 1, 1, 0.3), V, ., .)
vima: ok(reldif(V[2], LL2[1]) < 1e-13 & reldif(V[5], LL2[3]) < 1e-13 & V[1] == -1)
foreach c in "3300 (2, 1) \ I2[2..3, .], P2" "3300 (1, 6), P2" "3300 I2, (P2[., 1..2], P2[., 3] :+ 1)" ///
    "3200 I2, P2[., 1..2]" "3200 J(0, 2, .), P2" {
    gettoken want args : c
    capture vima: _haplo_d2_work_u(`args', z, u, O, 0.4, (0.1, -0.2, 0.5), (2, 1, 1, 0.3), ll, S, D)
    if _rc != `want' {
        display as error `"_haplo_d2_work_u(`args', ...) gave `=_rc', not `want'"'
        local ok = 0
    }
}
foreach c in "3300 (3, 1, 1, 0.3), ll, S, D" "3200 (2, 1, 1, 0.3), ll, S[., 1..4], D" ///
    "3200 (2, 1, 1, 0.3), ll, S, D[., 1..14]" "3200 (2, 1, 1), ll, S, D" "3200 (2, 1, 1, 0.3), ll[1..4], S, D" ///
    "3201 (2, 1, 1, 0.3), J(5, 2, 0), S, D" `"3253 (2, 1, 1, 0.3), ll, S, "D""' {
    gettoken want args : c
    capture vima: _haplo_d2_work_u(I2, P2, z, u, O, 0.4, (0.1, -0.2, 0.5), `args')
    if _rc != `want' {
        display as error `"_haplo_d2_work_u(..., `args') gave `=_rc', not `want'"'
        local ok = 0
    }
}
if !`ok' error 9
