// Handlers of graph rendering and export that this build does not have yet.
// Each refuses clearly; a handler moves out of this file when its command is built.
#include "graphics/render/commands.h"

#include "kernel/interp/dispatch.h"

CMD_PENDING int gr_cmd_gprefs(int arg) { return cmd_not_built("gprefs"); }
