// The classic coefficient table of the current estimation results and the
// header of the maximum-likelihood estimators.
//
// The display code of an estimator calls the routines in sequence:
// est_table_top, est_table_eq for each title label, a column-title line
// (est_table_row, est_table_header or est_table_title_line), separators
// and the rows (est_table_rows, est_table_all_rows, est_table_body), and
// est_table_bottom. The box is 13 columns of row labels and 64 columns of
// numbers: coefficient, standard error, t or z statistic, p-value and the
// confidence interval at the level of the command (parse_cur_level, which
// level() sets and parse_opt_level resets to `set level`). Rules, bars and
// blanks are written as QMRK directives; labels and rules in the text class,
// numbers in the result class.
//
// A table is t-based when e(df_r) is a non-missing number (rounded to an
// integer), else normal-based. After a linear regression "VCE" is read
// scaled by the regression's mse (est_vce_scale).
#pragma once

#include <cstdint>

struct est_display_opts;
struct ml_opts;
struct parse_ctx;

enum {
    EST_TABLE_LABEL_BYTES = 245,  // a pending title label, with its NUL
    EST_TABLE_VCETYPE_MAX = 244,  // longest variance-type text shown
    EST_TABLE_NAME_WIDTH = 12,    // row names are abbreviated to this many columns
};

// The statistics of one row; everything missing until computed.
struct est_row_stats {
    double coef;   // reported coefficient: b, or exp(b) under eform
    double se;     // reported standard error (times exp(b) under eform)
    double stat;   // t or z statistic of b itself; missing when |stat| > 9999
    double p;      // two-sided p-value
    double lo;     // lower confidence bound (exponentiated under eform)
    double hi;     // upper confidence bound
    double crit;   // critical value of the interval
    int32_t df;    // degrees of freedom of t; -1 for the normal distribution
};

// The table's own state (pending title label); cleared by est_table_top.
struct coef_table_state {
    char pending[EST_TABLE_LABEL_BYTES];  // label set aside by est_table_eq
    uint8_t has_pending;                  // a label is pending
    uint8_t label_printed;                // est_table_eq printed a label cell
};
extern coef_table_state g_coef_table;
void coef_table_reset();

// ---- pure computations ----

// The statistics of coefficient b with variance v: df >= 0 t-based, -1
// normal; with_stats 0 leaves everything but the coefficient missing.
void est_table_row_stats(double b, double v, int eform, int df, double level, int with_stats,
                         est_row_stats* out);
// Degrees of freedom of the current results: e(df_r) rounded, -1 when it is
// absent or missing.
int est_table_df();
// The confidence level as the interval title shows it ("95", "99.5"; a comma
// for the point under the decimal-comma setting); out >= 34 bytes.
char* est_table_level_text(double level, char* out);

// ---- the box ----

// "{hline 13}{c TT}{hline 64}"; clears the pending label.
void est_table_top();
// Prints the pending label (if any) as a label cell and makes label pending.
void est_table_eq(const char* label);
// The column-title line with the pending label; t or z by e(df_r).
int est_table_row(const char* title);
// The column-title line itself (df -1: z); name and prefix form the label
// cell, suppress_bar replaces the bar by a blank, beta titles the last
// column "Beta" instead of the interval.
int est_table_title_line(int df, const char* title, const char* name, const char* prefix,
                         int suppress_bar, int beta);
// Column-title line by a header form: nonzero the full line, 0 the
// coefficient column only (the "gamma" record's header byte, which is set
// when a variance matrix was posted).
void est_table_header(int form, const char* label);
// "{hline 13}{c +}{hline 64}"; with a label also the label line.
void est_table_sep(const char* label);
// "{hline 13}{c BT}{hline 64}". The pending Break code.
int est_table_bottom();

// ---- rows ----

// Every row with statistics; the last `ancillary` rows form the ancillary
// section (dropped under eform). The pending Break code, 950 without "colnames".
int est_table_all_rows(int eform, int ancillary);
// Rows [first, end) (first -1: all rows, as est_table_all_rows); offset_eq
// selects the offset line (-1 single equation). df from e(df_r) with statistics.
int est_table_rows(int with_stats, int eform, int ancillary, int first, int end, int offset_eq);
// Rows [first, end), with statistics when "VCE" exists; eform: the eform()
// text or null.
int est_table_rows(const char* eform, int first, int end);
// The row loop: first -1 runs all rows with the ancillary section, else
// rows [first, end) without one. 0, 1 after a Break, 950 without "colnames".
int est_table_body(int first, int eform, int ancillary, int df, int end, int offset_eq,
                   int with_stats);

// ---- header of the maximum-likelihood estimators ----

// A line end, the title (with "convergence not achieved" when the
// maximizer stopped at its limit or ridged) and "Number of obs".
int est_ml_header_top(const char* title, const ml_opts* opts);
// The tolerance note and the chi-squared test, "Prob > chi2", the criterion
// and "Pseudo R2" from e(chi2) or e(F), e(df_m), e(r2_p) and e(chi2type).
int est_ml_header_stats(const ml_opts* opts);
