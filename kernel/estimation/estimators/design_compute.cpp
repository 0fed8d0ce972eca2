// The design variance over the dataset: the observation list, the design
// order, the per-row inputs of the kernels, the input variance D and the
// finish step that stores the result.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "kernel/base/frontend/bridge.h"
#include "kernel/base/breakctl.h"
#include "kernel/base/poll.h"
#include "kernel/data/dataset.h"
#include "kernel/data/sort.h"
#include "kernel/data/vartab.h"
#include "kernel/estimation/estimators/design.h"
#include "kernel/estimation/est_results.h"
#include "kernel/fv/stripe.h"
#include "kernel/base/convert.h"
#include "kernel/base/missing.h"
#include "kernel/base/parse_ctx.h"
#include "kernel/base/rc.h"
#include "kernel/base/weight_rule.h"
#include "kernel/data/tsop_eval.h"
#include "kernel/expr/expr.h"
#include "kernel/matrix/matrix_store.h"
#include "kernel/output/output.h"
#include "kernel/output/rc_message.h"
#include "kernel/system/results.h"
#include "kernel/system/settings/settings.h"

namespace {

const char* const EST_VCE = "VCE";
const char* const EST_COLNAMES = "colnames";



// The rows of one computation and what fill_z reads.
struct design_data {
    // The five vectors run parallel to obs, except that one left empty means its feature is absent
    // and reaches the kernels as a null pointer. They are filled after sorting, because their
    // entries belong to list positions and not to observation numbers.
    robust_design* design = nullptr;
    std::vector<int64_t> obs;      // the sample in design order
    std::vector<double> w;         // weight of each row (empty: 1)
    std::vector<uint8_t> d;        // subpopulation membership (empty: all)
    std::vector<int32_t> stratum;  // stratum group numbers (empty: none)
    std::vector<int32_t> psu;      // PSU group numbers (empty: none)
    std::vector<double> fpc;       // fpc values (empty: none)
};

// The callback handed to design_meat: it maps a row to its observation through obs and reads score
// and covariates from the dataset, so no matrix of score vectors is ever held in memory.
int fill_z(void* ctx, int64_t row, double* z)
{
    design_data* dd = (design_data*)ctx;
    robust_design* rd = dd->design;
    const int64_t obs = dd->obs[(size_t)row];
    int p = 0;
    for (int e = 0; e < rd->n_scores; e++) {
        const double s = ds_get_num(obs, ds_current, rd->score_vars[e]);
        // c is a position in the covariate list, while p runs on across equations. With ranges 0-2
        // and 3-3, the second equation's constant fills z[3]. The ranges together must cover dim
        // positions, or z would be left partly unset or overrun.
        for (int c = rd->eq_ranges[e].first; c <= rd->eq_ranges[e].last; c++, p++) {
            double x;
            if (rd->fv_mode) x = design_column_value(&rd->fv_list[c], obs);
            else x = rd->covariates[c] ? ds_get_num(obs, ds_current, rd->covariates[c]) : 1.0;
            // For a constant x is 1 and the entry is the score itself; a score of 0.5 with x = 4
            // gives 2.
            z[p] = s * x;
        }
    }
    return 0;
}

// Adds a temporary 4-byte list variable; 0 or var_add's code.
int add_work_var(int type, int32_t* var)
{
    // The flag is global, so it is lowered again before the return code is looked at; a failed
    // var_add must not leave it raised. The new variable is the last one, hence its number is
    // ds_nvars().
    var_unchecked = 1;
    const int rc = var_add("_delete", type);
    var_unchecked = 0;
    if (rc) return rc;
    *var = ds_nvars();
    return 0;
}

// Yields a 1-based inclusive range inside the dataset. A last observation below 1 or past the end
// means the final one; with 100 observations, first 0 and last 0 give 1 to 100.
void range_of(const parse_ctx* ctx, int64_t* first, int64_t* last)
{
    *first = ctx->first_obs < 1 ? 1 : ctx->first_obs;
    *last = ctx->last_obs < 1 || ctx->last_obs > ds_nobs() ? ds_nobs() : ctx->last_obs;
}

// The list of an estimator's marker: the marked observations of the range,
// with the counts the command's sample marking would have made.
int list_from_marker(robust_design* rd, design_data& dd)
{
    // The marker alone decides membership here: neither the if-condition nor missing values are
    // looked at. Marks 1, 0, 1 with weights 2, 5, 3 give observations 1 and 3, a weight sum of 5,
    // and n = 5 for frequency weights or 2 otherwise.
    int64_t first, last;
    range_of(rd->ctx, &first, &last);
    const bool fw = rd->weight_type == WGT_FWEIGHT;
    double sw = 0, sws = 0;
    rd->n_obs = 0;
    rd->n_sub = 0;
    for (int64_t o = first; o <= last; o++) {
        int rc = poll_step();
        if (rc) return rc;
        if (ds_get_num(o, ds_current, rd->list_var) == 0) continue;
        dd.obs.push_back(o);
        const double w = rd->weight_var ? ds_get_num(o, ds_current, rd->weight_var) : 1.0;
        sw += w;
        if (rd->subpop_var && ds_get_num(o, ds_current, rd->subpop_var) != 0) {
            rd->n_sub++;
            sws += w;
        }
    }
    rd->n_obs = (int32_t)dd.obs.size();
    rd->sum_w = sw;
    rd->sum_wsub = sws;
    rd->n = fw ? sw : rd->n_obs;
    return 0;
}

// Sorts the list by (strata, PSU) through a 4-byte list variable; the
// marker of an estimator is left as it is (a separate work variable).
int sort_list(robust_design* rd, design_data& dd, bool own_list)
{
    // The key list ends with a 0, so three slots hold both possible keys and the terminator.
    // Without keys the list stays in its present order.
    int keys[3];
    int nk = 0;
    if (rd->strata_var) keys[nk++] = rd->strata_var;
    if (rd->psu_var) keys[nk++] = rd->psu_var;
    keys[nk] = 0;
    if (nk == 0) return 0;
    int32_t list = rd->list_var;
    // list_var is the caller's marker in this case, and writing the list into it would destroy the
    // sample marks, so a fresh variable is used.
    if (!own_list) {
        int rc = add_work_var(ST_LONG, &list);
        if (rc) return rc;
        if (ds_nobs() < (int64_t)dd.obs.size()) return rc_message(909);
    }
    const int64_t n = (int64_t)dd.obs.size();
    // The list is stored in the first n rows of the variable, whatever observations those rows
    // hold. For the sample {4, 9, 12}, rows 1 to 3 receive 4, 9 and 12, and after the sort they
    // are read back in design order.
    for (int64_t r = 0; r < n; r++) ds_put_long(ds_current, r + 1, list, (int32_t)dd.obs[(size_t)r]);
    int rc = sort_obs_by(list, keys, n, rd->sort_may_skip);
    if (rc) return rc;
    for (int64_t r = 0; r < n; r++) dd.obs[(size_t)r] = ds_get_long_cur(r + 1, list);
    return 0;
}

// The per-row inputs of the kernels.
int fill_rows(robust_design* rd, design_data& dd)
{
    const size_t n = dd.obs.size();
    try {
        // Only the vectors of features in use are sized; the caller takes an empty vector to mean
        // that the feature is absent.
        if (rd->weight_var) dd.w.resize(n);
        if (rd->subpop_var) dd.d.resize(n);
        if (rd->strata_var) dd.stratum.resize(n);
        if (rd->psu_var) dd.psu.resize(n);
        if (rd->fpc_var) dd.fpc.resize(n);
    } catch (...) {
        return rc_message(909);
    }
    design_group_slot st, ps;
    int32_t st_no = 0, ps_no = 0;
    // Group numbers rise whenever the value differs from the previous row, so strata 7, 7, 9
    // become 0, 0, 1. This works only on the sorted list, where equal values are adjacent.
    for (size_t r = 0; r < n; r++) {
        const int64_t o = dd.obs[r];
        if (rd->weight_var) dd.w[r] = ds_get_num(o, ds_current, rd->weight_var);
        if (rd->subpop_var) dd.d[r] = ds_get_num(o, ds_current, rd->subpop_var) != 0;
        if (rd->fpc_var) dd.fpc[r] = ds_get_num(o, ds_current, rd->fpc_var);
        if (rd->strata_var) {
            if (r == 0) st.init(rd->strata_var, o);
            else if (st.changed(o)) st_no++;
            dd.stratum[r] = st_no;
        }
        if (rd->psu_var) {
            // The PSU number follows the PSU value alone and does not advance at a stratum
            // boundary, so where one PSU value ends a stratum and begins the next, both rows carry
            // the same number.
            if (r == 0) ps.init(rd->psu_var, o);
            else if (ps.changed(o)) ps_no++;
            dd.psu[r] = ps_no;
        }
    }
    return 0;
}

// The input variance D (dim x dim, stride matsize).
int read_input(const robust_design* rd, std::vector<double>& dmat)
{
    // Takes a copy of D, which is needed because the stored matrix may be overwritten by the SRS
    // variance or the result later in the same computation. Only dim rows are allocated, each
    // matsize long to match the other arrays.
    const int ms = g_set.matsize;
    try {
        dmat.assign((size_t)rd->dim * (size_t)ms, 0.0);
    } catch (...) {
        return rc_message(909);
    }
    // The namespace is global state: it is switched for the lookup alone and restored before
    // either error return below.
    const int saved = mat_cur_kind;
    mat_cur_kind = rd->input_kind;
    matrix_handle h;
    const char* name = rd->input_kind == DESIGN_NS_EST ? EST_VCE : rd->input_name;
    double* vals = mat_lookup(name, &h);
    mat_cur_kind = saved;
    if (!vals) return rc_matrix_not_found(name);
    // D must match the covariate list in both directions, since the sandwich multiplies it from
    // either side with the dim x dim meat.
    if (h.rows != rd->dim || h.cols != rd->dim) return rc_message(503);
    for (int i = 0; i < rd->dim; i++)
        for (int j = 0; j < rd->dim; j++) dmat[(size_t)i * ms + j] = mat_get(&h, i, j);
    return 0;
}

// Stores a symmetric dim x dim block (stride matsize) under a name and kind.
bool store_symmetric(int kind, const char* name, const double* a, int dim)
{
    // Switches the global namespace around the store and restores it even when the store fails,
    // which the caller sees as false.
    const int saved = mat_cur_kind;
    mat_cur_kind = kind;
    matrix_block* b = mat_store_symmetric(name, a, 0, dim - 1);
    mat_cur_kind = saved;
    return b != nullptr;
}

// Tells an interrupted store from a failed one: 1 is the Break code, 950 is returned otherwise.
int storage_failure()
{
    return g_break.pending ? 1 : 950;
}

// The SRS variance as the user matrix vsrs_name with the input's stripes.
int store_vsrs(const robust_design* rd, const double* vs)
{
    const char* name = rd->vsrs_name;
    if (rd->input_kind == DESIGN_NS_USER && std::strcmp(name, rd->input_name) == 0) {
        // The input itself: its names stay, and the robust variance replaces it next.
        return store_symmetric(DESIGN_NS_USER, name, vs, rd->dim) ? 0 : storage_failure();
    }
    // A matrix already stored under this name is dropped first, so the new one does not start out
    // with the old one's entries or names.
    mat_drop(name);
    if (!store_symmetric(DESIGN_NS_USER, name, vs, rd->dim)) return storage_failure();
    int rc;
    // An estimation input has a single set of names, its columns, and these label both the rows
    // and the columns of the new matrix.
    if (rd->input_kind == DESIGN_NS_EST) {
        rc = stripe_copy(EST_COLNAMES, name, STRIPE_USER_ROWS, STRIPE_EST, 1);
        if (!rc) rc = stripe_copy(EST_COLNAMES, name, STRIPE_USER_COLS, STRIPE_EST, 1);
    } else {
        // A user matrix may have no row stripe, in which case default names starting with "r" are
        // made. The column stripe is copied without such a check, so it has to exist.
        rc = stripe_find(STRIPE_USER_ROWS, rd->input_name)
                 ? stripe_copy(rd->input_name, name, STRIPE_USER_ROWS, STRIPE_USER_ROWS, 1)
                 : stripe_default_for_matrix(name, DESIGN_NS_USER, MAT_ROWS, "r");
        if (!rc) rc = stripe_copy(rd->input_name, name, STRIPE_USER_COLS, STRIPE_USER_COLS, 1);
    }
    // Without its names the matrix is removed again, so a failure leaves nothing half labelled
    // under vsrs_name.
    if (rc) {
        mat_drop(name);
        return rc;
    }
    return 0;
}

// The value of a variable at obs, under the operators of the part.
double part_raw(const design_part& p, int64_t obs)
{
    // Variable 0 is the constant and must be caught before either read, since variable numbers
    // start at 1.
    if (p.var == 0) return 1.0;
    if (p.has_op) return tsop_eval(obs, &p.rec, p.var);
    return ds_get_num(obs, ds_current, p.var);
}

}  // namespace

