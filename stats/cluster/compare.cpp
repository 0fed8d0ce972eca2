// The computemeasures engine: one comparison observation against every
// selected observation.
#include "stats/cluster/compare.h"

#include <cmath>

#include "kernel/base/missing.h"
#include "kernel/base/parse_ctx.h"
#include "kernel/base/poll.h"
#include "kernel/base/rc.h"
#include "kernel/data/dataset.h"
#include "kernel/expr/expr.h"
#include "kernel/expr/mathf.h"
#include "stats/cluster/measure.h"

namespace {

enum { RC_BAD_MEASURE = 9388 };  // internal: a measure code outside 1-24

const char kMsgCmpProp[] = "comparison observation values must be between 0 and 1 inclusive";
const char kMsgObsProp[] = "values must be between 0 and 1 inclusive";
const char kMsgLArg[] = "L() argument must be >= 1";

// Similarity of two rows from their sums of squares and cross product, with
// the rules for zero rows (correlation and angle).
double cos_rule(double sxx, double syy, double sxy)
{
    // Two zero rows count as alike and a single zero row as unrelated. The double case must be
    // tested first, because the product is zero there too, and both tests keep zero out of the
    // divisor.
    if (syy == 0 && sxx == 0) return 1;
    if (syy * sxx == 0) return 0;
    return sxy / std::sqrt(syy * sxx);
}

// Gower over the selection: a variable is binary unless a selected
// observation holds a value other than 0 and 1; other variables are scaled by
// their range over the selection. Missing values enter as their codes.
int gower_fill(parse_ctx* ctx, int gen, int64_t cmp, const std::vector<int64_t>& sel)
{
    const int p = ctx->nvars;
    std::vector<unsigned char> binary((size_t)p + 1, 1);
    std::vector<double> range((size_t)p + 1, MISSING_DOT);
    for (int j = 0; j < p; j++) {
        const int v = ctx->vars[j];
        // One value other than 0 and 1 is enough, and a missing code is such a value, so a 0/1
        // variable with a missing value in the selection is scaled by its range instead.
        for (int64_t o : sel) {
            const double y = ds_get_num(o, ds_current, v);
            if (y != 0 && y != 1) {
                binary[j] = 0;
                break;
            }
        }
        if (binary[j]) continue;
        double hi = -MISSING_DOT, lo = MISSING_DOT;
        for (int64_t o : sel) {
            const double y = ds_get_num(o, ds_current, v);
            if (y > hi) hi = y;
            if (y < lo) lo = y;
        }
        range[j] = hi - lo;
    }
    for (int64_t o : sel) {
        double sum = 0;
        for (int j = 0; j < p; j++) {
            if (int rc = poll_step()) return rc;
            const int v = ctx->vars[j];
            const double x = ds_get_num(cmp, ds_current, v);
            const double y = ds_get_num(o, ds_current, v);
            // A binary variable adds 1 when 0 meets 1; another adds its difference as a share of
            // the range, so 2 against 5 with range 6 adds 0.5. A range of 0 adds nothing and
            // avoids a division by zero, yet the variable still counts in p below.
            if (binary[j]) {
                if ((y != 0 && x == 0) || (y == 0 && x == 1)) sum += 1;
            } else if (range[j] != 0) {
                sum += std::fabs(x - y) / range[j];
            }
        }
        ds_put_num(sum / p, o, ds_current, gen);
    }
    return 0;
}

}  // namespace

double clu_row_measure(int code, const double* x, const double* y, int p, bool prop_x,
                       bool prop_y, double larg)
{
    if (clu_is_binary(code)) {
        // Cells of the two-by-two table: a in both rows, b only in x, c only in y, d in neither,
        // adding up to p. As proportions, 0.5 against 0.2 adds 0.1, 0.4, 0.1 and 0.4; without the
        // flags a nonzero value, a missing code included, counts as 1.
        double a = 0, b = 0, c = 0, d = 0;
        for (int j = 0; j < p; j++) {
            const double xt = prop_x ? x[j] : (x[j] != 0 ? 1.0 : 0.0);
            const double yt = prop_y ? y[j] : (y[j] != 0 ? 1.0 : 0.0);
            a += xt * yt;
            b += xt * (1 - yt);
            c += (1 - xt) * yt;
            d += (1 - xt) * (1 - yt);
        }
        return clu_binary_coef(code, a, b, c, d, p);
    }
    double s = 0;
    switch (code) {
    case CLU_L1:
        for (int j = 0; j < p; j++) s += std::fabs(x[j] - y[j]);
        return s;
    case CLU_L2:
    case CLU_L2SQUARED:
        // Squares as products, an overflow taken as missing (as the power
        // function does), without its call per term.
        for (int j = 0; j < p; j++) {
            const double d = x[j] - y[j];
            const double sq = d * d;
            s += sq < MISSING_DOT ? sq : MISSING_DOT;
        }
        return code == CLU_L2 ? std::sqrt(s) : s;
    case CLU_LINFINITY:
        // Starting below any difference lets the first one, even 0, replace s; with p = 0 the
        // result stays -1.
        s = -1;
        for (int j = 0; j < p; j++)
            if (std::fabs(x[j] - y[j]) > s) s = std::fabs(x[j] - y[j]);
        return s;
    case CLU_LROOT:
    case CLU_LPOWER:
        // With larg 2, differences of 3 and 4 sum to 25; CLU_LPOWER returns 25 and CLU_LROOT its
        // root, 5.
        for (int j = 0; j < p; j++) s += mathf_pow(std::fabs(x[j] - y[j]), larg);
        return code == CLU_LROOT ? mathf_pow(s, 1 / larg) : s;
    case CLU_CANBERRA:
        // Equal values are skipped, which also covers two zeros, where the quotient would be 0/0.
        // For 1 and 3 the term is 2/4 = 0.5.
        for (int j = 0; j < p; j++)
            if (x[j] != y[j]) s += std::fabs(x[j] - y[j]) / (std::fabs(x[j]) + std::fabs(y[j]));
        return s;
    case CLU_ANGLE: {
        double sxx = 0, syy = 0, sxy = 0;
        for (int j = 0; j < p; j++) {
            sxx += x[j] * x[j];
            syy += y[j] * y[j];
            sxy += x[j] * y[j];
        }
        return cos_rule(sxx, syy, sxy);
    }
    case CLU_CORRELATION: {
        double mx = 0, my = 0;
        for (int j = 0; j < p; j++) {
            mx += x[j];
            my += y[j];
        }
        // Each row is centred on its own mean over the variables, so with p = 1 both become zero
        // rows and cos_rule gives 1.
        mx /= p;
        my /= p;
        double sxx = 0, syy = 0, sxy = 0;
        for (int j = 0; j < p; j++) {
            sxx += (x[j] - mx) * (x[j] - mx);
            syy += (y[j] - my) * (y[j] - my);
            sxy += (x[j] - mx) * (y[j] - my);
        }
        return cos_rule(sxx, syy, sxy);
    }
    default:
        // CLU_GOWER has no branch above, since its ranges need the whole selection;
        // cluster_measures sends it to gower_fill instead.
        return MISSING_DOT;
    }
}

