// Robust and cluster variance of the built-in estimators: the options, the
// meat kernels over the sample, a list or clusters, the small-sample
// multiplier, the sandwich, the e() items and the coefficient-table footnote.
#include "kernel/estimation/robust.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "kernel/base/frontend/bridge.h"
#include "kernel/base/breakctl.h"
#include "kernel/base/poll.h"
#include "kernel/data/dataset.h"
#include "kernel/fv/fv.h"
#include "kernel/base/alloc.h"
#include "kernel/base/parse_ctx.h"
#include "kernel/base/rc.h"
#include "kernel/estimation/est_results.h"
#include "kernel/estimation/est_table.h"
#include "kernel/matrix/matrix_store.h"
#include "kernel/output/output.h"
#include "kernel/estimation/esample.h"
#include "kernel/estimation/sample_rows.h"
#include "kernel/output/rc_message.h"
#include "kernel/system/results.h"
#include "kernel/system/settings/settings.h"
#include "kernel/estimation/est_hooks.h"

// Replaces a model-based variance D by c D M D, where M sums the outer products of the observation
// or cluster scores. robust_vce drives the main path: it saves D, clears the caller's matrix, lets
// one of three kernels accumulate M there, scales it with robust_multiplier and finishes in
// robust_sandwich before posting the e() items. robust_cluster_sandwich does the same for callers
// that supply scores through a callback. M is built in its lower triangle only, and
// robust_sandwich fills the upper one. g_robust holds the transform matrix and its row buffer,
// which live for one robust_vce call.
robust_state g_robust;

// Kernels call this once per observation and stop on a nonzero result. The answer is the pending
// Break code, not what poll_step returns.
int robust_poll()
{
    poll_step();
    return g_break.pending;
}

int robust_weight_kind(const parse_ctx* ctx)
{
    if (!ctx->exp_given || !ctx->weight_prog) return WGT_NONE;
    // A weight type of zero means none was settled for this command, so the base type decides.
    return ctx->weight_type ? ctx->weight_type : ctx->weight_type_base;
}

bool robust_has_columns(const parse_ctx* ctx)
{
    return ctx->fv && ctx->fv->state == FV_STATE_COLUMNS;
}

