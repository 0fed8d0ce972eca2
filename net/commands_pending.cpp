// Handlers of help, search, network and updates that this build does not have yet.
// Each refuses clearly; a handler moves out of this file when its command is built.
#include "net/commands.h"

#include "kernel/interp/dispatch.h"

CMD_PENDING int net_cmd_findhlpalias(int arg) { return cmd_not_built("_findhlpalias"); }
CMD_PENDING int net_cmd_ado(int arg) { return cmd_not_built("ado"); }
CMD_PENDING int net_cmd_chelp(int arg) { return cmd_not_built("help"); }
CMD_PENDING int net_cmd_copy(int arg) { return cmd_not_built("copy"); }
CMD_PENDING int net_cmd_search(int arg) { return cmd_not_built("search"); }
CMD_PENDING int net_cmd_mkdir(int arg) { return cmd_not_built("mkdir"); }
CMD_PENDING int net_cmd_net(int arg) { return cmd_not_built("net"); }
CMD_PENDING int net_cmd_news(int arg) { return cmd_not_built("news"); }
CMD_PENDING int net_cmd_rmdir(int arg) { return cmd_not_built("rmdir"); }
CMD_PENDING int net_cmd_update(int arg) { return cmd_not_built("update"); }
