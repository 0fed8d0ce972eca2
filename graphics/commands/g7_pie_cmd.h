// graph7 pie: the pie-chart drawer of the graph7 command.
#pragma once

#include <cstdint>

// The pie drawer over the parsed graph7 command: 0 or a return code.
int graph7_pie();

// The walk that splits the command's range into by-groups (the by prefix's
// group walk, set when the kernel opens): the number of groups or minus a
// return code. While nobody sets it, the whole range is one group.
extern int (*g7_pie_group_walk)(int64_t first, int byvar, int64_t* starts, int64_t* ends,
                                int64_t last, int max);
