// Handlers of the estimation framework and the core estimators that this build does not have yet.
// Each refuses clearly; a handler moves out of this file when its command is built.
#include "kernel/estimation/commands.h"

#include "kernel/interp/dispatch.h"

CMD_PENDING int est_cmd_test(int arg) { return cmd_not_built(arg == 0 ? "_test" : "_anovatest"); }
CMD_PENDING int est_cmd_tobit(int arg) { return cmd_not_built(arg == 1 ? "_tobit" : "_cnreg"); }
CMD_PENDING int est_cmd_predict(int arg) { return cmd_not_built("predict"); }
CMD_PENDING int est_cmd_qreg(int arg) { return cmd_not_built("_qreg"); }
CMD_PENDING int est_cmd_regress(int arg) { return cmd_not_built("_regress"); }
CMD_PENDING int est_cmd_rmcoll(int arg) { return cmd_not_built("_rmcoll"); }
CMD_PENDING int est_cmd_svy(int arg) { return cmd_not_built("_svy"); }
CMD_PENDING int est_cmd_constraint(int arg) { return cmd_not_built("constraint"); }
