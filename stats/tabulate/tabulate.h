// Frequency tables of one and two variables: the sample test, the tally of
// distinct values by representative observation, their ordering, the table
// layout helpers, and the one-way and two-way tables with their statistics.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct parse_ctx;
struct vlab_block;

enum {
    TAB_ONEWAY_MAX = 12000,  // distinct values of a one-way table
    TAB_ROWS_MAX = 1200,     // distinct row values of a two-way table
    TAB_COLS_MAX = 80,       // distinct column values of a two-way table
    TAB_STRIDE = 81,         // row stride of the two-way table (column totals at c)
    TAB_DIRECT_LOW = -32768, // least integer of a tally's direct index
    TAB_DIRECT_SIZE = 65536  // integers TAB_DIRECT_LOW .. TAB_DIRECT_LOW + TAB_DIRECT_SIZE - 1
};

// The distinct values of one variable met so far. A value is kept as the
// first observation that carries it (its representative); the lookup goes
// through a direct index for small integers and a hash table otherwise, so
// the indices come out exactly in order of first appearance.
struct tab_tally {
    int var;                         // the variable (1-based)
    int is_str;                      // 1 for a string variable
    int str_len;                     // its storage length (strN)
    int limit;                       // most distinct values allowed
    std::vector<int64_t> reps;       // representative observation of each value
    std::vector<double> nums;        // numeric value of each index (numbers only)
    std::vector<int32_t> direct;     // index + 1 of integers -32768..32767, 0 when not seen
    std::vector<int32_t> slots;      // open hash table: index + 1, 0 empty
    std::vector<uint64_t> slot_hash; // hash of the value in each slot
    int64_t hashed;                  // values kept in the hash table
};

// Prepares a tally of variable var with at most limit distinct values.
void tab_tally_init(tab_tally* t, int var, int limit);
// Index of the value at obs among the distinct values, adding it when new;
// -134 after its message when the limit is reached.
int tab_tally_value(tab_tally* t, int64_t obs);
// The same with the numeric value x at obs already read (numbers only).
int tab_tally_number(tab_tally* t, int64_t obs, double x);
// tab_tally_number for a value already in the direct index, inline: the
// loops over many observations take it first and call the full lookup only
// for new values, strings and values outside the direct range.
inline int tab_tally_known(tab_tally* t, int64_t obs, double x)
{
    if (!t->is_str && x >= (double)TAB_DIRECT_LOW && x < (double)(TAB_DIRECT_LOW + TAB_DIRECT_SIZE)) {
        const int k = (int)x;
        if (k == x) {
            const int32_t d = t->direct[(size_t)(k - TAB_DIRECT_LOW)];
            if (d) return d - 1;
        }
    }
    return tab_tally_number(t, obs, x);
}
// Counts the values of a new tally's numeric variable over observations
// first..last when they are all integers of the direct range (missing
// values passed over unless missing is set; with resp nonzero also the
// observations where variable resp is missing), on several threads for
// many observations: count[i] is the count of index i and *nobs their
// total, the values indexed in order of first appearance as
// tab_tally_number indexes them. 0 when done; -1 when a value outside the direct range (or a kept
// missing value) was met, the tally untouched so the caller counts the
// usual way; else the Break code or 134 after its message.
int tab_count_direct(tab_tally* t, int resp, int64_t first, int64_t last, int missing,
                     std::vector<int64_t>& count, int64_t* nobs);
// The same for a new tally's string variable over observations
// first..last (empty strings passed over unless missing is set), on several
// threads for many observations; -1 when there are too few observations for
// that or more distinct values than a one-way table takes (the tally
// untouched: the caller counts the usual way, which also gives the usual
// error); else 0 or the Break code.
int tab_count_strings(tab_tally* t, int64_t first, int64_t last, int missing, std::vector<int64_t>& count,
                      int64_t* nobs);
// Numeric value of index i (numbers only).
inline double tab_tally_num(const tab_tally* t, int i) { return t->nums[(size_t)i]; }
// String value of index i into buf (at least 245 bytes).
char* tab_tally_str(const tab_tally* t, int i, char* buf);
// Fills order[0..r-1] with the indices ascending by value and order[r] = r
// (numbers as doubles, so "." and ".a".. ".z" come after all numbers;
// strings bytewise).
void tab_sort_values(const tab_tally* t, std::vector<int>& order);
// Compares values i and j: negative, 0 or positive.
int tab_compare(const tab_tally* t, int i, int j);

// The weight kind of the command (WGT_*), 0 without weights.
int tab_weight_kind(const parse_ctx* ctx);
// The tables' verdict on weight w of kind wkind: the shared weight rule
// (WGT_RULE_* of kernel/base/weight_rule.h, 401 or 402), with a negative
// importance weight refused (402) as well. Prints nothing.
int tab_weight_rule(double w, int wkind);

// A block of observations read at once for the sample test: the weights
// (0 for an observation left out) and the numeric values of the table's
// variables.
enum { TAB_BLOCK = 4096 };
struct tab_block {
    int64_t first;              // first observation of the block
    int n;                      // observations in the block
    double w[TAB_BLOCK];        // weight of each observation, 0 when left out
    double x[2][TAB_BLOCK];     // values of the first two variables (numbers only)
};

