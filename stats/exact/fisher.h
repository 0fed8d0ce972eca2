// Fisher's exact test of independence in a two-way table by complete
// enumeration of the tables with the observed margins: the two-sided
// p-value (the sum of the probabilities of the tables no more probable than
// the observed one) and, for 2 x 2 tables, the one-sided p-value.
#pragma once

enum {
    FISHER_STRIDE = 81,  // row stride of the table layout
    FISHER_MAX_DIM = 80  // largest number of rows or columns
};

// The results of one test.
struct fisher_result {
    double p_exact;   // two-sided p-value
    double p1_exact;  // one-sided p-value (2 x 2 tables), else missing
};

// Log weight of a table (cells at i x FISHER_STRIDE + j, column totals in
// row r): sum over columns of ln(c_j!) - sum over rows of ln(n_ij!).
double fisher_table_logweight(const int* table, int r, int c);

// A summed probability taken into [0, 1]: rounding in a sum of many table
// probabilities can carry it a little past 1 (a table whose completions are
// all as probable as it gives 1 + 1.7e-14 over 59 rows).
inline double fisher_clamp_p(double p) { return p > 1 ? 1.0 : p < 0 ? 0.0 : p; }

// 0, or 149 after its message when r or c exceeds FISHER_MAX_DIM.
int fisher_check_size(int r, int c);

// Fills the margins of a table from its cells: the row totals into column c,
// the column totals into row r and the grand total at (r, c). Returns the
// grand total.
long fisher_margins(int* table, int r, int c);

// The test of the r x c table (cells filled; the margins are computed here
// into column c and row r of the layout). Prints "Fisher's exact" and, for
// 2 x 2 tables, "1-sided Fisher's exact", and stores r(p_exact) and
// r(p1_exact). 0; 149 after its message when r or c exceeds 80; or the
// Break code (nothing printed or stored then).
int fisher_exact(int* table, int r, int c, fisher_result* out);
