// correlate: covariances or correlations from the shared cross-product
// accumulator, shown as a lower triangle in panels and saved as r(C).
#include "stats/correlate/correlate.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "kernel/base/alloc.h"
#include "kernel/base/breakctl.h"
#include "kernel/base/missing.h"
#include "kernel/base/nobj.h"
#include "kernel/base/parse_ctx.h"
#include "kernel/base/poll.h"
#include "kernel/base/rc.h"
#include "kernel/data/dataset.h"
#include "kernel/data/tsop_eval.h"
#include "kernel/data/var_abbrev.h"
#include "kernel/estimation/est_results.h"
#include "kernel/estimation/xpsum.h"
#include "kernel/fv/stripe.h"
#include "kernel/fv/stripe_varlist.h"
#include "kernel/matrix/matrix_store.h"
#include "kernel/output/datefmt.h"
#include "kernel/output/output.h"
#include "kernel/output/rc_message.h"
#include "kernel/system/results.h"
#include "kernel/system/settings/settings.h"

namespace {

// Twelve characters of label, a blank and the bar; the head rows and the rule repeat this width as
// literals, so they must change together.
const int LABEL_COLS = 14;  // row labels and the bar take 14 columns
const int CELL_COLS = 9;    // each column of numbers takes 9

// For strings that carry directives such as {c |}; names and numbers go through text() instead.
// Both set the message class on each call, so neither depends on what was printed before.
void qmrk(const char* s)
{
    out_msg_class = OUT_RESULT;
    out_print_qmrk(s);
}

void text(const char* s)
{
    out_msg_class = OUT_RESULT;
    out_print_text(s);
}

}  // namespace

namespace {

// Standard deviations on the diagonal of the covariances in m: each
// off-diagonal element becomes a correlation (missing when the product of
// the deviations is 0), the diagonal 1 (missing without variance).
void to_correlations(double* m, int stride, int K)
{
    auto at = [&](int i, int j) -> double& { return m[(size_t)i * stride + j]; };
    std::vector<double> sd((size_t)K + 1);
    // The deviations are taken out before any element changes, because the loop below overwrites
    // the diagonal they come from. With variances 4 and 9 and covariance 3, the deviations are 2
    // and 3 and the correlation is 3 / 6 = 0.5.
    for (int j = 1; j <= K; j++) sd[(size_t)j] = at(j, j) < 0 ? MISSING_DOT : std::sqrt(at(j, j));
    for (int j = 1; j <= K; j++) {
        for (int k = 1; k < j; k++) {
            const double p = sd[(size_t)j] * sd[(size_t)k];
            at(j, k) = p == 0 || is_missing(p) ? MISSING_DOT : at(j, k) / p;
        }
        at(j, j) = sd[(size_t)j] == 0 || is_missing(sd[(size_t)j]) ? MISSING_DOT : 1.0;
    }
}

// A text cut to n characters.
std::string cut(const std::string& t, size_t n)
{
    return t.size() > n ? t.substr(0, n) : t;
}

// The row label: the operator part and the name, 12 characters at most.
std::string row_label(const correlate_label& l)
{
    // An operator part of 3 characters leaves 9 for the name. The name's room never drops below 5,
    // however long the operator part is.
    const int room = 12 - (int)l.op.size();
    return l.op + var_name_abbrev(l.name.c_str(), room < 5 ? 5 : room);
}

// A row of column heads above the names: equations or operators.
void head_row(const std::vector<correlate_label>& labels, int first, int last, bool ops)
{
    char buf[64];
    qmrk("             {c |}");
    for (int c = first; c < last; c++) {
        const correlate_label& l = labels[(size_t)c];
        // An operator text longer than 7 characters is cut, a "." marking the cut.
        const std::string t = ops ? (l.op.size() > 8 ? cut(l.op, 7) + "." : l.op) : cut(l.eq, 8);
        // At most 8 characters reach a 9-column cell, so neighbouring heads stay a blank apart. An
        // operator text of exactly 8 is shown whole; one of 9 becomes 7 and the dot.
        std::snprintf(buf, sizeof buf, "%9s", t.c_str());
        text(buf);
    }
    text("\n");
}

// The r() matrix C from the lower triangle of m (mirrored), with stripes
// from fill (called for the rows and for the columns).
template <class Fill>
int store_c(double* m, int stride, int K, Fill fill)
{
    // Callers fill only the lower triangle, so the upper one is copied from it before the matrix
    // is stored.
    for (int j = 1; j <= K; j++)
        for (int k = 1; k < j; k++) m[(size_t)k * stride + j] = m[(size_t)j * stride + k];
    // The current kind is global state: it is switched for the store and put back below on success
    // and failure alike.
    const int saved = mat_cur_kind;
    r_state_flags |= RES_R_OBJECTS;  // so the next clearing of r() drops it
    mat_drop_kind(NK_R_MATRIX, "C");
    mat_cur_kind = NK_R_MATRIX;
    int rc = 0;
    if (!mat_store("C", MAT_PACKED, m, stride, 1, 1, K, K)) rc = RC_NO_MEMORY;
    // After a failure the loop still turns, but the rc tests skip the work and keep the code. A
    // fill that returns nonzero is reported as lack of memory.
    for (int side : {MAT_ROWS, MAT_COLS}) {
        matrix_stripe* s = rc ? nullptr : stripe_new_for_matrix(NK_R_MATRIX, "C", side, K);
        if (!rc && (!s || fill(s))) rc = RC_NO_MEMORY;
    }
    mat_cur_kind = saved;
    return rc ? rc_message(rc) : 0;
}

}  // namespace

