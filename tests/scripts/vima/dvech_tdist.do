* Multivariate t log densities under the diagonal-vech recursion against
* scipy's multivariate_t (dvech_tdist_oracle.py), full-history and ring
* forms, left-out observations and covariances that cannot be factored.
* One observation, so that the checks of return codes count it.
set obs 1
vima:
R = (0.4, -0.3 \ 1.1, 0.6 \ -0.7, -0.9 \ 0.2, 0.5 \ -1.3, 0.8)
ind = (1, 1, 0, 1, 1)'
A1 = (0.1, 0.05 \ 0.05, 0.15); A2 = (0.04, 0.02 \ 0.02, 0.03)
B = (0.7, 0.6 \ 0.6, 0.75)
Om = (0.2, 0.05 \ 0.05, 0.3); P0 = (0.5, 0.1 \ 0.1, 0.6)
c0 = -1.5014048297881324
void ok(real scalar c)
{
    if (!c) exit(9)
}
end

* Full history with ARCH and GARCH lag 1; E and H keep every block.
vima: E = J(2, 10, 0); H = J(2, 10, 0); ll = J(5, 1, 9); SA = SG = W = J(2, 2, 0)
vima: ok(_dvech_nogaps_tdist_u(2, 5, 7, c0, SA, SG, 1, 1, A1, E, 1, 1, B, H, Om, W, P0, R, ind, ll) == 0)
vima: ok(mreldif(ll', (-1.5251546893525845, -2.8003999937308781, 0, -1.1502483400197061, -4.2083918684757267)) < 1e-13)
vima: ok(E[|1,9 \ 2,10|] == R[5,.]' * R[5,.] & H[|1,5 \ 2,6|] == Om)
* Rings of two ARCH blocks and one GARCH block, starting at P0.
vima: EA = (P0, P0); HB = P0; ll = J(5, 1, 9)
vima: ok(_dvech_gapsfast_tdist_u(2, 5, 7, c0, SA, SG, 2, (1, 2), 2, (A1, A2), EA, 1, 1, 1, B, HB, Om, W, P0, R, ind, ll) == 0)
vima: ok(mreldif(ll', (-1.541318207670584, -2.7801859884143973, 0, -1.7095135908654888, -3.5846196270492126)) < 1e-13)
vima: ok(EA == (R[5,.]' * R[5,.], R[4,.]' * R[4,.]))

* A covariance that is not positive definite makes every density missing,
* not values from a partial factor.
vima: ll = J(5, 1, 9); Bad = (1, 2 \ 2, 1)
vima: ok(_dvech_nogaps_tdist_u(2, 5, 7, c0, SA, SG, 0, J(1, 0, 0), J(2, 0, 0), E, 0, J(1, 0, 0), J(2, 0, 0), H, Bad, W, P0, R, ind, ll) == 0)
vima: ok(ll == J(5, 1, .))
vima: ll = J(5, 1, 9)
vima: ok(_dvech_gapsfast_tdist_u(2, 5, 7, c0, SA, SG, 0, J(1, 0, 0), 0, J(2, 0, 0), J(2, 0, 0), 0, J(1, 0, 0), 0, J(2, 0, 0), J(2, 0, 0), Bad, W, P0, R, ind, ll) == 0)
vima: ok(ll == J(5, 1, .))
* No observations: nothing changes; no dimension: every density missing.
vima: l0 = J(0, 1, 0); ok(_dvech_nogaps_tdist_u(2, 0, 7, c0, SA, SG, 0, J(1, 0, 0), J(2, 0, 0), J(2, 0, 0), 0, J(1, 0, 0), J(2, 0, 0), J(2, 0, 0), Om, W, P0, J(0, 2, 0), l0, l0) == 0)
vima: e = J(0, 0, 0); ll = J(2, 1, 9)
vima: ok(_dvech_nogaps_tdist_u(0, 2, 7, c0, e, e, 0, J(1, 0, 0), e, e, 0, J(1, 0, 0), e, e, e, e, e, J(2, 0, 0), (1 \ 1), ll) == 0 & ll == (. \ .))

* Refusals: a block number outside its ring, a lag reaching past the
* history, sizes that do not fit.
capture vima: _dvech_gapsfast_tdist_u(2, 5, 7, c0, SA, SG, 2, (1, 3), 2, (A1, A2), EA, 1, 1, 1, B, HB, Om, W, P0, R, ind, ll)
assert _rc == 3200
capture vima: _dvech_nogaps_tdist_u(2, 5, 7, c0, SA, SG, 1, -1, A1, E, 1, 1, B, H, Om, W, P0, R, ind, J(5, 1, 0))
assert _rc == 3200
capture vima: _dvech_nogaps_tdist_u(2, 5, 7, c0, SA, SG, 1, 1, A1, J(2, 8, 0), 1, 1, B, H, Om, W, P0, R, ind, ll)
assert _rc == 3200
capture vima: _dvech_nogaps_tdist_u(2, 5, 7, c0, SA, SG, 1, (1 \ 1), A1, E, 1, 1, B, H, Om, W, P0, R, ind, ll)
assert _rc == 3200
capture vima: _dvech_nogaps_tdist_u(2, 5, 7, c0, J(2, 3, 0), SG, 1, 1, A1, E, 1, 1, B, H, Om, W, P0, R, ind, ll)
assert _rc == 3205
capture vima: _dvech_nogaps_tdist_u(2, 5, (7, 7), c0, SA, SG, 1, 1, A1, E, 1, 1, B, H, Om, W, P0, R, ind, ll)
assert _rc == 3204
