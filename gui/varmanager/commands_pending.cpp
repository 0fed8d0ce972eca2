// Handlers of the Variables Manager that this build does not have yet.
// Each refuses clearly; a handler moves out of this file when its command is built.
#include "gui/varmanager/commands.h"

#include "kernel/interp/dispatch.h"

CMD_PENDING int varm_cmd_varmanage(int arg) { return cmd_not_built("varmanage"); }