// ---- e() items of a robust variance ----

int design_post_vce_items(const robust_design* rd)
{
    int rc = res_set_e_vcetype("Robust");
    if (rc) return rc;
    // Both cluster items go before any are set, so values left by an earlier clustered variance do
    // not survive a run without PSUs.
    res_drop_e_clustvar();
    res_drop_e_n_clust();
    if (rd->psu_var) {
        // Variable numbers are 1-based and the names array is 0-based, hence the -1.
        rc = res_set_e_clustvar(ds_current->names[rd->psu_var - 1]);
        if (!rc) rc = res_set_e_n_clust((int)rd->n_clust);
    }
    return rc;
}

// ---- the computation ----

double design_column_value(const design_column* col, int64_t obs)
{
    // Without this test an empty column would return the empty product 1 instead of 0.
    if (col->nparts == 0) return 0.0;
    double v = 1.0;
    for (int i = 0; i < col->nparts; i++) {
        const design_part& p = col->parts[i];
        const double x = part_raw(p, obs);
        // Missing wins over a zero indicator: if the first factor does not match but a later part
        // is missing, the result is still missing, and design_mark_sample drops the observation.
        if (is_missing(x)) return MISSING_DOT;
        // An indicator for level 2 times a continuous 40 gives 40 where the factor equals 2 and 0
        // where it has another value.
        v *= p.factor ? (x == p.level ? 1.0 : 0.0) : x;
    }
    return v;
}

