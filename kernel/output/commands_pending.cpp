// Handlers of the output engine, logs and translators that this build does not have yet.
// Each refuses clearly; a handler moves out of this file when its command is built.
#include "kernel/output/commands.h"

#include "kernel/interp/dispatch.h"

CMD_PENDING int out_cmd_translate(int arg) { return cmd_not_built("translate"); }
CMD_PENDING int out_cmd_translator(int arg) { return cmd_not_built("translator"); }
CMD_PENDING int out_cmd_transmap(int arg) { return cmd_not_built("transmap"); }
