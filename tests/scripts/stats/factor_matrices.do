* factor_cmd8 keeps its named matrices among the estimation internals,
* beside its records: ado-code reads them with get(), user matrices of the
* same names neither replace nor remove them (nor do _rotate_mat's), and
* they go when other results replace the factor analysis. Principal
* factors from R: the eigen decomposition of cor(v) with the squared
* multiple correlations on the diagonal (eigenvalues, loadings up to sign,
* uniquenesses 1 - h2).
set obs 40
generate double v1 = sin(_n)
generate double v2 = sin(_n) + 0.5*cos(_n*_n)
generate double v3 = 0.3*sin(_n) + cos(_n*3)
generate double v4 = cos(_n*3) + 0.2*sin(_n*7)
generate double v5 = mod(_n*7,11)/5 + 0.4*sin(_n)
program define near
    args a b
    assert reldif(`a', `b') < 1e-6
end
quietly factor_cmd8 v1-v5, pf factors(2)
capture confirm matrix Ld
assert _rc == 111
foreach m in Co Mean SD Psi Psibest Ld Ev {
    matrix `m' = get(`m')
}
assert rowsof(Ld) == 5 & colsof(Ld) == 2 & colsof(Ev) == 5
near Ev[1,1] 2.173363474
near Ev[1,5] -0.072649476
near abs(Ld[1,1]) 0.7877283
near abs(Ld[4,2]) 0.8213291
near Psi[1,5] 0.82082420
near Co[2,1] 0.9015104
quietly rotate_cmd8
matrix L0 = get(L)
quietly score_cmd8 s1 s2
* The user's matrices of the same names change nothing.
matrix Ld = J(5, 2, 0.5)
matrix Co = J(5, 5, 0.5)
matrix drop Psi
matrix X = (0.8, 0.3 \ 0.7, 0.4 \ 0.2, 0.9 \ 0.1, 0.8 \ -0.3, 0.2)
_rotate_mat X L M
quietly rotate_cmd8
assert mreldif(get(L), L0) < 1e-12
quietly score_cmd8 t1 t2
assert s1 == t1 & s2 == t2
* Other results replace them with the factor analysis.
quietly regress v1 v2
capture matrix Ld = get(Ld)
assert _rc == 111
