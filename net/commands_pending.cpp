// Handlers of help, search, network and updates that this build does not have yet.
// Each refuses clearly; a handler moves out of this file when its command is built.
#include "net/commands.h"

#include "kernel/interp/dispatch.h"

int net_cmd_findhlpalias(int arg) { return cmd_not_built("_findhlpalias"); }
int net_cmd_ado(int arg) { return cmd_not_built("ado"); }
int net_cmd_chelp(int arg) { return cmd_not_built("help"); }
int net_cmd_copy(int arg) { return cmd_not_built("copy"); }
int net_cmd_search(int arg) { return cmd_not_built("search"); }
int net_cmd_mkdir(int arg) { return cmd_not_built("mkdir"); }
int net_cmd_net(int arg) { return cmd_not_built("net"); }
int net_cmd_news(int arg) { return cmd_not_built("news"); }
int net_cmd_rmdir(int arg) { return cmd_not_built("rmdir"); }
int net_cmd_update(int arg) { return cmd_not_built("update"); }
