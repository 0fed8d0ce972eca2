// The outcome set-up of the multinomial and ordered models for `_rmcoll`:
// the outcome categories and the constant-only model of an outcome, before
// any fit, left in r(). Unlike the estimators these accept any number of
// categories that matsize allows.
#pragma once

struct parse_ctx;

// Ordered outcome (oprobit: probit cut points): r(k_cat), r(ll_0), the
// matrices r(rcat) (category values) and r(rb0) (constant-only cut points,
// equations cut1, cut2, ...). 0, 908, 2001, 148 or a storage code.
int ologit_rmcoll_init(parse_ctx* ctx, int oprobit);
// Multinomial outcome with the constant flag and the requested base value
// (missing: the most frequent outcome, the lower on ties): r(k_out),
// r(baseout), r(ibaseout), r(ll_0), the matrices r(rout) (outcome values)
// and r(rb0) (constant-only coefficients of the non-base outcomes,
// equations eq1, eq2, ...). 0, 908, 2001, 148, 111 or a storage code.
int mlogit_rmcoll_init(parse_ctx* ctx, int cons, double baseoutcome);
