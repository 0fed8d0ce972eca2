// gllamm quadrature weights and posterior accumulation: the log weight of
// the current point by the rules "lzprobf", "lzprobg" and "lzprobm", and the
// rescaled sums of the posterior moments and class probabilities.
#include <cmath>
#include <cstdio>
#include <vector>

#include "kernel/base/breakctl.h"
#include "kernel/base/missing.h"
#include "kernel/base/nobj.h"
#include "kernel/base/parse_ctx.h"
#include "kernel/base/poll.h"
#include "kernel/base/rc.h"
#include "kernel/data/dataset.h"
#include "kernel/expr/mathf.h"
#include "kernel/matrix/matrix_store.h"
#include "kernel/output/output.h"
#include "kernel/output/rc_message.h"
#include "stats/gllamm/gllamm.h"

namespace {

// Computes the log weight of the current quadrature point and folds that point into the posterior
// sums. gll_point_weight leaves the weight in delete_var; gll_level_run uses it to update the
// running integral and its rescaling, and gll_moments_accumulate then reads both, so this order
// must hold. From level 3 on, when what is 1, gll_prev_moments first lists the previous level's
// moment variables and gll_moments_normalise divides them by that level's integral. Point and
// effect numbers come from matrices through gll_mat_entry; a missing entry rounds to -1, which as
// a row or column yields missing again.
int round_index(double x)
{
    return is_missing(x) ? -1 : (int)std::lround(x);
}

// The matrix must exist: 0, or 111 after "matrix <name> not found".
int need_matrix(const char* name)
{
    matrix_handle h;
    return mat_name_check(name, &h);
}

// ln(sigma) + (z^2 - E^2)/2 + d, missing when sigma <= 0.
double adapt_term(double sigma, double z, double E, double d)
{
    const double ls = mathf_ln(sigma);
    if (is_missing(ls) || is_missing(E) || is_missing(d)) return MISSING_DOT;
    // With sigma 1 and E equal to z, d comes back unchanged; with sigma 1, z 2 and E 0 the result
    // is d + 2.
    return ls + (z * z - E * E) / 2 + d;
}

// Adds the adaptive terms of effects r = from+1 ... to to "_delete".
int add_adaptive(const gll_lnu* r, const gll_env* env, int from, int to)
{
    int rc = need_matrix("M_znow");
    if (rc) return rc;
    int64_t first, last;
    gll_range(r->ctx, &first, &last);
    // M_znow supplies one z per effect for the whole range, while sigma and E are variables and
    // may differ between observations.
    for (int e = from + 1; e <= to; e++) {
        char name[48];
        int sd = 0, ev = 0;
        std::snprintf(name, sizeof name, "HG_SD%d", e);
        if ((rc = env->macro_var(name, &sd))) return rc;
        std::snprintf(name, sizeof name, "HG_E%d%d", e, r->level - 1);
        if ((rc = env->macro_var(name, &ev))) return rc;
        const double z = gll_mat_entry("M_znow", 1, e);
        for (int64_t i = first; i <= last; i++) {
            if (poll_step()) return g_break.pending;
            // Each effect's term is added to what the earlier effects left here, so delete_var
            // must hold the starting weight before the first pass. Once an observation turns
            // missing it stays missing for the remaining effects.
            const double d = ds_get_num(i, ds_current, r->delete_var);
            ds_put_num(adapt_term(ds_get_num(i, ds_current, sd), z, ds_get_num(i, ds_current, ev), d), i,
                       ds_current, r->delete_var);
        }
    }
    return 0;
}

int fill_delete(const gll_lnu* r, double value)
{
    int64_t first, last;
    gll_range(r->ctx, &first, &last);
    for (int64_t i = first; i <= last; i++) {
        // A Break returns in mid-loop, leaving the earlier observations already written and the
        // later ones with their old values.
        if (poll_step()) return g_break.pending;
        ds_put_num(value, i, ds_current, r->delete_var);
    }
    return 0;
}

// The last observation of each observation's unit (runs of equal values of
// the listed variables), walking from the last observation backwards.
std::vector<int64_t> unit_last(const gll_lnu* r, const int32_t* vars, int nvars)
{
    int64_t first, last;
    gll_range(r->ctx, &first, &last);
    // An empty range gives an empty vector, and the walk below does not run.
    std::vector<int64_t> out(last >= first ? (size_t)(last - first + 1) : 0);
    int64_t cur = last;
    // A unit is a run of adjacent observations, so the data must already be sorted by these
    // variables. Values 5, 5, 7 in observations 1 to 3 give 2, 2, 3.
    for (int64_t i = last; i >= first; i--) {
        if (i < last) {
            for (int v = 0; v < nvars; v++)
                if (ds_get_num(i, ds_current, vars[v]) != ds_get_num(i + 1, ds_current, vars[v])) {
                    cur = i;
                    break;
                }
        }
        out[(size_t)(i - first)] = cur;
    }
    return out;
}

}  // namespace

