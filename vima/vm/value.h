// Vima value objects and their store: every matrix, string, pointer, struct
// or class value, raw buffer and dataset view, and every compiled function,
// struct definition and class definition, is one value_object header held as
// the data of a named object (kind 43 values, kind 44 functions), with a
// separately allocated data block and an optional name block. Headers and
// 8-byte data blocks are recycled through two LIFO pools.
#pragma once

#include <cstddef>
#include <cstdint>

#include "kernel/base/nobj.h"

// Element codes (value_object.eltype of values).
enum {
    VM_REAL = 0,
    VM_COMPLEX = -1,       // two planes: all real parts, then all imaginary parts
    VM_BUFFER = -2,        // raw bytes, always 1 x 1
    VM_STRING = -3,        // slots referring to vm_string_block, null = ""
    VM_POINTER = -4,       // slots referring to value_object, null = NULL
    VM_STRUCT = -5,        // slots referring to member containers
    VM_CLASS = -6          // slots referring to member containers
};

// Representations (value_object.rep of values).
enum {
    VM_REP_ARRAY = 0,
    VM_REP_RANGE = 1,       // cols variable numbers, then the first observation
    VM_REP_LIST = 2,        // cols variable numbers, then rows observation numbers
    VM_REP_OPRANGE = 3,     // op.var record, cols column numbers, first observation
    VM_REP_OPLIST = 4       // op.var record, cols column numbers, rows observations
};

// Header states.
enum { VM_STATE_PARKED = 0, VM_STATE_LIVE = 1, VM_STATE_SHARED = 2 };

enum {
    VM_NAME_MAX = 32,          // longest value or function name
    VM_HEADER_POOL = 500,      // parked headers kept
    VM_SCALAR_POOL = 250,      // parked 8-byte blocks kept
    VM_LARGE_POOL = 2,         // parked large data blocks kept
    VM_LARGE_BLOCK = 1 << 20,  // bytes from which a data block is large
    VM_LARGE_MISSES = 2,       // large requests a parked block may miss before it goes
    VM_HEADER_BYTES = 32,      // header bytes counted per object by the memory totals
    VM_KIND_VALUE = 43,        // named-object kind of values
    VM_KIND_FUNCTION = 44      // named-object kind of function objects
};

struct value_name_block {
    int32_t stamp;                   // functions: statement serial at creation or last entry
    char name[VM_NAME_MAX + 1];      // the object's name
    char qualifier[VM_NAME_MAX + 1]; // second name (shown after "::"), "" none
    uint8_t private_flag;            // 1 for a function private to an ado-file
};

// For a function object: data is the code array, size its bytes, links its
// users, rows the code words, level -1, cols the result element type (-1
// struct definition, -2 class definition), eltype the result organisation,
// rep 1 when autoloaded, state 1.
struct value_object {
    void* data;                      // the data block; null only after a failed reallocation
    value_name_block* name_block;    // the name block, or null for an anonymous value
    int32_t size;                    // bytes of the data block
    int32_t links;                   // references held (stack, frames, slots, registrations)
    int32_t rows;                    // number of rows
    int32_t cols;                    // number of columns
    int32_t level;                   // call depth at creation; -1 external (global)
    int16_t eltype;                  // element code VM_REAL ... VM_CLASS
    uint8_t rep;                     // representation VM_REP_*
    uint8_t state;                   // VM_STATE_*
};

// A string element: length + 1, the bytes, a NUL (a kernel block of length + 5 bytes).
struct vm_string_block {
    int32_t len1;                    // text length plus one
    char text[1];                    // the text (may hold NULs) and a terminating NUL
};

