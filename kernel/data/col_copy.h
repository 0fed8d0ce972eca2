// A copy in column form of one byte, int or long variable's stored integers,
// kept while the data stay as they were, for commands that read one variable
// again and again (`count if g == k` in a loop): they read the variable's
// 1 to 4 bytes an observation instead of every record's cache lines.
//
// A copy stands while the data's epoch (kernel/base/changes.h) is the one it
// was taken at, the dataset, variable, type and number of observations are
// the same, and no command that may change the data is running; the dispatcher
// moves the epoch on around every such command and at the end of a program or
// do-file, a restore of preserved data moves it, and so does every mark of
// changed data of the store, which writers outside commands make.
#pragma once

#include <cstdint>

#include "kernel/base/changes.h"

struct dataset;

// Sets *cells to the copy of var (a byte, int or long variable of ds) when
// one stands; else to one made now when the same variable was asked for at
// this epoch before and a copy is worth it (records at least four times as
// wide as the cell); else to null, and the caller reads the records. The
// cell of observation obs is element obs - 1, of the variable's type. The copy
// is made on the parallel run's threads, which poll for Break: 0, or the
// poll's code with no copy made.
int ds_col_copy_int(dataset* ds, int var, const void** cells);
// Of the copy's cells of a variable of type at observations
// first..first+count-1, those whose integers v have lo <= v < hi.
int64_t ds_col_count_inside(const void* cells, int type, int64_t first, int64_t count, int64_t lo,
                            int64_t hi);
// Lets the copy go.
void ds_col_copy_release();
// The data's epoch the copy held was taken at, or 0 when none is held.
extern uint64_t ds_col_copy_epoch;
// Lets the copy go once the data have moved on from it; the interpreter calls
// it after each command, so that a copy that no longer stands takes no memory.
inline void ds_col_copy_settle()
{
    if (ds_col_copy_epoch && ds_col_copy_epoch != chg_data_epoch)
        ds_col_copy_release();
}
