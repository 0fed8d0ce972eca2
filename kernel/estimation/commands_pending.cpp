// Handlers of the estimation framework and the core estimators that this build does not have yet.
// Each refuses clearly; a handler moves out of this file when its command is built.
#include "kernel/estimation/commands.h"

#include "kernel/interp/dispatch.h"

CMD_PENDING int est_cmd_test(int arg) { return cmd_not_built(arg == 0 ? "_test" : "_anovatest"); }
CMD_PENDING int est_cmd_tobit(int arg) { return cmd_not_built(arg == 1 ? "_tobit" : "_cnreg"); }
CMD_PENDING int est_cmd_estimates(int arg) { return cmd_not_built(arg == 3 ? "_estimates" : "ereturn"); }
CMD_PENDING int est_cmd_logit(int arg) { return cmd_not_built(arg == 1 ? "_logit" : "_probit"); }
CMD_PENDING int est_cmd_predict(int arg) { return cmd_not_built("predict"); }
CMD_PENDING int est_cmd_qreg(int arg) { return cmd_not_built("_qreg"); }
CMD_PENDING int est_cmd_regress(int arg) { return cmd_not_built("_regress"); }
CMD_PENDING int est_cmd_rmcoll(int arg) { return cmd_not_built("_rmcoll"); }
CMD_PENDING int est_cmd_svy(int arg) { return cmd_not_built("_svy"); }
CMD_PENDING int est_cmd_constraint(int arg) { return cmd_not_built("constraint"); }

// No estimation results can be held until the estimation store exists.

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
