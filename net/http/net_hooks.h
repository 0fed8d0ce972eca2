// The network layer's upward hooks, one table filled at start-up by the
// registrations of the subsystems that provide them (kern_wire_hooks()); each
// entry says what happens while it is null.
#pragma once

#include "kernel/base/hook_table.h"
#include "net/http/http_client.h"
#include "net/packages/tracking.h"
#include "net/update/update_component.h"

struct net_hooks {
    // Host lookup (IPv4, the first address): 0 or -1 with *err set. Tests replace
    // it so that no test sends a name-service query.
    int (*http_lookup)(const char* host, unsigned long* addr, int* err);
    // Drops the programs loaded from ado-files, so that installed or removed
    // files take effect; set by the interpreter (null: nothing is dropped).
    void (*drop_ado_programs)();
    // Before files are installed the interpreter lets go of the programs and
    // class definitions it loaded, so nothing stays in memory from files about
    // to be replaced. Set by the interpreter; null: nothing is dropped.
    void (*upd_discard_state)();
};

extern net_hooks g_net_hooks;  // the entries, null until the wiring fills them
extern const hook_table net_hook_table;  // their names and kinds, for the census