// Clamps the context's range to observations that exist. The result may have last below first,
// which callers treat as an empty range: their loops then do nothing.
void gll_range(parse_ctx* ctx, int64_t* first, int64_t* last)
{
    *first = ctx->first_obs < 1 ? 1 : ctx->first_obs;
    *last = ctx->last_obs < ds_nobs() ? ctx->last_obs : ds_nobs();
}

// Row and column count from 1 here and are shifted to the store's 0-based form. An absent matrix
// or an index outside it gives missing without an error code, so callers that need an error call
// need_matrix first.
double gll_mat_entry(const char* name, int row, int col)
{
    matrix_handle h;
    if (!mat_lookup(name, &h)) return MISSING_DOT;
    if (row < 1 || col < 1 || row > h.rows || col > h.cols) return MISSING_DOT;
    return mat_get(&h, row - 1, col - 1);
}

// Writes the log weight to delete_var for every observation in the range. Rules F and M take a
// single point, that of effect r1 + 1, while the remaining rule sums over all the effects that
// belong to the level.
int gll_point_weight(const gll_lnu* r, const gll_env* env)
{
    const int l = r->level;
    char zps[48];
    int rc;
    if (r->rule == GLL_RULE_F || r->rule == GLL_RULE_M) {
        // Row 1 of M_nrfc is used as a running count of effects, so the entry for level l - 1 plus
        // one is the first effect of level l. M_nip then names the M_zps matrix and M_ip the
        // column in it.
        const int r1 = round_index(gll_mat_entry("M_nrfc", 1, l - 1));
        const int d = round_index(gll_mat_entry("M_nip", 2, r1 + 1));
        const int k = round_index(gll_mat_entry("M_ip", 1, r1 + 1));
        std::snprintf(zps, sizeof zps, "M_zps%d", d);
        if ((rc = need_matrix(zps))) return rc;
        if (r->rule == GLL_RULE_F) {
            // An absent M_np is reported and then selects no variables.
            matrix_handle h;
            const bool have_np = mat_name_check("M_np", &h) == 0;
            // With at least one such variable the log weight is read per observation from HG_p;
            // otherwise one matrix entry serves the whole range.
            if (have_np && round_index(gll_mat_entry("M_np", 1, l)) >= 1) {
                char name[48];
                int pv = 0;
                std::snprintf(name, sizeof name, "HG_p%d%d", d, k);
                if ((rc = env->macro_var(name, &pv))) return rc;
                int64_t first, last;
                gll_range(r->ctx, &first, &last);
                for (int64_t i = first; i <= last; i++) {
                    if (poll_step()) return g_break.pending;
                    ds_put_num(ds_get_num(i, ds_current, pv), i, ds_current, r->delete_var);
                }
                return 0;
            }
            return fill_delete(r, gll_mat_entry(zps, 1, k));
        }
        // The point's own log weight must be in place first, because add_adaptive adds to
        // delete_var. Its effect numbers come from row 2 of M_nrfc, not row 1.
        if ((rc = fill_delete(r, gll_mat_entry(zps, 1, k)))) return rc;
        if (!r->adapt) return 0;
        return add_adaptive(r, env, round_index(gll_mat_entry("M_nrfc", 2, l - 1)),
                            round_index(gll_mat_entry("M_nrfc", 2, l)));
    }
    // lzprobg: one point per independent effect of the level.
    if (r->adapt && (rc = need_matrix("M_znow"))) return rc;
    // The loop below accumulates, so it has to start from 0. A level without effects of its own
    // keeps 0, a log weight that stands for a factor of 1.
    if ((rc = fill_delete(r, 0))) return rc;
    const int from = round_index(gll_mat_entry("M_nrfc", 1, l - 1));
    const int to = round_index(gll_mat_entry("M_nrfc", 1, l));
    int64_t first, last;
    gll_range(r->ctx, &first, &last);
    // With counts 1 and 3 for the two levels, effects 2 and 3 contribute; independent effects
    // multiply their weights, so the logs add.
    for (int e = from + 1; e <= to; e++) {
        const int d = round_index(gll_mat_entry("M_nip", 2, e));
        const int k = round_index(gll_mat_entry("M_ip", 1, e));
        std::snprintf(zps, sizeof zps, "M_zps%d", d);
        if ((rc = need_matrix(zps))) return rc;
        const double G = gll_mat_entry(zps, 1, k);
        int sd = 0, ev = 0;
        double z = 0;
        if (r->adapt) {
            char name[48];
            std::snprintf(name, sizeof name, "HG_SD%d", e);
            if ((rc = env->macro_var(name, &sd))) return rc;
            std::snprintf(name, sizeof name, "HG_E%d%d", e, l - 1);
            if ((rc = env->macro_var(name, &ev))) return rc;
            z = gll_mat_entry("M_znow", 1, e);
        }
        for (int64_t i = first; i <= last; i++) {
            if (poll_step()) return g_break.pending;
            const double d0 = ds_get_num(i, ds_current, r->delete_var);
            const double v = r->adapt ? adapt_term(ds_get_num(i, ds_current, sd), z,
                                                   ds_get_num(i, ds_current, ev), d0 + G)
                                      : (is_missing(d0) || is_missing(G) ? MISSING_DOT : d0 + G);
            ds_put_num(v, i, ds_current, r->delete_var);
        }
    }
    return 0;
}

