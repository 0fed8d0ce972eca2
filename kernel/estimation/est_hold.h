// Held estimation results: up to 301 numbered slots into which
// `_estimates hold` moves (or copies) the current estimation results and from
// which `_estimates unhold` brings them back.
//
// The items of slot s live in the named-object kinds 62 + s + 301 * j
// (j = 0 .. 16, the EST_HELD_* blocks below), so held items never mix with
// the current ones or with another slot's. Stripes keep their part kinds by
// the stripe store's mapping of the held stripe kinds.
#pragma once

#include <cstdint>

#include "kernel/base/nobj.h"
#include "kernel/system/results.h"

enum {
    EST_HOLD_SLOTS = 301,     // numbered hold slots
    EST_HOLD_BLOCKS = 17,     // named-object kinds of one slot (the EST_HELD_* blocks)
    EST_HOLD_ORDINARY = 300,  // slots 0..299; slot 300 only for holds with estsystem
    EST_HOLD_NAME_BYTES = 33  // a hold or marker name with its NUL
};

// Blocks j of the held kinds: kind = NK_HELD_BASE + slot + EST_HOLD_SLOTS * j.
enum {
    EST_HELD_E_SCALARS = 0,     // e() scalars (from kind 25)
    EST_HELD_E_MACROS = 1,      // e() macros (26)
    EST_HELD_E_MATRICES = 2,    // e() matrices (27)
    EST_HELD_E_ROWS = 3,        // their row stripes (28)
    EST_HELD_E_COLS = 4,        // their column stripes (29)
    EST_HELD_SE_COLS = 5,       // column stripes of "S_E_" matrices (11)
    EST_HELD_SE_ROWS = 6,       // row stripes of "S_E_" matrices (10)
    EST_HELD_SE_MATRICES = 7,   // "S_E_" matrices (9)
    EST_HELD_SE_SCALARS = 8,    // "S_E_" scalars (15)
    EST_HELD_STRIPES = 9,       // internal stripes "colnames", "_bn" (49)
    EST_HELD_INTERNALS = 10,    // internal objects (5) and the "S_E_" global macros (2)
    EST_HELD_E_ROW_PARTS = 11,  // parts of held e() row stripes (54)
    EST_HELD_E_COL_PARTS = 12,  // parts of held e() column stripes (55)
    EST_HELD_SE_ROW_PARTS = 13, // parts of held "S_E_" row stripes (50)
    EST_HELD_SE_COL_PARTS = 14, // parts of held "S_E_" column stripes (51)
    EST_HELD_PARTS = 15,        // parts of held internal stripes (56)
    EST_HELD_VALUE_LABELS = 16  // estimation value labels (60)
};

// The table of held slots.
struct est_hold_table {
    int32_t state[EST_HOLD_SLOTS];            // 0 free, -1 held without results, else the held kind code
    uint8_t saved_op_labels[EST_HOLD_SLOTS];  // est_op_labels of the held results
    uint8_t listed_mark[EST_HOLD_SLOTS];      // held with the `estimates` option
    int16_t table_count[EST_HOLD_SLOTS];      // e() scalars that stood in the fixed table when held
    char table_names[EST_HOLD_SLOTS][RES_TABLE_SLOTS][EST_HOLD_NAME_BYTES];  // their names, in table order
    char marker_name[EST_HOLD_SLOTS][EST_HOLD_NAME_BYTES];  // name of the sample marker while held
    uint8_t first_use;                        // 1 until the first `_estimates` command zeroes the table
    int32_t restore;                          // slot + 1 restored when the current program level ends, 0 none
};
// The frames save restore when a program level begins (which starts without
// one) and put it back when the level ends, after restoring the level's slot.
extern est_hold_table g_est_hold;

// Name of each slot's held results; empty when the slot is free.
extern char est_hold_name[EST_HOLD_SLOTS][NOBJ_NAME_MAX + 1];
// 1 when a slot still holds results under a temporary name older than the
// last counter given to estimates_drop_temp_held.
extern uint8_t est_temp_held_flag;

// Frees every held object of one slot (its EST_HOLD_BLOCKS kinds) and its
// name; est_hold_sync later settles the slot's table entry.
void estimates_release_slot(int slot);
// Releases every slot (the end of the program's last level).
void estimates_drop_all_held();
// Releases the slots held under a temporary name ("__" and six base-36
// digits) numbered counter or later: the names of the program level that ends.
void estimates_drop_temp_held(int counter);

// The named-object kind of block j of slot s.
int est_held_kind(int slot, int block);
// The slot held under name, or -1.
int est_hold_find(const char* name);

// Moves the current results into a free slot (copy: copies them and keeps
// the current ones). nullok: a hold without results is allowed. estsystem:
// slot 300 may be taken. listed: the hold was made by `estimates`.
// marker: the name the sample marker takes (null: the hold name). restore:
// the slot is restored when the current program ends. 0 or a return code
// after its message (110, 198, 301, 621, 950, 1000).
int est_hold_make(const char* name, int copy, int nullok, int estsystem, int listed,
                  const char* marker, int restore);
// Restores slot s into the current results (frees the slot): clears the
// current results first. A free slot or negative index does nothing. 0.
int est_hold_restore(int slot);
// Drops slot s with everything it holds and its marker variable.
void est_hold_drop(int slot);
// Drops every held slot.
void estimates_discard();
// Carries out a pending request to empty the 301 slots (the first
// `_estimates` command of a session), then settles released slots.
void est_hold_flush_pending();
// Lists the names of the held slots (all, or those held by `estimates`) and
// posts them and their marker names as r(names) and r(varnames) (r() cleared
// first). 0, the pending Break code, or 950 and 1000 after their messages.
int est_hold_dir(int listed_only);
// Settles slots that the named-object store released behind the table's
// back (temporary names at the end of a program level, discard): their
// marker variables are dropped and the slots become free.
void est_hold_sync();
