// Weak stand-ins of the services in set_services.h until their owners are built.
#include "kernel/system/set_services.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "kernel/interp/dispatch.h"
#include "kernel/base/version.h"
#include "kernel/output/output.h"
#include "platform/fs.h"

CMD_PENDING void kern_discard_state() {}

CMD_PENDING bool vima_running() { return false; }
CMD_PENDING bool vima_has_objects() { return false; }
CMD_PENDING bool vima_idle_cleanup_possible() { return true; }
CMD_PENDING void vima_idle_cleanup() {}
CMD_PENDING void vlib_build_index() {}

// The checks the foreign-data layer documents: a directory that exists, a
// library file that opens.
static int haver_bad_path(char* path, bool dll)
{
    out_msg_class = OUT_ERROR;
    out_printf("%s is not a valid path.\n", path);
    if (dll) out_print_text("you must specify the full path and dll name\n");
    path[0] = '\0';
    return 601;
}

CMD_PENDING int haver_check_dir(char* path)
{
    if (!path[0] || plat_is_dir(path)) return 0;
    return haver_bad_path(path, false);
}

CMD_PENDING int haver_check_dll_path(char* path)
{
    if (plat_is_file(path)) return 0;
    return haver_bad_path(path, true);
}

// Until the graph layer exists: a multiplicative congruential sequence.
static unsigned long long g_jitter_standin = 1;

CMD_PENDING int gr_random_pattern()
{
    g_jitter_standin = g_jitter_standin * 16807ull % 2147483647ull;
    return (int)g_jitter_standin;
}
