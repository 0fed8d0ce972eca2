// The cross-product engine: column map, sample list, weights, the columns at
// one observation, compensated sums, cross products (raw, about the means,
// about absorbed group means), minima and maxima, and the y'X vector of the
// vecaccum subcommand. See xpx.h.
#include "kernel/estimation/xpx.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "kernel/base/frontend/bridge.h"
#include "kernel/base/breakctl.h"
#include "kernel/base/poll.h"
#include "kernel/data/dataset.h"
#include "kernel/expr/expr.h"
#include "kernel/fv/fv.h"
#include "kernel/base/alloc.h"
#include "kernel/base/missing.h"
#include "kernel/base/parse_ctx.h"
#include "kernel/base/rc.h"
#include "kernel/data/tsop_eval.h"
#include "kernel/output/numfmt.h"
#include "kernel/output/output.h"
#include "kernel/estimation/esample.h"
#include "kernel/output/rc_message.h"
#include "kernel/system/settings/settings.h"

namespace {

enum { GROUP_TEXT_BYTES = 248 };

const float FLOAT_MISSING = 0x1p127f;

// ---- state of one call ----

// The column-value function of the current call (chosen per call).
typedef double (*column_fn)(parse_ctx* ctx, int col, int64_t obs);
column_fn g_column_value = nullptr;
// Set by the chooser: every varlist column is evaluated one by one (the plain
// path with factor-variable columns).
bool g_dense = false;

double value_fv(parse_ctx* ctx, int col, int64_t obs)
{
    return fv_column_value(col, ctx->fv, obs);
}
double value_fv_ts(parse_ctx* ctx, int col, int64_t obs)
{
    return fv_column_value_ts(col, ctx->fv, obs);
}
double value_plain(parse_ctx* ctx, int col, int64_t obs)
{
    return ds_get_num(obs, ds_current, ctx->vars[col]);
}
double value_plain_ts(parse_ctx* ctx, int col, int64_t obs)
{
    return tsop_value(obs, col, ctx);
}

bool has_columns(const parse_ctx* ctx)
{
    return ctx->fv && ctx->fv->state == FV_STATE_COLUMNS;
}

void choose_column_fn(parse_ctx* ctx, bool plain)
{
    if (has_columns(ctx)) g_column_value = plain ? value_fv : value_fv_ts;
    else g_column_value = plain ? value_plain : value_plain_ts;
}

int column_count(const parse_ctx* ctx)
{
    return has_columns(ctx) ? ctx->fv->ncols : ctx->nvars;
}

// Compensated addition: the operand with the larger binary exponent is the
// major one (the sum when the exponents are equal); the rounding error of
// each addition is collected in c.
inline int exponent_of(double x)
{
    uint64_t bits;
    std::memcpy(&bits, &x, sizeof bits);
    return (int)((bits >> 52) & 0x7ff);
}
inline void comp_add(double& s, double& c, double x)
{
    const double t = s + x;
    if (exponent_of(s) >= exponent_of(x)) c += (s - t) + x;
    else c += (x - t) + s;
    s = t;
}

// One active column of an observation: its position and value.
struct entry {
    int col;     // 0-based column of the varlist
    double val;  // its value (never 0 in the active list)
};

// The work record of one accumulation.
struct engine {
    parse_ctx* ctx = nullptr;      // the parse context
    xpx_opts* opts = nullptr;      // the request
    fv_layout* map = nullptr;      // the column map (plain list and factor groups)
    bool own_map = true;           // the map was allocated here
    int k = 0;                     // columns of the varlist
    int skip_first = 0;            // plain columns at the front of the list left out
    std::vector<int64_t> obs;      // the sample list
    std::vector<double> w;         // one weight per listed observation; empty: unweighted
    std::vector<double> plain;     // values of the plain columns at the current observation
    std::vector<int> active_col;   // per group: its active column, -1 none
    std::vector<double> active_val;  // per group: the active column's value
    std::vector<entry> act;        // the nonzero columns of the current observation
    std::vector<double> sum, comp; // column sums and their compensation terms
    double sum_w = 0;              // sum of weights
    std::vector<uint8_t> cont_col; // per column: it belongs to a group with a multiplier
    std::vector<uint8_t> group_col;  // per column: it is a level column of a group
    int off = 1;                   // index of column 0 in the output (1: after the constant)
    int64_t stride = 0;            // row stride of the output
    bool skip_missing = false;     // skip observations with a missing value instead of stopping

