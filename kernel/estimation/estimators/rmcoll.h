// The engine behind `_rmcoll` (rmcoll_cmd.cpp) beyond the sample
// preparation it shares with the estimators: collinearity over expanded
// factor-variable columns. The outcome set-up of the ordered and
// multinomial models is stats/logit/rmcoll_outcomes.h, reached through
// g_est_hooks.
#pragma once

struct parse_ctx;

// Collinearity removal over the expanded columns of ctx's factor-variable
// list. Column 0 of ctx->fv is the dependent (or placeholder) term; columns
// 1..ncols-1 are the regressors. Returns 0, 908, 909 or the Break code.
int rmcoll_fv_collinear(parse_ctx* ctx, int cons, int weighted);