namespace {

const int kFootnoteEnd = 78;  // the footnote ends in this column
const int kFootTextMax = 244; // longest prefix, cluster name or count text read

// The value of design column or varlist entry pos at obs.
double position_value(parse_ctx* ctx, int pos, int64_t obs)
{
    // Position 0 is the dependent variable in both layouts, so covariates start at position 1.
    if (robust_has_columns(ctx)) return fv_column_value(pos, ctx->fv, obs);
    return ds_get_num(obs, ds_current, ctx->vars[pos]);
}

// One call's view of the request: dimensions and how x is filled.
struct call {
    parse_ctx* ctx;         // the command's parse context
    robust_req* req;        // the request
    int dim;                // k + constant
    bool fweights;          // frequency weights divide each squared score
    double* x;              // covariate vector of one observation
};

// Without a score variable the score is 1 and M becomes the plain sum of x x'.
double score_at(const call& c, int64_t obs)
{
    return c.req->score_var ? ds_get_num(obs, ds_current, c.req->score_var) : 1.0;
}

// Fills c.x for obs. In transform mode the vector is already multiplied by
// the score s (the kernels then use it as it is); returns whether it is.
bool fill_x(const call& c, int64_t obs, double s)
{
    const robust_req* r = c.req;
    double* x = c.x;
    if (r->transform) {
        double* raw = g_robust.xf_row;
        const int nraw = r->xf_end - r->xf_first;
        // The score goes into the raw values first, so the transformed vector comes out as s times
        // x. With raw values 3 and 4, s = 2 and a matrix row (1, 2, 5), the sum is 6 + 16 + 5*2 =
        // 32, which is 2 * (3 + 8 + 5).
        for (int m = 0; m < nraw; m++) raw[m] = position_value(c.ctx, r->xf_first + m, obs) * s;
        for (int j = 0; j < r->k; j++) {
            const double* w = g_robust.xf_values + (size_t)j * g_robust.xf_cols;
            double sum = 0;
            for (int m = 0; m < nraw; m++) sum += w[m] * raw[m];
            // A column past the raw values is an intercept, scaled by the score.
            if (g_robust.xf_cols > nraw) sum += w[nraw] * s;
            x[j] = sum;
        }
        // The constant must carry the score as well, because the kernels do not multiply a
        // transformed vector again.
        if (r->constant) x[r->k] = s;
        return true;
    }
    if (r->first_covariate) {
        // The covariates are k consecutive variables here, starting at first_covariate.
        for (int i = 0; i < r->k; i++) x[i] = ds_get_num(obs, ds_current, r->first_covariate + i);
    } else {
        for (int i = 0; i < r->k; i++) x[i] = position_value(c.ctx, i + 1, obs);
    }
    if (r->constant) x[r->k] = 1.0;
    return false;
}

// Adds the contribution of one observation to the meat (no clusters).
void add_obs(const call& c, double* m, int stride, int64_t obs)
{
    const double w = c.fweights ? ds_get_num(obs, ds_current, c.req->weight_var) : 1.0;
    const double s = score_at(c, obs);
    const bool scored = fill_x(c, obs, s);
    // A transformed x already holds s, so only the weight is left to apply. If s contains the
    // frequency weight, s*s holds it twice and the division leaves it once: weight 3 and residual
    // 0.5 give s = 1.5, and 2.25 / 3 = 0.75 = 3 * 0.25.
    robust_meat_add(m, stride, c.x, c.dim, scored ? 1.0 / w : s * s / w);
}

int64_t last_obs_of(const parse_ctx* ctx)
{
    return std::min<int64_t>(ctx->last_obs, ds_nobs());
}

// The sample a block of observations at a time: the score, the frequency
// weight and the covariates of each observation read from the block, the
// observations added in order.
int sample_kernel_blocks(const call& c, double* m, int stride)
{
    const robust_req* r = c.req;
    srows_reader rd;
    // The covariates reach the reader in one of two ways: as positions 1 to k handed over at
    // opening, or as variables added one by one below when first_covariate is set. In the first
    // case the list starts at reader column 0.
    std::vector<int> cols((size_t)(r->first_covariate ? 0 : r->k));
    for (int i = 0; i < (int)cols.size(); i++) cols[(size_t)i] = i + 1;
    srows_open(&rd, c.ctx, c.ctx->first_obs, c.ctx->last_obs, r->marker_var, c.fweights ? r->weight_var : 0,
               cols.data(), (int)cols.size(), robust_has_columns(c.ctx));
    srows_set_raw(&rd);
    rd.missing_marks = true;  // every nonzero marker value counts
    const int first = r->first_covariate ? srows_add_var(&rd, r->first_covariate) : 0;
    for (int i = 1; r->first_covariate && i < r->k; i++) srows_add_var(&rd, r->first_covariate + i);
    const int scol = r->score_var ? srows_add_var(&rd, r->score_var) : -1;
    double* x = c.x;
    while (srows_next(&rd)) {
        if (g_break.pending) return g_break.pending;
        for (int j = 0; j < rd.n; j++) {
            const double w = rd.w[(size_t)j];
            const double s = scol >= 0 ? srows_col(&rd, scol)[j] : 1.0;
            // The covariates are read as adjacent reader columns from first, so they have to be
            // added before the score variable and without anything between them.
            for (int i = 0; i < r->k; i++) x[i] = srows_col(&rd, first + i)[j];
            if (r->constant) x[r->k] = 1.0;
            robust_meat_add(m, stride, x, c.dim, s * s / w);
        }
    }
    return 0;
}

int sample_kernel(const call& c, double* m, int stride)
{
    // The block reader copies covariates as they are and cannot apply the transform matrix, so
    // transform requests go observation by observation through add_obs. Both routes add in
    // ascending observation order.
    if (!c.req->transform && (!c.fweights || c.req->weight_var > 0)) return sample_kernel_blocks(c, m, stride);
    const int marker = c.req->marker_var;
    for (int64_t obs = std::max<int64_t>(c.ctx->first_obs, 1); obs <= last_obs_of(c.ctx); obs++) {
        if (int rc = robust_poll()) return rc;
        if (ds_get_num(obs, ds_current, marker) == 0) continue;
        add_obs(c, m, stride, obs);
    }
    return 0;
}

// In list mode the marker variable is not a flag: its rows 1 to list_len hold the observation
// numbers to use.
int list_kernel(const call& c, double* m, int stride)
{
    for (int32_t row = 1; row <= c.req->list_len; row++) {
        if (int rc = robust_poll()) return rc;
        add_obs(c, m, stride, (int64_t)ds_get_num(row, ds_current, c.req->marker_var));
    }
    return 0;
}

// Whether observations a and b lie in one cluster.
bool same_cluster(int var, bool text, int64_t a, int64_t b, std::string& sa, std::string& sb)
{
    if (!text) return ds_get_num(a, ds_current, var) == ds_get_num(b, ds_current, var);
    // Two buffers are needed because both texts must exist at once for the comparison. The caller
    // owns them, so repeated calls reuse the same storage.
    sa.resize((size_t)ST_STR_MAX + 1);
    sb.resize((size_t)ST_STR_MAX + 1);
    return std::strcmp(ds_get_str(a, ds_current, sa.data(), var),
                       ds_get_str(b, ds_current, sb.data(), var)) == 0;
}

// Observations of the sample (or of the request's list) ordered by cluster.
// The list is kept in memory: the marker variable is left as it is.
int cluster_list(const call& c, std::vector<int64_t>& obs)
{
    const robust_req* r = c.req;
    const int var = r->cluster_var;
    if (r->list_len > 0) {
        obs.reserve((size_t)r->list_len);
        for (int32_t row = 1; row <= r->list_len; row++)
            obs.push_back((int64_t)ds_get_num(row, ds_current, r->marker_var));
    } else {
        for (int64_t o = std::max<int64_t>(c.ctx->first_obs, 1); o <= last_obs_of(c.ctx); o++) {
            if (int rc = robust_poll()) return rc;
            if (ds_get_num(o, ds_current, r->marker_var) != 0) obs.push_back(o);
        }
    }
    // Data already sorted by the cluster variable keep ascending lists grouped.
    const uint16_t* sl = ds_current->sortlist;
    // The data order helps only if the cluster variable is the first sort key and the observation
    // numbers ascend. A request's list may be in any order and is then sorted below.
    if (sl && sl[0] == var && std::is_sorted(obs.begin(), obs.end())) return 0;
    // Variable numbers start at 1 and the type array at 0. Types from 1 to ST_STR_MAX are strings
    // of that length, the others numeric.
    const int type = ds_current->types[var - 1];
    if (type >= 1 && type <= ST_STR_MAX) {
        std::vector<std::pair<std::string, int64_t>> keyed;
        keyed.reserve(obs.size());
        char buf[ST_STR_MAX + 1];
        for (int64_t o : obs) keyed.emplace_back(ds_get_str(o, ds_current, buf, var), o);
        // Stable sorting keeps the observations of a cluster in their earlier order, so their
        // scores are summed in that order too.
        std::stable_sort(keyed.begin(), keyed.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        for (size_t i = 0; i < obs.size(); i++) obs[i] = keyed[i].second;
    } else {
        std::vector<std::pair<double, int64_t>> keyed;
        keyed.reserve(obs.size());
        for (int64_t o : obs) keyed.emplace_back(ds_get_num(o, ds_current, var), o);
        std::stable_sort(keyed.begin(), keyed.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        for (size_t i = 0; i < obs.size(); i++) obs[i] = keyed[i].second;
    }
    // The sorts do not poll, so a Break pressed meanwhile is picked up here.
    return robust_poll();
}

// Sum over clusters of U U', U the sum of s x over a cluster's observations;
// req->N becomes the number of clusters.
int cluster_kernel(const call& c, double* m, int stride, double* u)
{
    std::vector<int64_t> obs;
    if (int rc = cluster_list(c, obs)) return rc;
    const int var = c.req->cluster_var;
    const int type = ds_current->types[var - 1];
    const bool text = type >= 1 && type <= ST_STR_MAX;
    std::string sa, sb;
    int64_t clusters = 0;
    for (size_t i = 0; i < obs.size(); i++) {
        if (int rc = robust_poll()) return rc;
        const double s = score_at(c, obs[i]);
        const double f = fill_x(c, obs[i], s) ? 1.0 : s;
        // A change of cluster closes the previous one: its sum U is added to M, then cleared for
        // the next. This relies on cluster_list having made each cluster contiguous. Clusters 1,
        // 1, 2 produce one addition here and one after the loop, and N becomes 2.
        if (i == 0 || !same_cluster(var, text, obs[i - 1], obs[i], sa, sb)) {
            if (i > 0) robust_meat_add(m, stride, u, c.dim, 1.0);
            std::fill(u, u + c.dim, 0.0);
            clusters++;
        }
        for (int j = 0; j < c.dim; j++) u[j] += f * c.x[j];
    }
    // The last cluster has no successor to close it. An empty sample adds nothing and leaves N at
    // 0.
    if (!obs.empty()) robust_meat_add(m, stride, u, c.dim, 1.0);
    c.req->N = (double)clusters;
    return 0;
}

// Takes the transform matrix and the row buffer for one call.
int transform_begin(const robust_req* r)
{
    const int nraw = r->xf_end - r->xf_first;
    matrix_handle h;
    if (!r->xf_matrix || !mat_lookup(r->xf_matrix, &h))
        return rc_matrix_not_found(r->xf_matrix ? r->xf_matrix : "");
    // The matrix needs one row per covariate and one column per raw position, plus at most one for
    // an intercept. The bound on nraw matters because the row buffer that fill_x writes has
    // matsize elements.
    if (h.rows != r->k || (h.cols != nraw && h.cols != nraw + 1) || nraw < 0 || nraw > g_set.matsize)
        return rc_message(503);
    double* values = (double*)mem_alloc(sizeof(double) * (size_t)std::max(1, h.rows * h.cols));
    double* row = (double*)mem_alloc(sizeof(double) * (size_t)g_set.matsize);
    if (!values || !row) {
        if (values) mem_free(values);
        if (row) mem_free(row);
        return rc_message(909);
    }
    mat_to_array(&h, values);
    // Ownership passes to g_robust only once nothing can fail any more, and transform_end releases
    // both buffers.
    g_robust.xf_values = values;
    g_robust.xf_cols = h.cols;
    g_robust.xf_row = row;
    return 0;
}

void transform_end()
{
    // Null checks and the reset to null make this harmless to repeat or to call when no transform
    // was begun.
    if (g_robust.xf_values) mem_free(const_cast<double*>(g_robust.xf_values));
    if (g_robust.xf_row) mem_free(g_robust.xf_row);
    g_robust.xf_values = nullptr;
    g_robust.xf_row = nullptr;
    g_robust.xf_cols = 0;
}

// The e() items of a robust variance.
int post_items(const robust_req* r)
{
    int rc;
    if (r->cluster_var) {
        const char* name = ds_current->names[r->cluster_var - 1];
        if ((rc = res_set_e_clustvar(name))) return rc;
        if ((rc = res_set_e_n_clust((int)r->N))) return rc;
    }
    if ((rc = res_set_e_macro("vce", r->cluster_var ? "cluster" : "robust", RES_VISIBLE))) return rc;
    return res_set_e_vcetype("Robust");
}

// Copies the text of an e() macro or scalar (as "%18.0g") into buf; false
// when the name is neither.
bool e_text(const char* name, bool number_too, char* buf)
{
    const int found = res_lookup_e(name);
    if (found == RES_FOUND_MACRO) {
        res_found_as_text(buf, kFootTextMax + 1);
        return true;
    }
    if (number_too && found == RES_FOUND_SCALAR) {
        char num[64];
        res_number_text(res_found_as_number(), num);
        const char* p = num;
        while (*p == ' ') p++;
        std::snprintf(buf, kFootTextMax + 1, "%s", p);
        // Blanks are trimmed at both ends because the footnote is aligned by the length of this
        // text.
        for (size_t n = std::strlen(buf); n > 0 && buf[n - 1] == ' '; n--) buf[n - 1] = '\0';
        return true;
    }
    return false;
}

void global_text(const char* name, char* buf)
{
    const char* v = g_est_hooks.global_find ? g_est_hooks.global_find(name) : nullptr;
    std::snprintf(buf, kFootTextMax + 1, "%s", v ? v : "");
}

}  // namespace

void robust_reset()
{
    // The buffers must go first, since the assignment below overwrites the only pointers to them.
    transform_end();
    g_robust = robust_state{};
}

// ---- options ----

void robust_req_init(robust_req* req, parse_ctx* ctx)
{
    // The outcome marker takes precedence over the ordinary sample marker when there is one.
    req->marker_var = res_sample_outcome > 0 ? res_sample_outcome : res_sample_marker;
    req->weight_var = res_sample_weight > 0 ? res_sample_weight : 0;
    req->list_len = 0;
    req->first_covariate = 0;
    // The dependent variable is not a covariate, hence the minus one: three variables y, x1, x2
    // give k = 2, and the constant makes the dimension 3. The cluster, score and transform fields
    // are not touched here and stay the caller's to set.
    req->k = (robust_has_columns(ctx) ? fv_column_count(ctx) : ctx->nvars) - 1;
    req->dof = 1;
    req->N = 0;
    req->constant = 1;
    req->transform = 0;
    req->regress_adjust = 0;
    req->zero_variance = 0;
    req->no_multiplier = 0;
}

// ---- the numeric core ----

void robust_meat_add(double* m, int stride, const double* x, int dim, double f)
{
    // Adds f x x' to the lower triangle only, diagonal included. Rows with a zero factor are
    // skipped, which pays off for indicator columns. The columns go four at a time with a tail
    // loop: row 5 takes 0 to 3 in one step, then 4 and 5 singly.
    for (int i = 0; i < dim; i++) {
        const double a = f * x[i];
        if (a == 0) continue;
        double* row = m + (size_t)i * stride;
        int j = 0;
        for (; j + 3 <= i; j += 4) {
            row[j] += a * x[j];
            row[j + 1] += a * x[j + 1];
            row[j + 2] += a * x[j + 2];
            row[j + 3] += a * x[j + 3];
        }
        for (; j <= i; j++) row[j] += a * x[j];
    }
}

// Gives the factor c and sets req->df_r. Without clusters, N = 100 and m = 3 give c = 100/97 and
// 97 degrees of freedom. With 20 clusters, n0 = 100 and the regression adjustment, c = 20/19 *
// 99/97 = 1.074 with 19 degrees of freedom. In cluster mode req->N must already be the cluster
// count, n0 the number of observations.
double robust_multiplier(robust_req* req, double n0)
{
    const double m = req->dof;
    double c;
    double df;
    if (req->cluster_var) {
        const double nc = req->N;
        // A single cluster gives no variation between clusters, so the factor and with it the
        // variance become zero.
        c = nc > 1 ? nc / (nc - 1) : 0;
        df = nc - 1;
        // With N0 <= m the adjustment has no meaning: the variance is zero, as
        // without clusters.
        if (req->regress_adjust) c = n0 > m ? c * (n0 - 1) / (n0 - m) : 0;
    } else {
        c = m < req->N ? req->N / (req->N - m) : 0;
        df = std::trunc(req->N - m);
    }
    // The count is a double and is clamped to the range of a 32-bit integer before the cast.
    req->df_r = df < 0 ? 0 : (df > 2147483647.0 ? 2147483647 : (int32_t)df);
    // These flags replace the factor after df_r is set, so the degrees of freedom do not change.
    // zero_variance wins when both are given.
    if (req->zero_variance) c = 0;
    else if (req->no_multiplier) c = 1;
    return c;
}

// On entry v needs only its lower triangle; on return it holds the full product. work takes dim *
// dim values without padding, while v and d have their own strides. v must not be overwritten
// until the first product is complete, which is why the two products go through work.
void robust_sandwich(double* v, int stride, const double* d, int dstride, int dim, double c,
                     double* work)
{
    // D is read through its lower triangle.
    auto dv = [&](int i, int j) {
        return i >= j ? d[(size_t)i * dstride + j] : d[(size_t)j * dstride + i];
    };
    for (int i = 0; i < dim; i++)
        for (int j = 0; j <= i; j++) {
            // The factor is applied while the lower triangle is mirrored, so each element is
            // scaled once.
            const double x = v[(size_t)i * stride + j] * c;
            v[(size_t)i * stride + j] = x;
            v[(size_t)j * stride + i] = x;
        }
    // work = D (c M)
    for (int i = 0; i < dim; i++)
        for (int j = 0; j < dim; j++) {
            double s = 0;
            for (int l = 0; l < dim; l++) s += dv(i, l) * v[(size_t)l * stride + j];
            work[(size_t)i * dim + j] = s;
        }
    // v = work D
    for (int i = 0; i < dim; i++)
        for (int j = 0; j < dim; j++) {
            double s = 0;
            for (int l = 0; l < dim; l++) s += work[(size_t)i * dim + l] * dv(l, j);
            v[(size_t)i * stride + j] = s;
        }
}

// H supplies D through its lower triangle and receives the full sandwich. The callback must add to
// the vector it gets, not overwrite it, because one vector collects a whole group. When poll_step
// stops the loop, H and groups are left as they were.
int robust_cluster_sandwich(int n, const double* cluster, int dim, robust_score_fn add_scores,
                            void* ctx, double* H, int stride, int* groups)
{
    std::vector<double> M((size_t)dim * dim, 0), G((size_t)dim), work((size_t)dim * dim);
    std::vector<int> order((size_t)n);
    for (int t = 0; t < n; t++) order[(size_t)t] = t;
    if (cluster)
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return cluster[a] < cluster[b]; });
    int count = 0;
    for (size_t a = 0; a < order.size();) {
        size_t e = a;
        std::fill(G.begin(), G.end(), 0);
        // The first member is taken before any comparison. Without a cluster array the loop then
        // ends at once, so each observation is its own group.
        do {
            add_scores(ctx, order[e], G.data());
            e++;
        } while (e < order.size() && cluster && cluster[order[e]] == cluster[order[a]]);
        robust_meat_add(M.data(), dim, G.data(), dim, 1.0);
        count++;
        a = e;
        if (int rc = poll_step()) return rc;
    }
    *groups = count;
    // One group gets a factor of 1 here, unlike robust_multiplier, which gives 0.
    const double c = count > 1 ? (double)count / (count - 1) : 1.0;
    robust_sandwich(M.data(), dim, H, stride, dim, c, work.data());
    for (int i = 0; i < dim; i++)
        for (int j = 0; j < dim; j++) H[(size_t)i * stride + j] = M[(size_t)i * dim + j];
    return 0;
}

