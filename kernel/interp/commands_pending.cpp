// Handlers of the command interpreter that this build does not have yet.
// Each refuses clearly; a handler moves out of this file when its command is built.
#include "kernel/interp/commands.h"

#include "kernel/interp/dispatch.h"

CMD_PENDING int cmd_plugin(int arg) { return cmd_not_built("plugin"); }

CMD_PENDING int plugin_call(int kind, void* record)
{
    return cmd_not_built("plugin");
}

CMD_PENDING int plugin_which(const char* file)
{
    return cmd_not_built("plugin");
}

