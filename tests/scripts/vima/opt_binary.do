* The optimizer's logit and probit evaluators: log likelihood, gradient,
* scores and Hessian at a fixed point (figures from R's glm family
* functions, opt_binary_oracle.R), certainty cut-offs, weights and refusals.
vima:
void ok(real scalar c)
{
    if (!c) exit(9)
}
y = (0,1,0,1,1)'; X = (1::5); b = (0.5, -1)
lnf = .; info = .; g = .; H = .
_mopt_logit_d2(2, y, &X, NULL, NULL, b, lnf, info, g, H)
ok(reldif(lnf, -2.65597611442113) < 1e-12 & info == (0,0,0,0))
ok(mreldif(g, (0.74297464, -0.04863305)) < 1e-7)
ok(mreldif(H, (-10.22448936, -2.97219484 \ -2.97219484, -1.06576581)) < 1e-8 & H == H')
_mopt_probit_d2(2, y, &X, NULL, NULL, b, lnf, info, g, H)
ok(reldif(lnf, -2.4799025920779) < 1e-12 & H == H')
// The e2 scores sum to the d2 gradient; weights scale lnf, gradient and
// Hessian but not the scores.
lnf0 = lnf; g0 = g; H0 = H
_mopt_probit_e2(2, y, &X, NULL, NULL, b, lnf, info, s = ., H)
ok(mreldif(g0, (colsum(s :* X), colsum(s))) < 1e-12)
w = J(5, 1, 2)
_mopt_probit_d2(2, y, &X, NULL, &w, b, lnf, info, g, H)
ok(reldif(lnf, 2 * lnf0) < 1e-12 & mreldif(g, 2 * g0) < 1e-12 & mreldif(H, 2 * H0) < 1e-12)
_mopt_probit_e2(1, y, &X, NULL, &w, b, lnf, info, s2 = ., H)
ok(s2 == s)
// The same for logit.
_mopt_logit_d2(2, y, &X, NULL, NULL, b, l0 = ., info, g0 = ., H0 = .)
_mopt_logit_d2(2, y, &X, NULL, &w, b, l1 = ., info, g1 = ., H1 = .)
_mopt_logit_e2(1, y, &X, NULL, NULL, b, lnf, info, s0 = ., H)
_mopt_logit_e2(1, y, &X, NULL, &w, b, lnf, info, s1 = ., H)
ok(reldif(l1, 2 * l0) < 1e-15 & mreldif(g1, 2 * g0) < 1e-15 & mreldif(H1, 2 * H0) < 1e-15 & s1 == s0)
// Request level 0 leaves g and H as passed.
g = 7; H = 8
_mopt_logit_d2(0, y, &X, NULL, NULL, b, lnf, info, g, H)
ok(g == 7 & H == 8 & reldif(lnf, -2.65597611442113) < 1e-12)
// Certainty: xb = 20 with y = 1 is counted and skipped; y = 0 is evaluated at 18.
one = J(1, 1, 1)
_mopt_logit_d2(1, 1, &one, NULL, NULL, 20, lnf, info, g, H)
ok(lnf == 0 & info == (0, 1, 0, 0) & g == 0)
_mopt_logit_d2(1, 0, &one, NULL, NULL, 20, lnf, info, g, H)
// ln(1 - invlogit(18)), the logistic function written out as the evaluator uses it
ok(reldif(lnf, ln(1 - 1 / (1 + exp(-18)))) < 1e-12 & info == (0, 0, 0, 0))
_mopt_logit_d2(1, 0, &one, NULL, NULL, 18, lnf2 = ., info, g, H)
ok(lnf2 == lnf)
// An offset adds to the linear predictor; a constant-only model reads b(K).
o = X :- 1
_mopt_logit_d2(0, y, NULL, &o, NULL, -0.5, lnf, info, g, H)
_mopt_logit_d2(0, y, &X, NULL, NULL, (1, -1.5), lnf2, info, g, H)
ok(reldif(lnf, lnf2) < 1e-12)
end
capture vima: _mopt_logit_d2(1, y, &X, NULL, NULL, (1, 2, 3), lnf, info, g, H)
if !(_rc == 3200) error 9
capture vima: _mopt_logit_e2(1, y, &X, NULL, NULL, b, lnf, info, J(5, 2, 0), H)
if !(_rc == 0) error 9
capture vima: _mopt_logit_d2(1, y, X, NULL, NULL, b, lnf, info, g, H)
if !(_rc == 3204) error 9
