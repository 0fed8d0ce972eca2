// The `summarize` command: the statistics of each variable of a list, shown
// as one table row per variable, or with `detail` as one block of
// percentiles, order statistics and moments per variable; every statistic
// also goes to r(). The statistics come from the engine in summarize.cpp.
#include <cmath>
#include <cstdio>
#include <cstring>

#include "kernel/base/breakctl.h"
#include "kernel/base/missing.h"
#include "kernel/base/rc.h"
#include "kernel/data/commands.h"
#include "kernel/data/dataset.h"
#include "kernel/data/summarize.h"
#include "kernel/data/tab_label.h"
#include "kernel/data/tsop_eval.h"
#include "kernel/data/vartab.h"
#include "kernel/estimation/coef_rows.h"
#include "kernel/estimation/est_options_cmd.h"
#include "kernel/fv/fv.h"
#include "kernel/fv/stripe.h"
#include "kernel/fv/stripe_varlist.h"
#include "kernel/lang/cmdline.h"
#include "kernel/lang/options.h"
#include "kernel/lang/parse.h"
#include "kernel/lang/varlist.h"
#include "kernel/output/cellfmt.h"
#include "kernel/output/fmt_parse.h"
#include "kernel/output/numfmt.h"
#include "kernel/output/output.h"
#include "kernel/output/rc_message.h"
#include "kernel/system/results.h"
#include "platform/cp1252.h"

