// The variable table of the current dataset: names to numbers and back,
// adding variables with the naming rules, moving and recasting them,
// variable labels, and the change bookkeeping behind c(changed) and the
// change notices of kernel/base/changes.h.
#pragma once

#include <cstdint>

enum { VAR_LABEL_MAX = 80 };  // longest variable label kept

// The changed mark behind c(changed): 0 unchanged since use/save, else 1..32766.
extern int32_t ds_change_counter;
// Set when a variable whose name begins with "__" was added; the execution
// frame reads and clears it to drop its temporary variables when it ends.
extern uint8_t var_temp_added;
// While set, var_add skips every name check (internal work variables).
extern uint8_t var_unchecked;

// Looks a name up in a names table of k entries. mode 0: must be new, 1: must
// exist, 10: new or existing (exact), 11: new or existing (abbreviations).
// Gives the 1-based index, k + 1 for a new name, or minus a return code after
// its message.
int var_lookup(const char* name, int mode, int no_abbrev, const char (*names)[33], int k);
// var_lookup on the current dataset.
int var_lookup_cur(int no_abbrev, const char* name, int mode);
// Quiet exact lookup on the current dataset: the index, or K + 1.
int var_lookup_cur(const char* name);
// Adds a variable of the storage type to the current dataset; 0 or a code
// after its message.
int var_add(const char* name, int type);
// 1-based index of exactly name, or 0.
int var_find_exact(const char* name);
// Index of the estimation-sample marker "(e)", or 0.
int var_esample_index();
// The index of an existing exactly named variable, or minus a code (198 for
// an invalid name, 111 otherwise); messages only when report is set.
int var_index_or_error(const char* name, int report);
// Moves variable from to position to (1-based); with a list, its variable
// numbers are renumbered the same way.
void var_move(int from, int to, int32_t* list, int nlist);
// The label of variable v (empty when none); buf holds VAR_LABEL_MAX + 1 bytes.
char* var_label_get(int v, char* buf);
// The same, copying at most size - 1 characters.
char* var_label_get_n(int v, char* buf, int size);
// Replaces the label of v (an empty text drops it).
void var_label_set(int v, const char* text);
// The marks of changed data below also move the data's epoch on
// (kernel/base/changes.h): whatever was kept from the values (the column copy
// of kernel/data/col_copy.h) is let go. A writer of cells outside a command
// marks what it wrote with them.
// Marks the data changed by a change to variable v (all its cells).
void ds_note_var_changed(int v);
// The same for the cells of v at observations first..last.
void ds_note_cells_changed(int v, int64_t first, int64_t last);
// Marks the data changed as a whole (observations added, copied or
// removed): the windows' data notice and one step of the changed mark.
void ds_note_data_changed();
// Commits the variables up to n (the kept-variable mark becomes n).
void ds_note_vars_added(int n);
// Ends the sort order before the first key that is one of the listed variables.
void ds_sort_forget_vars(const int32_t* list, int n);
// Changes variable v to storage type t, copying observations 1..n; 0 or a code.
int var_recast(int t, int v, int64_t n);
// Prints "<name> was <old> now <new>".
void var_note_recast(const char* name, int old_type, int new_type);
// The default display format of a storage type into buf (49 bytes).
char* var_default_format(int type, char* buf);
// Renames variable v: carries its label and characteristics and the
// time-series characteristics of _dta that name it; 0 or var_add's code
// (110 name taken, 198 invalid) with nothing changed.
int var_rename(int v, const char* newname);
