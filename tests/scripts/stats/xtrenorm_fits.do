* _XTRENORM against lme4 (glmer with nAGQ = 25, lmer with REML = FALSE) and
* against a plain 8-point Gauss-Hermite likelihood maximised in R with
* statmod's rule (xtrenorm_fits_table.R writes this file). With 100 points
* the log likelihood agrees with lme4 to 1e-4 (30 or 60 plain points are
* not enough for this fixture's large sigma_u); the 8-point default agrees
* with R's own 8-point figure to 1e-7. glmer's Poisson log likelihood
* leaves out the sum of lngamma(y + 1), so the Poisson figure is R's
* integrate() of the panel integrand at glmer's estimates.
set obs 200
generate id = int((_n - 1)/5) + 1
generate double x = mod(37*_n, 17)/8 - 1
generate double p = (mod(7919*_n, 997) + 0.5)/997
generate y = -0.3 + 0.8*x + 0.9*sin(2.3*id) + ln(p/(1 - p)) > 0
generate cnt = floor(exp(0.3 + 0.5*x + 0.6*sin(2.3*id)) + 2*p)
generate double ylin = 1 + 0.5*x + 0.6*sin(2.3*id) + 2*(p - 0.5)
generate one = 1
summarize y, meanonly
assert r(sum) == 94
summarize cnt, meanonly
assert r(sum) == 416
* logit: 100 points against glmer(nAGQ = 25)
matrix b0 = (0, 0, 0)
_XTRENORM y x, i(id) w(one) b(b0) logit quad(100) nolog tolerance(1e-8)
assert abs(e(ll) - (-101.920204525962)) < 1e-4
assert abs(_b[x] - (1.78935480380008)) < 1e-3
assert abs(_b[_cons] - (-0.226780483363123)) < 1e-3
assert abs(sqrt(exp(_b[_atanrho])) -  2.8151560355891) < 1e-3
assert e(N) == 200 & e(cmd) == "xtlogit"
* logit: the 8-point default against the same rule in R
_XTRENORM y x, i(id) w(one) b(b0) logit nolog tolerance(1e-8)
assert abs(e(ll) - (-102.130151792828)) < 1e-7
assert abs(_b[x] - (1.79267691434373)) < 1e-4
assert abs(_b[_atanrho] - (1.94494904917389)) < 1e-4
* probit: 100 points against glmer(nAGQ = 25)
matrix b0 = (0, 0, 0)
_XTRENORM y x, i(id) w(one) b(b0) probit quad(100) nolog tolerance(1e-8)
assert abs(e(ll) - (-102.051522531903)) < 1e-4
assert abs(_b[x] - (1.00146242193357)) < 1e-3
assert abs(_b[_cons] - (-0.12494237120653)) < 1e-3
assert abs(sqrt(exp(_b[_atanrho])) - 1.60443776486203) < 1e-3
assert e(N) == 200 & e(cmd) == "xtprobit"
* probit: the 8-point default against the same rule in R
_XTRENORM y x, i(id) w(one) b(b0) probit nolog tolerance(1e-8)
assert abs(e(ll) - (-102.10226358932)) < 1e-7
assert abs(_b[x] - (1.00130220759773)) < 1e-4
assert abs(_b[_atanrho] - (0.845305053715104)) < 1e-4
* cloglog: 100 points against glmer(nAGQ = 25)
matrix b0 = (0, 0, 0)
_XTRENORM y x, i(id) w(one) b(b0) cloglog quad(100) nolog tolerance(1e-8)
assert abs(e(ll) - (-101.761551527394)) < 1e-4
assert abs(_b[x] - ( 1.2172877057491)) < 1e-3
assert abs(_b[_cons] - (-0.684829650424015)) < 1e-3
assert abs(sqrt(exp(_b[_atanrho])) - 1.96212562937528) < 1e-3
assert e(N) == 200 & e(cmd) == "xtclog"
* cloglog: the 8-point default against the same rule in R
_XTRENORM y x, i(id) w(one) b(b0) cloglog nolog tolerance(1e-8)
assert abs(e(ll) - (-101.822997241355)) < 1e-7
assert abs(_b[x] - (1.15752018196255)) < 1e-4
assert abs(_b[_atanrho] - (1.24777392098369)) < 1e-4
* poisson: 100 points against glmer(nAGQ = 25)
matrix b0 = (0, 0, 0)
_XTRENORM cnt x, i(id) w(one) b(b0) poisson quad(100) nolog tolerance(1e-8)
assert abs(e(ll) - (-294.612825297765)) < 1e-4
assert abs(_b[x] - (0.41583562929284)) < 1e-3
assert abs(_b[_cons] - (0.684719784303542)) < 1e-3
assert abs(sqrt(exp(_b[_atanrho])) - 0.174017036199567) < 1e-3
assert e(N) == 200 & e(cmd) == "xtpoiss"
* poisson: the 8-point default against the same rule in R
_XTRENORM cnt x, i(id) w(one) b(b0) poisson nolog tolerance(1e-8)
assert abs(e(ll) - (-294.612826541897)) < 1e-7
assert abs(_b[x] - (0.415835556559549)) < 1e-4
assert abs(_b[_atanrho] - (-3.49721549713305)) < 1e-4
* the Gaussian model in closed form against lmer(REML = FALSE)
matrix b0 = (0, 0, 1, 1)
_XTRENORM ylin x, i(id) w(one) b(b0) regress nolog tolerance(1e-9)
assert reldif(e(ll),  -177.4972887464) < 1e-8
assert reldif(_b[x], 0.546841671923225) < 1e-5
assert reldif(_b[_cons], 1.03917096228206) < 1e-5
assert reldif(abs(_b[_lnsigu]), 0.542292081497227) < 1e-5
assert reldif(abs(_b[_lnsige]), 0.481518805053322) < 1e-5
assert e(cmd) == "xtreg" & e(depvar) == "ylin"