// Store state.
struct vm_store {
    value_object* header_pool[VM_HEADER_POOL];  // parked headers (LIFO)
    int32_t nheaders;                           // parked headers in use
    void* scalar_pool[VM_SCALAR_POOL];          // parked 8-byte data blocks (LIFO)
    int32_t nscalars;                           // parked blocks in use
    // Large data blocks parked for the next value of the same size, so that
    // an operation repeated in a loop does not map fresh pages every time.
    void* large_pool[VM_LARGE_POOL];            // parked large blocks, oldest first
    int32_t large_size[VM_LARGE_POOL];          // their sizes in bytes
    int32_t large_misses[VM_LARGE_POOL];        // large requests each missed since parked
    int32_t nlarge;                             // parked large blocks in use
    int64_t autoload_bytes;                     // total size of autoloaded function objects
    // Runs the destructors of a class value before it is freed (set by the
    // class run time); none: no destructors run.
    void (*run_destructors)(value_object* v);
    // Drops the cached resources of a class definition being freed; none: nothing cached.
    void (*drop_class_cache)(value_object* def);
};
extern vm_store g_vmstore;

// Memory totals of the `vima memory` listing.
struct vm_totals {
    int64_t autoload_count;   // autoloaded functions
    int64_t autoload_bytes;   // their code bytes
    int64_t private_count;    // functions private to ado-files
    int64_t private_bytes;    // their code bytes
    int64_t function_count;   // other functions
    int64_t function_bytes;   // their code bytes
    int64_t value_count;      // live values
    int64_t value_bytes;      // their bytes (strings included)
    int64_t objects;          // total object count
    int64_t header_bytes;     // objects x VM_HEADER_BYTES
    int64_t total_bytes;      // grand total
};

// Empties the pools (freeing what they hold) and clears autoload_bytes; the
// hooks are kept. Values and functions still alive are not touched.
void vm_store_reset();

// Discards every value and function object (no destructors, no element
// releases) and empties both pools: the store as after start-up.
void vm_clear_all_objects();

// ---- creation ----
value_object* vm_new_value(int n, int level);
value_object* vm_new_named_value(const char* name, int level, int n);
value_object* vm_new_function(const char* context, const char* qualifier, const char* name, int n);

// ---- links ----
// Adds one link.
inline void vm_link(value_object* obj)
{
    if (obj) ++obj->links;
}
// Drops one link; frees the object (value or function) when none is left.
void vm_release(value_object* obj);

// ---- freeing ----
void vm_free_value(value_object* v);
void vm_free_value_any(value_object* v);
void vm_free_container(value_object* v);
void vm_release_elements(value_object* v);
void vm_discard_value(value_object* v);
void vm_free_function(value_object* f);
void vm_discard_function(value_object* f);
void vm_free_object_raw(value_object* obj);
// 0, or nonzero (data null, size 0) when the block cannot be allocated.
int vm_realloc_data(value_object* v, int n);

// ---- names and lookup ----
// 0, or nonzero when the name block cannot be allocated.
int vm_set_name(value_object* v, const char* name);
void vm_rename_function(value_object* f, const char* name);
value_object* vm_find_global(const char* name);
value_object* vm_find_external(const char* name);
value_object* vm_find_function(const char* context, const char* name, const char* qualifier);
value_object* vm_next_value(value_object* prev);
// The next function object of the kind-44 list, or null at the end.
value_object* vm_next_function(value_object* prev);
int vm_count_objects();
// The name of an object ("" without a name block).
const char* vm_name(const value_object* obj);
// Whether an object is a function object (named-object kind 44).
inline bool vm_is_function(const value_object* obj)
{
    return nobj_head(const_cast<value_object*>(obj))->kind == VM_KIND_FUNCTION;
}

// ---- blocks ----
void vm_free_block(void* block);

// ---- housekeeping ----
void vm_collect_garbage();
bool vm_value_droppable(const value_object* obj);
void vm_memory_totals(vm_totals* t);
// Debug listing of every function object and live value, the parked pool
// counts, then the check of autoload_bytes against the autoloaded functions
// (corrected, with an error-class line, when they differ).
void vm_dump_objects();