// Decides the sample in one pass. An observation needs nonmissing covariates, scores and design
// variables and a usable weight. The list is built in ascending order, once in list_var for
// sorting and once in obs for the caller.
int design_mark_sample(robust_design* rd, std::vector<int64_t>* obs)
{
    parse_ctx* ctx = rd->ctx;
    const bool weighted = ctx->exp_given && ctx->weight_prog;
    const int wtype = weighted ? ctx->weight_type : 0;
    var_unchecked = 1;
    int rc = var_add("_delete", ST_LONG);
    // ds_nvars() is read right after each successful var_add, as the new variable is the last one
    // only until the next is added.
    if (!rc) rd->list_var = ds_nvars();
    if (!rc && weighted) {
        rc = var_add("_delete", ST_DOUBLE);
        if (!rc) rd->weight_var = ds_nvars();
    }
    var_unchecked = 0;
    if (rc) return rc;
    rd->weight_type = wtype;
    const int64_t first = ctx->first_obs < 1 ? 1 : ctx->first_obs;
    const int64_t last = ctx->last_obs < 1 || ctx->last_obs > ds_nobs() ? ds_nobs() : ctx->last_obs;
    double sw = 0, sws = 0;
    int32_t n_obs = 0, n_sub = 0;
    for (int64_t o = first; o <= last; o++) {
        if ((rc = poll_step())) return rc;
        if (!parse_obs_if_ok_ctx(ctx, o)) continue;
        bool in = true;
        if (rd->fv_mode) {
            for (int c = 0; c < rd->n_cols && in; c++)
                in = !is_missing(design_column_value(&rd->fv_list[c], o));
        } else {
            for (int c = 0; c < rd->n_cols && in; c++)
                if (rd->covariates[c]) in = !is_missing(ds_get_num(o, ds_current, rd->covariates[c]));
        }
        for (int e = 0; e < rd->n_scores && in; e++)
            in = !is_missing(ds_get_num(o, ds_current, rd->score_vars[e]));
        const int groups[2] = {rd->strata_var, rd->psu_var};
        for (int g : groups) {
            if (!g || !in) continue;
            // A group variable may be string or numeric, and each type has its own missing value:
            // the empty string, or anything from MISSING_DOT upward.
            if (design_is_string_var(g)) {
                char buf[ST_STR_MAX + 2];
                in = ds_get_str(o, ds_current, buf, g)[0] != '\0';
            } else {
                in = ds_get_num(o, ds_current, g) < MISSING_DOT;
            }
        }
        if (in && rd->fpc_var) in = !is_missing(ds_get_num(o, ds_current, rd->fpc_var));
        if (in && rd->subpop_var) in = !is_missing(ds_get_num(o, ds_current, rd->subpop_var));
        double w = 1;
        if (weighted) {
            // Every observation that passed if is checked, in the sample or not.
            w = expr_eval(ctx, ctx->weight_prog, o);
            // A positive result is a return code and ends the command at once; the missing and
            // zero results only affect this observation.
            const int rule = wgt_rule(w, wtype);
            if (rule > 0) return rc_message(rule);
            if (rule == WGT_RULE_MISSING) in = false;
            else if (rule == WGT_RULE_ZERO && (!rd->zeroweight || wtype == WGT_FWEIGHT)) in = false;
        }
        if (!in) continue;
        sw += w;
        // The weight is stored at the observation's own row, whereas the list below is filled from
        // row 1. Weights are thus looked up by observation number and stay correct after the list
        // is sorted.
        if (weighted) ds_put_num(w, o, ds_current, rd->weight_var);
        n_obs++;
        // n_obs never exceeds o, so the list always fits in the variable.
        ds_put_long(ds_current, n_obs, rd->list_var, (int32_t)o);
        obs->push_back(o);
        if (rd->subpop_var && ds_get_num(o, ds_current, rd->subpop_var) != 0) {
            n_sub++;
            sws += w;
        }
    }
    rd->n_obs = n_obs;
    rd->n_sub = n_sub;
    rd->sum_w = sw;
    rd->sum_wsub = sws;
    rd->n = n_obs;
    // The list was filled in ascending observation order, which is what this flag promises to
    // sort_obs_by.
    rd->sort_may_skip = 1;
    // Frequency weights are counts, so their sums are rounded to whole numbers, and the number of
    // observations becomes that sum rather than the number of rows.
    if (wtype == WGT_FWEIGHT) {
        rd->sum_w = std::round(sw);
        rd->sum_wsub = std::round(sws);
        rd->n = rd->sum_w;
    }
    return 0;
}

