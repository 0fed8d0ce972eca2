// The coefficient table: the box, the column-title line, label cells, row
// statistics and the row loop over the current estimation results.
#include "kernel/estimation/coef_table.h"
#include "kernel/estimation/coef_table_int.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "kernel/base/breakctl.h"
#include "kernel/estimation/coef_rows.h"
#include "kernel/estimation/est_results.h"
#include "kernel/expr/math/dist_beta.h"
#include "kernel/expr/mathf.h"
#include "kernel/fv/stripe.h"
#include "kernel/base/alloc.h"
#include "kernel/base/missing.h"
#include "kernel/base/nobj.h"
#include "kernel/base/convert.h"
#include "kernel/base/parse_ctx.h"
#include "kernel/base/rc.h"
#include "kernel/data/var_abbrev.h"
#include "kernel/matrix/matrix_store.h"
#include "kernel/output/numfmt.h"
#include "kernel/output/output.h"
#include "kernel/output/rc_message.h"
#include "kernel/system/results.h"
#include "kernel/system/results_lookup.h"
#include "kernel/system/settings/settings.h"
#include "kernel/estimation/est_hooks.h"

// Draws the coefficient table of the current estimates: rules, title line, label cells, one line
// per coefficient and the offset line. est_table_top clears g_coef_table, est_table_eq stores a
// label there, and the next title line prints and clears it. The est_table_rows forms and
// est_table_all_rows lead to est_table_body, which takes labels from the "colnames" stripe and
// values from _b and VCE, asks coef_rows_shown about a row and has est_table_row_stats compute its
// figures from its arguments alone. Columns are kept by counting blanks, so title and row widths
// must change together.
coef_table_state g_coef_table;

void coef_table_reset()
{
    g_coef_table = coef_table_state{};
}

bool coef_missing(double x)
{
    // The negated comparison makes a NaN count as missing too, along with MISSING_DOT and
    // everything above it.
    return !(x < MISSING_DOT);
}

void coef_blanks(int n)
{
    // Zero or less prints nothing, so callers can pass width minus length without checking whether
    // the text fits.
    if (n > 0) out_qmrkf("{space %d}", n);
}

// Names and figures go through here as literal text; markup such as {c |} has to go through
// coef_rule, which hands it to the directive printer.
void coef_text(const char* s)
{
    out_msg_class = OUT_TEXT;
    out_print_text(s);
}

void coef_rule(const char* s)
{
    out_msg_class = OUT_TEXT;
    out_print_qmrk(s);
}

// Alternates between literal runs and complete {...} pieces: "a{c |}b" is printed as "a", then the
// directive, then "b". A '{' with no '}' after it stays ordinary text.
void coef_text_directives(const char* s)
{
    out_msg_class = OUT_TEXT;
    std::string plain;
    for (const char* p = s; *p;) {
        const char* close = *p == '{' ? std::strchr(p, '}') : nullptr;
        if (!close) {
            plain += *p++;
            continue;
        }
        if (!plain.empty()) out_print_text(plain.c_str());
        plain.clear();
        out_print_qmrk(std::string(p, (size_t)(close - p + 1)).c_str());
        p = close + 1;
    }
    if (!plain.empty()) out_print_text(plain.c_str());
}

void coef_result(const char* s)
{
    out_msg_class = OUT_RESULT;
    out_print_text(s);
}

void coef_number(const char* fmt, double x)
{
    out_msg_class = OUT_RESULT;
    fmt_print_number(fmt, x);
}

// The value of e(name) when it is a number (missing included).
bool coef_e_number(const char* name, double* value)
{
    // The lookup leaves its hit in shared state that res_found_as_number reads, so no other lookup
    // may come between the two. When the test fails, value is left untouched.
    if (res_lookup_e(name) != RES_FOUND_SCALAR) return false;
    *value = res_found_as_number();
    return true;
}