// The sample test of observations b->first .. b->first + b->n - 1 (at most
// two variables, vars): the if condition must hold; unless allow_missing the
// variables must be nonmissing (strings nonempty); a missing or zero weight
// leaves the observation out, a negative one fails with 402 and a
// non-integer frequency weight with 401 (after their messages). On a failure
// b->n is cut to the observations before the failing one, which the caller
// still counts, and the code is returned; otherwise the Break code.
int tab_block_read(parse_ctx* ctx, const int32_t* vars, int nvars, int allow_missing, tab_block* b);

// Layout helpers.
// Text in the text class; a number by a format in the result class.
int tab_text(const char* s);
int tab_number(double x, const char* fmt);
// A visible r() scalar and its legacy result slot.
void tab_store_result(double x, const char* name, int slot);
// A user matrix rows x cols of the row-major values with default names,
// replacing any matrix of that name; 0 or 950 after its message.
int tab_store_matrix(const char* name, int rows, int cols, const std::vector<double>& v);
// A frequency right-aligned in w (10 or 11) columns, thousands separated.
int tab_print_count(double x, int w);
// The value stub of index i right-aligned in width columns (value label
// when label is given and defines it, else the variable's format refitted
// to width 9; strings cut to width).
int tab_print_value(const tab_tally* t, int i, vlab_block* label, int width);
// The top of a table: the variable's label (or name) in the stub of width w
// and, for two-way tables, the column text centred over cw columns. The
// last line is left open for the column headings.
int tab_rule(int var, int w, const char* coltext, int cw);
// The value-label block of a variable when label is on, else none.
vlab_block* tab_var_labels(int var, int label);
// The longest value-label text of a numeric variable (0 without labels).
int tab_longest_label(int var);

// Options of a one-way table.
struct tab_oneway_opts {
    int plot;            // bar of stars instead of Percent and Cum.
    int label;           // value labels
    int missing;         // missing values are values of the table
    int freq;            // display the table
    int sort;            // rows by descending frequency
    const char* gen;     // stub of the indicator variables, or null
    const char* cgen;    // variable of row numbers, or null
    int subpop;          // subpopulation variable, or 0
    const char* matcell; // matrix of the frequencies, or null
    const char* matrow;  // matrix of the values, or null
};

// Options of a two-way table.
struct tab_twoway_opts {
    int chi2, lrchi2, exact, gamma, taub, V;  // statistics
    int exact_mult;      // workspace multiplier of the exact test (1..1000)
    int nolog;           // no enumeration log of the exact test
    int key;             // 1 on, 0 off, -1 unset
    int expected, cchi2, clrchi2, row, column, cell, freq;  // cell contents
    int label, missing, wrap;
    int subpop;          // subpopulation variable, or 0
    const char* matcell; // r x c frequencies, or null
    const char* matrow;  // r x 1 row values, or null
    const char* matcol;  // 1 x c column values, or null
};

// The tables. *cleared is set when the table cleared r() itself.
int tab_oneway(parse_ctx* ctx, const tab_oneway_opts* o, int* cleared);
int tab_twoway(parse_ctx* ctx, const tab_twoway_opts* o, int* cleared);

// Statistics of an r x c table of integer counts (cells at i * TAB_STRIDE +
// j in display order, row totals in column c, column totals in row r), each
// stored in r() and its legacy slot and printed.
double tab_chi2_stat(int lr, const int64_t* t, int r, int c);
int tab_stat_line(int df, const char* name, double stat, double p);
int tab_twoway_stats(const tab_twoway_opts* o, const int64_t* t, int r, int c, double p_exact,
                     int exact_rc);

// Options of the summary tables and the one-way analysis of variance.
struct tab_summary_opts {
    int resp;            // the response variable
    int g1, g2;          // grouping variables (g2 0 with one)
    int anova;           // analysis-of-variance table
    int bonferroni, scheffe, sidak;  // multiple comparisons
    int tabulate;        // print the summary table
    int means, standard, freq, obs;  // shown statistics (resolved on/off)
    int wrap, missing, label;
};

enum { TAB_GROUPS_MAX = 375 };  // groups of a summary table

// tabulate ..., summarize() and oneway.
int tab_summary(parse_ctx* ctx, const tab_summary_opts* o, int* cleared);

// One group of the one-way analysis of variance.
struct tab_group_stat {
    double mean;  // mean of the response
    double ss;    // sum of squared deviations
    double n;     // number of observations (the frequency with frequency weights)
    int index;    // value index in the grouping variable's tally
};

// The analysis of variance, Bartlett's test and the multiple comparisons of
// the groups in display order (tss, N: the totals).
// The adjusted p-value of a comparison (method 1 Bonferroni, 2 Scheffe, 3
// Sidak) of G groups with df_r residual degrees of freedom.
double oneway_mc_p(int method, int G, double df_r, double t);

int oneway_anova_table(const tab_summary_opts* o, const tab_tally* g, const std::vector<tab_group_stat>& groups,
                       double tss, double N);