    ~engine()
    {
        if (own_map && map) mem_free(map);
    }
};

// A dense map: every column evaluated one by one.
fv_layout* dense_map(int k)
{
    fv_layout* l = fv_layout_alloc(k);
    if (!l) return nullptr;
    for (int i = 0; i < k; i++) l->single[l->nsingle++] = i;
    return l;
}

// Steps 2 and 3 of every entry: the column map and the work record. 909
// after its message when memory fails.
int engine_open(engine& e, parse_ctx* ctx, xpx_opts* opts)
{
    e.ctx = ctx;
    e.opts = opts;
    e.stride = g_set.matsize;
    e.k = column_count(ctx);
    e.map = g_dense ? dense_map(e.k) : fv_kept_columns(ctx, 0);
    if (!e.map) return rc_message(RC_OS_MEMORY);
    e.plain.assign((size_t)e.map->nsingle + 1, 0.0);
    e.active_col.assign((size_t)e.map->nblocks + 1, -1);
    e.active_val.assign((size_t)e.map->nblocks + 1, 0.0);
    e.act.reserve((size_t)e.map->nsingle + (size_t)e.map->nblocks + 1);
    e.sum.assign((size_t)e.k + 1, 0.0);
    e.comp.assign((size_t)e.k + 1, 0.0);
    e.cont_col.assign((size_t)e.k + 1, 0);
    e.group_col.assign((size_t)e.k + 1, 0);
    for (int g = 0; g < e.map->nblocks; g++)
        for (int c = 0; c < e.map->block_count[g]; c++) {
            e.group_col[(size_t)e.map->block_first[g] + c] = 1;
            e.cont_col[(size_t)e.map->block_first[g] + c] = e.map->block_cont[g];
        }
    return 0;
}

// The marker list: the observations of the range whose marker is nonzero.
int build_marker_list(engine& e)
{
    const int marker = e.opts->marker_var;
    e.obs.clear();
    if (marker <= 0) return 0;
    const int64_t last = std::min<int64_t>(e.ctx->last_obs, ds_nobs());
    for (int64_t o = e.ctx->first_obs < 1 ? 1 : e.ctx->first_obs; o <= last; o++) {
        if (ds_get_num(o, ds_current, marker) != 0) e.obs.push_back(o);
    }
    return 0;
}

// Evaluates every column at one observation: false when a value is missing.
// Fills the plain values, the active column of each group and the list of
// nonzero columns.
bool evaluate(engine& e, int64_t o)
{
    parse_ctx* ctx = e.ctx;
    const fv_layout* m = e.map;
    e.act.clear();
    for (int s = e.skip_first; s < m->nsingle; s++) {
        const int col = m->single[s];
        double v;
        if (s == 0 && e.opts->depvar_mode == XPX_DEPVAR_OUTCOME)
            v = ds_get_num(o, ds_current, e.opts->marker_var) - 1;
        else
            v = g_column_value(ctx, col, o);
        if (is_missing(v)) return false;
        e.plain[(size_t)s] = v;
        if (v != 0) e.act.push_back({col, v});
    }
    for (int g = 0; g < m->nblocks; g++) {
        const int first = m->block_first[g];
        const int idx = fv_column_of_obs(ctx->fv, first, o);
        e.active_col[(size_t)g] = -1;
        e.active_val[(size_t)g] = 0;
        if (idx < 0 || idx >= m->block_count[g]) {
            // Not one of the group's levels: still checked for missing values.
            if (is_missing(g_column_value(ctx, first, o))) return false;
            continue;
        }
        double v = 1;
        if (m->block_cont[g]) {
            v = g_column_value(ctx, first + idx, o);
            if (is_missing(v)) return false;
        }
        e.active_col[(size_t)g] = first + idx;
        e.active_val[(size_t)g] = v;
        if (v != 0) e.act.push_back({first + idx, v});
    }
    return true;
}

// Fills the weights from weight_var (null: unweighted); a missing weight
// sets missing_found and stops. sum_w: their compensated sum, or N.
void weights_from_var(engine& e, int wvar)
{
    e.w.clear();
    if (wvar <= 0) {
        e.sum_w = (double)e.obs.size();
        return;
    }
    e.w.resize(e.obs.size());
    double s = 0, c = 0;
    for (size_t i = 0; i < e.obs.size(); i++) {
        const double x = ds_get_num(e.obs[i], ds_current, wvar);
        if (is_missing(x)) {
            e.opts->missing_found = 1;
            return;
        }
        e.w[i] = x;
        comp_add(s, c, x);
    }
    e.sum_w = s + c;
}

inline double weight_at(const engine& e, size_t i)
{
    return e.w.empty() ? 1.0 : e.w[i];
}

// Column sums over the sample; zero weights skip the observation. Stops at
// the first missing observation with missing_found set. Return code (Break).
int column_sums(engine& e, bool compensated)
{
    std::fill(e.sum.begin(), e.sum.end(), 0.0);
    std::fill(e.comp.begin(), e.comp.end(), 0.0);
    // Skipped observations leave the constant's sum too, so that the
    // constant's row and column describe the same observations as the rest.
    double kept = 0, kept_c = 0;
    for (size_t i = 0; i < e.obs.size(); i++) {
        const int rc = poll_step();
        if (rc) return rc;
        const double w = weight_at(e, i);
        if (!e.w.empty() && w == 0) continue;
        if (!evaluate(e, e.obs[i])) {
            if (e.skip_missing) continue;
            e.opts->missing_found = 1;
            return 0;
        }
        if (e.skip_missing) comp_add(kept, kept_c, w);
        for (const entry& a : e.act) {
            const double x = e.w.empty() ? a.val : w * a.val;
            if (compensated) comp_add(e.sum[(size_t)a.col], e.comp[(size_t)a.col], x);
            else e.sum[(size_t)a.col] += x;
        }
    }
    for (int j = 0; j < e.k; j++) {
        e.sum[(size_t)j] += e.comp[(size_t)j];
        e.comp[(size_t)j] = 0;
    }
    if (e.skip_missing) e.sum_w = kept + kept_c;
    return 0;
}

inline double& cell(double* m, int i, int j)
{
    return m[(int64_t)i * g_set.matsize + j];
}

// Adds x to the lower-triangle cell of the columns a and b (shifted by the
// output's offset, 1 for the constant's row and column of M).
inline void add_pair(const engine& e, double* m, int a, int b, double x)
{
    if (a < b) std::swap(a, b);
    m[(int64_t)(a + e.off) * e.stride + b + e.off] += x;
}

// Raw cross products of the nonzero columns. Return code (Break).
int raw_products(engine& e, double* m)
{
    for (size_t i = 0; i < e.obs.size(); i++) {
        int rc = poll_step();
        if (rc) return rc;
        const double w = weight_at(e, i);
        if (!e.w.empty() && w == 0) continue;
        if (!evaluate(e, e.obs[i])) {
            if (e.skip_missing) continue;
            e.opts->missing_found = 1;
            return 0;
        }
        const size_t n = e.act.size();
        for (size_t a = 0; a < n; a++) {
            const double x = w * e.act[a].val;
            for (size_t b = 0; b <= a; b++)
                add_pair(e, m, e.act[a].col, e.act[b].col, x * e.act[b].val);
        }
    }
    return 0;
}

// Products about given means over a run of the sample list [from, to):
// plain columns as deviations, level columns raw with the corrections that
// make every entry the sum of w (x_a - mean_a)(x_b - mean_b). wsum is the
// run's sum of weights; touched lists the level columns with a nonzero mean.
int deviation_products(engine& e, double* m, size_t from, size_t to, const std::vector<double>& mean,
                       double wsum, const std::vector<int>& touched)
{
    const fv_layout* map = e.map;
    const int np = map->nsingle;
    std::vector<double> d((size_t)np + 1, 0.0), dsum((size_t)np + 1, 0.0);
    for (size_t i = from; i < to; i++) {
        int rc = poll_step();
        if (rc) return rc;
        const double w = weight_at(e, i);
        // Only a zero-weight observation can still hold a missing value here.
        if (!evaluate(e, e.obs[i])) continue;
        for (int s = 0; s < np; s++) {
            d[(size_t)s] = e.plain[(size_t)s] - mean[(size_t)map->single[s]];
            dsum[(size_t)s] += w * d[(size_t)s];
        }
        for (int s = 0; s < np; s++) {
            const double x = w * d[(size_t)s];
            const int cs = map->single[s];
            for (int t = 0; t <= s; t++) add_pair(e, m, cs, map->single[t], x * d[(size_t)t]);
        }
        for (int g = 0; g < map->nblocks; g++) {
            const int a = e.active_col[(size_t)g];
            const double va = e.active_val[(size_t)g];
            if (a < 0 || va == 0) continue;
            const double x = w * va;
            for (int s = 0; s < np; s++) add_pair(e, m, a, map->single[s], x * d[(size_t)s]);
            for (int h = 0; h <= g; h++) {
                const int b = e.active_col[(size_t)h];
                const double vb = e.active_val[(size_t)h];
                if (b >= 0 && vb != 0) add_pair(e, m, a, b, x * vb);
            }
        }
    }
    // Level columns: Σ w x_a d_b - mean_a Σ w d_b and Σ w x_a x_b - W mean_a mean_b.
    for (size_t ia = 0; ia < touched.size(); ia++) {
        const int a = touched[ia];
        const double ma = mean[(size_t)a];
        for (int s = 0; s < np; s++) add_pair(e, m, a, map->single[s], -ma * dsum[(size_t)s]);
        for (size_t ib = 0; ib <= ia; ib++) {
            const int b = touched[ib];
            add_pair(e, m, a, b, -wsum * ma * mean[(size_t)b]);
        }
    }
    return 0;
}

// The level columns of the groups whose mean is not 0.
std::vector<int> touched_levels(const engine& e, const std::vector<double>& mean)
{
    std::vector<int> t;
    for (int j = 0; j < e.k; j++)
        if (e.group_col[(size_t)j] && mean[(size_t)j] != 0) t.push_back(j);
    return t;
}

// Sorts the sample list by the group variable (ties keep their order).
void sort_by_group(engine& e, int gvar)
{
    dataset* ds = ds_current;
    const int type = ds->types[gvar - 1];
    if (type >= 1 && type <= ST_STR_MAX) {
        std::vector<std::pair<std::string, int64_t>> keyed;
        keyed.reserve(e.obs.size());
        char buf[GROUP_TEXT_BYTES + 1];
        for (int64_t o : e.obs) keyed.push_back({ds_get_str(o, ds, buf, gvar), o});
        std::stable_sort(keyed.begin(), keyed.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        for (size_t i = 0; i < keyed.size(); i++) e.obs[i] = keyed[i].second;
    } else {
        std::vector<std::pair<double, int64_t>> keyed;
        keyed.reserve(e.obs.size());
        for (int64_t o : e.obs) keyed.push_back({ds_get_num(o, ds, gvar), o});
        std::stable_sort(keyed.begin(), keyed.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        for (size_t i = 0; i < keyed.size(); i++) e.obs[i] = keyed[i].second;
    }
}

// Whether two observations hold the same group value (exact doubles, or the
// same bytes of text).
bool same_group(int gvar, int64_t a, int64_t b)
{
    dataset* ds = ds_current;
    const int type = ds->types[gvar - 1];
    if (type >= 1 && type <= ST_STR_MAX)
        return std::memcmp(ds_cell_addr(ds, a, gvar), ds_cell_addr(ds, b, gvar), (size_t)type) == 0;
    return ds_get_num(a, ds, gvar) == ds_get_num(b, ds, gvar);
}

// Within-group products: per run of equal group values its weighted means,
// then the products about them. ngroups is the number of runs.
int absorb_products(engine& e, double* m)
{
    const int gvar = e.opts->group_var;
    std::vector<double> gs((size_t)e.k + 1), gc((size_t)e.k + 1), mean((size_t)e.k + 1);
    int32_t groups = 0;
    size_t from = 0;
    while (from < e.obs.size()) {
        size_t to = from + 1;
        while (to < e.obs.size() && same_group(gvar, e.obs[from], e.obs[to])) to++;
        groups++;
        std::fill(gs.begin(), gs.end(), 0.0);
        std::fill(gc.begin(), gc.end(), 0.0);
        double ws = 0, wc = 0;
        for (size_t i = from; i < to; i++) {
            const int rc = poll_step();
            if (rc) return rc;
            const double w = weight_at(e, i);
            comp_add(ws, wc, w);
            if (!evaluate(e, e.obs[i])) continue;
            for (const entry& a : e.act) comp_add(gs[(size_t)a.col], gc[(size_t)a.col], w * a.val);
        }
        const double wg = ws + wc;
        if (wg != 0) {
            for (int j = 0; j < e.k; j++) mean[(size_t)j] = (gs[(size_t)j] + gc[(size_t)j]) / wg;
            const int rc = deviation_products(e, m, from, to, mean, wg, touched_levels(e, mean));
            if (rc) return rc;
        }
        from = to;
    }
    e.opts->ngroups = groups;
    return 0;
}

// Minima and maxima: a pass over the sample for the plain columns and the
// columns of groups with a multiplier; level columns from their recorded means.
int minima_maxima(engine& e, float* maxs, float* mins)
{
    const fv_layout* map = e.map;
    for (size_t i = 0; i < e.obs.size(); i++) {
        const int rc = poll_step();
        if (rc) return rc;
        if (!evaluate(e, e.obs[i])) continue;
        for (int s = e.skip_first; s < map->nsingle; s++) {
            const float x = (float)e.plain[(size_t)s];
            const int at = map->single[s] + 1;
            if (x < mins[at]) mins[at] = x;
            if (x > maxs[at]) maxs[at] = x;
        }
        for (int g = 0; g < map->nblocks; g++) {
            if (!map->block_cont[g]) continue;
            for (int c = 0; c < map->block_count[g]; c++) {
                const int col = map->block_first[g] + c;
                const bool on = col == e.active_col[(size_t)g];
                const float x = on ? (float)e.active_val[(size_t)g] : 0.0f;
                if (x < mins[col + 1]) mins[col + 1] = x;
                if (x > maxs[col + 1]) maxs[col + 1] = x;
            }
        }
    }
    const fv_varlist* fv = e.ctx->fv;
    for (int g = 0; g < map->nblocks; g++) {
        if (map->block_cont[g]) continue;
        const fv_term* t = fv->cols[map->block_first[g]]->term;
        if (t->kind != FV_TERM_FACTOR && t->kind != FV_TERM_INTER) return rc_message(170);
        for (int c = 0; c < map->block_count[g]; c++) {
            const int col = map->block_first[g] + c;
            double mean = fv_column_mean(col, fv);
            if (fv->cols[col]->omitted && !fv->keep_omitted) mean = 0;
            const bool any = mean != 0 && !is_missing(mean);
            maxs[col + 1] = any ? 1.0f : 0.0f;
            mins[col + 1] = any && mean == 1 ? 1.0f : 0.0f;
        }
    }
    return 0;
}

// Zeroes the row and column (from index 0) of every omitted column when the
// list does not keep omitted columns.
void zero_omitted(const parse_ctx* ctx, double* m, int k)
{
    const fv_varlist* fv = ctx->fv;
    if (!has_columns(ctx) || fv->keep_omitted) return;
    for (int j = 0; j < k; j++) {
        if (!fv->cols[j]->omitted) continue;
        for (int i = 0; i <= k; i++) {
            cell(m, j + 1, i) = 0;
            cell(m, i, j + 1) = 0;
        }
    }
}

void mirror(double* m, int k)
{
    for (int i = 0; i <= k; i++)
        for (int j = 0; j < i; j++) cell(m, j, i) = cell(m, i, j);
}

int report_missing()
{
    rc_message(RC_DATA_NOT_TRUE);
    out_msg_class = OUT_ERROR;
    out_print_text("missing values found in sample\n");
    return RC_DATA_NOT_TRUE;
}

const char* trimmed(const char* fmt, double x)
{
    const char* t = fmt_format_number(fmt, x);
    while (*t == ' ') t++;
    return t;
}

int weight_kind(const parse_ctx* ctx)
{
    if (!ctx->exp_given || !ctx->weight_prog) return WGT_NONE;
    return ctx->weight_type ? ctx->weight_type : ctx->weight_type_base;
}

// The driver of xpx_moments once the work record is open.
int moments(engine& e, double* m, float* maxs, float* mins)
{
    xpx_opts* opts = e.opts;
    const int k = e.k;
    for (int i = 0; i <= k; i++)
        for (int j = 0; j <= k; j++) cell(m, i, j) = 0;
    const bool minmax = opts->table && maxs && mins;
    if (minmax)
        for (int i = 0; i <= k; i++) {
            mins[i] = FLOAT_MISSING;
            maxs[i] = -FLOAT_MISSING;
        }
    build_marker_list(e);
    const double n = (double)e.obs.size();
    e.ctx->sample_count = (int32_t)e.obs.size();
    if (opts->group_var > 0) {
        sort_by_group(e, opts->group_var);
        if (g_break.pending) return g_break.pending;
    }
    weights_from_var(e, opts->weight_var);
    if (opts->missing_found) return report_missing();
    if (opts->weight_var > 0 && opts->wtype == WGT_AWEIGHT) {
        out_msg_class = OUT_TEXT;
        out_printf("(sum of wgt is %s)\n", trimmed("%12.4e", e.sum_w));
        if (e.sum_w == 0) {
            opts->sum_w = 0;
            return 0;
        }
        const double scale = e.sum_w / n;
        e.ctx->aweight_mean = scale;
        for (size_t i = 0; i < e.w.size(); i++) {
            e.w[i] /= scale;
            if (opts->store_weights) ds_put_num(e.w[i], e.obs[i], ds_current, opts->weight_var);
            if (i % 1000 == 999) {
                const int rc = poll_step();
                if (rc) return rc;
            }
        }
        e.sum_w = n;
    }
    opts->sum_w = e.sum_w;
    int rc = column_sums(e, true);
    if (rc) return rc;
    if (opts->missing_found) return report_missing();
    if (e.sum_w == 0) return 0;
    cell(m, 0, 0) = e.sum_w;
    for (int j = 0; j < k; j++) cell(m, j + 1, 0) = e.sum[(size_t)j];
    if (opts->group_var > 0) {
        rc = absorb_products(e, m);
    } else if (opts->deviations) {
        std::vector<double> mean((size_t)k + 1, 0.0);
        for (int j = 0; j < k; j++) mean[(size_t)j] = e.sum[(size_t)j] / e.sum_w;
        rc = deviation_products(e, m, 0, e.obs.size(), mean, e.sum_w, touched_levels(e, mean));
    } else {
        rc = raw_products(e, m);
    }
    if (rc) return rc;
    zero_omitted(e.ctx, m, k);
    mirror(m, k);
    if (minmax) return minima_maxima(e, maxs, mins);
    return 0;
}

}  // namespace

int xpx_moments(xpx_opts* opts, parse_ctx* ctx, double* m, float* maxs, float* mins)
{
    choose_column_fn(ctx, opts->plain_values != 0);
    opts->missing_found = 0;
    opts->sum_w = 0;
    opts->ngroups = 0;
    engine e;
    const int rc = engine_open(e, ctx, opts);
    if (rc) return rc;
    return moments(e, m, maxs, mins);
}

int xpx_accum_select(double* matrix, xpx_opts* opts, parse_ctx* ctx, double* row, double* errs,
                     float* mins, float* maxs)
{
    const bool weighted = weight_kind(ctx) != WGT_NONE;
    if (ctx->fv && ctx->fv->state < FV_STATE_COLUMNS) {
        const int rc = fv_varlist_expand(ctx, res_sample_marker, weighted ? res_sample_weight : 0, 0);
        if (rc) return rc;
    }
    const bool factors = has_columns(ctx) && fv_varlist_has_factors(ctx->fv);
    g_dense = false;
    if (opts->plain_path || (opts->group_var == 0 && !factors)) {
        if (!has_columns(ctx)) {
            const bool outcome = opts->depvar_mode == XPX_DEPVAR_OUTCOME;
            const int mode = outcome ? (int)RES_OUTCOME_ASK : (int)opts->marker_mode;
            return xpx_accum_plain(matrix, ctx, opts->table ? mins : nullptr,
                                   opts->table ? maxs : nullptr, weighted ? 1 : 0, mode,
                                   opts->deviations, row, errs);
        }
        g_dense = true;  // factor-variable columns evaluated one by one
    }
    opts->marker_var = res_sample_outcome > 0 ? res_sample_outcome : res_sample_marker;
    opts->wtype = 0;
    opts->weight_var = 0;
    if (weighted) {
        opts->wtype = (uint8_t)weight_kind(ctx);
        opts->weight_var = res_sample_weight;
    }
    const int rc = xpx_moments(opts, ctx, matrix, maxs, mins);
    g_dense = false;
    return rc;
}

int xpx_compute(parse_ctx* ctx, xpx_opts* opts, double* m)
{
    const uint8_t saved_allow = sample_allow_empty;
    sample_allow_empty = 1;  // an empty sample is reported below
    workvar_status = 0;
    // An estimator that posts e(sample) marks its sample straight into "(e)".
    int rc = opts->reuse_marker ? res_esample_var() : 0;
    if (!rc)
        rc = res_mark_sample(ctx, opts->reuse_marker, opts->marker_mode, 0, opts->group_var,
                             opts->markout_var);
    sample_allow_empty = saved_allow;
    if (rc) return rc;
    const bool weighted = weight_kind(ctx) != WGT_NONE;
    if (ctx->fv && ctx->fv->state < FV_STATE_COLUMNS) {
        rc = fv_varlist_expand(ctx, res_sample_marker, weighted ? res_sample_weight : 0, 0);
        if (rc) return rc;
    }
    const int ms = g_set.matsize;
    const int k = column_count(ctx);
    if (k > ms - opts->extra_cols - 1) return rc_message(RC_MATSIZE);
    double* row = (double*)mem_alloc(sizeof(double) * ((size_t)ms + 2));
    double* errs = row ? (double*)mem_alloc(sizeof(double) * (size_t)ms * (size_t)(k + 1)) : nullptr;
    // Minima and maxima only for the summary table.
    std::vector<float> mins(opts->table ? (size_t)k + 1 : 0), maxs(mins.size());
    if (!errs) {
        mem_free(row);
        return rc_message(RC_OS_MEMORY);
    }
    opts->ran = 1;
    rc = xpx_accum_select(m, opts, ctx, row, errs, opts->table ? mins.data() : nullptr,
                          opts->table ? maxs.data() : nullptr);
    mem_free(row);
    mem_free(errs);
    if (rc) return rc;
    opts->sum_w = m[0];
    if (!(m[0] > 0)) return RC_NO_OBS;
    if (opts->note || opts->table)
        return xpx_note_and_table(ctx, opts, m, opts->table ? mins.data() : nullptr,
                                  opts->table ? maxs.data() : nullptr);
    return 0;
}

int xpx_accum(xpx_opts* opts, parse_ctx* ctx, double* out)
{
    choose_column_fn(ctx, opts->plain_values != 0);
    opts->missing_found = 0;
    opts->sum_w = 0;
    engine e;
    int rc = engine_open(e, ctx, opts);
    if (rc) return rc;
    const int k = e.k;
    for (int j = 0; j < k; j++) out[j] = 0;
    if (k == 0 || e.map->nsingle == 0 || e.map->single[0] != 0) return rc_message(170);
    build_marker_list(e);
    const size_t n = e.obs.size();
    ctx->sample_count = (int32_t)n;
    const int wkind = weight_kind(ctx);
    double wtotal = (double)n;
    e.w.assign(n, 1.0);
    if (wkind != WGT_NONE) {
        double s = 0, c = 0;
        for (size_t i = 0; i < n && !opts->missing_found; i++) {
            const double x = expr_eval(ctx, ctx->weight_prog, e.obs[i]);
            if (is_missing(x)) opts->missing_found = 1;
            e.w[i] = x;
            comp_add(s, c, x);
        }
        wtotal = s + c;
    }
    // The weights times the first column; the first column leaves the list.
    double s = 0, c = 0;
    for (size_t i = 0; i < n && !opts->missing_found; i++) {
        const double y = g_column_value(ctx, 0, e.obs[i]);
        if (is_missing(y)) {
            opts->missing_found = 1;
            break;
        }
        e.w[i] *= y;
        comp_add(s, c, e.w[i]);
    }
    if (opts->missing_found) return report_missing();
    e.skip_first = 1;
    double sumwy = s + c;
    rc = column_sums(e, false);
    if (rc) return rc;
    if (opts->missing_found) return report_missing();
    const bool aweights = wkind == WGT_AWEIGHT;
    if (aweights && wtotal != 0 && n > 0) {
        const double scale = wtotal / (double)n;
        for (int j = 0; j < k; j++) e.sum[(size_t)j] /= scale;
        sumwy /= scale;
    }
    for (int j = 1; j < k; j++) out[j - 1] = e.sum[(size_t)j];
    if (opts->constant) out[k - 1] = sumwy;
    if (has_columns(ctx) && !ctx->fv->keep_omitted)
        for (int j = 1; j < k; j++)
            if (ctx->fv->cols[j]->omitted) out[j - 1] = 0;
    opts->sum_w = aweights ? (double)n : wtotal;
    return 0;
}

// ---- score sums of the ml commands and of the Vima optimizer ----

namespace {

// The marker-and-if list: observations 1.._N whose marker is nonzero and
// that pass the context's if-condition (a missing condition counts as true).
void build_marker_if_list(engine& e)
{
    e.obs.clear();
    const int marker = e.opts->marker_var;
    if (marker <= 0) return;
    parse_ctx* ctx = e.ctx;
    const bool has_if = ctx->if_given && ctx->if_prog;
    const int64_t n = ds_nobs();
    for (int64_t o = 1; o <= n; o++) {
        if (ds_get_num(o, ds_current, marker) == 0) continue;
        if (has_if && expr_eval(ctx, ctx->if_prog, o) == 0) continue;
        e.obs.push_back(o);
    }
    ctx->sample_count = (int32_t)e.obs.size();
}

// The factors of the ml sums: the weights of weight_var (or 1) times the
// value of the context's =exp. *wsum: the compensated sum of the weights
// (N unweighted); e.sum_w the compensated sum of the factors. A missing
// weight or value sets missing_found and stops.
void ml_factors(engine& e, double* wsum)
{
    weights_from_var(e, e.opts->weight_var);
    *wsum = e.sum_w;
    if (e.opts->missing_found) return;
    if (e.w.empty()) e.w.assign(e.obs.size(), 1.0);
    const bool has_exp = e.ctx->exp_given && e.ctx->weight_prog;
    double s = 0, c = 0;
    for (size_t i = 0; i < e.obs.size(); i++) {
        const double v = has_exp ? expr_eval(e.ctx, e.ctx->weight_prog, e.obs[i]) : 1.0;
        if (is_missing(v)) {
            e.opts->missing_found = 1;
            return;
        }
        e.w[i] *= v;
        comp_add(s, c, e.w[i]);
    }
    e.sum_w = s + c;
}

// The caller's sample and factors of the Vima entries.
void vima_factors(engine& e, const int64_t* obs, const double* values, int skip)
{
    const size_t n = (size_t)(e.ctx->sample_count > 0 ? e.ctx->sample_count : 0);
    e.obs.assign(obs, obs + n);
    e.w.assign(values, values + n);
    double s = 0, c = 0;
    for (size_t i = 0; i < n; i++) comp_add(s, c, e.w[i]);
    e.sum_w = s + c;
    e.skip_missing = skip != 0;
}

bool omitted_col(const parse_ctx* ctx, int j)
{
    if (!has_columns(ctx) || ctx->fv->keep_omitted || j >= ctx->fv->ncols) return false;
    return ctx->fv->cols[j]->omitted != 0;
}

// The sums of one vector: column sums at their positions, the sum of the
// factors at const_at (-1 none). The output holds width entries.
int vector_sums(engine& e, double* out, int width, int const_at)
{
    for (int j = 0; j < width; j++) out[j] = 0;
    if (e.opts->missing_found) return 0;
    const int rc = column_sums(e, false);
    if (rc || e.opts->missing_found) {
        if (!rc) std::fill(out, out + width, 0.0);
        return rc;
    }
    for (int j = 0; j < e.k && j < width; j++)
        if (j != const_at) out[j] = omitted_col(e.ctx, j) ? 0 : e.sum[(size_t)j];
    if (const_at >= 0) out[const_at] = e.sum_w;
    return 0;
}

// One symmetric block: n x n at the engine's stride, the constant's row and
// column at crow (-1 none). Mirrored on every exit.
int square_sums(engine& e, double* out, int n, int crow)
{
    auto at = [&](int i, int j) -> double& { return out[(int64_t)i * e.stride + j]; };
    for (int i = 0; i < n; i++)
        for (int j = 0; j < n; j++) at(i, j) = 0;
    auto mirror_block = [&]() {
        for (int i = 0; i < n; i++)
            for (int j = 0; j < i; j++) at(j, i) = at(i, j);
    };
    if (e.opts->missing_found) return 0;
    int rc = 0;
    if (crow >= 0) {
        rc = column_sums(e, false);
        if (rc) return rc;
        if (e.opts->missing_found) {
            mirror_block();
            return 0;
        }
        at(crow, crow) = e.sum_w;
        for (int j = 0; j < e.k && j < n; j++)
            if (j != crow) at(crow, j) = e.sum[(size_t)j];
    }
    e.off = 0;
    rc = raw_products(e, out);
    if (rc) return rc;
    if (!e.opts->missing_found) {
        for (int j = 0; j < e.k && j < n; j++) {
            if (!omitted_col(e.ctx, j)) continue;
            for (int i = 0; i < n; i++) at(j, i) = at(i, j) = 0;
        }
    }
    mirror_block();
    return 0;
}

// The block between two equations: rows are the columns 0..first-1 of the
// varlist, columns the columns first..k-1 shifted down by first. crow: the
// row of the first block's constant (-1 none); ccol: the column of the
// second block's constant (-1 none). Not mirrored.
int cross_block_sums(engine& e, double* out, int rows, int cols, int first, int crow, int ccol)
{
    auto at = [&](int i, int j) -> double& { return out[(int64_t)i * e.stride + j]; };
    for (int i = 0; i < rows; i++)
        for (int j = 0; j < cols; j++) at(i, j) = 0;
    if (e.opts->missing_found) return 0;
    int rc = 0;
    if (crow >= 0 || ccol >= 0) {
        rc = column_sums(e, false);
        if (rc || e.opts->missing_found) return rc;
        if (ccol >= 0)
            for (int i = 0; i < first && i < rows; i++)
                if (i != crow) at(i, ccol) = e.sum[(size_t)i];
        if (crow >= 0)
            for (int j = first; j < e.k && j - first < cols; j++)
                if (j - first != ccol) at(crow, j - first) = e.sum[(size_t)j];
        if (crow >= 0 && ccol >= 0) at(crow, ccol) = e.sum_w;
    }
    for (size_t i = 0; i < e.obs.size(); i++) {
        if ((rc = poll_step())) return rc;
        const double w = e.w[i];
        if (w == 0) continue;
        if (!evaluate(e, e.obs[i])) {
            if (e.skip_missing) continue;
            e.opts->missing_found = 1;
            return 0;
        }
        for (const entry& a : e.act) {
            if (a.col >= first) continue;
            const double x = w * a.val;
            for (const entry& b : e.act)
                if (b.col >= first) at(a.col, b.col - first) += x * b.val;
        }
    }
    for (int j = 0; j < e.k; j++) {
        if (!omitted_col(e.ctx, j)) continue;
        if (j < first) {
            for (int c = 0; c < cols; c++) at(j, c) = 0;
        } else {
            for (int r = 0; r < rows; r++) at(r, j - first) = 0;
        }
    }
    return 0;
}

// Opens the work record of a score sum: column-value function, map, and
// the reset results.
int open_sums(engine& e, parse_ctx* ctx, xpx_opts* opts, bool vima)
{
    choose_column_fn(ctx, vima ? false : opts->plain_values != 0);
    opts->missing_found = 0;
    opts->sum_w = 0;
    g_dense = false;
    return engine_open(e, ctx, opts);
}

// Opens the work record of an ml score sum over the context's sample and
// computes its factors; *wsum as for ml_factors.
int open_ml_sums(engine& e, parse_ctx* ctx, xpx_opts* opts, double* wsum)
{
    const int rc = open_sums(e, ctx, opts, false);
    if (rc) return rc;
    build_marker_if_list(e);
    ml_factors(e, wsum);
    return 0;
}

}  // namespace

int xpx_vecsum(xpx_opts* opts, parse_ctx* ctx, double* out)
{
    engine e;
    double wsum = 0;
    int rc = open_ml_sums(e, ctx, opts, &wsum);
    if (rc) return rc;
    rc = vector_sums(e, out, e.k, opts->constant ? e.k - 1 : -1);
    opts->sum_w = wsum;
    return rc;
}

int xpx_vecsum_vima(parse_ctx* ctx, xpx_opts* opts, const int64_t* obs, const double* values,
                    int skip_missing, double* out)
{
    engine e;
    int rc = open_sums(e, ctx, opts, true);
    if (rc) return rc;
    vima_factors(e, obs, values, skip_missing);
    rc = vector_sums(e, out, e.k + (opts->constant ? 1 : 0), opts->constant ? e.k : -1);
    opts->sum_w = e.sum_w;
    return rc;
}

int xpx_matsum(xpx_opts* opts, parse_ctx* ctx, double* out)
{
    engine e;
    double wsum = 0;
    int rc = open_ml_sums(e, ctx, opts, &wsum);
    if (rc) return rc;
    rc = square_sums(e, out, e.k, opts->constant ? e.k - 1 : -1);
    opts->sum_w = e.sum_w;
    return rc;
}

int xpx_matsum2(xpx_opts* opts, parse_ctx* ctx, double* out)
{
    if (opts->split <= 0) return xpx_matsum(opts, ctx, out);
    engine e;
    double wsum = 0;
    int rc = open_ml_sums(e, ctx, opts, &wsum);
    if (rc) return rc;
    const int split = opts->split;
    const int cols = e.k - split;
    rc = cross_block_sums(e, out, split, cols, split, opts->constant ? split - 1 : -1,
                          opts->constant2 ? cols - 1 : -1);
    opts->sum_w = e.sum_w;
    return rc;
}

int xpx_matsum_xx(parse_ctx* ctx, xpx_opts* opts, const int64_t* obs, const double* values,
                  int skip_missing, double* out)
{
    engine e;
    int rc = open_sums(e, ctx, opts, true);
    if (rc) return rc;
    vima_factors(e, obs, values, skip_missing);
    const int n = e.k + (opts->constant ? 1 : 0);
    e.stride = n;
    rc = square_sums(e, out, n, opts->constant ? e.k : -1);
    opts->sum_w = e.sum_w;
    return rc;
}

int xpx_matsum_xy(parse_ctx* ctx, xpx_opts* opts, const int64_t* obs, const double* values,
                  int skip_missing, double* out)
{
    if (opts->split <= 0) return xpx_matsum_xx(ctx, opts, obs, values, skip_missing, out);
    engine e;
    int rc = open_sums(e, ctx, opts, true);
    if (rc) return rc;
    vima_factors(e, obs, values, skip_missing);
    const int constant = opts->constant ? 1 : 0;
    const int first = opts->split - constant;  // varlist columns of the first block
    const int cols = e.k - first + (opts->constant2 ? 1 : 0);
    e.stride = cols;
    rc = cross_block_sums(e, out, opts->split, cols, first, constant ? first : -1,
                          opts->constant2 ? e.k - first : -1);
    opts->sum_w = e.sum_w;
    return rc;
}
