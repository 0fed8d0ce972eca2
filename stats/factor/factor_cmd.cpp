// factor_cmd8: factor analysis or principal components of a varlist, and its
// replay without a varlist.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "kernel/base/alloc.h"
#include "kernel/base/missing.h"
#include "kernel/base/nobj.h"
#include "kernel/base/parse_ctx.h"
#include "kernel/base/rc.h"
#include "kernel/data/dataset.h"
#include "kernel/estimation/esample.h"
#include "kernel/estimation/est_options_cmd.h"
#include "kernel/estimation/est_results.h"
#include "kernel/estimation/ml.h"
#include "kernel/estimation/xpsum.h"
#include "kernel/lang/cmdline.h"
#include "kernel/lang/options.h"
#include "kernel/lang/parse.h"
#include "kernel/matrix/linalg.h"
#include "kernel/output/output.h"
#include "kernel/output/rc_message.h"
#include "kernel/system/results.h"
#include "kernel/system/settings/settings.h"
#include "stats/factor/commands.h"
#include "stats/factor/factor.h"
#include "stats/factor/factor_store.h"

namespace {

// This number is set as est_kind_code only after a successful estimation, and replay checks it
// before it trusts any stored record.
constexpr int kFactorKind = 7;             // estimation kind of factor results
constexpr int kNoValue = -2147483647;      // marks an integer option that was not given
// Makes a singular matrix invertible again. For two identical variables with one bumped, the
// determinant is about 0.00001 and both inverse diagonals come out near 100000, far above
// kCollinearSwept.
constexpr double kCollinearBump = 0.00001; // added to the diagonal of a collinear variable
constexpr double kCollinearSwept = 100;    // a swept diagonal above this marks a collinear variable
constexpr int RC_ALL_DROPPED = 498;
constexpr int RC_COLLINEAR = 459;

void text(const char* s)
{
    out_msg_class = OUT_TEXT;
    out_print_text(s);
}

// Hands rc back, so a caller can report and return in one statement.
int error(const char* s, int rc)
{
    out_msg_class = OUT_ERROR;
    out_print_text(s);
    out_newline();
    return rc;
}

// The options of an estimation run.
struct fac_options {
    // These defaults stand for options that were not given. The two sentinels matter most:
    // citerate -1 iterates until convergence, and protect is 0 for one fit from the computed
    // start, n >= 1 for n extra random starts, or -1 for a single random start.
    int method = FAC_PF;
    int requested = 0;
    int citerate = -1;
    int protect = 0;
    double mineigen = FAC_MINEIGEN_FLOOR;
    bool covariance = false;
    bool constant = true;
    bool means = false;
    bool format = true;
    bool notable = false;
    // True while factors() is absent; it lets an ml fit that does not converge lower the number of
    // factors by itself.
    bool autocount = true;
};

// The method is read first because several options are looked up only for the method that uses
// them. Options nobody looked up are left to the final parse_opts_unused, whose code becomes the
// result.
int read_options(parse_ctx* ctx, fac_options* o, ml_opts* ml)
{
    static const struct {
        const char* name;
        int min;
        int method;
    } methods[] = {{"pf", 2, FAC_PF}, {"ml", 2, FAC_ML}, {"ipf", 2, FAC_IPF}, {"pc", 2, FAC_PC}, {"pcf", 3, FAC_PCF}};
    // The first match in table order wins and ends the search, so a second method name stays
    // unread.
    for (const auto& m : methods)
        if (parse_opt_flag(&g_tok, ctx, m.name, m.min, 0) == 1) {
            o->method = m.method;
            break;
        }
    const int d = ctx->nvars;
    int rc;
    if (o->method == FAC_IPF) {
        o->citerate = parse_opt_int(&g_tok, ctx, "citerate", 3, -1);
        if (o->citerate < -1) return error("ipfiterate() must be nonnegative", RC_SYNTAX);
    }
    if (o->method == FAC_PC) {
        o->constant = parse_opt_flag(&g_tok, ctx, "constant", 3, 1) != 0;
        o->covariance = parse_opt_flag(&g_tok, ctx, "covariance", 3, 0) == 1;
    }
    const int f = parse_opt_int(&g_tok, ctx, "factors", 2, kNoValue);
    if (f != kNoValue) {
        if ((rc = parse_check_int_range(f, "factors()", d, 1))) return rc;
        o->requested = f;
        o->autocount = false;
    } else {
        // Without factors() the request is all variables, which leaves the eigenvalue threshold,
        // or the ml maximum, to limit the count.
        o->requested = d;
    }
    // Has to precede the reading of mineigen(), so that a given value replaces this default. A
    // value below the floor is ignored and the default stays.
    if (o->method == FAC_PCF) o->mineigen = 1;
    double v = 0;
    if (parse_opt_numbers(&g_tok, ctx, "mineigen", 4, &v, 1, 1) == 1 && v >= FAC_MINEIGEN_FLOOR) o->mineigen = v;
    if (o->method == FAC_ML) {
        // factor_ml_kmax gives floor(2.5 - sqrt(4.25)) = 0 factors for two variables but floor(3.5
        // - sqrt(6.25)) = 1 for three, given enough observations.
        if (d < 3) return rc_message(RC_TOO_FEW_VARS);
        o->protect = parse_opt_int(&g_tok, ctx, "protect", 2, 0);
        if (o->protect < 0) o->protect = 0;
        // Read after protect(), so random wins when both are given.
        if (parse_opt_flag(&g_tok, ctx, "random", 1, 0) == 1) o->protect = -1;
        ml->log = 1;
        if ((rc = ml_opts_parse(ml, 0))) return rc;
    }
    o->means = parse_opt_flag(&g_tok, ctx, "means", 2, 0) == 1;
    o->format = parse_opt_flag(&g_tok, ctx, "format", 1, 1) != 0;
    o->notable = parse_opt_flag(&g_tok, ctx, "notableout", 10, 0) == 1;
    return parse_opts_unused(&g_tok, ctx);
}

int replay(parse_ctx* ctx)
{
    if (g_parse_run.by_state != PARSE_BY_NONE) return rc_message(RC_BY);
    int rc = parse_opts_unused(&g_tok, ctx);
    if (rc) return rc;
    factor_state st;
    // The kind is tested first, so factor_state_load runs only when the current estimates are
    // factor results.
    if (est_kind_code != kFactorKind || !factor_state_load(&st)) return rc_message(RC_NO_ESTIMATES);
    char buf[48];
    std::snprintf(buf, sizeof buf, "(obs=%d)\n", st.N);
    text(buf);
    if ((rc = factor_eigen_table(&st))) return rc;
    if (st.method == FAC_ML) {
        ml_opts ml;
        void* rec = nobj_find_quiet(FAC_ML_RECORD, NK_EST_RESULT);
        if (!rec) return rc_message(RC_NO_ESTIMATES);
        // The record is a byte copy of the whole ml_opts made by estimate, with its pointers
        // cleared; only the log likelihood is used here.
        std::memcpy(&ml, rec, sizeof ml);
        if ((rc = factor_ml_tests(&st, ml.ll, 0))) return rc;
    }
    return factor_loading_table(&st, 0);
}

// Starting uniquenesses 1 / (R^-1)_jj, with the treatment of collinear
// variables. R: the working copy whose diagonal becomes 1 - psi.
int starting_psi(const factor_state* st, const double* Co, double* R, double* psi)
{
    const int ms = g_set.matsize;
    const int d = st->p;
    std::vector<double> inv((size_t)ms * ms);
    // mat_invsym works in place, so each of the two inversions starts from a fresh copy and Co
    // stays intact.
    auto copy = [&]() {
        for (int i = 0; i < d; i++)
            for (int j = 0; j < d; j++) inv[(size_t)i * ms + j] = Co[(size_t)i * ms + j];
    };
    copy();
    int rc = mat_invsym(inv.data(), 0, d - 1, -1);
    if (rc) return rc;
    std::vector<char> collinear((size_t)d, 0);
    bool any = false;
    for (int j = 0; j < d; j++) {
        const double v = inv[(size_t)j * ms + j];
        // 1 / v is one minus the squared multiple correlation. Two variables correlated 0.6 have v
        // = 1 / (1 - 0.36) = 1.5625, so psi is 0.64. A zero diagonal marks a variable that was
        // swept out as collinear.
        psi[j] = v == 0 ? 0 : 1 / v;
        if (v == 0) collinear[(size_t)j] = 1, any = true;
    }
    if (any) {
        // The ml criterion divides by the square root of each uniqueness, so it cannot start from
        // a psi of 0; the principal methods can.
        if (st->method == FAC_ML) return error("collinear variables specified", RC_COLLINEAR);
        text("(collinear variables specified)\n");
        copy();
        // Only the flagged variables are bumped, but psi is then recomputed for all of them, since
        // the partners of a collinear variable also have large inverse diagonals now.
        for (int j = 0; j < d; j++)
            if (collinear[(size_t)j]) inv[(size_t)j * ms + j] += kCollinearBump;
        if ((rc = mat_invsym(inv.data(), 0, d - 1, -1))) return rc;
        for (int j = 0; j < d; j++) {
            const double v = inv[(size_t)j * ms + j];
            psi[j] = v > kCollinearSwept || v == 0 ? 0 : 1 / v;
        }
    }
    // The diagonal now holds communalities, 0.36 in the example above. This relies on a unit
    // diagonal in Co, which holds because covariance is read for pc alone.
    for (int j = 0; j < d; j++) R[(size_t)j * ms + j] = 1 - psi[j];
    rc = fac_store_row("Psi", psi, d);
    if (!rc) rc = fac_store_row("Psibest", psi, d);
    return rc;
}

// Collects the moments, drops constant variables, extracts the factors, prints the tables and
// saves what replay needs. After the moments, rc is carried along, and each later step runs only
// while it is 0.
int estimate(parse_ctx* ctx)
{
    const int K = ctx->nvars;
    if (K < 2) return rc_message(RC_TOO_FEW_VARS);
    parse_weight_note(ctx, WGT_AWEIGHT);
    fac_options o;
    ml_opts ml;
    ml_opts_init(&ml);
    int rc = read_options(ctx, &o, &ml);
    if (rc) return rc;
    // Placed after the option checks, so a rejected option returns before the earlier estimates
    // are cleared.
    est_clear_all(0);

    const int ms = g_set.matsize;
    // Row and column 0 of the moment matrix hold the observation count and the means, hence one
    // more than the number of variables.
    if (K + 1 > ms) return rc_message(RC_MATSIZE);
    std::vector<double> m((size_t)ms * ms);
    if ((rc = xpx_corr_matrix(ctx, m.data(), o.means, o.format, o.constant, !o.covariance))) return est_rc_filter(rc);
    auto at = [&](int i, int j) -> double& { return m[(size_t)i * ms + j]; };
    // Written as a negation so that a NaN count is also treated as no observations.
    if (!(at(0, 0) > 0)) {
        rc_message(RC_NO_OBS);
        return est_rc_filter(RC_NO_OBS);
    }

    // Variables without variance are dropped.
    std::vector<int> keep;
    for (int j = 1; j <= K; j++) {
        if (at(j, j) == 0 || is_missing(at(j, j))) {
            out_msg_class = OUT_TEXT;
            out_printf("note:  %s dropped because of zero variance\n", ds_current->names[ctx->vars[j - 1] - 1]);
        } else {
            // keep holds positions in m, which start at 1; the compact matrices below are indexed
            // from 0.
            keep.push_back(j);
        }
    }
    const int d = (int)keep.size();
    if (d == 0) return error("all variables dropped because of zero variance", RC_ALL_DROPPED);

    factor_state st{};
    st.ltolerance = 1e-8;
    st.power = 3;
    st.p = d;
    st.method = o.method;
    st.covariance = o.covariance;
    st.centre = o.constant;
    st.mineigen = o.mineigen;
    st.N = (int32_t)at(0, 0);
    // With factors(5) and six variables of which two were dropped, the request becomes 4.
    st.requested = o.requested < d ? o.requested : d;
    st.citerate = o.citerate;
    st.protect = o.protect;
    st.wscale = ctx->weight_type == WGT_AWEIGHT;
    st.format = o.format;
    st.constant = o.constant;
    st.means = o.means;
    st.autocount = o.autocount;

    std::vector<double> Co((size_t)ms * ms), R((size_t)ms * ms);
    std::vector<double> mean((size_t)d), sd((size_t)d), psi((size_t)d, 0);
    std::vector<char> names((size_t)d * FAC_NAME_BYTES, 0);
    for (int a = 0; a < d; a++) {
        const int i = keep[(size_t)a];
        mean[(size_t)a] = at(0, i);
        // The diagonal of m holds standard deviations in the correlation case and variances in the
        // covariance case. That is also why the correlation diagonal is written as 1 below.
        sd[(size_t)a] = o.covariance ? std::sqrt(at(i, i)) : at(i, i);
        for (int b = 0; b < d; b++) {
            const int j = keep[(size_t)b];
            Co[(size_t)a * ms + b] = a == b && !o.covariance ? 1 : at(i, j);
        }
        std::snprintf(&names[(size_t)a * FAC_NAME_BYTES], FAC_NAME_BYTES, "%s",
                      ds_current->names[ctx->vars[i - 1] - 1]);
    }
    while (void* old = nobj_find_quiet(FAC_NAMES, NK_EST_RESULT)) nobj_free(old);
    if (!nobj_create_copy_untagged(FAC_NAMES, NK_EST_RESULT, d, (int)names.size(), names.data()))
        rc = RC_NO_MEMORY;
    if (!rc) rc = fac_store_row("Mean", mean.data(), d);
    if (!rc) rc = fac_store_row("SD", sd.data(), d);
    if (!rc) rc = fac_store_matrix("Co", Co.data(), ms, d, d);
    // R is overwritten by the extraction while Co is kept. For pc and pcf it stays equal to Co,
    // which matches the psi of 0 they start with.
    R = Co;
    if (!rc && (o.method == FAC_PF || o.method == FAC_ML || o.method == FAC_IPF))
        rc = starting_psi(&st, Co.data(), R.data(), psi.data());

    int multiple = 0;
    if (!rc) {
        if (o.method == FAC_ML) {
            rc = factor_ml(&st, Co.data(), psi.data(), &ml, &multiple);
        } else {
            rc = factor_principal(&st, R.data(), Co.data(), psi.data());
        }
    }
    if (!rc && !o.notable) rc = factor_eigen_table(&st);
    if (!rc && o.method == FAC_ML) {
        while (void* old = nobj_find_quiet(FAC_ML_RECORD, NK_EST_RESULT)) nobj_free(old);
        // extra points to a local of factor_ml that no longer exists, so neither pointer may go
        // into the stored record.
        ml.ctx = nullptr;
        ml.extra = nullptr;
        if (!nobj_create_copy_untagged(FAC_ML_RECORD, NK_EST_RESULT, 0, (int)sizeof ml, &ml)) rc = RC_NO_MEMORY;
        if (!rc) rc = factor_ml_tests(&st, ml.ll, o.notable);
        if (!rc) {
            res_set_r_scalar(st.ll_0, "ll_0", RES_VISIBLE);
            res_set_r_scalar(ml.ll, "ll", RES_VISIBLE);
            if (o.protect >= 1) res_set_r_scalar(multiple, "protect_multiple", RES_VISIBLE);
        }
    }
    if (!rc && !o.notable) rc = factor_loading_table(&st, 0);
    // Saved after extraction and tables, so the record carries the factor count and ll_0 that a
    // replay prints.
    if (!rc) rc = factor_state_save(&st);
    // After a break or lack of memory the results may be partly stored, so all are cleared and the
    // code is returned unfiltered.
    if (rc == RC_NO_MEMORY || rc == RC_BREAK) {
        est_clear_all(0);
        return rc;
    }
    if (rc) return est_rc_filter(rc);
    est_kind_code = kFactorKind;
    res_set_r_scalar(st.N, "N", RES_VISIBLE);
    res_set_r_scalar(st.r, "k_f", RES_VISIBLE);
    return 0;
}

}  // namespace

int fac_cmd_factor(int)
{
    parse_ctx* ctx = &g_parse;
    res_clear_r();
    int rc = res_esample_var();
    if (rc) return rc;
    // An empty varlist must pass the parser, since that is how a replay is requested.
    ctx->varlist_elem = ELEM_OPTIONAL;
    ctx->existing_vars = 1;
    ctx->fv_elem = 3;
    ctx->ts_elem = ELEM_REFUSED;
    ctx->exp_elem = ELEM_REFUSED;
    ctx->using_elem = ELEM_REFUSED;
    ctx->weight_elem = ELEM_OPTIONAL;
    ctx->options_elem = ELEM_OPTIONAL;
    ctx->by_elem = ELEM_OPTIONAL;  // a replay under by is refused below
    ctx->weight_types = WGT_AWEIGHT | WGT_FWEIGHT;
    if ((rc = parse_command_line(ctx, &g_tok))) return rc;
    // Every by-group reads the options afresh.
    if (g_parse_run.by_state != PARSE_BY_NONE) parse_opts_clear(ctx);
    if (!(ctx->varlist_given && ctx->nvars > 0)) return replay(ctx);
    return estimate(ctx);
}
