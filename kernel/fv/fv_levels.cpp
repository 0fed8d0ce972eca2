// Levels over the sample: the observation count and sum of weights, the
// means of the simple variables, the levels of every factor variable with
// their weights and base level, and the cells of every interaction with
// their weights, means and omitted flags (base cells included).

#include <array>
#include <cmath>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "kernel/base/frontend/bridge.h"
#include "kernel/base/breakctl.h"
#include "kernel/base/missing.h"
#include "kernel/base/poll.h"
#include "kernel/data/dataset.h"
#include "kernel/expr/expr.h"
#include "kernel/fv/fv.h"
#include "kernel/base/nobj.h"
#include "kernel/base/rc.h"
#include "kernel/base/weight_rule.h"
#include "kernel/data/tsop_eval.h"
#include "kernel/output/output.h"
#include "kernel/output/rc_message.h"
#include "kernel/system/settings/settings.h"

namespace {



// Compensated (Kahan) accumulator.
struct ksum {
    double sum = 0;   // running sum
    double comp = 0;  // lost low-order part
    void add(double x)
    {
        const double y = x - comp;
        const double t = sum + y;
        comp = (t - sum) - y;
        sum = t;
    }
    double total() const { return sum; }
};

// The sample of one scan: range, admission and weight.
struct sample {
    int marker;        // < 0 all, 0 context's if, >= 1 marker variable
    parse_ctx* ctx;    // the context (if-condition, weights, range)
    int wvar;          // weight variable with a marker
    int64_t first;     // first observation
    int64_t last;      // last observation
    bool weighted;     // a weight applies
};

sample make_sample(int marker, parse_ctx* ctx, int wvar)
{
    sample s{marker, ctx, wvar, 1, ds_nobs(), false};
    if (marker >= 0 && ctx && ctx->first_obs >= 1) {
        s.first = ctx->first_obs;
        s.last = std::min<int64_t>(ctx->last_obs, ds_nobs());
    }
    if (marker >= 1) s.weighted = wvar > 0;
    else s.weighted = ctx && ctx->weight_type != WGT_NONE && ctx->weight_prog && ctx->exp_given;
    return s;
}

bool admitted(const sample& s, int64_t obs)
{
    if (s.marker >= 1) return ds_get_num(obs, ds_current, s.marker) != 0;
    if (s.marker == 0 && s.ctx) return parse_obs_if_ok_ctx(s.ctx, obs) != 0;
    return true;
}

double raw_weight(const sample& s, int64_t obs)
{
    if (!s.weighted) return 1;
    if (s.marker >= 1) return ds_get_num(obs, ds_current, s.wvar);
    return expr_eval(s.ctx, s.ctx->weight_prog, obs);
}

double var_value(int var, int src, const tsop_rec* ops, bool has_ops, int64_t obs)
{
    if (var == 0) return 1;
    if (var < 0) return 0;
    if (has_ops) return tsop_eval(obs, ops, src);
    return ds_get_num(obs, ds_current, var);
}

double svar_value(const fv_svar* s, int64_t obs)
{
    return var_value(s->var, s->src_var, &s->ops, s->has_ops, obs);
}

double fvar_value(const fv_fvar* f, int64_t obs)
{
    if (f->var <= 0) return 0;
    return var_value(f->var, f->src_var, &f->ops, f->has_ops, obs);
}

int sample_count(const sample& s, fv_varlist* v)
{
    ksum w;
    int n = 0;
    if (s.marker < 0 && !s.weighted) {
        // Every observation, each of weight 1: the sum is the count.
        n = s.last >= s.first ? (int)(s.last - s.first + 1) : 0;
        v->nobs = n;
        v->sumw = n;
        return poll_step();
    }
    for (int64_t obs = s.first; obs <= s.last; ++obs) {
        if (const int b = poll_step()) return b;
        if (!admitted(s, obs)) continue;
        double wt = 1;
        if (s.weighted) {
            wt = raw_weight(s, obs);
            if (s.marker < 1) {
                const int rule = wgt_rule(wt, s.ctx->weight_type);
                if (rule > 0) return rc_message(rule);
                if (rule != WGT_RULE_USE) continue;
            }
        }
        ++n;
        w.add(wt);
    }
    v->nobs = n;
    v->sumw = w.total();
    return 0;
}

int svar_means(const sample& s, fv_varlist* v)
{
    if (v->nsvars == 0) return 0;
    std::vector<ksum> sums((size_t)v->nsvars);
    for (int64_t obs = s.first; obs <= s.last; ++obs) {
        if (const int b = poll_step()) return b;
        if (!admitted(s, obs)) continue;
        const double wt = raw_weight(s, obs);
        if (s.weighted && s.marker < 1 && (is_missing(wt) || wt <= 0)) continue;
        for (int i = 0; i < v->nsvars; ++i) {
            const double x = svar_value(v->svars[i], obs);
            if (is_missing(x) && s.marker < 1) continue;
            sums[(size_t)i].add(s.weighted ? x * wt : x);
        }
    }
    for (int i = 0; i < v->nsvars; ++i)
        v->svars[i]->mean = v->sumw > 0 ? sums[(size_t)i].total() / v->sumw : 0;
    return 0;
}

int factor_fail(const fv_fvar* f, const char* what)
{
    out_msg_class = OUT_ERROR;
    out_print_text(f->name);
    out_print_text(":  factor variables may not contain ");
    out_print_text(what);
    out_print_text(" values");
    out_newline();
    return 452;
}

template <class T>
T* arr_new(const char* name, int kind, int n)
{
    T* p = (T*)nobj_create(name, kind, 0, (int)(sizeof(T) * (size_t)(n > 0 ? n : 1)));
    if (p) std::memset(p, 0, sizeof(T) * (size_t)(n > 0 ? n : 1));
    return p;
}

int factor_levels(const sample& s, fv_varlist* v, fv_fvar* f)
{
    if (f->levels_computed) return 0;
    // Small levels are summed in a table indexed by the level, the others
    // in the ordered map; the keys never overlap, so merging them gives the
    // same sums in the same order.
    enum { DENSE_LEVELS = 4096 };
    std::map<int, ksum> found;
    std::vector<ksum> dense;
    std::vector<uint8_t> seen;
    std::vector<int64_t> counts;
    // A plain variable is read a block of cells at a time.
    enum { BLOCK = 4096 };
    const bool blocks = f->var > 0 && !f->has_ops;
    std::vector<double> cells(blocks ? BLOCK : 0);
    int64_t block_first = 0, block_end = 0;
    for (int64_t obs = s.first; obs <= s.last; ++obs) {
        if (const int b = poll_step()) return b;
        if (!admitted(s, obs)) continue;
        const double wt = raw_weight(s, obs);
        if (s.weighted && s.marker < 1 && (is_missing(wt) || wt < 0)) continue;
        if (blocks && obs >= block_end) {
            block_first = obs;
            block_end = std::min<int64_t>(obs + BLOCK, s.last + 1);
            ds_get_num_block(block_first, block_end - block_first, ds_current, f->var, cells.data());
        }
        const double x = blocks ? cells[(size_t)(obs - block_first)] : fvar_value(f, obs);
        if (is_missing(x) && s.marker < 1) continue;
        if (is_missing(x) || x != std::floor(x)) return factor_fail(f, "noninteger");
        if (x < 0) return factor_fail(f, "negative");
        if (x < (double)DENSE_LEVELS) {
            if (dense.empty()) {
                dense.resize(DENSE_LEVELS);
                seen.assign(DENSE_LEVELS, 0);
                counts.assign(DENSE_LEVELS, 0);
            }
            // Unit weights are counted: their sum is exact either way.
            if (s.weighted) dense[(size_t)x].add(wt);
            else ++counts[(size_t)x];
            seen[(size_t)x] = 1;
        } else {
            found[(int)x].add(wt);
        }
    }
    for (size_t k = 0; k < seen.size(); ++k) {
        if (!seen[k]) continue;
        if (!s.weighted) dense[k].add((double)counts[k]);
        found.emplace((int)k, dense[k]);
    }
    // Merge with the listed levels of the operators or of an earlier scan.
    std::vector<int> lv;
    std::vector<double> sw;
    std::vector<uint8_t> om;
    auto fi = found.begin();
    int li = 0;
    while (fi != found.end() || li < f->nlevels) {
        const bool take_found = li >= f->nlevels || (fi != found.end() && fi->first <= f->levels[li]);
        const bool take_listed = fi == found.end() || (li < f->nlevels && f->levels[li] <= fi->first);
        if (take_found && take_listed) {
            lv.push_back(fi->first);
            sw.push_back(fi->second.total());
            om.push_back((uint8_t)(f->omit[li] || fi->second.total() == 0));
            ++fi;
            ++li;
        } else if (take_found) {
            if (!f->levels_fixed) {
                lv.push_back(fi->first);
                sw.push_back(fi->second.total());
                om.push_back((uint8_t)(fi->second.total() == 0));
            }
            ++fi;
        } else {
            lv.push_back(f->levels[li]);
            sw.push_back(0);
            om.push_back(1);
            ++li;
        }
    }
    const int n = (int)lv.size();
    const int cap = g_set.maxvar > 0 ? g_set.maxvar : 5000;
    if (n > std::max(cap, (int)FV_MAX_LEVELS)) return rc_message(123);
    const int kind = FV_KIND_FVAR_ARR + fv_obj_level(f);
    int32_t* levels = arr_new<int32_t>(f->name, kind, n);
    double* shares = arr_new<double>(f->name, kind, n);
    double* sums = arr_new<double>(f->name, kind, n);
    uint8_t* omit = arr_new<uint8_t>(f->name, kind, n);
    if (!levels || !shares || !sums || !omit) {
        nobj_free(levels);
        nobj_free(shares);
        nobj_free(sums);
        nobj_free(omit);
        return rc_message(RC_NO_MEMORY);
    }
    for (int k = 0; k < n; ++k) {
        levels[k] = lv[(size_t)k];
        sums[k] = sw[(size_t)k];
        shares[k] = v->sumw > 0 ? sw[(size_t)k] / v->sumw : 0;
        omit[k] = om[(size_t)k];
    }
    nobj_free(f->levels);
    nobj_free(f->shares);
    nobj_free(f->sumw);
    nobj_free(f->omit);
    f->levels = levels;
    f->shares = shares;
    f->sumw = sums;
    f->omit = omit;
    f->nlevels = f->alen = n;

    // The base level.
    int index = -1;
    switch (f->base_rule) {
    case FV_BASE_DEFAULT:
    case FV_BASE_FIRST:
        if (n > (f->base_rule == FV_BASE_DEFAULT ? 1 : 0)) index = 1;
        break;
    case FV_BASE_FREQ:
        for (int k = 0; k < n; ++k)
            if (index < 0 || sums[k] > sums[index - 1]) index = k + 1;
        break;
    case FV_BASE_LAST:
        if (n > 0) index = n;
        break;
    case FV_BASE_KTH:
        if (f->base_index < 1 || f->base_index > n) return rc_message(175);
        index = f->base_index;
        break;
    case FV_BASE_VALUE: {
        for (int k = 0; k < n; ++k)
            if (levels[k] == f->base_value) index = k + 1;
        if (index < 0) return rc_message(175);
        break;
    }
    default: break;
    }
    // The rule's argument is kept for the text forms through base_value.
    if (f->base_rule == FV_BASE_KTH || f->base_rule == FV_BASE_VALUE || index > 0) {
        f->base_index = index;
        f->base_value = index > 0 ? levels[index - 1] : -1;
    } else {
        f->base_index = -1;
        f->base_value = -1;
    }
    f->levels_fixed = 1;
    f->levels_computed = 1;
    f->first_level = n > 0 && levels[n - 1] - levels[0] == n - 1 ? levels[0] : -1;
    return 0;
}

// Position of a level in a factor variable's list, -1 when absent.
int level_pos(const fv_fvar* f, int level)
{
    int lo = 0, hi = f->nlevels - 1;
    while (lo <= hi) {
        const int mid = (lo + hi) / 2;
        if (f->levels[mid] == level) return mid;
        if (f->levels[mid] < level) lo = mid + 1;
        else hi = mid - 1;
    }
    return -1;
}

bool at_base(const fv_fvar* f, int level)
{
    return f->base_index > 0 && f->base_value == level;
}

using cellkey = std::array<int, FV_MAX_PARTS>;
struct cellnode {
    int64_t count = 0;  // observations
    ksum sumw;          // summed weight
    ksum wsum;          // summed weight times the continuous product
};

int iterm_cells(const sample& s, fv_varlist* v, fv_iterm* it)
{
    if (it->cells_computed) return 0;
    const int cap = g_set.maxvar > 0 ? g_set.maxvar : 5000;
    double product = 1;
    for (int k = 0; k < it->nf; ++k) product *= it->f[k]->nlevels;
    if (product > cap) return rc_message(907);
    // The full factorial product, first component slowest.
    std::map<cellkey, cellnode> tree;
    const int total = (int)product;
    for (int c = 0; c < total; ++c) {
        cellkey key;
        key.fill(0);
        int rest = c;
        for (int k = it->nf - 1; k >= 0; --k) {
            const int n = it->f[k]->nlevels;
            key[(size_t)k] = it->f[k]->levels[rest % n];
            rest /= n;
        }
        tree[key];
    }
    for (int64_t obs = s.first; obs <= s.last && total > 0; ++obs) {
        if (const int b = poll_step()) return b;
        if (!admitted(s, obs)) continue;
        const double wt = raw_weight(s, obs);
        if (s.weighted && s.marker < 1 && (is_missing(wt) || wt < 0)) continue;
        cellkey key;
        key.fill(0);
        bool ok = true;
        for (int k = 0; k < it->nf && ok; ++k) {
            const double x = fvar_value(it->f[k], obs);
            if (is_missing(x) || x != std::floor(x)) ok = false;
            else key[(size_t)k] = (int)x;
        }
        if (!ok) continue;
        auto node = tree.find(key);
        if (node == tree.end()) continue;
        double prod = 1;
        for (int k = 0; k < it->nc; ++k) {
            const double x = svar_value(it->c[k], obs);
            if (is_missing(x)) { prod = MISSING_DOT; break; }
            prod *= x;
            if (is_missing(prod)) { prod = MISSING_DOT; break; }
        }
        node->second.count += 1;
        node->second.sumw.add(wt);
        if (!is_missing(prod)) node->second.wsum.add(wt * prod);
    }
    // The cells listed before the scan (omitted-level cells) are matched afterwards.
    std::vector<int> listed;
    const int nlisted = it->cells_computed ? 0 : it->ncells;
    if (nlisted > 0 && it->cell_levels) listed.assign(it->cell_levels, it->cell_levels + nlisted * FV_MAX_PARTS);
    const bool keep = g_set.emptycells != 0;
    std::vector<const std::pair<const cellkey, cellnode>*> cells;
    for (const auto& e : tree)
        if (keep || e.second.count > 0) cells.push_back(&e);
    const int n = it->nf == 0 ? 1 : (int)cells.size();
    const int kind = FV_KIND_ITERM_ARR + fv_obj_level(it);
    fv_cell_arrays ca;
    if (!fv_cell_arrays_new(kind, n, &ca)) return rc_message(RC_NO_MEMORY);
    if (it->nf == 0) {
        // One cell: the product of the continuous components.
        ksum sw, ws;
        for (int64_t obs = s.first; obs <= s.last; ++obs) {
            if (const int b = poll_step()) return b;
        if (!admitted(s, obs)) continue;
            const double wt = raw_weight(s, obs);
            if (s.weighted && s.marker < 1 && (is_missing(wt) || wt <= 0)) continue;
            double prod = 1;
            for (int k = 0; k < it->nc && !is_missing(prod); ++k) {
                const double x = svar_value(it->c[k], obs);
                prod = is_missing(x) ? MISSING_DOT : prod * x;
            }
            sw.add(wt);
            if (!is_missing(prod)) ws.add(wt * prod);
        }
        ca.means[0] = v->sumw > 0 ? ws.total() / v->sumw : 0;
        ca.sumw[0] = sw.total();
        ca.omit[0] = it->whole_omit;
    } else {
        for (int c = 0; c < n; ++c) {
            const cellkey& key = cells[(size_t)c]->first;
            const cellnode& node = cells[(size_t)c]->second;
            for (int k = 0; k < FV_MAX_PARTS; ++k) {
                ca.levels[c * FV_MAX_PARTS + k] = k < it->nf ? key[(size_t)k] : 0;
                ca.index[c * FV_MAX_PARTS + k] = k < it->nf ? level_pos(it->f[k], key[(size_t)k]) : -1;
            }
            ca.means[c] = v->sumw > 0 ? node.wsum.total() / v->sumw : 0;
            ca.sumw[c] = node.sumw.total();
            ca.omit[c] = ca.sumw[c] == 0 ? 1 : 0;
            for (int l = 0; l < nlisted; ++l) {
                bool match = true;
                for (int k = 0; k < it->nf && match; ++k) {
                    const int want = listed[(size_t)(l * FV_MAX_PARTS + k)];
                    match = want < 0 || want == key[(size_t)k];
                }
                if (match) ca.omit[c] = 1;
            }
        }
    }
    fv_iterm_install_cells(it, ca.levels, ca.index, ca.means, ca.sumw, ca.omit, n,
                           it->nf > 0 && n != total ? 1 : 0);
    return 0;
}

// Whether the varlist has a term of exactly the factor components in mask and the
// continuous components of the interaction.
bool has_sub_term(const fv_varlist* v, const fv_iterm* it, unsigned mask)
{
    int nf = 0;
    const fv_fvar* only = nullptr;
    for (int k = 0; k < it->nf; ++k)
        if (mask & (1u << k)) { ++nf; only = it->f[k]; }
    for (int t = 0; t < v->nterms; ++t) {
        const fv_term* term = v->terms[t];
        if (term->kind == FV_TERM_FACTOR) {
            if (nf == 1 && it->nc == 0 && term->rec == only) return true;
        } else if (term->kind == FV_TERM_CONT) {
            if (nf == 0 && it->nc == 1 && term->rec == it->c[0]) return true;
        } else {
            const fv_iterm* o = (const fv_iterm*)term->rec;
            if (o == it || o->nf != nf || o->nc != it->nc) continue;
            bool same = true;
            for (int k = 0; k < o->nf && same; ++k) {
                bool in = false;
                for (int j = 0; j < it->nf; ++j)
                    if ((mask & (1u << j)) && it->f[j] == o->f[k]) in = true;
                same = in;
            }
            for (int k = 0; k < o->nc && same; ++k) {
                bool in = false;
                for (int j = 0; j < it->nc; ++j)
                    if (it->c[j] == o->c[k]) in = true;
                same = in;
            }
            if (same) return true;
        }
    }
    return false;
}

void base_cells(const fv_varlist* v, fv_iterm* it)
{
    if (it->nf == 0) return;
    const unsigned full = (1u << it->nf) - 1;
    auto flag_outside = [&](unsigned mask) {
        for (int c = 0; c < it->ncells; ++c) {
            bool all = true;
            for (int k = 0; k < it->nf && all; ++k)
                if (!(mask & (1u << k))) all = at_base(it->f[k], it->cell_levels[c * FV_MAX_PARTS + k]);
            if (all) it->cell_omit[c] = 1;
        }
    };
    if (it->nc == 0) flag_outside(0);
    for (unsigned mask = 0; mask < full; ++mask)
        if (has_sub_term(v, it, mask)) flag_outside(mask);
}

int run_scan(int marker, fv_varlist* v, parse_ctx* ctx, int wvar, bool means)
{
    const sample s = make_sample(marker, ctx, wvar);
    int rc = sample_count(s, v);
    if (rc) return rc;
    if (means) {
        rc = svar_means(s, v);
        if (rc) return rc;
    }
    for (int i = 0; i < v->nfvars; ++i) {
        rc = factor_levels(s, v, v->fvars[i]);
        if (rc) return rc;
    }
    for (int i = 0; i < v->niterms; ++i) {
        rc = iterm_cells(s, v, v->iterms[i]);
        if (rc) return rc;
        base_cells(v, v->iterms[i]);
    }
    v->state = FV_STATE_LEVELS;
    return 0;
}

}  // namespace