// Works in place on cross products, with N at (0, 0) and the variables from index 1. With N = 5, a
// cross product of 12 becomes 12 / 4 = 3. The division comes first because to_correlations expects
// covariances, and a second call on the same matrix would divide again.
void correlate_matrix(double* m, int stride, int K, int corr)
{
    auto at = [&](int i, int j) -> double& { return m[(size_t)i * stride + j]; };
    const double N = at(0, 0);
    for (int j = 1; j <= K; j++)
        for (int k = 1; k <= j; k++) at(j, k) = at(j, k) / (N - 1);
    if (corr) to_correlations(m, stride, K);
}

int correlate_display(const double* m, int stride, const std::vector<correlate_label>& labels, int corr,
                      int wrap, int linesize)
{
    const int K = (int)labels.size();
    // A line of 80 gives (80 - 14) / 9 = 7 columns a panel; wrap puts all K in one.
    int per = wrap ? K : (linesize - LABEL_COLS) / CELL_COLS;
    // On a very narrow line the step would otherwise be 0 and the panel loop would not advance.
    if (per < 1) per = 1;
    bool eqs = false, ops = false;
    // Decided over all labels, not per panel, so the panels of one table have the same head rows.
    for (const correlate_label& l : labels) {
        eqs = eqs || !l.eq.empty();
        ops = ops || !l.op.empty();
    }
    char buf[120], cell[64];
    for (int first = 0; first < K; first += per) {
        const int last = first + per < K ? first + per : K;
        text("\n");
        if (eqs) head_row(labels, first, last, false);
        if (ops) head_row(labels, first, last, true);
        qmrk("             {c |}");
        for (int c = first; c < last; c++) {
            std::snprintf(buf, sizeof buf, "%9s", var_name_abbrev(labels[(size_t)c].name.c_str(), 8));
            text(buf);
        }
        text("\n");
        std::snprintf(buf, sizeof buf, "{hline 13}{c +}{hline %d}\n", CELL_COLS * (last - first));
        qmrk(buf);
        // Earlier rows have no lower-triangle cells in this panel. With K = 10 and 7 columns, the
        // second panel shows columns 8 to 10 and starts at row 8.
        for (int r = first; r < K; r++) {
            int rc = poll_step();
            if (rc) return rc;
            std::snprintf(buf, sizeof buf, "%12s ", row_label(labels[(size_t)r]).c_str());
            text(buf);
            qmrk("{c |}");
            for (int c = first; c < last && c <= r; c++) {
                // The diagonal of a correlation shows 1 even without variance.
                double v = m[(size_t)(r + 1) * stride + c + 1];
                // Changes only what is printed: m is const here, so a missing diagonal stays
                // missing in the stored r(C).
                if (corr && c == r) v = 1;
                if (corr) {
                    fmt_number_into(v, is_missing(v) ? "%9.0f" : "%9.4f", cell);
                    text(cell);
                } else {
                    fmt_number_into(v, "%8.0g", cell);
                    // The blank and the 8-wide format fill the same 9 columns as a correlation
                    // cell.
                    text(" ");
                    text(cell);
                }
            }
            text("\n");
        }
        text("\n");
    }
    // A break still pending after the last row makes the result nonzero, so callers skip saving
    // results.
    return g_break.pending;
}

