* _GEEBT: the score variable, the panel weight in the sandwich factors with
* and without fwt, and factor variables in the varlist.
clear
set obs 12
gen id = ceil(_n/3)
gen g = mod(_n, 3)
gen double x = cos(_n)
gen double y = mod(_n*5, 4)
gen one = 1
gen two = 2
gen double mu = .
gen double sc = .
global S_X_link "log"
global S_X_mvar "poiss"
global S_X_corr "indep"
global S_X_con "1"
matrix R = I(3)
matrix b = (0.2, 0.1)
local opts mui(mu) N(one) by(id) depv(y) xx(XX) xy(XY) R(R) n(3)
* the score of a Poisson log fit is y - mu
quietly replace mu = 0.2*x + 0.1
scalar phi = 0
_GEEBT x, `opts' wvar(one) b1(b) phi(phi) score(sc)
assert reldif(sc, y - exp(0.2*x + 0.1)) < 1e-13
* the meat takes the panel weight squared under robust, once with fwt
quietly replace mu = 0.2*x + 0.1
_GEEBT x, `opts' wvar(one) b1(b) phi(phi) robust
matrix M1 = XY
matrix B1 = XX
quietly replace mu = 0.2*x + 0.1
_GEEBT x, `opts' wvar(two) b1(b) phi(phi) robust
assert mreldif(XY, 4*M1) < 1e-14 & mreldif(XX, 2*B1) < 1e-14
quietly replace mu = 0.2*x + 0.1
_GEEBT x, `opts' wvar(two) b1(b) phi(phi) robust fwt
assert mreldif(XY, 2*M1) < 1e-14
* factor variables in the varlist: the same sums as indicator variables
gen g1 = g == 1
gen g2 = g == 2
matrix b4 = (0.1, -0.2, 0.3, 0.05)
quietly replace mu = 0.1*g1 - 0.2*g2 + 0.3*x + 0.05
_GEEBT g1 g2 x, `opts' wvar(one) b1(b4)
matrix XXd = XX
matrix XYd = XY
matrix b5 = (0, 0.1, -0.2, 0.3, 0.05)
quietly replace mu = 0.1*g1 - 0.2*g2 + 0.3*x + 0.05
_GEEBT i.g x, `opts' wvar(one) b1(b5)
assert rowsof(XX) == 5 & XX[1,1] == 0 & XY[1,1] == 0
matrix XXf = XX[2..5, 2..5]
matrix XYf = XY[2..5, 1]
assert mreldif(XXf, XXd) < 1e-14 & mreldif(XYf, XYd) < 1e-14
