* GEE passes against R's geepack::geeglm; written by gee_oracle_table.py.
clear
set obs 120
gen id = ceil(_n/4)
gen t = mod(_n - 1, 4) + 1
gen double x1 = mod(_n*7, 11)/5
gen double x2 = t - 2.5 + sin(_n)/3
gen double yg = 1 + 0.5*x1 - 0.3*x2 + cos(3*_n) + 0.2*sin(id)
gen double yp = mod(_n*_n, 7)
gen double yb = mod(_n*5, 3) == 0 | (x1 > 1.5 & mod(_n, 2) == 0)
gen one = 1
gen double mu = .
gen double e = .
gen double e2 = .

* The driver: Gauss-Newton passes of _GEEBT until the coefficients settle;
* under "exchan" the exchangeable parameter is re-estimated after each pass
* from the Pearson residuals (_GEEUC with fixsing: the panels' pair sums)
* and R rebuilt (_GEERC); then one dispersion pass gives the sandwich
* factors. `mean' turns the linear predictor in mu into the mean.
program define gee_drive
    args y mean topt
    matrix b = J(1, 3, 0)
    local it = 0
    local d = 1
    while `d' > 1e-14 & `it' < 100 {
        quietly replace mu = b[1,1]*x1 + b[1,2]*x2 + b[1,3]
        _GEEBT x1 x2, mui(mu) N(one) by(id) wvar(one) depv(`y') xx(XX) xy(XY) b1(b) R(R) n(4) `topt'
        matrix bn = (invsym(XX)*XY)'
        local d = mreldif(bn, b)
        matrix b = bn
        if "$S_X_corr" == "exchan" {
            quietly replace mu = `mean'(b[1,1]*x1 + b[1,2]*x2 + b[1,3])
            quietly replace e = (`y' - mu)/sqrt(mu)
            _GEEUC e one, a(S) ty(exchan) l(one) by(id) b(1) n(4) fixsing
            quietly replace e2 = e^2
            quietly summarize e2
            scalar phiN = r(sum)/r(N)
            quietly gen cnt = 1
            quietly bysort id: replace cnt = _N
            quietly by id: replace cnt = cond(_n == 1, cnt*(cnt - 1)/2, 0)
            quietly summarize cnt
            scalar alpha = S/(phiN*r(sum))
            drop cnt
            _GEERC, c(exchan) a(alpha) r(R) n(4)
        }
        local it = `it' + 1
    }
    quietly replace mu = b[1,1]*x1 + b[1,2]*x2 + b[1,3]
    scalar phi = 0
    _GEEBT x1 x2, mui(mu) N(one) by(id) wvar(one) depv(`y') xx(XX) xy(XY) b1(b) R(R) n(4) phi(phi) robust `topt'
    matrix V = invsym(XX)*XY*invsym(XX)
end

* checks each element of matrix A against B to 1e-6 relative
program define gee_check
    args A B
    forvalues i = 1/`=rowsof(`B')' {
        forvalues j = 1/`=colsof(`B')' {
            assert abs(`A'[`i',`j'] - `B'[`i',`j']) <= 1e-6 * abs(`B'[`i',`j'])
        }
    }
end

* gauss
global S_X_link "identity"
global S_X_mvar "gauss"
global S_X_corr "indep"
matrix R = I(4)
gee_drive yg
matrix Rb = (0.50583234258872112,-0.3234415826935168,0.9909506606195656)
matrix RV = (0.010605997959697024,-0.0010038791681519328,-0.010589186535774519\-0.001003879168151933,0.0022851247579097531,0.0010608650386048765\-0.010589186535774514,0.0010608650386048758,0.011319567086407644)
gee_check b Rb
gee_check V RV
* poiss
global S_X_link "log"
global S_X_mvar "poiss"
global S_X_corr "exchan"
matrix R = I(4)
gee_drive yp exp
matrix Rb = (-0.086832129257832236,-0.014325722952974062,0.774949721789851)
matrix RV = (0.0085602957455340155,0.00048301689728073741,-0.0081456736076308996\0.00048301689728073686,0.0039735694161262668,-0.00025943992436423184\-0.0081456736076309065,-0.00025943992436423233,0.0098010894010316148)
gee_check b Rb
gee_check V RV
assert abs(alpha - -0.16842041557764051) <= 1e-6 * abs(-0.16842041557764051)
* poiss_unbal
preserve
drop if mod(_n, 9) == 0
global S_X_link "log"
global S_X_mvar "poiss"
global S_X_corr "exchan"
matrix R = I(4)
gee_drive yp exp "t(t)"
matrix Rb = (-0.13310367622594621,0.013207331084173332,0.81910191152727718)
matrix RV = (0.008786887608898817,0.00075552446658790464,-0.007772367229879759\0.00075552446658790507,0.0042702769595115214,-0.00093229074942747527\-0.0077723672298797624,-0.00093229074942747505,0.0095871403550396792)
gee_check b Rb
gee_check V RV
assert abs(alpha - -0.15299390213595768) <= 1e-6 * abs(-0.15299390213595768)
restore
* binom
global S_X_link "logit"
global S_X_mvar "binom"
global S_X_corr "fixed"
matrix R = I(4)
scalar rho = 0.3
_GEERC, c(exchan) a(rho) r(R) n(4)
gee_drive yb
matrix Rb = (1.0022344869826918,0.17175209630871741,-1.4067969649116072)
matrix RV = (0.16199429451003949,0.0057440860431173047,-0.17299388316956704\0.0057440860431172951,0.014897595883973337,-0.0068472262865989803\-0.17299388316956704,-0.006847226286598989,0.20128319480027831)
gee_check b Rb
gee_check V RV