int correlate_run(parse_ctx* ctx, int covariance, int wrap, int means, int format)
{
    const int K = ctx->nvars;
    const int stride = g_set.matsize;
    // Row and column 0 are taken by the accumulator, so K variables need K + 1 places in a matsize
    // square.
    if (K + 1 > stride) return rc_message(RC_MATSIZE);
    int rc = 0;
    // Operated variables become work variables holding their values.
    if (ctx->ts_nrecs > 0 && ((rc = tsop_load_settings()) || (rc = tsop_make_vars(ctx)))) return rc;
    double* m = (double*)mem_alloc(sizeof(double) * (size_t)stride * stride);
    if (!m) return rc_message(RC_OS_MEMORY);
    xpx_opts opts = {};
    opts.marker_mode = 2;
    opts.note = 1;
    opts.table = (uint8_t)means;
    opts.use_formats = (uint8_t)format;
    opts.deviations = 1;
    rc = cmd_display_corr_table(ctx, &opts, m);
    if (rc) {
        mem_free(m);
        // A failed accumulation leaves r(N) = 0; m is freed first, as on the other exits after its
        // allocation.
        res_set_r_scalar(0, "N", RES_VISIBLE);
        return est_rc_filter(rc);
    }
    auto at = [&](int i, int j) -> double& { return m[(size_t)i * stride + j]; };
    const double N = at(0, 0);
    correlate_matrix(m, stride, K, !covariance);
    std::vector<correlate_label> labels((size_t)K);
    for (int j = 0; j < K; j++) {
        // An operated variable is labelled from its slot, with the source variable's name and the
        // operator text, because ctx->vars then refers to the work variable. Variable numbers
        // count from 1, hence the - 1 on the names index.
        const parse_ts_slot* slot = ctx->ts_nrecs > 0 && ctx->ts_slots ? &ctx->ts_slots[j] : nullptr;
        const bool operated = slot && slot->rec && !tsop_rec_empty(slot->rec);
        labels[(size_t)j].name = ds_current->names[(operated ? slot->var : ctx->vars[j]) - 1];
        if (operated) labels[(size_t)j].op = tsop_text(slot->rec, 1);
    }
    rc = correlate_display(m, stride, labels, !covariance, wrap, g_set.linesize);
    if (!rc) {
        res_set_r_scalar(N, "N", RES_VISIBLE);
        // The scalars cover the first two variables only, even when K is larger; r(C) holds the
        // full set.
        if (K >= 2 && !covariance) res_set_r_scalar(at(2, 1), "rho", RES_VISIBLE);
        if (covariance) {
            res_set_r_scalar(at(1, 1), "Var_1", RES_VISIBLE);
            if (K >= 2) {
                res_set_r_scalar(at(2, 2), "Var_2", RES_VISIBLE);
                res_set_r_scalar(at(2, 1), "cov_12", RES_VISIBLE);
            }
        }
        // r(C): the variables' names with their operators.
        rc = store_c(m, stride, K, [&](matrix_stripe* s) { return stripe_fill_from_varlist(s, 0, K, ctx, "", 0); });
    }
    mem_free(m);
    return rc;
}

int correlate_coef(int covariance, int wrap)
{
    matrix_stripe* cols = stripe_find(STRIPE_EST, "colnames");
    if (!cols) return rc_message(RC_NO_ESTIMATES);
    const int saved = mat_cur_kind;
    // The lookup has to search the estimation results. The kind is restored before have_v is
    // tested, so the early return leaves it as it was.
    mat_cur_kind = NK_EST_RESULT;
    matrix_handle V;
    const bool have_v = mat_lookup("VCE", &V) != nullptr;
    mat_cur_kind = saved;
    if (!have_v) return rc_message(RC_MATSIZE);
    const int cls = est_kind();
    if (cls < EST_CLASS_REGRESS || cls > EST_CLASS_MANOVA || cls == EST_CLASS_QREG) return rc_message(RC_NO_ESTIMATES);
    // The smaller count keeps both the matrix and the name stripe within bounds.
    int K = V.rows < cols->nel ? V.rows : cols->nel;
    // Linear regressions leave out the constant's row and column when its
    // variance is 0.
    if ((cls == EST_CLASS_REGRESS || cls == EST_CLASS_REGRESS2) && K > 1 && mat_get(&V, K - 1, K - 1) == 0) K--;
    double scale = 1;
    // Without a scale, each element copied below becomes missing.
    if (!est_vce_scale(&scale)) scale = MISSING_DOT;
    const int stride = g_set.matsize;
    if (K + 1 > stride) return rc_message(RC_MATSIZE);
    double* m = (double*)mem_alloc(sizeof(double) * (size_t)stride * stride);
    if (!m) return rc_message(RC_OS_MEMORY);
    // Shifts the 0-based VCE to the 1-based layout that display and store_c read; row and column 0
    // stay unset, as neither uses them.
    for (int j = 0; j < K; j++)
        for (int k = 0; k <= j; k++) {
            const double v = mat_get(&V, j, k);
            m[(size_t)(j + 1) * stride + k + 1] = is_missing(v) || is_missing(scale) ? MISSING_DOT : v * scale;
        }
    // The VCE already holds covariances, so correlate_matrix and its division by N - 1 are
    // bypassed. A positive scale s cancels in a correlation: 3s / sqrt(4s * 9s) = 0.5.
    if (!covariance) to_correlations(m, stride, K);
    std::vector<correlate_label> labels((size_t)K);
    for (int j = 0; j < K; j++) {
        char eq[MAT_LABEL_MAX + 1] = "", op[MAT_LABEL_MAX + 1] = "", name[MAT_LABEL_MAX + 1] = "";
        mat_names_get("colnames", NK_EST_RESULT, MAT_COLS, j, eq, op, name);
        labels[(size_t)j].eq = eq;
        // The dot is added only to a nonempty operator, so plain names do not bring up the
        // operator head row.
        if (op[0]) labels[(size_t)j].op = std::string(op) + ".";
        labels[(size_t)j].name = name;
    }
    int rc = correlate_display(m, stride, labels, !covariance, wrap, g_set.linesize);
    // Both sides of r(C) take the first K elements of colnames, which leaves out a dropped
    // constant.
    if (!rc) rc = store_c(m, stride, K, [&](matrix_stripe* s) { return stripe_copy_elements(s, cols, 0, K, 0); });
    mem_free(m);
    return rc;
}