int fv_levels_from_sample(int marker, fv_varlist* v, parse_ctx* ctx, int wvar)
{
    if (!v || v->state < FV_STATE_PARSED) return rc_message(172);
    return run_scan(marker, v, ctx, wvar, true);
}

int fv_levels_compute(fv_varlist* v, parse_ctx* ctx)
{
    if (!v || v->state < FV_STATE_PARSED) return rc_message(172);
    return run_scan(0, v, ctx, 0, false);
}

int fv_column_means(parse_ctx* ctx, fv_varlist* v)
{
    if (!v || v->state < FV_STATE_LEVELS || v->ncols < 1) return rc_message(171);
    const sample s = make_sample(0, ctx, 0);
    std::vector<ksum> sums((size_t)v->ncols);
    ksum total;
    int n = 0;
    const uint8_t keep = v->keep_omitted;
    v->keep_omitted = 1;  // omitted columns keep their values during the pass
    for (int64_t obs = s.first; obs <= s.last; ++obs) {
        if (const int b = poll_step()) {
            v->keep_omitted = keep;
            return b;
        }
        if (!admitted(s, obs)) continue;
        const double wt = raw_weight(s, obs);
        if (s.weighted) {
            const int rule = wgt_rule(wt, ctx->weight_type);
            if (rule > 0) {
                v->keep_omitted = keep;
                return rc_message(rule);
            }
            if (rule != WGT_RULE_USE) continue;
        }
        ++n;
        total.add(wt);
        for (int c = 0; c < v->ncols; ++c) {
            const double x = fv_column_value(c, v, obs);
            if (!is_missing(x)) sums[(size_t)c].add(x * wt);
        }
    }
    v->keep_omitted = keep;
    const double sw = total.total();
    for (int c = 0; c < v->ncols; ++c) {
        const fv_ivar* col = v->cols[c];
        const double mean = sw > 0 ? sums[(size_t)c].total() / sw : 0;
        if (col->term->kind == FV_TERM_CONT) {
            ((fv_svar*)col->term->rec)->mean = mean;
        } else if (col->term->kind == FV_TERM_FACTOR) {
            fv_fvar* f = (fv_fvar*)col->term->rec;
            if (f->shares) f->shares[col->level] = mean;
            if (f->sumw) f->sumw[col->level] = sums[(size_t)c].total();
        } else {
            fv_iterm* it = (fv_iterm*)col->term->rec;
            if (it->cell_means) it->cell_means[col->level] = mean;
            if (it->cell_sumw) it->cell_sumw[col->level] = sums[(size_t)c].total();
        }
    }
    v->nobs = n;
    v->sumw = sw;
    v->state = FV_STATE_COLUMNS;
    return 0;
}

