// Cross-product accumulation with the observation note and the summary
// table: see xpsum.h.
#include "kernel/estimation/xpsum.h"

// The accumulation loops are the hot code of every estimator: let the compiler
// use vector instructions for them (strict IEEE arithmetic is unchanged).
#pragma GCC optimize("tree-vectorize", "vect-cost-model=dynamic")

#include <atomic>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "kernel/base/frontend/bridge.h"
#include "kernel/base/breakctl.h"
#include "kernel/base/poll.h"
#include "kernel/base/run_parts.h"
#include "kernel/data/dataset.h"
#include "kernel/base/alloc.h"
#include "kernel/base/missing.h"
#include "kernel/base/parse_ctx.h"
#include "kernel/base/rc.h"
#include "kernel/data/tsop_eval.h"
#include "kernel/data/var_abbrev.h"
#include "kernel/fv/fv.h"
#include "kernel/fv/stripe_labels.h"
#include "kernel/output/cellfmt.h"
#include "kernel/output/fmt_parse.h"
#include "kernel/output/numfmt.h"
#include "kernel/output/output.h"
#include "kernel/estimation/esample.h"
#include "kernel/estimation/sample_rows.h"
#include "kernel/output/rc_message.h"
#include "kernel/system/settings/settings.h"
#include "platform/sysinfo.h"

