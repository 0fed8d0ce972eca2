// `inspect`: a profile of the values of each variable of a list: how many are
// negative, zero, positive, integer or missing, a small histogram, the number
// of distinct values and how well the variable's value label covers them.
// The counts of the last variable are left in r().
#include <cmath>
#include <cstdio>
#include <cstring>

#include "kernel/base/frontend/bridge.h"
#include "kernel/base/breakctl.h"
#include "kernel/base/poll.h"
#include "kernel/data/commands.h"
#include "kernel/data/dataset.h"
#include "kernel/data/vartab.h"
#include "kernel/data/vlab.h"
#include "kernel/expr/mathf.h"
#include "kernel/base/missing.h"
#include "kernel/lang/cmdline.h"
#include "kernel/lang/options.h"
#include "kernel/lang/parse.h"
#include "kernel/base/rc.h"
#include "kernel/base/tokenizer.h"
#include "kernel/output/numfmt.h"
#include "kernel/output/output.h"
#include "kernel/system/results.h"
#include "kernel/system/settings/settings.h"

namespace {

// BAR_MAX and BINS_MAX also fix the page layout: inspect_print's switch supplies one table row for
// each of the six bar levels, and the axis and padding widths assume five columns. Changing either
// value means changing those too.
enum {
    DISTINCT_MAX = 100,  // distinct values kept; this many means "more than 99"
    BINS_MAX = 5,        // histogram columns
    BAR_MAX = 6,         // histogram rows
    LABEL_ROOM = 40      // name and label share this many characters
};

constexpr double kIntLimit = 2147483647.0;  // roundings are clamped to +/- this

// What inspect learns about one variable.
struct inspect_stats {
    double lowest;             // least nonmissing value ("." when none)
    double highest;            // greatest nonmissing value (minus "." when none)
    int32_t neg, zero, pos;    // nonmissing values by sign
    int32_t negint, zeroint, posint;  // integer values by sign
    int32_t missing;           // missing values
    int32_t distinct;          // distinct values, at most DISTINCT_MAX
    int32_t bins;              // histogram columns in use
    int32_t heights[BINS_MAX]; // bar heights, 0 to BAR_MAX
    vlab_block* label;         // the variable's value label, or none
    int32_t labeled;           // values with a text in the label
    float seen[DISTINCT_MAX];  // the distinct values in single precision
};

// Holds 1 where the current variable is nonmissing and the observation passes the if-condition,
// else 0 within the range. inspect_scan rewrites it for each variable, so inspect_histogram can
// pick the same observations without evaluating the condition again.
int g_marker;  // the sample-marker variable of the command being run

// Because the rounding is clamped before the comparison, a whole number beyond the limit does not
// count as an integer: 3000000000 is clamped to 2147483647, differs from it, and is tallied as a
// noninteger.
bool is_integer(double x)
{
    double r = mathf_round(x, 1);
    if (r > kIntLimit) r = kIntLimit;
    if (r < -kIntLimit) r = -kIntLimit;
    return x == r;
}

// First pass over the range: fills all of *st except bins and heights, which inspect_var sets from
// the number of distinct values, and leaves the marker ready for the second pass. A nonzero code
// from poll_step ends the scan at once with *st only partly filled.
int inspect_scan(int v, inspect_stats* st)
{
    dataset* ds = ds_current;
    *st = inspect_stats{};
    // The extremes start reversed, so the first nonmissing value replaces both. If there is none,
    // lowest stays "." and prints as such.
    st->lowest = MISSING_DOT;
    st->highest = -MISSING_DOT;
    const char* vl = ds->vlnames[v - 1];
    st->label = vl[0] ? vlab_find(vl) : nullptr;
    for (int64_t i = g_parse.first_obs; i <= g_parse.last_obs; i++) {
        int rc = poll_step();
        if (rc) return rc;
        // Cleared before the tests below, so that excluded and missing observations do not keep
        // the 1 left by the previous variable.
        ds_put_long(ds, i, g_marker, 0);
        if (!parse_obs_if_ok(i)) continue;
        double x = ds_get_num(i, ds, v);
        if (x >= MISSING_DOT) {
            st->missing++;
            continue;
        }
        ds_put_long(ds, i, g_marker, 1);
        if (x < st->lowest) st->lowest = x;
        if (x > st->highest) st->highest = x;
        const bool integer = is_integer(x);
        if (x < 0) {
            st->neg++;
            st->negint += integer;
        } else if (x == 0) {
            st->zero++;
            st->zeroint += integer;
        } else {
            st->pos++;
            st->posint += integer;
        }
        // A value is looked up only if vlab_check_value accepts it as one a label can hold; a
        // result of 0 or more is the position of its entry. The count is of observations, so a
        // repeated value adds one each time.
        if (st->label && vlab_check_value(0, x) == 0 &&
            vlab_find_value(st->label, nullptr, 0, x) >= 0)
            st->labeled++;
        // A linear search is affordable because it stops growing at DISTINCT_MAX entries.
        // Comparison is in single precision, so 16777216 and 16777217 count as one value.
        if (st->distinct < DISTINCT_MAX) {
            const float f = (float)x;
            bool known = false;
            for (int k = 0; k < st->distinct && !known; k++) known = st->seen[k] == f;
            if (!known) st->seen[st->distinct++] = f;
        }
    }
    return 0;
}

// Second pass: splits the range from lowest to highest into equal columns and scales their counts
// to bar heights. Needs at least two distinct values, which makes both the column count 2 or more
// and the width positive.
void inspect_histogram(inspect_stats* st, int v)
{
    dataset* ds = ds_current;
    const int k = st->bins;
    const double w = (st->highest - st->lowest) / k;
    double upper[BINS_MAX];
    upper[0] = st->lowest + w;
    for (int j = 1; j <= k - 2; j++) upper[j] = upper[j - 1] + w;
    upper[k - 1] = MISSING_DOT;
    int64_t count[BINS_MAX] = {};
    for (int64_t i = g_parse.first_obs; i <= g_parse.last_obs; i++) {
        if (ds_get_long_cur(i, g_marker) != 1) continue;
        const double x = ds_get_num(i, ds, v);
        // Finds the first column whose upper bound exceeds x; the search stops at the last column,
        // which therefore takes everything left, including the highest value. For values 1 to 5 in
        // five columns the width is 0.8 and the bounds are 1.8, 2.6, 3.4 and 4.2, so 3 goes to
        // column 2 and 5 to column 4.
        int j = 0;
        if (x >= upper[0])
            for (j = 1; j < k - 1 && !(upper[j] > x); j++) {
            }
        count[j]++;
    }
    int64_t most = 0;
    for (int j = 0; j < k; j++) most = count[j] > most ? count[j] : most;
    // The fullest column reaches exactly BAR_MAX and the rest are cut down to whole rows. With a
    // peak of 10, a count of 5 gives 30.5 / 10, so 3 rows, while a count of 1 gives 0 and is drawn
    // as a dot.
    for (int j = 0; j < k; j++)
        st->heights[j] = most ? (int32_t)(((double)BAR_MAX * (double)count[j] + 0.5) / (double)most) : 0;
}

// n by "%5d", 0 as four blanks and "-".
void inspect_print_count(int64_t n)
{
    if (n == 0) out_print_text("    -");
    else out_printf("%5lld", (long long)n);
}

// Prints total, integers and nonintegers, in that order, from t observations of which a are
// integers, then returns to the text class.
void inspect_count_row(int64_t a, int64_t t)
{
    out_msg_class = OUT_RESULT;
    inspect_print_count(t);
    out_print_repeat(5, ' ');
    inspect_print_count(a);
    out_print_repeat(6, ' ');
    inspect_print_count(t - a);
    out_newline();
    out_msg_class = OUT_TEXT;
}

// Draws one level of the bars, then pads to the table beside it. All BINS_MAX columns are written
// even when fewer are in use, so the row is always 29 characters wide. Unused columns have height
// 0 and stay blank; a used column of height 0 shows a dot on the bottom level.
void inspect_hist_row(int bins, const int32_t* heights, int level)
{
    out_msg_class = OUT_TEXT;
    out_print_qmrk("{c |}");
    out_print_repeat(2, ' ');
    out_msg_class = OUT_RESULT;
    for (int j = 0; j < BINS_MAX; j++) {
        char c = ' ';
        if (heights[j] >= level) c = '#';
        else if (level == 1 && j < bins) c = '.';
        out_putc(c);
        out_print_repeat(3, ' ');
    }
    out_print_repeat(6, ' ');
    out_msg_class = OUT_TEXT;
}

// Prints the profile and stores the results. Since r() is cleared on every call, each variable
// replaces the results of the one before.
int inspect_print(int v, const inspect_stats* st)
{
    dataset* ds = ds_current;
    res_clear_r();
    const char* name = ds->names[v - 1];
    const int L = (int)strlen(name);
    char label[VAR_LABEL_MAX + 1];
    // The name has priority over the label: a 12-character name leaves 28 characters for the
    // label, and one of 40 or more leaves none.
    const int room = LABEL_ROOM - L;
    if (room > 0) var_label_get_n(v, label, room + 1 < (int)sizeof label ? room + 1 : (int)sizeof label);
    else label[0] = '\0';
    const int n = (int)strlen(label);

    out_msg_class = OUT_RESULT;
    out_newline();
    out_print_text(name);
    out_print_text(":  ");
    out_print_text(label);
    // Name, separator, label and padding add up to 48 columns, which centres the 22-character
    // heading over the 30-column rule starting at column 45. A name of 5 and a label of 10 get 30
    // blanks.
    out_print_repeat(45 - L - n, ' ');
    out_msg_class = OUT_TEXT;
    out_print_text("Number of Observations");
    out_newline();
    out_qmrkf("{hline %d}", L + n + 3);
    out_print_repeat(41 - L - n, ' ');
    out_print_qmrk("{hline 30}");
    out_newline();
    out_print_repeat(44, ' ');
    out_print_text("Total   Integers   Nonintegers");
    out_newline();

    const int64_t nonmissing = (int64_t)st->neg + st->zero + st->pos;
    const int64_t integers = (int64_t)st->negint + st->zeroint + st->posint;
    // The bars are drawn from the top down, and each level carries one line of the count table on
    // its right, so every case must end its own line.
    for (int level = BAR_MAX; level >= 1; level--) {
        inspect_hist_row(st->bins, st->heights, level);
        switch (level) {
        case 6:
            out_print_text("Negative       ");
            inspect_count_row(st->negint, st->neg);
            break;
        case 5:
            out_print_text("Zero           ");
            inspect_count_row(st->zeroint, st->zero);
            break;
        case 4:
            out_print_text("Positive       ");
            inspect_count_row(st->posint, st->pos);
            break;
        case 3:
            out_print_repeat(15, ' ');
            out_print_qmrk("{hline 5}     {hline 5}      {hline 5}");
            out_newline();
            break;
        case 2:
            out_print_text("Total          ");
            inspect_count_row(integers, nonmissing);
            break;
        default:
            out_print_text("Missing        ");
            out_msg_class = OUT_RESULT;
            inspect_print_count(st->missing);
            out_newline();
            break;
        }
    }
    out_msg_class = OUT_TEXT;
    out_print_qmrk("{c +}{hline 22}{col 45}{hline 5}\n");

    // With no nonmissing value there is no range to show: "." and no highest.
    out_msg_class = OUT_RESULT;
    char num[FMT_RESULT_BYTES];
    fmt_number_to_buffer("%9.0g", st->lowest, num);
    const char* lo = num;
    while (*lo == ' ') lo++;
    out_print_text(lo);
    // The lowest value is left-aligned in 14 columns and the highest takes 9, together matching
    // the 23-column axis above; 21 more blanks bring the grand total under the Total column.
    out_print_repeat(14 - (int)strlen(lo), ' ');
    if (nonmissing == 0 || st->highest == st->lowest) {
        out_print_repeat(9, ' ');
    } else {
        fmt_number_to_buffer("%9.0g", st->highest, num);
        out_print_text(num);
    }
    out_print_repeat(21, ' ');
    out_printf("%5lld", (long long)(nonmissing + st->missing));
    out_newline();

    if (st->distinct >= DISTINCT_MAX) {
        out_print_text("(More than 99 unique values)\n");
    } else {
        char text[40];
        snprintf(text, sizeof text, "(%d unique value", st->distinct);
        // The 21 is the axis width less two for the closing "s)". For 3 distinct values the text
        // has 15 characters, so 3 blanks go in front.
        out_print_repeat((21 - (int)strlen(text)) / 2, ' ');
        out_print_text(text);
        if (st->distinct > 1) out_print_text("s");
        out_print_text(")\n");
    }

    // Counts observations, not distinct values: with 1 and 2 labeled and data 1, 3, 3 it is 2.
    // With no nonmissing value it is 0, and the sentence below says that all values are
    // documented.
    const int64_t undocumented = nonmissing - st->labeled;
    if (st->label) {
        out_msg_class = OUT_TEXT;
        out_newline();
        out_print_repeat(6, ' ');
        out_print_text(name);
        out_print_text(" is labeled ");
        if (undocumented == 0) {
            out_print_text("and all values are");
        } else {
            out_printf("but %lld value", (long long)undocumented);
            out_print_text(undocumented <= 1 ? " is" : "s are");
            out_print_text(" NOT");
        }
        out_print_text(" documented in the label.\n");
    }

    // Two results are "." when they have no exact value: N_unique once the list of distinct values
    // is full, and N_undoc when the variable has no value label.
    const struct {
        const char* name;  // r() scalar
        double value;      // its value
    } results[] = {
        {"N_neg", (double)st->neg},
        {"N_negint", (double)st->negint},
        {"N_0", (double)st->zero},
        {"N_pos", (double)st->pos},
        {"N_posint", (double)st->posint},
        {"N", (double)nonmissing},
        {"N_unique", st->distinct >= DISTINCT_MAX ? MISSING_DOT : (double)st->distinct},
        {"N_undoc", st->label ? (double)undocumented : MISSING_DOT},
    };
    for (const auto& r : results) res_set_r_scalar(r.value, r.name, -1);
    return poll_step();
}

// Runs scan, histogram and print in the order their data requires. A single distinct value has no
// range to divide, so it gets one full bar directly; with none, bins and heights stay 0 and the
// plot is empty.
int inspect_var(int v)
{
    inspect_stats st;
    int rc = inspect_scan(v, &st);
    if (rc) return rc;
    st.bins = st.distinct < BINS_MAX ? st.distinct : BINS_MAX;
    if (st.distinct == 1) st.heights[0] = BAR_MAX;
    else if (st.distinct >= 2) inspect_histogram(&st, v);
    return inspect_print(v, &st);
}

}  // namespace

