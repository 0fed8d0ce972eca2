// Handlers of settings, stored results and system services that this build does not have yet.
// Each refuses clearly; a handler moves out of this file when its command is built.
#include "kernel/system/commands.h"

#include "kernel/interp/dispatch.h"

CMD_PENDING int sys_cmd_unzipfile(int arg) { return cmd_not_built("_unzipfile"); }
CMD_PENDING int sys_cmd_zipfile(int arg) { return cmd_not_built("_zipfile"); }
CMD_PENDING int sys_cmd_creturn(int arg) { return cmd_not_built("creturn"); }
CMD_PENDING int sys_cmd_file(int arg) { return cmd_not_built("file"); }
CMD_PENDING int sys_cmd_hexdump(int arg) { return cmd_not_built("hexdump"); }
CMD_PENDING int sys_cmd_query(int arg) { return cmd_not_built("query"); }
CMD_PENDING int sys_cmd_return(int arg) { return cmd_not_built("return"); }
CMD_PENDING int sys_cmd_scalar(int arg) { return cmd_not_built("scalar"); }
CMD_PENDING int sys_cmd_set(int arg) { return cmd_not_built("set"); }
CMD_PENDING int sys_cmd_sreturn(int arg) { return cmd_not_built("sreturn"); }
CMD_PENDING int sys_cmd_sysdir(int arg) { return cmd_not_built("sysdir"); }

CMD_PENDING int res_list(int result_class)
{
    return cmd_not_built(result_class == 5 ? "ereturn list" : result_class == 6 ? "sreturn list"
                                                                                : "return list");
}

CMD_PENDING int res_parse_category(int* visibility)
{
    *visibility = -1;
    return cmd_not_built("results with categories");
}
