// The table of the network layer's upward hooks, and the names of its entries.
#include "net/http/net_hooks.h"

#include "platform/socket.h"

net_hooks g_net_hooks = {.http_lookup = plat_resolve_ipv4};

static const hook_entry k_net_hook_rows[] = {
    HOOK_ROW(net_hooks, http_lookup, HOOK_TEST_ONLY),
    HOOK_ROW(net_hooks, drop_ado_programs, HOOK_REQUIRED),
    HOOK_ROW(net_hooks, upd_discard_state, HOOK_REQUIRED),
};
static_assert(sizeof(net_hooks) == 3 * sizeof(void*), "a name row for every entry");

const hook_table net_hook_table = {"g_net_hooks", &g_net_hooks, sizeof(net_hooks), k_net_hook_rows,
                                   (int)(sizeof k_net_hook_rows / sizeof k_net_hook_rows[0])};