// Parses the line, adds the marker variable, then profiles the listed variables in turn, stopping
// at the first nonzero code, so variables already printed stay on the screen.
int ds_cmd_inspect(int arg)
{
    (void)arg;
    parse_ctx_reset_flags(&g_parse);
    g_parse.varlist_elem = ELEM_OPTIONAL;
    g_parse.if_elem = ELEM_OPTIONAL;
    g_parse.in_elem = ELEM_OPTIONAL;
    g_parse.by_elem = ELEM_OPTIONAL;
    g_parse.options_elem = ELEM_OPTIONAL;
    int rc = parse_command_line(&g_parse, &g_tok);
    if (rc) return rc;
    if (g_parse_run.by_state != PARSE_BY_NONE) parse_opts_clear(&g_parse);
    if ((rc = parse_opts_unused(&g_tok, &g_parse)) != 0) return rc;
    // The flag is raised for this one var_add and put back before its code is tested, so a failed
    // add does not leave it set.
    uint8_t saved = var_unchecked;
    var_unchecked = 1;
    rc = var_add("_delete", ST_LONG);
    var_unchecked = saved;
    if (rc) return rc;
    // The new variable is the last one, so its number is k. It is added after parsing, when the
    // list of variables to profile is already settled.
    g_marker = ds_current->k;
    for (int i = 0; i < g_parse.nvars; i++)
        if ((rc = inspect_var(g_parse.vars[i])) != 0) return rc;
    return 0;
}
