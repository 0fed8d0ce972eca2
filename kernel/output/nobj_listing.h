// Listings of the named-object store and its out-of-memory message.
#pragma once

// Prints "insufficient memory for <kind> <name>" in the error class (the store
// calls it through g_base_hooks.nobj_on_no_memory).
void nobj_report_no_memory(const char* name, int kind);
// The map of every object by kind (`debug map`); a print's code.
int nobj_dump_map();
// Summaries of the hash chains and of the kind lists (`debug map`).
void nobj_queue_summary();
void nobj_type_summary();
// Consistency walk of `debug map` (totals and back pointers); prints its report.
void nobj_check_links();