namespace {

constexpr double STAT_MAX = 9999;   // larger statistics are shown missing
// In all three rules 13 dashes put the junction in column 14, where the bar of a label cell stands
// after its CELL_W columns. The 64 dashes beyond it equal the width of the title line and of a
// full row.
const char kTopRule[] = "{hline 13}{c TT}{hline 64}";
const char kSepRule[] = "{hline 13}{c +}{hline 64}";
const char kBottomRule[] = "{hline 13}{c BT}{hline 64}";

enum {
    NAME_W = EST_TABLE_NAME_WIDTH,  // columns of a row name
    CELL_W = 13,                    // label cell up to the bar
    VCE_CENTRE = 18,                // the variance type is centred this far past the bar
    LEVEL_ROOM = 7,                 // blanks before the interval title shrink by the level's length
    OP_PIECE = 10,                  // long operator texts are cut into pieces this long
    OP_LINE_MAX = 11,               // longest operator text shown on one line
    ROW_TEXT_BYTES = MAT_LABEL_MAX + 1,
    ABBREV_BYTES = 64               // an abbreviated name with room to spare
};

// Text longer than width is printed whole, without blanks, and pushes what follows to the right.
void right_aligned(const char* s, int width)
{
    coef_blanks(width - (int)std::strlen(s));
    coef_text(s);
}

// The bar of a label cell, or a blank when it is suppressed.
void bar(bool suppress)
{
    if (suppress) coef_text(" ");
    else coef_rule("{c |}");
}

// name abbreviated to the row-name width.
void abbreviate(const char* name, char* out)
{
    std::snprintf(out, ABBREV_BYTES, "%s", var_name_abbrev(name, NAME_W));
}

// The text of e(name) when it is a macro.
bool e_macro(const char* name, char* buf, int cap)
{
    if (res_lookup_e(name) != RES_FOUND_MACRO) return false;
    res_found_as_text(buf, cap);
    return true;
}

// The label cell of prefix.name: 12 columns of name, a blank and the bar.
// Long prefixes take lines of their own (operator layout).
void label_cell(const char* prefix, const char* name, bool suppress)
{
    char n[ABBREV_BYTES];
    if (!prefix || !*prefix) {
        abbreviate(name, n);
        right_aligned(n, NAME_W);
        coef_text(" ");
        bar(suppress);
        return;
    }
    const int lp = (int)std::strlen(prefix);
    // Without operator layout the joined text is treated as one plain name, so the prefix is
    // abbreviated along with it.
    if (!est_op_labels) {
        char joined[EST_TABLE_LABEL_BYTES + 2];
        std::snprintf(joined, sizeof joined, "%s.%s", prefix, name);
        label_cell(nullptr, joined, suppress);
        return;
    }
    abbreviate(name, n);
    const int ln = (int)std::strlen(n);
    // The 1 is for the dot: "L2" and "price" need 8 columns and share a line. The test uses the
    // abbreviated name, since that is what gets printed.
    if (lp + ln + 1 <= NAME_W) {
        char joined[ABBREV_BYTES * 2];
        std::snprintf(joined, sizeof joined, "%s.%s", prefix, n);
        right_aligned(joined, NAME_W);
        coef_text(" ");
        bar(suppress);
    } else if (lp <= NAME_W) {
        // A prefix of 11 characters still has room for its dot, one of 12 does not; either way the
        // blanks fill the cell to 13 columns before the bar.
        const bool dot = lp + 1 <= NAME_W;
        coef_text(prefix);
        if (dot) coef_text(".");
        coef_blanks(CELL_W - lp - (dot ? 1 : 0));
        if (!suppress) coef_rule("{c |}");
        out_newline();
        right_aligned(n, NAME_W);
        coef_text(" ");
        bar(suppress);
    } else {
        char head[NAME_W + 1];
        std::snprintf(head, sizeof head, "%.*s", NAME_W, prefix);
        coef_text(head);
        coef_text(" ");
        bar(suppress);
        out_newline();
        // Each call takes NAME_W characters off the prefix, so the recursion ends: 30 characters
        // print as 12 and 12, and the remaining 6 are laid out with the name by the cases above.
        label_cell(prefix + NAME_W, name, suppress);
    }
}

// Splits a title label at its first '.' into prefix and name.
void split_label(const char* label, char* prefix, const char** name)
{
    // "L2.x" gives prefix "L2" and name "x". name points into label, so label must stay unchanged
    // for as long as name is used; prefix needs EST_TABLE_LABEL_BYTES.
    const char* dot = std::strchr(label, '.');
    if (!dot) {
        prefix[0] = '\0';
        *name = label;
        return;
    }
    std::snprintf(prefix, EST_TABLE_LABEL_BYTES, "%.*s", (int)(dot - label), label);
    *name = dot + 1;
}

// The variance type over the standard-error column: e(vcetype), else "S_E_vce".
void vcetype_text(char* out)
{
    out[0] = '\0';
    // The global is consulted just when e(vcetype) is not a macro. With neither, out is empty and
    // title_line leaves out the line for it.
    if (!e_macro("vcetype", out, EST_TABLE_VCETYPE_MAX + 1)) {
        const char* g = g_est_hooks.global_find ? g_est_hooks.global_find("S_E_vce") : nullptr;
        std::snprintf(out, EST_TABLE_VCETYPE_MAX + 1, "%s", g ? g : "");
    }
}

int title_line(int df, const char* title, const char* name, const char* prefix, bool suppress,
               bool beta, bool coef_only)
{
    char vce[EST_TABLE_VCETYPE_MAX + 1];
    vcetype_text(vce);
    if (vce[0]) {
        // label_printed means est_table_eq left a label cell open on this line. The variance type
        // then goes right after it, and an empty cell is drawn only when there is none.
        if (!g_coef_table.label_printed) {
            coef_blanks(CELL_W);
            bar(suppress);
        }
        // "Robust" has 6 letters, so it gets 18 - 3 = 15 blanks.
        coef_blanks(VCE_CENTRE - (int)std::strlen(vce) / 2);
        coef_text(vce);
        out_newline();
    } else if (g_coef_table.label_printed) {
        out_newline();
    }
    g_coef_table.label_printed = 0;
    label_cell(prefix, name ? name : "", suppress);
    char cell[EST_TABLE_LABEL_BYTES + 16];
    std::snprintf(cell, sizeof cell, "%11s", title ? title : "");
    coef_text(cell);
    if (!coef_only) {
        // A negative df stands for no residual degrees of freedom and selects the normal
        // distribution, here as in est_table_row_stats.
        const char letter = df >= 0 ? 't' : 'z';
        char buf[64];
        coef_text("   Std. Err.");
        coef_blanks(6);
        std::snprintf(buf, sizeof buf, "%c", letter);
        coef_text(buf);
        coef_blanks(4);
        std::snprintf(buf, sizeof buf, "P>|%c|", letter);
        coef_text(buf);
        if (beta) {
            // 21 blanks and "Beta" take 25 columns, the same as the interval title with its
            // blanks, so the line ends in the same place.
            coef_blanks(21);
            coef_text("Beta");
        } else {
            char level[40];
            est_table_level_text(parse_cur_level, level);
            // "95" gets 5 blanks and "99.9" gets 3, so the closing bracket stays in its column.
            coef_blanks(LEVEL_ROOM - (int)std::strlen(level));
            std::snprintf(buf, sizeof buf, "[%s%% Conf. Interval]", level);
            coef_text(buf);
        }
    }
    out_newline();
    return g_break.pending;
}

// The title line with the pending label.
int pending_title(const char* title, bool coef_only)
{
    char prefix[EST_TABLE_LABEL_BYTES];
    const char* name = "";
    prefix[0] = '\0';
    // name points into g_coef_table.pending, which is not rewritten until the title line is out.
    // Clearing has_pending afterwards keeps the label from being printed again.
    if (g_coef_table.has_pending) split_label(g_coef_table.pending, prefix, &name);
    const int rc = title_line(est_table_df(), title, name, prefix, false, false, coef_only);
    g_coef_table.has_pending = 0;
    return rc;
}

}  // namespace

