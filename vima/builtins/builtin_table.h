// The built-in table of Vima: the records the compiler searches by name
// (result type and argument counts for its checks, the entry index it emits
// with call_builtin) and the entry table through which the virtual machine
// calls a built-in by that index. The rows live in builtin_table.def.
//
// Calling convention of every entry point: it takes the argument count n;
// the arguments are the top n entries of the value stack, the first deepest.
// It sets its traceback name ("name()") on entry; on failure it leaves the
// code in the error slot (or reports through vm_error_msg) with the
// arguments in place; on success it releases the arguments, pushes exactly
// one result (void: a 0 x 0 real) and clears the traceback name.
#pragma once

#include <cstdint>

enum {
    VB_BUILTIN_RECORDS = 722,   // records of the table (the all-zero end record not counted)
    VB_NAME_MAX = 35,           // longest built-in name
    VB_MAX_ARGS = 200           // most arguments any built-in accepts
};

// Entry indices of the shape queries, which the virtual machine's register
// loop answers in place for a variable (no call, no result value).
enum { VB_INDEX_COLS = 2, VB_INDEX_ROWS = 16, VB_INDEX_LENGTH = 83 };

// One record per built-in name, in table order.
struct vb_builtin_record {
    char name[VB_NAME_MAX + 1];  // the built-in's name
    int32_t index;               // entry index (1 and up; 0 only in the end record)
    uint8_t eltype;              // compile-time element type of the result (VT_*)
    uint8_t org;                 // compile-time organisation of the result (VO_MATRIX ... VO_COLVECTOR)
    int32_t min_args;            // fewest arguments accepted
    int32_t max_args;            // most arguments accepted
};

// An entry point: called with the argument count.
using vb_entry = void (*)(int nargs);

// The records in table order, followed by the all-zero end record.
extern const vb_builtin_record vb_builtin_records[VB_BUILTIN_RECORDS + 1];

// The first record of a name (exact, case-sensitive), or null.
const vb_builtin_record* vb_builtin_find(const char* name);
// The record after rec when it has the same name (the older form of `date`),
// else null.
const vb_builtin_record* vb_builtin_next_form(const vb_builtin_record* rec);
// The first record holding an entry index, or null (index 0, an index no
// record holds, or one beyond the table).
const vb_builtin_record* vb_builtin_of_index(int index);
// The entry point of an index (null for index 0 and indices no record holds).
vb_entry vb_builtin_entry(int index);