// Turns cluster values into doubles that can be compared and sorted. Numeric values are copied; a
// text becomes its rank among the distinct texts, so "b", "a", "b" yield 1, 0, 1. The ranks hold
// only within one call, as they depend on the texts passed in.
void robust_cluster_values(int var, const int64_t* obs, int n, double* out)
{
    const int type = ds_current->types[var - 1];
    if (!(type >= 1 && type <= ST_STR_MAX)) {
        for (int t = 0; t < n; t++) out[t] = ds_get_num(obs[t], ds_current, var);
        return;
    }
    std::vector<std::string> texts((size_t)n);
    char buf[ST_STR_MAX + 1];
    for (int t = 0; t < n; t++) texts[(size_t)t] = ds_get_str(obs[t], ds_current, buf, var);
    std::vector<std::string> distinct = texts;
    std::sort(distinct.begin(), distinct.end());
    distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
    for (int t = 0; t < n; t++)
        out[t] = (double)(std::lower_bound(distinct.begin(), distinct.end(), texts[(size_t)t]) - distinct.begin());
}

// ---- the robust variance ----

int robust_vce(parse_ctx* ctx, double* v, double* x, robust_req* req)
{
    const int stride = g_set.matsize;
    const int dim = req->k + req->constant;
    if (dim > stride) return rc_message(908);
    // With no coefficients there is nothing to compute, but the e() items are still posted.
    if (dim < 1) return post_items(req);
    // v still holds D at this point, so "VCE" receives the model-based matrix. The sandwich is
    // returned to the caller in v.
    if (!mat_store("VCE", MAT_PACKED, v, stride, 0, 0, dim - 1, dim - 1)) {
        res_clear_e();
        return g_break.pending ? 1 : 950;
    }
    // D (stride dim), the product work block and the cluster sum U.
    const size_t block = (size_t)dim * (size_t)dim;
    // One allocation serves three parts: for dim = 3 it is 9 values for D, 9 for work and 3 for
    // the cluster sum. Freeing d therefore releases all of them.
    double* d = (double*)mem_alloc(sizeof(double) * (block * 2 + (size_t)dim));
    if (!d) return rc_message(909);
    double* work = d + block;
    double* u = work + block;
    for (int i = 0; i < dim; i++)
        for (int j = 0; j <= i; j++) d[(size_t)i * dim + j] = v[(size_t)i * stride + j];
    int rc = 0;
    if (req->transform && (rc = transform_begin(req))) {
        mem_free(d);
        return rc;
    }
    // D has been copied out, so v can be cleared and reused to accumulate M.
    for (int i = 0; i < dim; i++) std::fill(v + (size_t)i * stride, v + (size_t)i * stride + dim, 0.0);

    call c{ctx, req, dim, robust_weight_kind(ctx) == WGT_FWEIGHT, x};
    // The cluster kernel overwrites req->N with the number of clusters, so the number of
    // observations is kept for the multiplier.
    const double n0 = req->N;
    if (req->cluster_var) rc = cluster_kernel(c, v, stride, u);
    else if (req->list_len) rc = list_kernel(c, v, stride);
    else rc = sample_kernel(c, v, stride);
    // Released before rc is examined, so that a Break inside a kernel does not leave the buffers
    // behind.
    if (req->transform) transform_end();
    if (rc) {
        mem_free(d);
        return rc;
    }
    const double mult = robust_multiplier(req, n0);
    robust_sandwich(v, stride, d, dim, dim, mult, work);
    mem_free(d);
    rc = post_items(req);
    if (rc) return g_break.pending ? 1 : rc;
    return g_break.pending;
}

