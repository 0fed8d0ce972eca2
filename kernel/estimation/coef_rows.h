// Rows of tables that follow a matrix stripe: the display options every
// coefficient table accepts (read by est_display_opts_parse of
// est_options_cmd.h), building one row's label and statistics,
// deciding whether the row is shown, and printing its label column.
//
// The records (est_display_opts, ms_display_opts, fv_row_label) and the
// label composer live in kernel/fv/stripe_labels.h.
#pragma once

#include "kernel/fv/stripe_labels.h"

enum {
    COEF_ROWS_FLAG_OFF = 0,    // flag given as no<option>, or defaulted off
    COEF_ROWS_FLAG_ON = 1,     // flag given
    COEF_ROWS_FLAG_UNSET = 2,  // flag not given
};

// Builds the label lines and marks of element i into row (made by
// fv_row_label_new); narrows ms->sem for the rest of the table. For the
// internal coefficient stripe ("colnames") it also fills the statistics and
// marks a row whose coefficient and standard error are both 0 omitted. 0,
// 9710 (message printed) without a scratch block, or a code of the composer.
int fv_row_label_build(int i, ms_display_opts* ms, matrix_stripe* s, fv_row_label* row,
                       const est_display_opts* dopts, int first);

// Coefficient, standard error and standardized coefficient of column col of
// the current estimates into row. A negative column does nothing.
void fv_row_stats(int col, fv_row_label* row);

// Whether row is shown under the display options (dopts may be null).
bool fv_row_visible(const est_display_opts* dopts, const fv_row_label* row);

// One line of the label column: spacing 1 no blank after the text, 0 one,
// -1 two; bars: draw the bar after it (with v1bar) and the extra columns.
void fv_label_line_print(const char* text, const ms_display_opts* ms, int spacing, int bars);

// The label column of row (name, operator and level lines, separated by line
// ends; the last line is left open for the caller's numbers). A pending
// indent set by the builder applies to this row's operator and level lines.
void fv_row_print(const est_display_opts* dopts, const fv_row_label* row, ms_display_opts* ms);

// ---- the rows of the coefficient table ----

// Display options of the coefficient table being drawn.
struct coef_rows_state {
    const est_display_opts* table;  // options given to the table; null: none given
};
extern coef_rows_state g_coef_rows;

// Whether element i of stripe s (a table block starting at first) is shown
// in the coefficient table under g_coef_rows.table; with no options given
// every flag counts as not given. A row whose label cannot be built is shown.
bool coef_rows_shown(matrix_stripe* s, int i, int first);