namespace {

enum {
    TABLE_NAME_WIDTH = 12,
    TABLE_RULE = 52
};
const char CELL_FMT[] = "%9.0g";

int weight_kind(const parse_ctx* ctx)
{
    if (!ctx->exp_given || !ctx->weight_prog) return WGT_NONE;
    return ctx->weight_type ? ctx->weight_type : ctx->weight_type_base;
}

// Adds t to the sum s and the rounding error of the addition to e; the error
// is exact when the bigger addend comes first.
inline void comp_add(double& s, double& e, double t)
{
    const double n = s + t;
    if (std::fabs(s) >= std::fabs(t)) e += (s - n) + t;
    else e += (t - n) + s;
    s = n;
}

// The marker variable res_mark_sample left for a marker mode.
int marker_var(int mode)
{
    return mode == RES_OUTCOME_ASK ? res_sample_outcome : res_sample_marker;
}

// Text of a number by a format with the leading blanks removed.
const char* trimmed(const char* fmt, double x)
{
    const char* t = fmt_format_number(fmt, x);
    while (*t == ' ') t++;
    return t;
}

// Folds the error terms of rows 0..k into the sums and clears them.
void fold_errors(double* m, double* errs, int k, int stride)
{
    for (int i = 0; i <= k; i++)
        for (int j = 0; j <= k; j++) {
            m[(size_t)i * stride + j] += errs[(size_t)i * stride + j];
            errs[(size_t)i * stride + j] = 0;
        }
}

// The label of the index-th listed variable: its name shortened to the
// table's width, after its operator text when it carries operators (the
// variable read is then a temporary that nobody named).
std::string row_label(const parse_ctx* ctx, int index)
{
    const parse_ts_slot* slot = ctx->ts_slots ? &ctx->ts_slots[index] : nullptr;
    if (!slot || !slot->rec)
        return var_name_abbrev(ds_current->names[ctx->vars[index] - 1], TABLE_NAME_WIDTH);
    const std::string ops = tsop_text(slot->rec, 1);
    const int room = TABLE_NAME_WIDTH - (int)ops.size();
    return ops + var_name_abbrev(ds_current->names[slot->var - 1], room);
}

// The row of accumulation column col of an expanded factor-variable list:
// the column's text ("2.grp", "1b.grp", "c.x1#c.x2") shortened to the table's
// width; *fmt_var is the variable whose display format a continuous column's
// cells take, 0 for level and interaction columns (the table's own format).
std::string column_label(const fv_varlist* fv, int col, int* fmt_var)
{
    *fmt_var = 0;
    const fv_term* t = fv->cols[col]->term;
    if (t->kind == FV_TERM_CONT) {
        const fv_svar* sv = (const fv_svar*)t->rec;
        const int v = sv->has_ops ? sv->src_var : sv->var;
        if (v > 0) *fmt_var = v;
    }
    std::vector<char> text((size_t)fv_label_line_bytes());
    if (fv_column_text(col, fv, text.data(), (int)text.size(), 1)) text[0] = '\0';
    char shown[STRIPE_NAME_BYTES];
    return fv_label_shorten(text.data(), TABLE_NAME_WIDTH, shown, (int)sizeof shown);
}

int print_table(parse_ctx* ctx, const xpx_opts* opts, const double* m, const float* mins,
                const float* maxs)
{
    const int stride = g_set.matsize;
    const double n = m[0];
    out_msg_class = OUT_TEXT;
    out_newline();
    out_qmrkf("    Variable {c |}%13s%13s%13s%13s\n", "Mean", "Std. Dev.", "Min", "Max");
    out_qmrkf("{hline 13}{c +}{hline %d}\n", TABLE_RULE);
    // A factor-variable list shows one row per design column, in the
    // accumulation's order; a plain list one row per listed variable.
    const bool columns = fv_varlist_has_fv(ctx) && ctx->fv->state == FV_STATE_COLUMNS;
    const int k = columns ? ctx->fv->ncols : ctx->nvars;
    for (int i = 1; i <= k; i++) {
        int v = columns ? 0 : ctx->vars[i - 1];
        const std::string label = columns ? column_label(ctx->fv, i - 1, &v) : row_label(ctx, i - 1);
        const double sum = m[(size_t)i * stride];
        const double cp = m[(size_t)i * stride + i];
        const double mean = sum / n;
        const double var =
            opts->deviations ? cp / (n - 1) : cp / (n - 1) - mean * mean * n / (n - 1);
        const double sd = std::sqrt(var > 0 ? var : 0);
        char fmt[FMT_TEXT_BYTES];
        if (opts->use_formats && v > 0) fmt_combine_formats(CELL_FMT, ds_current->formats[v - 1], fmt);
        else std::snprintf(fmt, sizeof fmt, "%s", CELL_FMT);
        out_msg_class = OUT_TEXT;
        out_printf("%12s ", label.c_str());
        out_qmrkf("{c |} ");
        out_msg_class = OUT_RESULT;
        out_printf("   %s", fmt_format_number(fmt, mean));
        out_printf("    %s", fmt_format_number(fmt, sd));
        out_printf("    %s", fmt_format_number(fmt, (double)mins[i]));
        out_printf("    %s", fmt_format_number(fmt, (double)maxs[i]));
        if (out_newline()) return RC_BREAK;
    }
    return g_break.pending ? RC_BREAK : 0;
}

}  // namespace