// ---- pure computations ----

void est_table_row_stats(double b, double v, int eform, int df, double level, int with_stats,
                         est_row_stats* out)
{
    *out = est_row_stats{MISSING_DOT, MISSING_DOT, MISSING_DOT, MISSING_DOT, MISSING_DOT, MISSING_DOT, MISSING_DOT, -1};
    out->coef = eform ? mathf_exp(b) : b;
    if (!with_stats) return;
    out->df = df;
    // mathf_invt is given the central probability, 0.95 for level 95, while mathf_invnormal needs
    // the cumulative one: 1 - 0.05 / 2 = 0.975, which gives about 1.96.
    out->crit = df >= 0 ? mathf_invt(level / 100, df)
                        : mathf_invnormal(1 - (1 - level / 100) / 2);
    // A missing variance is a very large number: it must not count as positive.
    if (!(v > 0) || coef_missing(v) || coef_missing(b)) return;
    const double se = std::sqrt(v);
    const double z = b / se;
    out->p = df >= 0 ? mathf_tprob(z, df) : 2 * mathf_normal(-std::fabs(z));
    // Just the displayed statistic is blanked above the limit; p was computed from the full z.
    out->stat = std::fabs(z) > STAT_MAX ? MISSING_DOT : z;
    double lo = MISSING_DOT, hi = MISSING_DOT;
    if (!coef_missing(out->crit)) {
        lo = b - out->crit * se;
        hi = b + out->crit * se;
    }
    if (!eform) {
        out->se = se;
        out->lo = lo;
        out->hi = hi;
        return;
    }
    // The error of exp(b) is se * exp(b): b = 0.5 and se = 0.1 give about 0.165. The limits are
    // the exponentiated ends of the interval for b, so they are not symmetric, and stat and p stay
    // those of b. If exp(b) is missing, se and the limits stay missing.
    const double e = mathf_exp(b);
    if (coef_missing(e)) return;
    out->se = se * e;
    out->lo = coef_missing(lo) ? MISSING_DOT : mathf_exp(lo);
    out->hi = coef_missing(hi) ? MISSING_DOT : mathf_exp(hi);
}

