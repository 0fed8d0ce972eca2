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
matrix W = (0.174181604828426, -0.0342241919060678, 0.0687108782390029 \ -0.0342241919060678, 0.226125126605264, -0.0766089557512124 \ 0.0687108782390029, -0.0766089557512124, 0.143228955862764)
assert mreldif(e(V), W) < 1e-5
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
matrix W = (0.0497443959190629, -0.00942460888540736, 0.025431929673635 \ -0.00942460888540736, 0.0635546867297576, -0.0360486088046912 \ 0.0254319296736349, -0.0360486088046912, 0.12204922104881)
assert mreldif(e(V), W) < 1e-5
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
matrix W = (0.0687175530733977, -0.032366113076432, 0.0322487900103764 \ -0.032366113076432, 0.131850226637953, -0.110250636028639 \ 0.0322487900103764, -0.110250636028639, 0.167814166362324)
assert mreldif(e(V), W) < 1e-5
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
matrix W = (0.00675218668434407, -0.000986104584449658, -0.0029900089404745 \ -0.000986104584449658, 0.00352105758995721, -0.0133970979247081 \ -0.0029900089404745, -0.0133970979247081, 0.94473250344532)
assert mreldif(e(V), W) < 1e-5
* the Gaussian model in closed form against lmer(REML = FALSE)
matrix b0 = (0, 0, 1, 1)
_XTRENORM ylin x, i(id) w(one) b(b0) regress nolog tolerance(1e-9)
assert reldif(e(ll),  -177.4972887464) < 1e-8
assert reldif(_b[x], 0.546841671923225) < 1e-5
assert reldif(_b[_cons], 1.03917096228206) < 1e-5
assert reldif(abs(_b[_lnsigu]), 0.542292081497227) < 1e-5
assert reldif(abs(_b[_lnsige]), 0.481518805053322) < 1e-5
matrix W = (0.00323842094822528, 2.02401254637257e-06, -7.35662608786195e-05, 1.36414060414921e-05 \ 2.02401254637257e-06, 0.00851132060552127, -4.59789239838694e-08, 8.52600792710903e-09 \ -7.35662608786195e-05, -4.59789239838694e-08, 0.00495114866472376, -0.000128977630571589 \ 1.36414060414921e-05, 8.52600792710903e-09, -0.000128977630571589, 0.000724593018230945)
matrix S = diag((1, 1, sign(_b[_lnsigu]), sign(_b[_lnsige])))
assert mreldif(e(V), S * W * S) < 1e-5
assert e(cmd) == "xtreg" & e(depvar) == "ylin"
