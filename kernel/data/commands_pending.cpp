// Handlers of the dataset store and the data commands that this build does not have yet.
// Each refuses clearly; a handler moves out of this file when its command is built.
#include "kernel/data/commands.h"

#include "kernel/interp/dispatch.h"

CMD_PENDING int ds_cmd_datasignature(int arg) { return cmd_not_built("_datasignature"); }
CMD_PENDING int ds_cmd_debug(int arg) { return cmd_not_built("debug"); }
CMD_PENDING int ds_cmd_datatimer(int arg) { return cmd_not_built("datatimer"); }
