// The pieces of the MANOVA table that the table after estimation and the
// tests after manova share: the legend and column header, the three rules,
// and the blocks of rows (a statistics block of Wilks, Pillai, Lawley and
// Roy from a statistics matrix, or a label with its degrees of freedom).
#pragma once

enum { MV_LABEL_LINES = 4 };  // label lines of one row block

// Legend, column header and a full rule for label width d. The pending Break code.
int manova_table_header(int d);
// Full rule (cross under the bar), bottom rule (bottom tee) and sub-rule
// (left tee, from the bar only).
void manova_table_rule(int d);
void manova_table_bottom(int d);
void manova_table_subrule();
// One block. With statistics: the four rows of the 4 x 6 statistics matrix
// stat_name of values kind ns, labelled by lines[0..3], df on the first row,
// and the exactness letters e, a and u. Without: the non-empty leading label
// lines, df on the first. Missing values print as the display format shows them.
int manova_table_row(const char* stat_name, int ns, const char* const lines[MV_LABEL_LINES], int df,
                     bool with_stats);