// ---- the footnote ----

void est_vce_footnote()
{
    char prefix[kFootTextMax + 1] = "";
    char clustvar[kFootTextMax + 1] = "";
    char nclust[kFootTextMax + 1] = "";
    e_text("prefix", false, prefix);
    // The e() results come first and the global macro is only the fallback. The cluster count may
    // also be a scalar, which is why it is read with numbers allowed.
    if (!e_text("clustvar", false, clustvar)) global_text("S_E_cvn", clustvar);
    if (!e_text("N_clust", true, nclust)) global_text("S_E_cn", nclust);
    if (!clustvar[0]) return;

    const int lc = (int)std::strlen(clustvar);
    const int ln = (int)std::strlen(nclust);
    const bool replicated = !std::strcmp(prefix, "bootstrap") || !std::strcmp(prefix, "jackknife");
    const char* lead = replicated ? "(Replications based on " : "(Std. Err. adjusted for ";
    const char* lead_on = replicated ? "(Replications based on clustering on "
                                     : "(Std. Err. adjusted for clustering on ";
    out_msg_class = OUT_TEXT;
    if (nclust[0]) {
        // The 14 stands for " clusters in " and the closing parenthesis. With variable "id" and 20
        // clusters the padding is 78 - 24 - 14 - 2 - 2 = 36 blanks, and the text ends in column
        // 78.
        out_print_repeat(kFootnoteEnd - (int)std::strlen(lead) - 14 - lc - ln, ' ');
        out_print_text(lead);
        out_msg_class = OUT_RESULT;
        out_print_text(nclust);
        out_msg_class = OUT_TEXT;
        out_print_text(" clusters in ");
    } else {
        out_print_repeat(kFootnoteEnd - (int)std::strlen(lead_on) - 1 - lc, ' ');
        out_print_text(lead_on);
    }
    out_print_text(clustvar);
    out_print_text(")");
    out_newline();
}
