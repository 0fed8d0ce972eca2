// Handlers of the Vima command and its subcommands that this build does not have yet.
// Each refuses clearly; a handler moves out of this file when its command is built.
#include "vima/vm/commands.h"

#include "kernel/interp/dispatch.h"

int vima_cmd_vima(int arg) { return cmd_not_built("vima"); }
int vima_cmd_clear(int arg) { return cmd_not_built("vima_clear"); }
int vima_cmd_describe(int arg) { return cmd_not_built("vima_describe"); }
int vima_cmd_drop(int arg) { return cmd_not_built("vima_drop"); }
int vima_cmd_vlib(int arg) { return cmd_not_built("vima_vlib"); }
int vima_cmd_memory(int arg) { return cmd_not_built("vima_memory"); }
int vima_cmd_vosave(int arg) { return cmd_not_built("vima_vosave"); }
int vima_cmd_rename(int arg) { return cmd_not_built("vima_rename"); }
int vima_cmd_which(int arg) { return cmd_not_built("vima_which"); }
