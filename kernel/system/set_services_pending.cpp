// Weak stand-ins of the services in set_services.h until their owners are built.
#include "kernel/system/set_services.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "kernel/interp/dispatch.h"
#include "kernel/interp/version.h"
#include "kernel/output/output.h"
#include "platform/fs.h"

CMD_PENDING void kern_discard_state() {}

// Until the random-number generator exists, its state is the last seed, and
// the state text is "X" and that seed as 8 hexadecimal digits, so that a
// state text from c(seed) restores what `set seed` set.
static unsigned g_rng_standin_seed = 123456789u;

CMD_PENDING void rng_set_seed(int seed)
{
    g_rng_standin_seed = (unsigned)seed;
}

CMD_PENDING bool rng_parse_state(const char* text)
{
    if (text[0] != 'X') return true;
    size_t n = strlen(text + 1);
    if (n == 0 || n > 8 || strspn(text + 1, "0123456789abcdefABCDEF") != n) return true;
    g_rng_standin_seed = (unsigned)strtoul(text + 1, nullptr, 16);
    return false;
}

CMD_PENDING void rng_state_string(char* out)
{
    snprintf(out, 16, "X%08x", g_rng_standin_seed);
}

CMD_PENDING int rng_version() { return kern_version; }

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