int est_table_df()
{
    double df;
    // An absent or missing e(df_r) gives -1, which callers read as a request for z statistics.
    if (!coef_e_number("df_r", &df) || coef_missing(df)) return -1;
    return (int)std::floor(df + 0.5);
}

char* est_table_level_text(double level, char* out)
{
    fmt_level(level, out);
    // With the decimal comma setting "99.9" becomes "99,9"; "95" is too short to be touched.
    if (g_set.dp && std::strlen(out) > 2 && out[2] == '.') out[2] = ',';
    return out;
}

// ---- the box ----

void est_table_top()
{
    coef_table_reset();
    coef_rule(kTopRule);
    out_newline();
}

void est_table_eq(const char* label)
{
    // A second label before any title line pushes out the first: its cell is printed now and left
    // open, so that title_line can either continue that line or end it. This must happen before
    // pending is overwritten, because name points into it.
    if (g_coef_table.has_pending) {
        if (g_coef_table.label_printed) out_newline();
        char prefix[EST_TABLE_LABEL_BYTES];
        const char* name;
        split_label(g_coef_table.pending, prefix, &name);
        label_cell(prefix, name, false);
        g_coef_table.label_printed = 1;
    }
    g_coef_table.has_pending = label != nullptr;
    std::snprintf(g_coef_table.pending, sizeof g_coef_table.pending, "%s", label ? label : "");
}

int est_table_row(const char* title)
{
    return pending_title(title, false);
}

int est_table_title_line(int df, const char* title, const char* name, const char* prefix,
                         int suppress_bar, int beta)
{
    return title_line(df, title, name, prefix, suppress_bar != 0, beta != 0, false);
}

void est_table_header(int form, const char* label)
{
    pending_title(label, form == 0);
}

void est_table_sep(const char* label)
{
    coef_rule(kSepRule);
    out_newline();
    if (!label) return;
    char n[ABBREV_BYTES];
    abbreviate(label, n);
    out_msg_class = OUT_RESULT;
    // Unlike the right-aligned label cells, this label starts in the first column and is filled up
    // to the bar.
    out_print_text(n);
    coef_blanks(CELL_W - (int)std::strlen(n));
    coef_rule("{c |}");
    out_newline();
}

int est_table_bottom()
{
    coef_rule(kBottomRule);
    out_newline();
    return g_break.pending;
}