bool fv_cell_arrays_new(int kind, int n, fv_cell_arrays* out)
{
    fv_cell_arrays c;
    c.levels = arr_new<int32_t>("fv_levels", kind, n * FV_MAX_PARTS);
    c.index = arr_new<int32_t>("fv_ilevels", kind, n * FV_MAX_PARTS);
    c.means = arr_new<double>("fv_means", kind, n);
    c.sumw = arr_new<double>("fv_means", kind, n);
    c.omit = arr_new<uint8_t>("fv_omit", kind, n);
    if (!c.levels || !c.index || !c.means || !c.sumw || !c.omit) {
        nobj_free(c.levels);
        nobj_free(c.index);
        nobj_free(c.means);
        nobj_free(c.sumw);
        nobj_free(c.omit);
        return false;
    }
    *out = c;
    return true;
}

void fv_iterm_install_cells(fv_iterm* it, int32_t* levels, int32_t* index, double* means,
                            double* sumw, uint8_t* omit, int n, int sparse)
{
    nobj_free(it->cell_levels);
    nobj_free(it->cell_index);
    nobj_free(it->cell_means);
    nobj_free(it->cell_sumw);
    nobj_free(it->cell_omit);
    it->cell_levels = levels;
    it->cell_index = index;
    it->cell_means = means;
    it->cell_sumw = sumw;
    it->cell_omit = omit;
    it->ncells = it->cell_cap = n;
    it->sparse = (uint8_t)sparse;
    it->cells_computed = 1;
}