namespace {

// Adds x to s and the exact rounding error of the addition to e. The error
// equals the one comp_add finds by comparing magnitudes; without the branch
// the loops over a row of sums vectorize.
inline void two_sum_add(double& s, double& e, double x)
{
    const double t = s + x;
    const double z = t - s;
    e += (s - (t - z)) + (x - z);
    s = t;
}

// Opens a block reader over the rows xpx_fetch_row takes: the marker of the
// mode, the weight variable when the command has weights, the listed
// variables with their operators (a missing operated value drops the row);
// plain double variables are read straight into rows.
void open_plain_rows(srows_reader& r, parse_ctx* ctx, int mode, std::vector<double>& rows)
{
    std::vector<int> cols((size_t)ctx->nvars);
    for (int i = 0; i < ctx->nvars; i++) cols[(size_t)i] = i;
    const int wvar = weight_kind(ctx) != WGT_NONE && res_sample_weight > 0 ? res_sample_weight : 0;
    srows_open(&r, ctx, ctx->first_obs, ctx->last_obs, marker_var(mode), wvar, cols.data(),
               ctx->nvars, false);
    r.drop_operated_missing = true;
    r.row_buf = &rows;
    r.row_st = (size_t)ctx->nvars + 1;
}

// The rows of the current block laid out one after the other as
// [1, x1 .. xk] (stride k + 1), padded for srows_products, and their weights
// (1 when the sums are unweighted); in outcome mode x1 is the marker minus 1.
void block_rows(const srows_reader& r, int k, int mode, bool weighted, std::vector<double>& rows,
                std::vector<double>& w)
{
    const size_t st = (size_t)k + 1;
    w.resize((size_t)r.n + 1);
    for (int j = 0; j < r.n; j++) w[(size_t)j] = weighted ? r.w[(size_t)j] : 1.0;
    if (r.rows_filled && r.row_buf == &rows) {
        // The reader wrote the rows themselves.
        if (mode == RES_OUTCOME_ASK && k > 0)
            for (int j = 0; j < r.n; j++) rows[(size_t)j * st + 1] = r.mark[(size_t)j] - 1;
        return;
    }
    rows.resize(st * (size_t)r.n + SROWS_PAD, 0.0);
    for (int j = 0; j < r.n; j++) rows[(size_t)j * st] = 1.0;
    for (int i = 0; i < k; i++) {
        const double* c = srows_col(&r, i);
        for (int j = 0; j < r.n; j++) rows[(size_t)j * st + 1 + (size_t)i] = c[j];
    }
    if (mode == RES_OUTCOME_ASK && k > 0)
        for (int j = 0; j < r.n; j++) rows[(size_t)j * st + 1] = r.mark[(size_t)j] - 1;
}

enum : int64_t {
    PRODUCT_THREADS_MIN = 1 << 17  // observations from which a product pass takes two threads
};

// One pass of cross products over the sample: each block's rows [1, x1 ..
// xk] and weights, readied by prep, add the triangle of columns lo..k to m
// and errs (srows_products_tri). Over many observations whose rows come
// straight from the records two threads walk the sample side by side, each
// reading the rows itself and adding its own share of the elements, so that
// every element still gets its additions in observation order. 0 or the
// Break code.
// The offset in the record of the reader's first column when its columns
// lie one after another in the record in varlist order, else -1.
long long adjacent_columns(const srows_reader& r)
{
    const dataset* ds = ds_current;
    const size_t off = ds->offsets[r.ctx->vars[r.cols[0]] - 1];
    for (size_t c = 1; c < r.cols.size(); c++)
        if (ds->offsets[r.ctx->vars[r.cols[c]] - 1] != off + 8 * c) return -1;
    return (long long)off;
}

// product_pass of unweighted rows [1, x1 .. xk] taken as they are from the
// records, where the columns lie side by side in them: the sums are added
// from the records in place, without copying the rows out first; each part
// walks the whole sample for its own elements. The same additions in the
// same order as the rows copied out. False when the rows do not qualify.
bool product_pass_in_place(srows_reader& r, int k, double* m, double* errs, int stride, int* rc)
{
    if (k < 1 || r.weight_var > 0 || r.missing_marks || !srows_rows_direct(&r) ||
        !srows_products_tri_records_ok(k))
        return false;
    const long long off = adjacent_columns(r);
    if (off < 0) return false;
    const int64_t first = r.next, last = r.last;
    const int parts = last - first + 1 >= PRODUCT_THREADS_MIN && plat_usable_processor_count() >= 2 ? 2 : 1;
    std::atomic<bool> stop{false};
    dataset* ds = ds_current;
    const int marker = r.marker_var;
    auto walk = [&](int part) {
        std::vector<const uint8_t*> recs(SROWS_BLOCK);
        for (int64_t o0 = first; o0 <= last && !stop.load(std::memory_order_relaxed); o0 += SROWS_BLOCK) {
            const int len = (int)std::min<int64_t>(SROWS_BLOCK, last - o0 + 1);
            if (part == 0) {
                poll_steps(len);
                if (g_break.pending) {
                    stop.store(true, std::memory_order_relaxed);
                    break;
                }
            }
            const int n = ds_marked_records(o0, len, ds, marker, recs.data());
            srows_products_tri_records(recs.data(), (size_t)off, k, n, m, errs, (size_t)stride, part, parts);
        }
    };
    if (parts == 1) walk(0);
    else run_parts(2, walk);
    *rc = g_break.pending;
    return true;
}

template <typename Prep>
int product_pass(parse_ctx* ctx, int mode, int k, bool weighted, int lo, double* m, double* errs,
                 int stride, Prep prep, bool rows_as_read = false)
{
    const size_t st = (size_t)k + 1;
    srows_reader r;
    std::vector<double> rows, w;
    open_plain_rows(r, ctx, mode, rows);
    int rc = 0;
    if (rows_as_read && !weighted && lo == 0 && mode != RES_OUTCOME_ASK &&
        product_pass_in_place(r, k, m, errs, stride, &rc))
        return rc;
    const bool two = r.last - r.next + 1 >= PRODUCT_THREADS_MIN && srows_rows_direct(&r) &&
                     plat_usable_processor_count() >= 2;
    if (!two) {
        while (srows_next(&r)) {
            if (g_break.pending) return g_break.pending;
            block_rows(r, k, mode, weighted, rows, w);
            prep(rows, w, r.n);
            srows_products_tri(rows.data(), st, r.n, w.data(), lo, k, m, errs, (size_t)stride);
        }
        return 0;
    }
    // The second reader leaves the polling to this thread's.
    srows_reader r2;
    std::vector<double> rows2, w2;
    open_plain_rows(r2, ctx, mode, rows2);
    r2.quiet = true;
    std::atomic<bool> stop{false};
    auto walk = [&](int part) {
        srows_reader& rd = part == 0 ? r : r2;
        std::vector<double>& rw = part == 0 ? rows : rows2;
        std::vector<double>& ww = part == 0 ? w : w2;
        while (!stop.load(std::memory_order_relaxed) && srows_next(&rd)) {
            if (part == 0 && g_break.pending) {
                stop.store(true, std::memory_order_relaxed);
                break;
            }
            block_rows(rd, k, mode, weighted, rw, ww);
            prep(rw, ww, rd.n);
            srows_products_tri_part(rw.data(), st, rd.n, ww.data(), lo, k, m, errs, (size_t)stride,
                                    part, 2);
        }
    };
    run_parts(2, walk);
    return g_break.pending;
}

}  // namespace