// ---- rows ----

namespace {

// What the row label needs of one element of "colnames".
struct row_label {
    char eq[STRIPE_EQ_BYTES];   // equation name
    char op[ROW_TEXT_BYTES];    // time-series operator text without its final '.'
    char name[ROW_TEXT_BYTES];  // base name; the level or cell text of factor elements
    bool grouped;               // a plain or empty-cell element: may form operator groups
    bool base;                  // a base level of a factor or a base cell of an interaction
};

void row_label_get(matrix_stripe* s, int i, row_label* r)
{
    *r = row_label{};
    stripe_element_eqname(s, i, r->eq);
    // A position beyond the filled slots has no element; it gets its text from stripe_element_text
    // and stays ungrouped.
    const stripe_element* el = i < s->nslots ? s->slots[i].el : nullptr;
    const stripe_term* t = el ? el->term : nullptr;
    if (t && (t->kind == STRIPE_PLAIN || t->kind == STRIPE_EMPTY)) {
        r->grouped = true;
        stripe_element_basename(i, s, r->name);
        if (t->kind == STRIPE_PLAIN) {
            stripe_element_op(i, s, r->op, 0);
            const size_t n = std::strlen(r->op);
            // operator_line adds the dot itself, so a plain element's final one is dropped here.
            if (n && r->op[n - 1] == '.') r->op[n - 1] = '\0';
        } else {
            // An empty-cell element shows its e mark as its operator.
            stripe_element_op(i, s, r->op, 1);
        }
        return;
    }
    stripe_element_text(s, i, 0, 0, ROW_TEXT_BYTES, 1, 0, r->name);
    if (!t || !t->detail || !el) return;
    if (t->kind == STRIPE_FACTOR) {
        const stripe_fterm* f = (const stripe_fterm*)t->detail;
        // A negative base means the factor has none. level is an index into levels, so it is
        // checked against nlevels before the level found there is compared with base.
        r->base = f->base >= 0 && el->level >= 0 && el->level < f->nlevels &&
                  f->levels[el->level] == f->base;
    } else if (t->kind == STRIPE_INTERACTION) {
        const stripe_iterm* it = (const stripe_iterm*)t->detail;
        r->base = it->base_cells && el->level >= 0 && el->level < it->ncells &&
                  it->base_cells[el->level];
    }
}

// Factor and interaction elements are never grouped, so they match nothing, not even a neighbour
// with the same text.
bool same_group(const row_label& a, const row_label& b)
{
    return a.grouped && b.grouped && !std::strcmp(a.eq, b.eq) && !std::strcmp(a.name, b.name);
}

// The operator line: op (or "--"), a '.', right-aligned to column 12.
void operator_line(const char* op_in)
{
    char op[ROW_TEXT_BYTES + 2];
    if (!*op_in) std::snprintf(op, sizeof op, "--");
    else if (!op_in[1] && std::strchr("LFDS", op_in[0])) std::snprintf(op, sizeof op, "%s1", op_in);
    else std::snprintf(op, sizeof op, "%s", op_in);
    const char* p = op;
    // 11 characters and the dot just fill the 12 name columns. A longer text is cut by tens: 25
    // characters print as 10, 10 and then 5 with the dot.
    if ((int)std::strlen(op) > OP_LINE_MAX) {
        while ((int)std::strlen(p) > OP_PIECE) {
            char piece[OP_PIECE + 1];
            std::snprintf(piece, sizeof piece, "%.*s", (int)OP_PIECE, p);
            // Right-aligned like every label, so that the bar stays in its column.
            right_aligned(piece, NAME_W);
            coef_rule(" {c |}");
            out_newline();
            p += OP_PIECE;
        }
    }
    char last[ROW_TEXT_BYTES + 4];
    std::snprintf(last, sizeof last, "%s.", p);
    right_aligned(last, NAME_W);
    coef_rule(" {c |}");
}

// The label of row i of [from, to), rows[i - from] already read.
void print_row_label(const row_label* rows, int i, int from, int to)
{
    const row_label& r = rows[i - from];
    const bool starts = i == from || !same_group(rows[i - from - 1], r);
    // Consecutive x, L.x and L2.x print the heading x and then "--.", "L1." and "L2."; an x with
    // no such neighbour gets an ordinary cell, while a lone L.x still gets the heading. Neighbours
    // outside from..to are not looked at.
    const bool alone = starts && (i + 1 == to || !same_group(rows[i + 1 - from], r));
    if (!est_op_labels || !r.grouped || (alone && !r.op[0])) {
        label_cell(nullptr, r.name, false);
        return;
    }
    if (starts) {
        char n[ABBREV_BYTES];
        abbreviate(r.name, n);
        right_aligned(n, NAME_W);
        coef_rule(" {c |}");
        out_newline();
    }
    operator_line(r.op);
}

// The offset or exposure line of an equation (-1: the single equation).
void offset_line(int eq)
{
    char var[ROW_TEXT_BYTES];
    bool found = false;
    // e(offset) belongs to the single or first equation; e(offset#) to equation #.
    if (eq <= 0) found = e_macro("offset", var, sizeof var);
    if (!found) {
        char key[32];
        // Equations count from 0 and the macro names from 1: eq 2 reads e(offset3), and -1 and 0
        // fall back to e(offset1).
        std::snprintf(key, sizeof key, "offset%d", eq < 0 ? 1 : eq + 1);
        found = e_macro(key, var, sizeof var);
    }
    if (!found) return;
    bool exposure = false;
    const size_t n = std::strlen(var);
    if (n > 4 && !std::strncmp(var, "ln(", 3) && var[n - 1] == ')') {
        // "ln(pop)" has 7 characters: 3 are moved to the front and the end is set at position 3,
        // leaving "pop". The length test keeps "ln()" from becoming an empty name.
        std::memmove(var, var + 3, n - 4);
        var[n - 4] = '\0';
        exposure = true;
    }
    char name[ABBREV_BYTES];
    abbreviate(var, name);
    if (est_op_labels) {
        coef_text(name);
        coef_blanks(NAME_W - (int)std::strlen(name));
    } else {
        right_aligned(name, NAME_W);
    }
    coef_rule(" {c |}");
    coef_text(exposure ? " (exposure)" : "   (offset)");
    out_newline();
}

// Coefficient j of "_b" (row-major over its rows), missing beyond it.
double coef_at(const matrix_handle& b, int j)
{
    if (!b.values || b.cols <= 0 || j < 0 || j >= b.rows * b.cols) return MISSING_DOT;
    return mat_get(&b, j / b.cols, j % b.cols);
}

int equation_of(matrix_stripe* s, int i)
{
    if (!s || s->neq <= 1 || i < 0 || i >= s->nslots || !s->slots[i].el) return -1;
    // Equations are matched by address, slot q holding equation q. A stripe with a single equation
    // gives -1, which offset_line takes as that case.
    for (int q = 0; q < s->neq; q++)
        if (s->slots[q].eq == s->slots[i].el->eq) return q;
    return -1;
}

}  // namespace

