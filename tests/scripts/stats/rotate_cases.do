* Rotation cases that check themselves: a row of zero loadings under
* Kaiser normalisation, the orthogonality of the varimax rotation, and
* _rotate_mat leaving the factor results of the last analysis alone.
set obs 1
matrix X = (0.8, 0.3 \ 0 , 0 \ 0.2, 0.9 \ 0.1, 0.8 \ -0.3, 0.2)
_rotate_mat X RL RT, horst
assert RL[2,1] == 0 & RL[2,2] == 0
forvalues i = 1/5 {
    assert !missing(RL[`i',1]) & !missing(RL[`i',2])
}
* RT is orthogonal and carries X into RL.
matrix I = RT' * RT
assert abs(I[1,1] - 1) < 1e-12 & abs(I[2,2] - 1) < 1e-12 & abs(I[1,2]) < 1e-12
assert mreldif(X * RT, RL) < 1e-12

set obs 120
generate double f1 = sin(_n*0.7)*1.3
generate double f2 = cos(_n*1.3)
generate double x1 = f1 + 0.6*sin(_n*2.1)
generate double x2 = f1 + 0.5*f2 + 0.7*cos(_n*3.7)
generate double x3 = 0.8*f1 + 0.8*sin(_n*5.3+1)
generate double x4 = f2 + 0.6*cos(_n*0.37+2)
generate double x5 = 0.7*f2 - 0.3*f1 + 0.9*sin(_n*1.9+0.5)
generate double x6 = 0.5*f1 + 0.5*f2 + 0.8*cos(_n*4.1+1.5)
quietly factor_cmd8 x1-x6, ml factors(2) nolog
scalar chi2 = r(chi2_1)
matrix X = (1, 0 \ 0, 1 \ 0.5, 0.5)
_rotate_mat X RL RT, promax
* The factor results are still there and replay as before.
quietly factor_cmd8
assert r(chi2_1) == scalar(chi2)
quietly rotate_cmd8, varimax horst
quietly rotate_cmd8, factors(9)
