* The messages of the time-series kernels: the non-convergence note is
* printed once however many values fail, and fracdiff() names its refusal.
vima:
rc = _hypergeometricseries_u((0, 2), 0.3, 1.7, (0.9, 0.5, 0.7), F = ., 1e-10, 1)
bad = rc != 1 | F[1..2, .] != J(2, 3, .)
if (bad) exit(9)
bad
end
capture noisily vima: fracdiff((1 \ 2), 1)
display _rc
capture noisily vima: fracdiff((1 \ 2), -1)
display _rc
capture noisily vima: fracdiff((1 \ 2), .)
display _rc