int est_table_body(int first, int eform, int ancillary, int df, int end, int offset_eq,
                   int with_stats)
{
    matrix_stripe* s = stripe_find(STRIPE_EST, "colnames");
    if (!s) return rc_message(RC_NO_MEMORY);
    const int k = s->nel;
    int from = first, to = end, anc_start = -1;
    if (first == -1) {
        from = 0;
        // With 5 elements and 1 ancillary, eform leaves out element 4 altogether; otherwise it is
        // printed after a separator, and anc_start is 4.
        to = eform ? k - ancillary : k;
        if (!eform && ancillary > 0) anc_start = k - ancillary;
    }
    if (from < 0) from = 0;
    if (to > k) to = k;
    if (to <= from) {
        offset_line(offset_eq);
        return g_break.pending;
    }

    row_label* rows = (row_label*)mem_alloc(sizeof(row_label) * (size_t)(to - from));
    if (!rows) return rc_message(RC_NO_MEMORY);
    // Labels are read for the whole range first, because print_row_label compares a row with both
    // the one before and the one after it.
    for (int i = from; i < to; i++) row_label_get(s, i, &rows[i - from]);

    const int saved_kind = mat_cur_kind;
    mat_cur_kind = NK_EST_RESULT;
    matrix_handle b, V;
    mat_lookup("_b", &b);
    mat_lookup("VCE", &V);
    mat_cur_kind = saved_kind;
    double scale = 1;
    // A scale that cannot be had becomes missing, which keeps the variances missing instead of
    // showing them unscaled.
    if (!est_vce_scale(&scale)) scale = MISSING_DOT;
    const double level = parse_cur_level;

    bool anc_shown = false;
    int rc = 0;
    for (int i = from; i < to; i++) {
        if (i == anc_start) {
            // The offset belongs to the main coefficients, so its line comes before the separator;
            // anc_shown stops it from being printed again after the loop.
            offset_line(offset_eq);
            coef_rule(kSepRule);
            out_newline();
            anc_shown = true;
        }
        const row_label& r = rows[i - from];
        // The plain constant is left out of exponentiated tables.
        if (eform && r.grouped && !r.op[0] && !std::strcmp(r.name, "_cons")) continue;
        if (!coef_rows_shown(s, i, from)) continue;
        print_row_label(rows, i, from, to);
        coef_blanks(2);
        const double coef = coef_at(b, i);
        double v = MISSING_DOT;
        if (V.values && i < V.rows && i < V.cols && !coef_missing(scale)) v = mat_get(&V, i, i) * scale;
        est_row_stats st;
        est_table_row_stats(coef, v, eform, with_stats ? df : -1, level, with_stats, &st);
        if (!with_stats) {
            coef_number("%9.0g", st.coef);
            coef_blanks(2);
        } else if (coef == 0 && coef_missing(st.se)) {
            coef_text(r.base ? "(base)" : "(dropped)");
        } else {
            // The fields and blanks of a full row, with the 2 blanks after the bar, add up to 64
            // columns, like the title line and the rules.
            coef_number("%9.0g", st.coef);
            coef_blanks(2);
            coef_number("%9.0g", st.se);
            coef_blanks(1);
            if (anc_start < 0 || i < anc_start) {
                coef_number("%8.2f", st.stat);
                coef_blanks(3);
                coef_number("%5.3f", st.p);
                coef_blanks(4);
                coef_number("%9.0g", st.lo);
                coef_blanks(3);
                coef_number("%9.0g", st.hi);
            } else if (i == anc_start) {
                // The plural text is one character longer, so one blank less makes both notes end
                // in the same column.
                coef_blanks(ancillary > 1 ? 9 : 10);
                coef_text(ancillary > 1 ? "(Ancillary parameters)" : "(Ancillary parameter)");
            }
        }
        out_newline();
        // Leaves by break instead of returning, so that rows is freed below; the offset line is
        // then skipped.
        if (g_break.pending) {
            rc = 1;
            break;
        }
    }
    mem_free(rows);
    if (rc) return rc;
    if (!anc_shown) offset_line(offset_eq);
    return g_break.pending;
}

int est_table_rows(int with_stats, int eform, int ancillary, int first, int end, int offset_eq)
{
    return est_table_body(first, eform, ancillary, with_stats ? est_table_df() : -1, end,
                          offset_eq, with_stats);
}

int est_table_rows(const char* eform, int first, int end)
{
    // Results posted without a variance matrix show their coefficients only.
    const int saved_kind = mat_cur_kind;
    mat_cur_kind = NK_EST_RESULT;
    matrix_handle V;
    // The lookup serves just to see whether VCE exists; est_table_body fetches the matrix again
    // for itself.
    const bool with_stats = mat_lookup("VCE", &V) != nullptr;
    mat_cur_kind = saved_kind;
    matrix_stripe* s = stripe_find(STRIPE_EST, "colnames");
    // Just whether eform is null matters here, not its text. A first of -1 also gives equation -1,
    // the single-equation case.
    return est_table_rows(with_stats, eform != nullptr, 0, first, end, equation_of(s, first));
}

int est_table_all_rows(int eform, int ancillary)
{
    // With first at -1 est_table_body works out the range itself, so the end of 0 is ignored.
    return est_table_rows(1, eform, ancillary, -1, 0, -1);
}
