// Aids for measuring the system's own speed: the `datatimer` command, which
// repeats one cell access of the dataset store, and the accounts of the
// program profiler kept in the class-system object __profile.
#pragma once

#include <cstdint>

enum {
    DATATIMER_REP_MAX = 1000000,    // most millions of repetitions
    PROFILE_TAG_MAX = 32,           // "P" and the tag are cut to this length
};

// Adds seconds (and, with count 1, one call) to the account of a frame under
// the current program name as tag. 0 or a return code.
int profile_account(const char* frame, int count, double seconds);

// Repeats count reads of the numeric cell (obs, var) of the current dataset;
// every read happens.
void datatimer_reads(int var, int64_t obs, int64_t count);
// Repeats count stores of value into the cell (obs, var); every store happens.
void datatimer_stores(int var, int64_t obs, double value, int64_t count);

// ---- the class-system object graph, as the accounts use it ----
// Accounts live two levels deep in __profile: a member per frame, in it a
// member per tag ("P" + tag) holding the doubles t and n. The table below is
// how they are reached; the class system points it at its objects, and tests
// may point it at a store of their own.
struct cls_node;
struct profile_store_ops {
    cls_node* (*find_global)(const char* name);                 // a global object, or null
    cls_node* (*member)(cls_node* node, const char* name);      // a member, or null
    int (*add_member)(cls_node* parent, const char* name, cls_node** out);  // empty; 0 or a code
    int (*add_double)(cls_node* node, const char* name, double value);      // 0 or a code
    bool (*get_double)(cls_node* node, const char* name, double* out);      // false when absent
    int (*set_double)(cls_node* node, const char* name, double value);      // 0 or a code
};
