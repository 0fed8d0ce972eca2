// Groups by one variable for commands that take a by(varname) option: the
// option reader and the walk that splits a range into runs of equal values.
#pragma once

#include <cstdint>

// The by(varname) option (minimum abbreviation 2) of the current command as a
// variable number; 0 when absent or not a variable (its message printed).
int parse_opt_by_var();
// Splits first..last (observations passing the if-condition) into runs of
// equal values of byvar (0: one group), filling starts[] and ends[] (room for
// max); the number of groups, or minus 5 (not sorted) or minus 134 (more than
// max). A missing numeric value ends the walk and moves the parse context's
// last observation before it.
int cmd_by_next_group(int64_t first, int byvar, int64_t* starts, int64_t* ends, int64_t last, int max);
