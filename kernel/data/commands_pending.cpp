// Handlers of the dataset store and the data commands that this build does not have yet.
// Each refuses clearly; a handler moves out of this file when its command is built.
#include "kernel/data/commands.h"

#include "kernel/interp/dispatch.h"

CMD_PENDING int ds_cmd_datasignature(int arg) { return cmd_not_built("_datasignature"); }
CMD_PENDING int ds_cmd_clist(int arg) { return cmd_not_built("clist"); }
CMD_PENDING int ds_cmd_debug(int arg) { return cmd_not_built("debug"); }
CMD_PENDING int ds_cmd_decode(int arg) { return cmd_not_built("decode"); }
CMD_PENDING int ds_cmd_datatimer(int arg) { return cmd_not_built("datatimer"); }
CMD_PENDING int ds_cmd_encode(int arg) { return cmd_not_built("encode"); }
CMD_PENDING int ds_cmd_post(int arg) { return cmd_not_built("post"); }
CMD_PENDING int ds_cmd_postclose(int arg) { return cmd_not_built("postclose"); }
CMD_PENDING int ds_cmd_podazazo(int arg) { return cmd_not_built("podazazo"); }
CMD_PENDING int ds_cmd_postutil(int arg) { return cmd_not_built("postutil"); }
