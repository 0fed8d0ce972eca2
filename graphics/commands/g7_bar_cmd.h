// The bar chart drawer of graph7 (the type option bar).
#pragma once

#include <cstdint>

struct g7_bar_state;
struct g7_layout;
struct g7_yaxis;

// Draws the bar chart of the current graph7 command: 0 or a return code.
int graph7_bar();

// Shared with the box chart, which takes the bar chart's y-axis options and
// group labels.
// Reads the parenthesised list of the option just found (its text in text)
// as a real numlist of lo..hi values: the count, or 0 with the option
// marked incorrectly specified when the list is wrong.
int g7_read_list(const char* text, int found, double* values, int lo, int hi, int flags);
// The y-axis options yscale, ytick, yline and ylabel into y: 0 or the code
// after its message.
int g7_parse_yaxis(g7_yaxis* y);
// The groups of the chart (by() groups, then the Total group when asked
// for), into firsts[] and lasts[] (room for G7_BAR_GROUPS + 1): their count;
// 0 after printing "no observations"; minus the code after its message.
int g7_cat_groups(g7_bar_state* s, int64_t* firsts, int64_t* lasts);
// The label of group g under the chart (alternate groups on a second row).
void g7_cat_group_label(const g7_bar_state* s, const g7_layout* layout, int g, int64_t first_obs);
