// The engines behind `_rmcoll` (rmcoll_cmd.cpp) beyond the sample
// preparation it shares with the estimators: collinearity over expanded
// factor-variable columns and the constant-only fits of the ordered and
// multinomial models.
#pragma once

struct parse_ctx;

// Collinearity removal over the expanded columns of ctx's factor-variable
// list. Column 0 of ctx->fv is the dependent (or placeholder) term; columns
// 1..ncols-1 are the regressors. Returns 0, 908, 909 or the Break code.
int rmcoll_fv_collinear(parse_ctx* ctx, int cons, int weighted);
// The constant-only fits of the ordered (oprobit: probit links) and the
// multinomial models over ctx's sample, posted as r() rows. 0 or a return code.
int ologit_rmcoll_init(parse_ctx* ctx, int oprobit);
int mlogit_rmcoll_init(parse_ctx* ctx, int cons, double baseoutcome);