int xpx_accum_plain(double* m, parse_ctx* ctx, float* mins, float* maxs, int use_weights, int mode,
                    int deviations, double* row, double* errs)
{
    (void)row;
    const int k = ctx->nvars;
    const int stride = g_set.matsize;
    const size_t st = (size_t)k + 1;
    const int wkind = use_weights ? weight_kind(ctx) : WGT_NONE;
    const bool weighted = wkind != WGT_NONE;
    const bool aweights = wkind == WGT_AWEIGHT;
    int rc;
    for (int i = 0; i <= k; i++) {
        std::memset(m + (size_t)i * stride, 0, sizeof(double) * (size_t)(k + 1));
        std::memset(errs + (size_t)i * stride, 0, sizeof(double) * (size_t)(k + 1));
        if (mins) mins[i] = FLT_MAX;
        if (maxs) maxs[i] = -FLT_MAX;
        if ((rc = poll_step())) return rc;
    }
    srows_reader r;
    std::vector<double> rows, w;

    double scale = 1;  // analytic weights are divided by their mean
    if (aweights) {
        double s = 0, e = 0;
        int64_t count = 0;
        open_plain_rows(r, ctx, mode, rows);
        while (srows_next(&r)) {
            if (g_break.pending) return g_break.pending;
            for (int j = 0; j < r.n; j++) two_sum_add(s, e, r.w[(size_t)j]);
            count += r.n;
        }
        s += e;
        out_msg_class = OUT_TEXT;
        out_printf("(sum of wgt is %s)\n", trimmed("%12.4e", s));
        if (s == 0) return 0;
        ctx->aweight_mean = s / (double)count;
        scale = ctx->aweight_mean;
    }

    if (deviations) {
        // First pass: the sum of weights and the column sums, with the
        // normalised analytic weights stored back.
        std::vector<double> sum(st, 0.0), err(st, 0.0);
        open_plain_rows(r, ctx, mode, rows);
        while (srows_next(&r)) {
            if (g_break.pending) return g_break.pending;
            block_rows(r, k, mode, weighted, rows, w);
            if (aweights)
                for (int j = 0; j < r.n; j++) {
                    w[(size_t)j] /= scale;
                    ds_put_num(w[(size_t)j], r.obs[(size_t)j], ds_current, res_sample_weight);
                }
            srows_products(rows.data(), st, r.n, w.data(), 0, 0, k, sum.data(), err.data());
        }
        for (size_t i = 0; i < st; i++) {
            m[i * stride] = sum[i];
            errs[i * stride] = err[i];
        }
        fold_errors(m, errs, k, stride);
        const double sw = m[0];
        if (sw <= 0) return 0;
        for (int i = 1; i <= k; i++) m[i] = m[(size_t)i * stride] / sw;  // the means, in row 0
        // Second pass: the cross products of the deviations from the means,
        // with the weights the first pass stored.
        rc = product_pass(ctx, mode, k, weighted, 1, m, errs, stride,
                          [&](std::vector<double>& rw, std::vector<double>&, int n) {
                              for (int j = 0; j < n; j++) {
                                  double* v = rw.data() + (size_t)j * st;
                                  for (int i = 1; i <= k; i++) v[i] -= m[i];
                              }
                          });
        if (rc) return rc;
    } else {
        // Row 0 (the constant, value 1) gives the sum of weights, row i
        // the sums of w x_i and of w x_i x_l; zero values add nothing.
        rc = product_pass(ctx, mode, k, weighted, 0, m, errs, stride,
                          [&](std::vector<double>&, std::vector<double>& ww, int n) {
                              if (scale != 1)
                                  for (int j = 0; j < n; j++) ww[(size_t)j] /= scale;
                          },
                          scale == 1);
        if (rc) return rc;
    }
    fold_errors(m, errs, k, stride);
    for (int i = 0; i <= k; i++)
        for (int j = 0; j < i; j++) m[(size_t)j * stride + i] = m[(size_t)i * stride + j];

    if (mins && maxs) {
        open_plain_rows(r, ctx, mode, rows);
        while (srows_next(&r)) {
            if (g_break.pending) return g_break.pending;
            block_rows(r, k, mode, weighted, rows, w);
            for (int j = 0; j < r.n; j++) {
                const double* v = rows.data() + (size_t)j * st;
                for (int i = 1; i <= k; i++) {
                    const float x = (float)v[i];
                    if (x < mins[i]) mins[i] = x;
                    if (x > maxs[i]) maxs[i] = x;
                }
            }
        }
    }
    return g_break.pending;
}

