// The tables of hooks through which a lower floor reaches a higher one. Each
// subsystem keeps its upward hooks in one struct of function pointers, filled
// at start-up by the registration of each higher subsystem that provides an
// entry (<prefix>_register_hooks(), called in floor order from
// kern_wire_hooks()); a name table of the struct's
// entries lets the census walk them without reading headers.
//
// The unit test HookCensus fails while a required entry is null after the
// wiring (and prints the rest), while the filled entries differ from
// tests/unit/kernel/base/hook_slots_filled.txt, and while a header declares
// a hook outside a table (directly or through a function-pointer type name).
#pragma once

#include <cstddef>
#include <cstring>

// What the console program leaves in an entry after start-up.
enum hook_kind {
    HOOK_REQUIRED = 0,  // set by the start-up wiring; null after it is a fault
    HOOK_OPEN = 1,      // left null for a front end or subsystem this build lacks
    HOOK_TEST_ONLY = 2  // a seam only tests set
};

struct hook_entry {
    const char* name;  // the entry's field name
    size_t offset;     // its byte offset in the table struct
    int kind;          // a hook_kind
};

struct hook_table {
    const char* name;          // the global instance's name (g_expr_hooks ...)
    const void* table;         // the instance
    size_t size;               // sizeof the table struct
    const hook_entry* entries; // one row per entry, in field order
    int count;                 // rows in entries
};

// One row of a name table.
#define HOOK_ROW(type, field, kind) {#field, offsetof(type, field), kind}
