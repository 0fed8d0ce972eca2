// Fisher's exact test of an r x c table by the network algorithm: the table
// is built column by column; a node of a stage is the sorted vector of row
// totals still to be filled, carrying the distinct partial log weights of the
// ways to reach it with their multiplicities; bounds on the completions of a
// node sum whole groups of paths in closed form or drop them.
#pragma once

#include <cstdint>

// The test of the table in the layout of fisher.h (cells at i x 81 + j; the
// totals in column c and row r are recomputed here). When r > c the table
// is transposed in place, so the layout must hold 81 rows. exact_mult (1 ..
// 1000) bounds the work space; the stage log is printed unless nolog.
// On success *p_exact receives the two-sided p-value, which is also stored
// as r(p_exact) and in the legacy result slot 8. Codes: 149 (a dimension
// above 80, with its message), 910 (work space of exact_mult exhausted, with
// its message), 1400 (key or count overflow, with its message), 2001 (an
// empty row or column), or the Break code.
int fisher_check_dim(int r, int* table, int c, int exact_mult, int nolog, double* p_exact);
