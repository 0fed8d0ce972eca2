// Handlers of settings, stored results and system services that this build does not have yet.
// Each refuses clearly; a handler moves out of this file when its command is built.
#include "kernel/system/commands.h"

#include "kernel/interp/dispatch.h"

int sys_cmd_unzipfile(int arg) { return cmd_not_built("_unzipfile"); }
int sys_cmd_zipfile(int arg) { return cmd_not_built("_zipfile"); }
int sys_cmd_creturn(int arg) { return cmd_not_built("creturn"); }
int sys_cmd_file(int arg) { return cmd_not_built("file"); }
int sys_cmd_hexdump(int arg) { return cmd_not_built("hexdump"); }
int sys_cmd_query(int arg) { return cmd_not_built("query"); }
int sys_cmd_return(int arg) { return cmd_not_built("return"); }
int sys_cmd_scalar(int arg) { return cmd_not_built("scalar"); }
int sys_cmd_set(int arg) { return cmd_not_built("set"); }
int sys_cmd_sreturn(int arg) { return cmd_not_built("sreturn"); }
int sys_cmd_sysdir(int arg) { return cmd_not_built("sysdir"); }

int res_list(int result_class)
{
    return cmd_not_built(result_class == 5 ? "ereturn list" : result_class == 6 ? "sreturn list"
                                                                                : "return list");
}

int res_parse_category(int* visibility)
{
    *visibility = -1;
    return cmd_not_built("results with categories");
}
