// Handlers of the command interpreter that this build does not have yet.
// Each refuses clearly; a handler moves out of this file when its command is built.
#include "kernel/interp/commands.h"

#include "kernel/interp/dispatch.h"

CMD_PENDING int cmd_byobs(int arg) { return cmd_not_built("_byobs"); }
CMD_PENDING int cmd_beep(int arg) { return cmd_not_built("beep"); }
CMD_PENDING int cmd_type(int arg) { return cmd_not_built("type"); }
CMD_PENDING int cmd_mark(int arg) { return cmd_not_built("mark"); }
CMD_PENDING int cmd_markout(int arg) { return cmd_not_built("markout"); }
CMD_PENDING int cmd_marksample(int arg) { return cmd_not_built("marksample"); }
CMD_PENDING int cmd_markin(int arg) { return cmd_not_built("markin"); }
CMD_PENDING int cmd_more(int arg) { return cmd_not_built("more"); }
CMD_PENDING int cmd_plugin(int arg) { return cmd_not_built("plugin"); }
CMD_PENDING int cmd_timer(int arg) { return cmd_not_built("timer"); }
CMD_PENDING int cmd_tsrevar(int arg) { return cmd_not_built("tsrevar"); }

CMD_PENDING int plugin_call(int kind, void* record)
{
    return cmd_not_built("plugin");
}

CMD_PENDING int plugin_which(const char* file)
{
    return cmd_not_built("plugin");
}

