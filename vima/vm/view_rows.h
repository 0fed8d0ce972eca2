// Where the rows and columns of a dataset view come from: the observation a
// row stands for, and whether an op.var view shows its record whole.
#pragma once

#include <cstdint>

struct value_object;

// The dataset observation row i of a view stands for (1-based), or 0 when it
// lies outside the current dataset.
int64_t vm_view_obs(const value_object* v, int64_t i);
// True when an op.var view shows every column of its record in the record's
// own order, so that the record alone describes the view's columns.
bool vm_view_whole_opvars(const value_object* v);