int xpx_summary(parse_ctx* ctx, xpx_opts* opts, double* matrix, float* mins, float* maxs)
{
    opts->sum_w = 0;
    const uint8_t saved_allow = sample_allow_empty;
    sample_allow_empty = 1;  // the sum of weights is checked below
    workvar_status = 0;
    int rc = res_mark_sample(ctx, 0, opts->marker_mode, 0, 0, 0);
    sample_allow_empty = saved_allow;
    if (rc) return rc;
    const int k = ctx->nvars;
    if (g_set.matsize - opts->extra_cols - 1 < k) return rc_message(RC_MATSIZE);

    const int stride = g_set.matsize;
    std::vector<double> row((size_t)k + 2);
    double* errs = (double*)mem_alloc(sizeof(double) * (size_t)stride * (size_t)(k + 1));
    if (!errs) return rc_message(RC_OS_MEMORY);
    opts->ran = 1;
    rc = xpx_accum_select(matrix, opts, ctx, row.data(), errs, mins, maxs);
    mem_free(errs);
    if (rc) return rc;

    const int wkind = weight_kind(ctx);
    const double sw = matrix[0];
    opts->sum_w = sw;
    const bool iweights = wkind == WGT_IWEIGHT;
    const bool waived = opts->waive_min && iweights && !opts->deviations;
    if (!waived && (iweights ? sw <= 0 : sw <= 1)) {
        rc_message(RC_NO_OBS);  // its standard message hands back 0
        return RC_NO_OBS;
    }
    if (!iweights && sw > (double)INT_MAX) return rc_message(RC_OVERFLOW);

    return xpx_note_and_table(ctx, opts, matrix, mins, maxs);
}

