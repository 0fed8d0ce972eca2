// Handlers of the estimation framework and the core estimators that this build does not have yet.
// Each refuses clearly; a handler moves out of this file when its command is built.
#include "kernel/estimation/commands.h"

#include "kernel/interp/dispatch.h"

int est_cmd_test(int arg) { return cmd_not_built(arg == 0 ? "_test" : "_anovatest"); }
int est_cmd_tobit(int arg) { return cmd_not_built(arg == 1 ? "_tobit" : "_cnreg"); }
int est_cmd_estimates(int arg) { return cmd_not_built(arg == 3 ? "_estimates" : "ereturn"); }
int est_cmd_logit(int arg) { return cmd_not_built(arg == 1 ? "_logit" : "_probit"); }
int est_cmd_mlmatbysum_internal(int arg) { return cmd_not_built("_mlmatbysum"); }
int est_cmd_predict(int arg) { return cmd_not_built("predict"); }
int est_cmd_qreg(int arg) { return cmd_not_built("_qreg"); }
int est_cmd_regress(int arg) { return cmd_not_built("_regress"); }
int est_cmd_rmcoll(int arg) { return cmd_not_built("_rmcoll"); }
int est_cmd_robust(int arg) { return cmd_not_built("_ROBUST"); }
int est_cmd_svy(int arg) { return cmd_not_built("_svy"); }
int est_cmd_constraint(int arg) { return cmd_not_built("constraint"); }
int est_cmd_mleval(int arg) { return cmd_not_built("mleval"); }
int est_cmd_mlmatbysum(int arg) { return cmd_not_built("mlmatbysum"); }
int est_cmd_mlmatsum(int arg) { return cmd_not_built("mlmatsum"); }
int est_cmd_mlsum(int arg) { return cmd_not_built("mlsum"); }
int est_cmd_mlvecsum(int arg) { return cmd_not_built("mlvecsum"); }

// No estimation results can be held until the estimation store exists.
int est_kind()
{
    return 0;
}

int estimates_clear() { return cmd_not_built("estimates clear"); }
int ereturn_display() { return cmd_not_built("estimates display"); }
int ereturn_post() { return cmd_not_built("estimates post"); }
int ereturn_repost() { return cmd_not_built("estimates repost"); }
int ereturn_scalar(int category) { return cmd_not_built("estimates scalar"); }
int ereturn_matrix(int category) { return cmd_not_built("estimates matrix"); }
int estimates_hold() { return cmd_not_built("estimates hold"); }
int estimates_unhold() { return cmd_not_built("estimates unhold"); }
int estimates_drop() { return cmd_not_built("estimates drop"); }
int estimates_dir() { return cmd_not_built("estimates dir"); }

// There are no hold slots to empty until the estimation store exists.
void est_hold_flush_pending() {}