namespace {

enum {
    LABEL_COLS = 12,         // characters of a row label left of the bar
    TITLE_WIDTH = 50,        // longest title line of the detail form
    TITLE_CENTRE = 61,       // the detail block's width, for centring titles
    NUM_BYTES = FMT_RESULT_BYTES
};

const char* const GENERAL = "%9.0g";
const char* const PCT_LABELS[SUM_PCTILES] = {" 1%", " 5%", "10%", "25%", "50%",
                                             "75%", "90%", "95%", "99%"};
const char* const PCT_NAMES[SUM_PCTILES] = {"p1", "p5", "p10", "p25", "p50",
                                            "p75", "p90", "p95", "p99"};

// The rows of an expanded factor-variable list: their labels come from a
// stripe of the columns, laid out by the coefficient-table label routine
// under the display options given (which decide, too, whether base levels,
// empty cells and omitted terms are shown).
struct fv_rows {
    matrix_stripe* s = nullptr;  // the columns' stripe; null for a plain list
    est_display_opts dopts{};    // the display options given
    ms_display_opts ms{};        // the label column's layout and state
};

const char* const ROWS_STRIPE = "<summarize rows>";  // a name no user matrix can have

void set_r(const char* name, double x)
{
    res_set_r_scalar(x, name, RES_VISIBLE);
}

bool text_visible()
{
    return out_threshold <= OUT_TEXT;
}

// ---- printing ----

void print_q(int cls, const char* qmrk)
{
    out_msg_class = (uint8_t)cls;
    out_set_class_color();
    out_print_qmrk(qmrk);
}

void print_t(int cls, const char* text)
{
    out_msg_class = (uint8_t)cls;
    out_print_text(text);
}

void blanks(int n)
{
    if (n > 0) out_print_repeat(n, ' ');
}

void print_num(const char* fmt, double x)
{
    char buf[NUM_BYTES];
    print_t(OUT_RESULT, fmt_number_to_buffer(fmt, x, buf));
}

// ---- columns ----

// The row label of column i: its operator text and name.
void column_label(parse_ctx* ctx, int i, char* out, int cap)
{
    const tsop_rec* rec = ctx->ts_slots ? ctx->ts_slots[i].rec : nullptr;
    const char* name = ds_current->names[ctx->vars[i] - 1];
    if (rec && (rec->lag || rec->diff || rec->nseas))
        snprintf(out, (size_t)cap, "%s%s", tsop_text(rec, 1), name);
    else
        snprintf(out, (size_t)cap, "%s", name);
}

// The expanded factor-variable list of the command, or null for a plain list.
const fv_varlist* fv_of(const parse_ctx* ctx)
{
    return ctx->fv && ctx->fv->state == FV_STATE_COLUMNS ? ctx->fv : nullptr;
}

int column_count(parse_ctx* ctx)
{
    return fv_of(ctx) ? ctx->fv->ncols : ctx->nvars;
}

int column_var(parse_ctx* ctx, int i, int* var, bool* temp)
{
    return fv_of(ctx) ? sum_fv_column_var(ctx, i, var, temp) : sum_column_var(ctx, i, var, temp);
}

// The variable whose display format and label a column takes: the listed
// variable, or the continuous variable of a factor-variable list's column
// (0 for indicators and products).
int column_source(parse_ctx* ctx, int i)
{
    if (!fv_of(ctx)) return ctx->vars[i];
    const fv_term* t = ctx->fv->cols[i]->term;
    if (t->kind != FV_TERM_CONT) return 0;
    const int v = ((const fv_svar*)t->rec)->var;
    return v > 0 ? v : 0;
}

// The number format of a column and its padding (see the row layout).
struct col_format {
    char f[FMT_TEXT_BYTES];  // format of the mean and extremes
    int pad;                 // blanks that keep a date column aligned
    bool ty;                 // f is exactly "%ty": five blanks before those values
};

void column_format(int use_format, int var, double probe, col_format* cf)
{
    if (use_format && var > 0) fmt_combine_formats(GENERAL, ds_current->formats[var - 1], cf->f);
    else snprintf(cf->f, sizeof cf->f, "%s", GENERAL);
    cf->pad = 0;
    if (strncmp(cf->f, "%d", 2) == 0) {
        char buf[NUM_BYTES];
        int len = (int)strlen(fmt_number_to_buffer(cf->f, probe, buf));
        if (len > 9) snprintf(cf->f, sizeof cf->f, "%%d");
        else cf->pad = 9 - len;
    }
    cf->ty = strcmp(cf->f, "%ty") == 0;
}

// ---- the plain and meanonly forms ----

void print_rule(bool wlayout)
{
    print_q(OUT_TEXT, wlayout ? "{hline 13}{c +}{hline 65}\n" : "{hline 13}{c +}{hline 56}\n");
}

void print_header(bool wlayout)
{
    out_newline();
    print_q(OUT_TEXT, "    Variable {c |}     ");
    if (!wlayout) print_q(OUT_TEXT, "  ");
    print_q(OUT_TEXT, "Obs      ");
    if (wlayout) print_q(OUT_TEXT, "Weight      ");
    print_q(OUT_TEXT, "  Mean   ");
    if (!wlayout) print_q(OUT_TEXT, " ");
    print_q(OUT_TEXT, "Std. Dev.       Min        Max\n");
    print_rule(wlayout);
}

void print_label(const char* label)
{
    char cell[LABEL_COLS + 8];
    snprintf(cell, sizeof cell, "%*s ", LABEL_COLS,
             strlen(label) > (size_t)LABEL_COLS ? var_name_abbrev(label, LABEL_COLS) : label);
    print_t(OUT_TEXT, cell);
    print_q(OUT_TEXT, "{c |}");
}

// The numbers of a row after its label; a base level, an empty cell or an
// omitted term shows its mark after the count.
int sum_print_numbers(int var, int use_format, bool wlayout, const sum_plain_stats& st,
                      const fv_row_label* row)
{
    if (wlayout) {
        print_num("%8.0g", st.n);
        print_t(OUT_RESULT, " ");
        print_num("%11.0g", st.sum_w);
    } else {
        print_num("%10.0g", st.n);
    }
    if (st.n == 0 || is_missing(st.n)) return out_newline();
    blanks(3);
    if (row && (row->base || row->empty || row->omitted)) {
        print_t(OUT_TEXT, row->base ? "(base)" : row->empty ? "(empty)" : "(omitted)");
        return out_newline();
    }
    col_format cf;
    column_format(use_format, var, st.mean, &cf);
    const char* t = cf.ty ? "     " : "";
    blanks(cf.pad);
    print_t(OUT_RESULT, t);
    print_num(cf.f, st.mean);
    blanks(2);
    if (!wlayout) blanks(1);
    print_num(fmt_is_datetime(cf.f) ? GENERAL : cf.f, st.sd);
    blanks(cf.pad);
    blanks(2);
    print_t(OUT_RESULT, t);
    print_num(cf.f, st.min);
    blanks(2);
    blanks(cf.pad);
    print_t(OUT_RESULT, t);
    print_num(cf.f, st.max);
    return out_newline();
}

// ---- the detail form ----

void print_title_text(const char* text)
{
    char line[4 * TITLE_WIDTH + 1];  // characters of up to four bytes
    for (int i = 1;; i++) {
        int len = tab_label_piece(line, (int)sizeof line, text, i, TITLE_WIDTH);
        if (len < 0) break;
        len = (int)cp1252_text_length(line, (size_t)len);  // centred by its characters
        blanks((TITLE_CENTRE - len) / 2);
        print_t(OUT_TEXT, line);
        out_newline();
    }
}

void print_detail_title(parse_ctx* ctx, int i)
{
    if (fv_of(ctx) && ctx->fv->cols[i]->term->kind != FV_TERM_CONT) {
        // The level or cell of the column, then the label of its variable.
        char text[TSOP_TEXT_BYTES + 80];
        fv_column_text(i, ctx->fv, text, sizeof text, 0);
        const fv_term* t = ctx->fv->cols[i]->term;
        const int v = t->kind == FV_TERM_FACTOR ? ((const fv_fvar*)t->rec)->var : 0;
        char label[VAR_LABEL_MAX + 1] = "";
        if (v > 0) var_label_get(v, label);
        out_newline();
        print_title_text(text);
        if (label[0]) print_title_text(label);
        print_q(OUT_TEXT, "{hline 61}\n");
        return;
    }
    if (fv_of(ctx)) {
        const int v = column_source(ctx, i);
        char label[VAR_LABEL_MAX + 1] = "";
        char text[TSOP_TEXT_BYTES + 80];
        fv_column_text(i, ctx->fv, text, sizeof text, 0);
        if (v > 0) var_label_get(v, label);
        out_newline();
        print_title_text(label[0] ? label : text);
        print_q(OUT_TEXT, "{hline 61}\n");
        return;
    }
    const int v = ctx->vars[i];
    char label[VAR_LABEL_MAX + 1];
    var_label_get(v, label);
    const tsop_rec* rec = ctx->ts_slots ? ctx->ts_slots[i].rec : nullptr;
    out_newline();
    if (rec && (rec->lag || rec->diff || rec->nseas)) {
        char text[TSOP_TEXT_BYTES + 40];
        column_label(ctx, i, text, sizeof text);
        print_title_text(text);
        if (label[0]) print_title_text(label);
    } else {
        print_title_text(label[0] ? label : ds_current->names[v - 1]);
    }
    print_q(OUT_TEXT, "{hline 61}\n");
}

int print_detail(const sum_detail_stats& st, const col_format& cf)
{
    const char* f = cf.f;
    const bool date_f = strncmp(f, "%d", 2) == 0 || strncmp(f, "%t", 2) == 0;
    const char* rf = date_f ? GENERAL : f;  // right-hand statistics
    const char* sdf = fmt_is_datetime(f) || date_f ? GENERAL : f;
    const int p = cf.pad;
    auto row = [&](int k, const double* order_stat) {
        print_t(OUT_TEXT, PCT_LABELS[k]);
        blanks(p + 4);
        print_num(f, st.pct[k]);
        blanks(p + 6);
        if (order_stat) print_num(f, *order_stat);
    };
    auto right = [&](const char* name, int gap, const char* fmt, double x) {
        blanks(7);
        print_t(OUT_TEXT, name);
        blanks(gap);
        print_num(fmt, x);
    };
    blanks(6);
    print_t(OUT_TEXT, "Percentiles");
    blanks(6);
    print_t(OUT_TEXT, "Smallest");
    if (out_newline()) return g_break.pending;
    row(0, &st.low[0]);
    if (out_newline()) return g_break.pending;
    row(1, &st.low[1]);
    if (out_newline()) return g_break.pending;
    row(2, &st.low[2]);
    right("Obs", 9, "%11.0g", st.n);
    if (out_newline()) return g_break.pending;
    row(3, &st.low[3]);
    right("Sum of Wgt.", 1, "%11.0g", st.sum_w);
    if (out_newline()) return g_break.pending;
    if (out_newline()) return g_break.pending;
    row(4, nullptr);
    blanks(16 - p);
    print_t(OUT_TEXT, "Mean");
    blanks(p + 10);
    print_num(rf, st.mean);
    if (out_newline()) return g_break.pending;
    blanks(24);
    print_t(OUT_TEXT, "Largest");
    right("Std. Dev.", 5, sdf, st.sd);
    if (out_newline()) return g_break.pending;
    row(5, &st.high[3]);
    if (out_newline()) return g_break.pending;
    row(6, &st.high[2]);
    right("Variance", 6, rf, st.var);
    if (out_newline()) return g_break.pending;
    row(7, &st.high[1]);
    right("Skewness", 6, rf, st.skew);
    if (out_newline()) return g_break.pending;
    row(8, &st.high[0]);
    right("Kurtosis", 6, rf, st.kurt);
    return out_newline();
}

int detail_column(parse_ctx* ctx, const sum_sample& s, int i, int use_format)
{
    const int k_before = ds_nvars();
    int var;
    bool temp;
    int rc = column_var(ctx, i, &var, &temp);
    if (rc) {
        sum_column_release(temp, k_before);
        return rc;
    }
    const bool presorted = !temp && ds_current->sortlist && ds_current->sortlist[0] == var;
    sum_detail_stats st{};
    res_clear_r();
    rc = sum_detail(s, var, presorted, &st);
    if (rc) {
        sum_column_release(temp, k_before);
        return rc;
    }
    const bool visible = text_visible();
    if (visible) print_detail_title(ctx, i);
    if (st.count == 0) {
        res_clear_r();
        set_r("N", st.n);
        set_r("sum_w", st.sum_w);
        set_r("sum", st.sum);
        if (visible) {
            print_t(OUT_TEXT, "no observations");
            out_newline();
        }
        sum_column_release(temp, k_before);
        return g_break.pending;
    }
    col_format cf;
    column_format(use_format, column_source(ctx, i), st.pct[0], &cf);
    if (visible) {
        rc = print_detail(st, cf);
        if (rc) {
            sum_column_release(temp, k_before);
            return rc;
        }
    }
    res_clear_r();
    set_r("N", st.n);
    set_r("sum_w", st.sum_w);
    set_r("mean", st.mean);
    set_r("Var", st.var);
    set_r("sd", st.sd);
    set_r("skewness", st.skew);
    set_r("kurtosis", st.kurt);
    set_r("sum", st.sum);
    set_r("min", st.low[0]);
    set_r("max", st.high[0]);
    for (int k = 0; k < SUM_PCTILES; k++) set_r(PCT_NAMES[k], st.pct[k]);
    sum_column_release(temp, k_before);
    return 0;
}

// The statistics of a column into r(): the plain form, or with meanonly (or
// no observations) only the counts, sum and, when there are values, the
// mean and extremes.
void post_plain(int meanonly, const sum_plain_stats& st)
{
    set_r("N", st.n);
    set_r("sum_w", st.sum_w);
    if (meanonly || st.count == 0) {
        set_r("sum", st.sum);
        if (st.count) {
            set_r("mean", st.mean);
            set_r("min", st.min);
            set_r("max", st.max);
        }
        return;
    }
    set_r("mean", st.mean);
    set_r("Var", st.var);
    set_r("sd", st.sd);
    set_r("min", st.min);
    set_r("max", st.max);
    set_r("sum", st.sum);
}

// The plain and meanonly forms over every column of the context's list;
// prints the table unless meanonly or quiet. use_format: the variables'
// display formats; separator: a rule before every separator-th row (0
// none); rows: the row labels of a factor-variable list. 0, 401, 402, 909 or
// the Break code.
int sum_table(parse_ctx* ctx, int meanonly, int use_format, int separator, fv_rows& rows)
{
    sum_sample s;
    int rc = sum_sample_build(ctx, &s);
    if (rc) return rc;
    const bool wlayout = s.wtype == WGT_AWEIGHT || s.wtype == WGT_IWEIGHT;
    const bool show = !meanonly && text_visible();
    const int n = column_count(ctx);
    const fv_term* shown_term = nullptr;  // the term of the last row shown
    for (int i = 0; i < n; i++) {
        const int k_before = ds_nvars();
        int var;
        bool temp;
        rc = column_var(ctx, i, &var, &temp);
        if (rc) {
            sum_column_release(temp, k_before);
            return rc;
        }
        sum_plain_stats st{};
        res_clear_r();
        rc = sum_plain(s, var, meanonly, &st);
        sum_column_release(temp, k_before);
        if (rc) return rc;
        post_plain(meanonly, st);
        if (!show) continue;
        if (i == 0) print_header(wlayout);
        if (!rows.s) {
            if (separator != 0 && i > 0 && i % separator == 0) print_rule(wlayout);
            char label[TSOP_TEXT_BYTES + 40];
            column_label(ctx, i, label, sizeof label);
            print_label(label);
            rc = sum_print_numbers(ctx->vars[i], use_format, wlayout, st, nullptr);
            if (rc) return rc;
            continue;
        }
        fv_row_label row;
        if (fv_row_label_new(&row)) return rc_message(RC_NO_MEMORY);
        // A term's name lines head its first row shown, also when the rows
        // before it (a hidden base level) belong to the same term.
        const fv_term* term = ctx->fv->cols[i]->term;
        rows.ms.first = term != shown_term;
        rc = fv_row_label_build(i, &rows.ms, rows.s, &row, &rows.dopts, 0);
        if (!rc && fv_row_visible(&rows.dopts, &row)) {
            if (separator != 0 && i > 0 && i % separator == 0 && shown_term) print_rule(wlayout);
            fv_row_print(&rows.dopts, &row, &rows.ms);
            shown_term = term;
            rc = sum_print_numbers(column_source(ctx, i), use_format, wlayout, st, &row);
        }
        fv_row_label_free(&row);
        if (rc) return rc;
    }
    return g_break.pending;
}

// The detail form over every column; 0, 101, 401, 402, 909, 9710 or the
// Break code (r() and the result record cleared on failure).
int sum_detail_all(parse_ctx* ctx, int use_format)
{
    const bool weighted = ctx->exp_given && ctx->weight_type != WGT_NONE && ctx->weight_prog;
    if (weighted && ctx->weight_type == WGT_IWEIGHT) return rc_not_allowed("iweights");
    sum_sample s;
    int rc = sum_sample_build(ctx, &s);
    const int n = column_count(ctx);
    for (int i = 0; !rc && i < n; i++) rc = detail_column(ctx, s, i, use_format);
    if (rc) {
        res_clear_r();
        sum_result_reset();
    }
    return rc;
}

}  // namespace

