// Handlers of the estimation framework and the core estimators that this build does not have yet.
// Each refuses clearly; a handler moves out of this file when its command is built.
#include "kernel/estimation/commands.h"

#include "kernel/interp/dispatch.h"

CMD_PENDING int est_cmd_constraint(int arg) { return cmd_not_built("constraint"); }
