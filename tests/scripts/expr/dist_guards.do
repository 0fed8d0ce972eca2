* guards, screening and version control of the distribution functions
* missing arguments and bad parameters give "."
if !(chi2(2, .) == .) error 9
if !(chi2(1e-11, 3) == . & chi2tail(3e17, 3) == .) error 9
if !(chi2tail(2, -1) == 1 & chi2(2, -1) == 0) error 9
if !(abs(chi2(2, 2) - (1 - exp(-1))) < 1e-15) error 9
if !(gammap(1, 0) == 0 & gammaptail(1, 0) == 1 & gammap(1e-11, 1) == .) error 9
if !(invgammap(2, 0) == 0 & invgammap(2, 1) == .) error 9
if !(invgammaptail(2, 1) == 0 & invgammaptail(2, 0) == .) error 9
if !(invchi2(1, 0.95) == invchi2tail(1, 0.05)) error 9
if !(poisson(3, 2.7) == poisson(3, 2) & poisson(3, -0.5) == .) error 9
if !(poissontail(3, 0) == 1 & poissonp(3, 0) == exp(-3) & poissonp(1e9, 5) == .) error 9
if !(invpoissontail(0, 0.5) == . & abs(invpoisson(0, 0.5) - ln(2)) < 1e-15) error 9
if !(gammaden(1, 2, 0, 0) == 0.5 & gammaden(0.5, 1, 0, 0) == . & gammaden(2, 1, 1, 0.5) == 0) error 9
* screened and floored opcodes
if !(digamma(.a) == . & F(., 2, 3) == . & Ftail(2, 3, .b) == .) error 9
if !(binomial(10.9, 3.7, .5) == binomial(10, 3, .5)) error 9
if !(_Binomial_old(10.9, 3.7, .5) == _Binomial_old(10, 3, .5)) error 9
* the stack stays balanced around every function
if !(7 + (chi2(3, 2) < .) * 2 == 9) error 9
if !(7 + (gammaden(2, 3, 1, 4) < .) * 2 == 9) error 9
if !(7 + (nFtail(3, 12, 2, 1.5) < .) * 2 == 9) error 9
* the older family
if !(_gammap_old(2, 0) == 0 & _gammap_old(0, 1) == .) error 9
if !(chiprob(2, -1) == 1 & _chi2_old(0, 3) == .) error 9
if !(_invgammap_old(., 0) == 0 & _invgammap_old(2, 1) == .) error 9
if !(abs(_chi2tail_old(3, 7.81) - chi2tail(3, 7.81)) < 1e-13) error 9
if !(abs(_gammap_old(1e4, _invgammap_old(1e4, 0.5)) - 0.5) < 1e-10) error 9
* old names and version switches
capture display invchi(2, 0.05)
if !(_rc == 133) error 9
version 6: scalar r1 = invchi(2, 0.05)
version 6: scalar r2 = invt(7, 0.9)
if !(r1 == invchi2tail(2, 0.05) & abs(r2 - invttail(7, 0.05)) < 1e-9) error 9
capture display Binomial(10, 3, .5)
if !(_rc == 133) error 9
version 10: scalar r3 = Binomial(10, 3, .5)
if !(r3 == binomialtail(10, 3, .5)) error 9
