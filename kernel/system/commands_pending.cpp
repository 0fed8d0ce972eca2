// Handlers of settings, stored results and system services that this build does not have yet.
// Each refuses clearly; a handler moves out of this file when its command is built.
#include "kernel/system/commands.h"

#include "kernel/interp/dispatch.h"

CMD_PENDING int sys_cmd_unzipfile(int arg) { return cmd_not_built("_unzipfile"); }
CMD_PENDING int sys_cmd_zipfile(int arg) { return cmd_not_built("_zipfile"); }
CMD_PENDING int sys_cmd_file(int arg) { return cmd_not_built("file"); }
CMD_PENDING int sys_cmd_hexdump(int arg) { return cmd_not_built("hexdump"); }


