* factor_cmd8 leaves its results as named matrices for the calling
* ado-code, which reads and drops them. Principal factors from R: the
* eigen decomposition of cor(v) with the squared multiple correlations on
* the diagonal (eigenvalues, loadings up to sign, uniquenesses 1 - h2).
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
confirm matrix Co Mean SD Psi Psibest Ld Ev
assert rowsof(Ld) == 5 & colsof(Ld) == 2 & colsof(Ev) == 5
near Ev[1,1] 2.173363474
near Ev[1,5] -0.072649476
near abs(Ld[1,1]) 0.7877283
near abs(Ld[4,2]) 0.8213291
near Psi[1,5] 0.82082420
near Co[2,1] 0.9015104
* They stay when other results replace the factor analysis, and the
* caller may drop them.
quietly regress v1 v2
near abs(Ld[3,1]) 0.7839934
matrix drop Ld Psi
capture confirm matrix Ld
assert _rc == 111
