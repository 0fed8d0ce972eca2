// The network layer fills the output engine's help aliases and the file
// services' HTTP client, through which URLs are read.
#include "net/net_register.h"

#include "kernel/output/out_hooks.h"
#include "kernel/system/files/file_hooks.h"
#include "net/help/help.h"
#include "net/http/http_client.h"

void net_register_hooks()
{
    g_out_hooks.qmrk_alias = help_qmrk_alias;
    g_file_hooks.http_get = http_get_to_file;
    g_file_hooks.http_head = http_get_head;
    g_file_hooks.http_error = http_error;
}
