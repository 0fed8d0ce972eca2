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

const int LABEL_COLS = 14;  // row labels and the bar take 14 columns
const int CELL_COLS = 9;    // each column of numbers takes 9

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

void correlate_matrix(double* m, int stride, int K, int corr)
{
    auto at = [&](int i, int j) -> double& { return m[(size_t)i * stride + j]; };
    const double N = at(0, 0);
    for (int j = 1; j <= K; j++)
        for (int k = 1; k <= j; k++) at(j, k) = at(j, k) / (N - 1);
    if (!corr) return;
    std::vector<double> sd((size_t)K + 1);
    for (int j = 1; j <= K; j++) sd[(size_t)j] = at(j, j) < 0 ? MISSING_DOT : std::sqrt(at(j, j));
    for (int j = 1; j <= K; j++) {
        for (int k = 1; k < j; k++) {
            const double p = sd[(size_t)j] * sd[(size_t)k];
            at(j, k) = p == 0 || is_missing(p) ? MISSING_DOT : at(j, k) / p;
        }
        at(j, j) = sd[(size_t)j] == 0 || is_missing(sd[(size_t)j]) ? MISSING_DOT : 1.0;
    }
}

int correlate_display(const double* m, int stride, const std::vector<std::string>& names, int corr, int wrap,
                      int linesize)
{
    const int K = (int)names.size();
    int per = wrap ? K : (linesize - LABEL_COLS) / CELL_COLS;
    if (per < 1) per = 1;
    char buf[120], cell[64];
    for (int first = 0; first < K; first += per) {
        const int last = first + per < K ? first + per : K;
        text("\n");
        qmrk("             {c |}");
        for (int c = first; c < last; c++) {
            std::snprintf(buf, sizeof buf, "%9s", var_name_abbrev(names[(size_t)c].c_str(), 8));
            text(buf);
        }
        text("\n");
        std::snprintf(buf, sizeof buf, "{hline 13}{c +}{hline %d}\n", CELL_COLS * (last - first));
        qmrk(buf);
        for (int r = first; r < K; r++) {
            int rc = poll_step();
            if (rc) return rc;
            std::snprintf(buf, sizeof buf, "%12s ", var_name_abbrev(names[(size_t)r].c_str(), 12));
            text(buf);
            qmrk("{c |}");
            for (int c = first; c < last && c <= r; c++) {
                // The diagonal of a correlation shows 1 even without variance.
                double v = m[(size_t)(r + 1) * stride + c + 1];
                if (corr && c == r) v = 1;
                if (corr) {
                    fmt_number_into(v, is_missing(v) ? "%9.0f" : "%9.4f", cell);
                    text(cell);
                } else {
                    fmt_number_into(v, "%8.0g", cell);
                    text(" ");
                    text(cell);
                }
            }
            text("\n");
        }
        text("\n");
    }
    return g_break.pending;
}

int correlate_run(parse_ctx* ctx, int covariance, int wrap, int means, int format)
{
    const int K = ctx->nvars;
    const int stride = g_set.matsize;
    if (K + 1 > stride) return rc_message(RC_MATSIZE);
    double* m = (double*)mem_alloc(sizeof(double) * (size_t)stride * stride);
    if (!m) return rc_message(RC_OS_MEMORY);
    xpx_opts opts = {};
    opts.marker_mode = 2;
    opts.note = 1;
    opts.table = (uint8_t)means;
    opts.use_formats = (uint8_t)format;
    opts.deviations = 1;
    int rc = cmd_display_corr_table(ctx, &opts, m);
    if (rc) {
        mem_free(m);
        res_set_r_scalar(0, "N", RES_VISIBLE);
        return est_rc_filter(rc);
    }
    auto at = [&](int i, int j) -> double& { return m[(size_t)i * stride + j]; };
    const double N = at(0, 0);
    correlate_matrix(m, stride, K, !covariance);
    std::vector<std::string> names;
    for (int j = 0; j < K; j++) names.push_back(ds_current->names[ctx->vars[j] - 1]);
    rc = correlate_display(m, stride, names, !covariance, wrap, g_set.linesize);
    if (!rc) {
        res_set_r_scalar(N, "N", RES_VISIBLE);
        if (K >= 2 && !covariance) res_set_r_scalar(at(2, 1), "rho", RES_VISIBLE);
        if (covariance) {
            res_set_r_scalar(at(1, 1), "Var_1", RES_VISIBLE);
            if (K >= 2) {
                res_set_r_scalar(at(2, 2), "Var_2", RES_VISIBLE);
                res_set_r_scalar(at(2, 1), "cov_12", RES_VISIBLE);
            }
        }
        // r(C): the lower triangle mirrored, with the variables' names.
        for (int j = 1; j <= K; j++)
            for (int k = 1; k < j; k++) at(k, j) = at(j, k);
        const int saved = mat_cur_kind;
        r_state_flags |= RES_R_OBJECTS;  // so the next clearing of r() drops it
        mat_drop_kind(NK_R_MATRIX, "C");
        mat_cur_kind = NK_R_MATRIX;
        if (!mat_store("C", MAT_PACKED, m, stride, 1, 1, K, K)) rc = RC_NO_MEMORY;
        for (int side : {MAT_ROWS, MAT_COLS}) {
            matrix_stripe* s = rc ? nullptr : stripe_new_for_matrix(NK_R_MATRIX, "C", side, K);
            if (!rc && (!s || stripe_fill_from_varlist(s, 0, K, ctx, "", 0))) rc = RC_NO_MEMORY;
        }
        mat_cur_kind = saved;
        if (rc) rc = rc_message(rc);
    }
    mem_free(m);
    return rc;
}