int xpx_note_and_table(parse_ctx* ctx, const xpx_opts* opts, const double* matrix,
                       const float* mins, const float* maxs)
{
    const bool iweights = weight_kind(ctx) == WGT_IWEIGHT;
    if ((opts->note || opts->table) && out_threshold <= OUT_TEXT) {
        out_msg_class = OUT_TEXT;
        const double shown = iweights ? matrix[0] : std::round(matrix[0]);
        out_printf("(obs=%s)\n", trimmed("%12.0g", shown));
        if (int rc = poll_step()) return rc;
    }
    // A factor-variable list has its table once it is expanded into the
    // columns that the minima and maxima were collected for.
    const bool columns = !fv_varlist_has_fv(ctx) || ctx->fv->state == FV_STATE_COLUMNS;
    if (opts->table && mins && maxs && !iweights && columns)
        return print_table(ctx, opts, matrix, mins, maxs);
    return g_break.pending;
}

int cmd_display_corr_table(parse_ctx* ctx, xpx_opts* opts, double* matrix)
{
    const size_t n = (size_t)ctx->nvars + 1;
    float* mins = (float*)mem_alloc(sizeof(float) * n);
    float* maxs = mins ? (float*)mem_alloc(sizeof(float) * n) : nullptr;
    if (!mins || !maxs) {
        mem_free(mins);
        return rc_message(RC_OS_MEMORY);
    }
    const int rc = xpx_summary(ctx, opts, matrix, mins, maxs);
    mem_free(mins);
    mem_free(maxs);
    return rc;
}

int xpx_corr_matrix(parse_ctx* ctx, double* m, int table_flag, int format_flag, int center_flag,
                    int corr_flag)
{
    xpx_opts opts = {};
    opts.marker_mode = 2;
    opts.note = 1;
    opts.table = (uint8_t)table_flag;
    opts.use_formats = (uint8_t)format_flag;
    int rc = cmd_display_corr_table(ctx, &opts, m);
    if (rc) return rc;
    const int k = ctx->nvars;
    const int stride = g_set.matsize;
    const double n = m[0];
    const double f = n / (n - 1);
    auto at = [&](int i, int j) -> double& { return m[(size_t)i * stride + j]; };
    for (int i = 1; i <= k; i++) at(0, i) = center_flag ? at(i, 0) / n : 0;
    for (int i = 1; i <= k; i++)
        for (int j = 1; j <= i; j++) {
            at(i, j) = (at(i, j) / n - at(0, i) * at(0, j)) * f;
            at(j, i) = at(i, j);
        }
    if (corr_flag) {
        for (int i = 1; i <= k; i++) {
            at(i, i) = at(i, i) < 0 ? MISSING_DOT : std::sqrt(at(i, i));
            for (int j = 1; j < i; j++) {
                const double d = at(i, i) * at(j, j);
                at(i, j) = d == 0 ? MISSING_DOT : at(i, j) / d;
                at(j, i) = at(i, j);
            }
        }
    }
    return poll_step();
}