// Runs the steps in a fixed order: list, sort, per-row inputs, copy of D, meat, finish, sandwich,
// store. v must have at least dim rows with stride matsize, and the setting must not change during
// the call.
int robust_design_compute(robust_design* rd, double* v)
{
    const int ms = g_set.matsize;
    const int dim = rd->dim;
    design_data dd;
    dd.design = rd;
    int rc = 0;
    bool own_list = true;
    try {
        // list_var has two meanings, told apart by n_obs. With n_obs 0 it is a 0/1 marker by
        // observation; otherwise its first n_obs rows already list the sample, and the record's
        // counts and weight sums are used as the caller set them.
        if (rd->list_var && rd->n_obs == 0) {
            own_list = false;
            rc = list_from_marker(rd, dd);
        } else if (rd->list_var) {
            dd.obs.resize((size_t)rd->n_obs);
            for (int32_t r = 0; r < rd->n_obs; r++)
                dd.obs[(size_t)r] = ds_get_long_cur(r + 1, rd->list_var);
        } else {
            rc = design_mark_sample(rd, &dd.obs);
        }
    } catch (...) {
        return rc_message(909);
    }
    if (rc) return rc;
    // An empty sample is no error: v, the input variance and the e() items are left untouched, and
    // the caller can recognise the case by n_obs being 0.
    if (dd.obs.empty()) {
        out_msg_class = OUT_TEXT;
        out_print_text("no observations\n");
        return 0;
    }
    // Sorting must come before fill_rows, which numbers groups by comparing neighbouring rows.
    if ((rc = sort_list(rd, dd, own_list))) return rc;
    if ((rc = fill_rows(rd, dd))) return rc;

    std::vector<double> dmat, m, srs, srs_diag, vs;
    if ((rc = read_input(rd, dmat))) return rc;
    try {
        m.assign((size_t)dim * (size_t)ms, 0.0);
        srs_diag.assign((size_t)dim, 0.0);
        if (rd->vsrs) {
            srs.assign((size_t)dim * (size_t)ms, 0.0);
            vs.assign((size_t)dim * (size_t)ms, 0.0);
        }
    } catch (...) {
        return rc_message(909);
    }
    // Clears only the dim x dim block; cells beyond column dim in each row keep their values.
    for (int i = 0; i < dim; i++)
        for (int j = 0; j < dim; j++) v[(int64_t)i * ms + j] = 0;

    design_rows rows{};
    rows.n_rows = (int64_t)dd.obs.size();
    rows.dim = dim;
    // A vector is empty exactly when its option is absent, as the sample has at least one row
    // here; the kernels expect null in that case.
    rows.w = dd.w.empty() ? nullptr : dd.w.data();
    rows.d = dd.d.empty() ? nullptr : dd.d.data();
    rows.stratum = dd.stratum.empty() ? nullptr : dd.stratum.data();
    rows.psu = dd.psu.empty() ? nullptr : dd.psu.data();
    rows.fpc = dd.fpc.empty() ? nullptr : dd.fpc.data();
    rows.fill_z = fill_z;
    rows.z_ctx = &dd;

    design_opts o{};
    o.minus = rd->minus;
    o.fweights = rd->weight_type == WGT_FWEIGHT;
    o.aweights = rd->weight_type == WGT_AWEIGHT;
    o.weighted = rd->weight_var != 0;
    o.fatal = rd->fatal;
    o.psu_word = rd->psu_word;
    o.vsrs = rd->vsrs;
    o.srssubpop = rd->srssubpop;
    o.has_subpop = rd->subpop_var != 0;
    o.has_fpc = rd->fpc_var != 0;
    o.n = rd->n;
    o.sum_w = rd->sum_w;
    o.sum_wsub = rd->sum_wsub;
    o.n_sub = rd->n_sub;

    design_counts counts{};
    rc = design_meat(&rows, &o, m.data(), ms, srs_diag.data(), &counts);
    if (rc) return rc;
    // The counts go into the record before anything is stored, because design_post_vce_items and
    // the command's r() results read them from there.
    rd->n_clust = counts.n_clust;
    rd->n_strata = counts.n_strata;
    rc = design_finish(&o, dim, m.data(), ms, srs_diag.data(), rd->vsrs ? srs.data() : nullptr);
    if (rc) return rc;
    // The SRS variance uses the copied D and is stored before the robust variance. If vsrs_name is
    // the input matrix itself, the robust result must be the last one written.
    if (rd->vsrs) {
        if ((rc = design_sandwich(dmat.data(), srs.data(), vs.data(), dim, ms))) return rc;
        if ((rc = store_vsrs(rd, vs.data()))) return rc;
    }
    if ((rc = design_sandwich(dmat.data(), m.data(), v, dim, ms))) return rc;

    // The result replaces the matrix D was read from. The e() items describe estimation results,
    // so they are posted only for that input and only once the matrix is stored; for any other
    // input_kind, v alone carries the result.
    if (rd->input_kind == DESIGN_NS_EST) {
        if (!store_symmetric(DESIGN_NS_EST, EST_VCE, v, dim)) {
            return est_fail_cleanup(0);
        }
        if ((rc = design_post_vce_items(rd))) return rc;
    } else if (rd->input_kind == DESIGN_NS_USER) {
        if (!store_symmetric(DESIGN_NS_USER, rd->input_name, v, dim)) return storage_failure();
    }
    return 0;
}

// Type codes from 1 to ST_STR_MAX denote string variables. Type entries are 0-based, so v must be
// a valid variable number and not the 0 that stands for none.
bool design_is_string_var(int v)
{
    const int t = ds_current->types[v - 1];
    return t >= 1 && t <= ST_STR_MAX;
}

void design_group_slot::init(int v, int64_t obs)
{
    var = v;
    str = design_is_string_var(v);
    // The result is ignored: this call only stores the first value. If that value is 0 or the
    // empty string it equals the initial state, and nothing needs storing.
    changed(obs);
}

// Compares with the last stored value only, so a value that returns after another one counts as a
// change: A, B, A gives two changes after the start. init must have run first, as it sets the
// variable and its type.
bool design_group_slot::changed(int64_t obs)
{
    if (str) {
        char buf[ST_STR_MAX + 2];
        const char* s = ds_get_str(obs, ds_current, buf, var);
        if (text == s) return false;
        text = s;
        return true;
    }
    const double x = ds_get_num(obs, ds_current, var);
    if (x == num) return false;
    num = x;
    return true;
}