// Collects observation numbers, counted from 1 and ascending, after clipping the range to the
// dataset. With drop_missing, one missing value in the varlist leaves the observation out; without
// it, missing codes go on to the measures.
int clu_select(parse_ctx* ctx, bool drop_missing, std::vector<int64_t>* sel)
{
    sel->clear();
    const int64_t first = ctx->first_obs < 1 ? 1 : ctx->first_obs;
    const int64_t last = ctx->last_obs < ds_nobs() ? ctx->last_obs : ds_nobs();
    for (int64_t i = first; i <= last; i++) {
        if (int rc = poll_step()) return rc;
        if (!parse_obs_if_ok_ctx(ctx, i)) continue;
        bool keep = true;
        for (int j = 0; drop_missing && keep && j < ctx->nvars; j++)
            keep = !is_missing(ds_get_num(i, ds_current, ctx->vars[j]));
        if (keep) sel->push_back(i);
    }
    return 0;
}

// Collects the sample, sets gen to missing in every observation, then checks the arguments and
// fills in the selected ones. An error after the second step leaves gen incomplete, so the caller
// should keep it only on a return of 0. cmp must lie in 1 to ds_nobs(), as its row is read here
// without a test.
int cluster_measures(parse_ctx* ctx, int gen, int64_t cmp, int code, bool prop_cmp,
                     bool prop_obs, double larg)
{
    std::vector<int64_t> sel;
    int rc = clu_select(ctx, false, &sel);
    if (rc) return rc;
    const int64_t nobs = ds_nobs();
    for (int64_t i = 1; i <= nobs; i++) {
        if ((rc = poll_step())) return rc;
        ds_put_num(MISSING_DOT, i, ds_current, gen);
    }
    const int p = ctx->nvars;
    std::vector<double> x((size_t)p + 1), y((size_t)p + 1);
    for (int j = 0; j < p; j++) x[j] = ds_get_num(cmp, ds_current, ctx->vars[j]);
    if (prop_cmp) {
        // The negated range test refuses NaN as well as missing codes, which a test for x < 0 or x
        // > 1 would not do for NaN.
        for (int j = 0; j < p; j++)
            if (!(x[j] >= 0 && x[j] <= 1)) return clu_error(kMsgCmpProp, RC_SYNTAX);
    }
    if (prop_obs) {
        for (int64_t o : sel) {
            if ((rc = poll_step())) return rc;
            for (int j = 0; j < p; j++) {
                const double v = ds_get_num(o, ds_current, ctx->vars[j]);
                if (!(v >= 0 && v <= 1)) return clu_error(kMsgObsProp, RC_SYNTAX);
            }
        }
    }
    if (code < 1 || code > CLU_MEASURE_MAX) return RC_BAD_MEASURE;
    if ((code == CLU_LROOT || code == CLU_LPOWER) && larg < 1) return clu_error(kMsgLArg, RC_SYNTAX);
    if (code == CLU_GOWER) {
        if ((rc = gower_fill(ctx, gen, cmp, sel))) return rc;
        return g_break.pending;
    }
    for (int64_t o : sel) {
        if ((rc = poll_step())) return rc;
        for (int j = 0; j < p; j++) y[j] = ds_get_num(o, ds_current, ctx->vars[j]);
        // The comparison row goes in as x and the observation as y, each with its own flag;
        // swapping them would exchange the b and c counts of the binary measures.
        ds_put_num(clu_row_measure(code, x.data(), y.data(), p, prop_cmp, prop_obs, larg), o,
                   ds_current, gen);
    }
    return g_break.pending;
}