// Fills vars with up to cap variable numbers, effect by effect: the HG_E variable first, then its
// HG_V variables. On failure, count still tells how many were stored.
int gll_prev_moments(const gll_lnu* r, const gll_env* env, int32_t* vars, int* count, int cap)
{
    const int l = r->level, g = round_index(gll_mat_entry("M_nrfc", 2, l - 1)), t = r->tprf;
    *count = 0;
    auto add = [&](const char* name) -> int {
        int v = 0;
        // The lookup's own message is replaced by the one for the list.
        if (*count >= cap || env->macro_var(name, &v)) {
            out_msg_class = OUT_ERROR;
            out_print_text("Error retreiving variables");
            out_newline();
            return RC_NOT_FOUND;
        }
        vars[(*count)++] = v;
        return 0;
    };
    for (int i = 1; i <= g - 1; i++) {
        char name[48];
        std::snprintf(name, sizeof name, "HG_E%d%d", i, l - 1);
        int rc = add(name);
        if (rc) return rc;
        // The test k == i keeps the diagonal entry even when i has reached t. For g = 3, t = 3 and
        // l = 3 the list is HG_E12, HG_V112, HG_V212, HG_E22, HG_V222.
        for (int k = i; k == i || k < t; k++) {
            std::snprintf(name, sizeof name, "HG_V%d%d%d", k, i, l - 1);
            if ((rc = add(name))) return rc;
        }
    }
    return 0;
}

// Must run while lintprv still holds the integral itself: gll_level_run's fold later overwrites it
// with a weighted log. The divisor is taken from the last observation of each unit of the previous
// level.
int gll_moments_normalise(const gll_lnu* r, const int32_t* vars, int count)
{
    int64_t first, last;
    gll_range(r->ctx, &first, &last);
    const std::vector<int64_t> ul = unit_last(r, r->prvsort, r->nprvsort);
    for (int64_t i = first; i <= last; i++) {
        if (poll_step()) return g_break.pending;
        const double div = ds_get_num(ul[(size_t)(i - first)], ds_current, r->lintprv);
        for (int m = 0; m < count; m++) {
            const double x = ds_get_num(i, ds_current, vars[m]);
            // A zero or missing integral makes the moment missing instead of dividing; a moment of
            // 6 over an integral of 2 becomes 3.
            ds_put_num(div == 0 || is_missing(div) || is_missing(x) ? MISSING_DOT : x / div, i,
                       ds_current, vars[m]);
        }
    }
    return 0;
}

