// Handlers of the Vima command and its subcommands that this build does not have yet.
// Each refuses clearly; a handler moves out of this file when its command is built.
#include "vima/vm/commands.h"

#include "kernel/interp/dispatch.h"

CMD_PENDING int vima_cmd_vima(int arg) { return cmd_not_built("vima"); }
CMD_PENDING int vima_cmd_clear(int arg) { return cmd_not_built("vima_clear"); }
CMD_PENDING int vima_cmd_describe(int arg) { return cmd_not_built("vima_describe"); }
CMD_PENDING int vima_cmd_drop(int arg) { return cmd_not_built("vima_drop"); }
CMD_PENDING int vima_cmd_vlib(int arg) { return cmd_not_built("vima_vlib"); }
CMD_PENDING int vima_cmd_memory(int arg) { return cmd_not_built("vima_memory"); }
CMD_PENDING int vima_cmd_vosave(int arg) { return cmd_not_built("vima_vosave"); }
CMD_PENDING int vima_cmd_rename(int arg) { return cmd_not_built("vima_rename"); }
CMD_PENDING int vima_cmd_which(int arg) { return cmd_not_built("vima_which"); }
