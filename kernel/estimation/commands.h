// Command handlers of the estimation framework and the core estimators.
// The built-in command table calls them; each reads the rest of the line through g_tok
// and returns a return code. Shared handlers receive the fixed argument of their row.
#pragma once

struct tok_state;

int est_cmd_test(int arg);  // 0 _test, 1 _anovatest
int est_cmd_constraint(int arg);  // constraint
int est_cmd_makecns(int arg);  // _makecns
int est_cmd_tobit(int arg);  // 1 _tobit, 0 _cnreg
int est_cmd_estimates(int arg);  // 3 _estimates, 2 ereturn
int est_cmd_logit(int arg);  // 1 _logit, 0 _probit
int est_cmd_mlmatbysum_internal(int arg);  // _mlmatbysum
int est_cmd_predict(int arg);  // predict
int est_cmd_qreg(int arg);  // _qreg
int est_cmd_regress(int arg);  // _regress
int est_cmd_rmcoll(int arg);  // _rmcoll
int est_cmd_robust(int arg);  // _ROBUST
int est_cmd_svy(int arg);  // _svy
int est_cmd_mleval(int arg);  // mleval
int est_cmd_mlmatbysum(int arg);  // mlmatbysum
int est_cmd_mlmatsum(int arg);  // mlmatsum
int est_cmd_mlsum(int arg);  // mlsum
int est_cmd_mlvecsum(int arg);  // mlvecsum
int cmd_estimates_old(int arg);  // `estimates` under version < 8.00

// 0 when no estimation results are held, else their class.
int est_kind();

// The subcommands of `ereturn` and `_estimates`; each reads the rest of the line.
int estimates_clear();
// `ereturn display [...]`: reads the rest of the line from g_tok.
int ereturn_display();
int ereturn_post();
int ereturn_repost();
int ereturn_scalar(int category);
int ereturn_matrix(int category);
int estimates_hold();
int estimates_unhold();
int estimates_drop();
int estimates_dir();
// `_estimates clear`: nothing may follow (198); drops every held slot.
int estimates_hold_clear();

// `matrix mlout [, eform(text) first plus neq(#) level(#)]`: the rest of the
// line from ts. 0, 301 without suitable results, option codes, or Break.
int matrix_mlout(tok_state* ts);