// Adds the current point to the posterior sums on the same rescaled footing as the running
// integral. It needs extra and lfaclv as just updated for this point, and the previous level's
// moments before gll_level_run resets them to 0.
int gll_moments_accumulate(const gll_lnu* r, const gll_env* env)
{
    const int l = r->level;
    int64_t first, last;
    gll_range(r->ctx, &first, &last);
    const std::vector<int64_t> ul = unit_last(r, r->sortlst, r->nsortlst);
    auto point_of = [&](int64_t i, double* ex, double* term) {
        // gll_level_run stores a unit's sum on its last observation and missing on the others, so
        // the unit's values are read there. The point's weight is read from the observation
        // itself.
        const int64_t u = ul[(size_t)(i - first)];
        const double x = ds_get_num(u, ds_current, r->extra);
        const double h = ds_get_num(u, ds_current, r->lfaclv);
        const double s = ds_get_num(u, ds_current, r->lprodlv);
        const double d = ds_get_num(i, ds_current, r->delete_var);
        *ex = mathf_exp(x);
        *term = is_missing(d) || is_missing(s) || is_missing(h) ? MISSING_DOT : mathf_exp(d + s + h);
    };
    auto mul = [](double a, double b) { return is_missing(a) || is_missing(b) ? MISSING_DOT : a * b; };
    auto sum = [](double a, double b) { return is_missing(a) || is_missing(b) ? MISSING_DOT : a + b; };
    int rc;
    if (r->what == 1) {
        const int e = round_index(gll_mat_entry("M_nrfc", 2, l)), t = r->tprf;
        std::vector<int32_t> cur, prev;
        for (int j = 1; j <= e - 1; j++) {
            char a[48], b[48];
            int va = 0, vb = 0;
            // Pushes both variables or neither, so cur[m] and prev[m] always name the same moment
            // at the two levels.
            auto pair = [&]() -> int {
                if ((rc = env->macro_var(a, &va)) || (rc = env->macro_var(b, &vb))) return rc;
                cur.push_back(va);
                prev.push_back(vb);
                return 0;
            };
            std::snprintf(a, sizeof a, "HG_E%d%d", j, l);
            std::snprintf(b, sizeof b, "HG_E%d%d", j, l - 1);
            if ((rc = pair())) return rc;
            std::snprintf(a, sizeof a, "HG_V%d%d%d", j, j, l);
            std::snprintf(b, sizeof b, "HG_V%d%d%d", j, j, l - 1);
            if ((rc = pair())) return rc;
            for (int k = j + 1; k <= t - 1; k++) {
                std::snprintf(a, sizeof a, "HG_V%d%d%d", k, j, l);
                std::snprintf(b, sizeof b, "HG_V%d%d%d", k, j, l - 1);
                if ((rc = pair())) return rc;
            }
        }
        for (int64_t i = first; i <= last; i++) {
            if (poll_step()) return g_break.pending;
            double ex, term;
            point_of(i, &ex, &term);
            for (size_t m = 0; m < cur.size(); m++) {
                const double c = ds_get_num(i, ds_current, cur[m]);
                const double p = ds_get_num(i, ds_current, prev[m]);
                // The old sum is rescaled and the point's share added: with ex 0.5, c 2, term 0.25
                // and p 4 the new value is 1 + 1 = 2. A missing operand makes the sum missing.
                ds_put_num(sum(mul(ex, c), mul(term, p)), i, ds_current, cur[m]);
            }
        }
        return 0;
    }
    if (r->what == 2) {
        // The current point's number is also the number of class variables in use so far.
        const int a = round_index(gll_mat_entry("M_ip", 1, 2));
        std::vector<int32_t> p;
        for (int i = 1; i <= a; i++) {
            char name[48];
            int v = 0;
            std::snprintf(name, sizeof name, "HG_p%d", i);
            if ((rc = env->macro_var(name, &v))) return rc;
            p.push_back(v);
        }
        for (int64_t i = first; i <= last; i++) {
            if (poll_step()) return g_break.pending;
            double ex, term;
            point_of(i, &ex, &term);
            for (int c = 0; c < a; c++) {
                // Earlier classes are only rescaled, and the newest is overwritten with its term,
                // so it needs no starting value. At point 3, HG_p1 and HG_p2 are multiplied by ex
                // and HG_p3 is set.
                const double v = c + 1 < a ? mul(ex, ds_get_num(i, ds_current, p[(size_t)c])) : term;
                ds_put_num(v, i, ds_current, p[(size_t)c]);
            }
        }
    }
    return 0;
}