int ds_cmd_summarize(int arg)
{
    (void)arg;
    parse_ctx* ctx = &g_parse;
    parse_ctx_reset_flags(ctx);
    ctx->varlist_elem = ELEM_OPTIONAL;
    ctx->fv_elem = 1;
    ctx->ts_elem = ELEM_OPTIONAL;
    ctx->if_elem = ELEM_OPTIONAL;
    ctx->in_elem = ELEM_OPTIONAL;
    ctx->weight_elem = ELEM_OPTIONAL;
    ctx->weight_types = WGT_AWEIGHT | WGT_FWEIGHT | WGT_IWEIGHT;
    ctx->by_elem = ELEM_OPTIONAL;
    ctx->options_elem = ELEM_OPTIONAL;
    int rc = parse_command_line(ctx, &g_tok);
    if (rc) return rc;
    if (g_parse_run.by_state != PARSE_BY_NONE) parse_opts_clear(ctx);

    const bool use_format = parse_opt_flag(&g_tok, ctx, "format", 1, 0) == 1;
    int separator = SUM_SEPARATOR_DEFAULT;
    double sep = 0;
    if (parse_opt_numbers(&g_tok, ctx, "separator", 3, &sep, 1, 1) == 1) {
        if (sep == std::floor(sep) && sep >= -2147483648.0 && sep <= 2147483647.0)
            separator = (int)sep;
        else
            ctx->opt_marks[parse_opt_last - 1] = OPT_MATCHED;  // reported as incorrectly specified
    }
    const bool detail = parse_opt_flag(&g_tok, ctx, "detail", 1, 0) == 1;
    const bool meanonly = parse_opt_flag(&g_tok, ctx, "meanonly", 4, 0) == 1;
    if (detail && meanonly) {
        out_msg_class = OUT_ERROR;
        out_print_text("only one of meanonly or detail may be specified");
        out_newline();
        return RC_SYNTAX;
    }
    fv_rows rows;
    if (!meanonly && (rc = est_display_opts_parse(&rows.dopts, ctx, 1, 0))) return rc;
    rc = parse_opts_unused(&g_tok, ctx);
    if (rc) return rc;
    if (ctx->exp_given) parse_weight_note(ctx, WGT_AWEIGHT);

    if (fv_varlist_has_fv(ctx)) {
        // The levels over the sample, one column per level or cell; base
        // columns keep their indicator values, which their rows count.
        if ((rc = fv_varlist_expand(ctx, 0, 0, 0))) return rc;
        ctx->fv->keep_omitted = 1;
        if (!meanonly && !detail) {
            stripe_delete(STRIPE_USER_COLS, ROWS_STRIPE);
            rows.s = stripe_new(ROWS_STRIPE, STRIPE_USER_COLS, ctx->fv->ncols);
            if (!rows.s || stripe_fill_from_fv(rows.s, 0, ctx->fv->ncols, "", ctx->fv, 1, 0) ||
                stripe_finalize(rows.s)) {
                stripe_delete(STRIPE_USER_COLS, ROWS_STRIPE);
                return rc_message(RC_NO_MEMORY);
            }
            rows.ms.width = LABEL_COLS;
            rows.ms.name = 1;
            rows.ms.vbar = 1;
        }
    }
    rc = detail ? sum_detail_all(ctx, use_format)
                : sum_table(ctx, meanonly, use_format, separator, rows);
    if (rows.s) stripe_delete(STRIPE_USER_COLS, ROWS_STRIPE);
    return rc;
}
