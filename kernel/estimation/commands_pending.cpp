// Handlers of the estimation framework and the core estimators that this build does not have yet.
// Each refuses clearly; a handler moves out of this file when its command is built.
#include "kernel/estimation/commands.h"

#include "kernel/interp/dispatch.h"

CMD_PENDING int est_cmd_test(int arg) { return cmd_not_built(arg == 0 ? "_test" : "_anovatest"); }
CMD_PENDING int est_cmd_tobit(int arg) { return cmd_not_built(arg == 1 ? "_tobit" : "_cnreg"); }
CMD_PENDING int est_cmd_estimates(int arg) { return cmd_not_built(arg == 3 ? "_estimates" : "ereturn"); }
CMD_PENDING int est_cmd_logit(int arg) { return cmd_not_built(arg == 1 ? "_logit" : "_probit"); }
CMD_PENDING int est_cmd_mlmatbysum_internal(int arg) { return cmd_not_built("_mlmatbysum"); }
CMD_PENDING int est_cmd_predict(int arg) { return cmd_not_built("predict"); }
CMD_PENDING int est_cmd_qreg(int arg) { return cmd_not_built("_qreg"); }
CMD_PENDING int est_cmd_regress(int arg) { return cmd_not_built("_regress"); }
CMD_PENDING int est_cmd_rmcoll(int arg) { return cmd_not_built("_rmcoll"); }
CMD_PENDING int est_cmd_robust(int arg) { return cmd_not_built("_ROBUST"); }
CMD_PENDING int est_cmd_svy(int arg) { return cmd_not_built("_svy"); }
CMD_PENDING int est_cmd_constraint(int arg) { return cmd_not_built("constraint"); }
CMD_PENDING int est_cmd_mleval(int arg) { return cmd_not_built("mleval"); }
CMD_PENDING int est_cmd_mlmatbysum(int arg) { return cmd_not_built("mlmatbysum"); }
CMD_PENDING int est_cmd_mlmatsum(int arg) { return cmd_not_built("mlmatsum"); }
CMD_PENDING int est_cmd_mlsum(int arg) { return cmd_not_built("mlsum"); }
CMD_PENDING int est_cmd_mlvecsum(int arg) { return cmd_not_built("mlvecsum"); }

// No estimation results can be held until the estimation store exists.
CMD_PENDING int est_kind()
{
    return 0;
}

CMD_PENDING int estimates_clear() { return cmd_not_built("estimates clear"); }
CMD_PENDING int ereturn_post() { return cmd_not_built("estimates post"); }
CMD_PENDING int ereturn_repost() { return cmd_not_built("estimates repost"); }
CMD_PENDING int ereturn_scalar(int category) { return cmd_not_built("estimates scalar"); }
CMD_PENDING int ereturn_matrix(int category) { return cmd_not_built("estimates matrix"); }
CMD_PENDING int estimates_hold() { return cmd_not_built("estimates hold"); }
CMD_PENDING int estimates_unhold() { return cmd_not_built("estimates unhold"); }
CMD_PENDING int estimates_drop() { return cmd_not_built("estimates drop"); }
CMD_PENDING int estimates_dir() { return cmd_not_built("estimates dir"); }

// There are no hold slots to empty until the estimation store exists.
CMD_PENDING void est_hold_flush_pending() {}
