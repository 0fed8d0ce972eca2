// The version-10 anova fit: one pass over the sample that finds the cells
// of every term and accumulates the cross products of the dependent
// variables, the constant and the cells (shared with the version-10 manova); level numbers and the cell order; the columns brought into
// term order; one sweep; the estimation internals and the regression
// statistics that the ANOVA table and the term tests read.
#include "stats/anova/anova.h"

#include "kernel/base/alloc.h"
#include "kernel/base/missing.h"
#include "kernel/base/nobj.h"
#include "kernel/base/parse_ctx.h"
#include "kernel/base/poll.h"
#include "kernel/base/rc.h"
#include "kernel/base/weight_rule.h"
#include "kernel/data/dataset.h"
#include "kernel/data/var_abbrev.h"
#include "kernel/estimation/esample.h"
#include "kernel/estimation/est_results.h"
#include "kernel/estimation/estfun.h"
#include "kernel/estimation/estimators/regress.h"
#include "kernel/expr/expr.h"
#include "kernel/fv/stripe.h"
#include "kernel/matrix/linalg.h"
#include "kernel/matrix/matrix_services.h"
#include "kernel/matrix/matrix_store.h"
#include "kernel/output/numfmt.h"
#include "kernel/output/output.h"
#include "kernel/output/rc_message.h"
#include "kernel/system/results.h"
#include "kernel/system/settings/settings.h"

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

const float kContKey = 1.7014118346046923e38f;  // 2^127, the key of a continuous variable

// Rows are matsize apart even though only the leading block is in use. The dependent variables
// come first, then the constant, then the cells; with one dependent variable these are 0, 1 and 2
// onwards.
inline double& at(double* XX, int a, int b) { return XX[(size_t)a * g_set.matsize + b]; }

// Offset of a term's first cell: a fixed part of 14 bytes plus 3 for each variable, so a
// two-variable term at offset 0 has its cells from byte 20.
int v10_header(const uint8_t* c, int off) { return off + 14 + 3 * term_nvars(c, off); }

// Values of one observation, or false when it is not used (with rc set
// when its weight stops the fit).
struct obs_reader {
    const v10_view* d;
    parse_ctx* ctx;
    bool weighted;
    std::vector<double> vals;  // values of the distinct variables
    std::vector<double> ys;    // the dependent variables, less their means
    double w = 1;
    int rc = 0;                // 401 or 402 after the weight's message, else 0
    // After false the caller must look at rc: zero means skip the observation, nonzero means stop
    // the fit. While the means are still zero, ys holds the raw values.
    bool read(int64_t i)
    {
        for (int a = 0; a < d->ndep; a++) {
            ys[(size_t)a] = ds_get_num(i, ds_current, d->depvars[a]);
            if (is_missing(ys[(size_t)a])) return false;
        }
        if (ctx->if_given && ctx->if_prog && expr_eval(ctx, ctx->if_prog, i) == 0) return false;
        for (int k = 0; k < d->nvars; k++) {
            vals[(size_t)k] = ds_get_num(i, ds_current, d->vars[k]);
            if (is_missing(vals[(size_t)k])) return false;
        }
        w = 1;
        if (weighted) {
            w = expr_eval(ctx, ctx->weight_prog, i);
            const int rule = wgt_rule(w, ctx->weight_type);
            // A positive rule is an error code that ends the fit; any other rule but WGT_RULE_USE
            // merely leaves the observation out.
            if (rule > 0) rc = rc_message(rule);
            if (rule != WGT_RULE_USE) return false;
        }
        for (int a = 0; a < d->ndep; a++) ys[(size_t)a] -= d->means[a];
        return true;
    }
};

// The cell of the term at off for the observation's values: its column, or
// minus 146 / 909. *v receives the product of the term's continuous values.
int cell_find_or_add(const v10_view& d, int off, const std::vector<double>& vals, double* XX, double* v)
{
    uint8_t* c = d.chain;
    const int n = term_nvars(c, off);
    float keys[ANOVA_MAX_TERM_VARS];
    *v = 1.0;
    for (int i = 0; i < n; i++) {
        const int pos = term_var(c, off, i);
        // Continuous variables all share one key, so they do not split a term into cells; their
        // values go into the product instead. For a group of 2 and a continuous 3.5 the keys are 2
        // and kContKey, and *v is 3.5.
        if (d.kinds[pos] == 1) {
            keys[i] = kContKey;
            *v *= vals[(size_t)pos];
        } else {
            keys[i] = (float)vals[(size_t)pos];
        }
    }
    const int cs = term_cell_size(n);
    int cell = v10_header(c, off);
    const int ncells = term_ncells(c, off);
    for (int k = 0; k < ncells; k++, cell += cs) {
        bool same = true;
        for (int i = 0; i < n && same; i++) same = cell_key(c, cell, i) == keys[i];
        if (same) return cell_column(c, cell);
    }
    // The last four bytes of the chain are its end mark. The new cell goes in before them, so the
    // capacity must cover both the cell and the mark.
    const int end = anova_chain_used(c) - 4;
    if (end + cs + 4 > d.chaincap) return -rc_message(146);
    // Columns are handed out in order of discovery across all terms. With one dependent variable
    // the first cell found gets column 2.
    const int col = *d.ncells + d.ndep + 1;
    if (col >= g_set.matsize) return -rc_message(146);
    const int at_cell = off + term_length(c, off);
    // Moves the later terms and the end mark up by one cell. Offsets of later terms taken before
    // this call are stale afterwards, so a walk over the terms must step on from the current one.
    std::memmove(c + at_cell + cs, c + at_cell, (size_t)(end + 4 - at_cell));
    chain_put_i16(c + at_cell, (int16_t)col);
    for (int i = 0; i < n; i++) {
        // A cell is its two-byte column followed by six bytes for each variable: a level number,
        // then the single-precision key. The level stays 0 until v10_levels fills it in.
        chain_put_i16(c + at_cell + 2 + 6 * i, 0);
        chain_put_f32(c + at_cell + 4 + 6 * i, keys[i]);
    }
    // The term's length and its cell count must grow together, as the walk to the next term uses
    // one and the cell search the other.
    chain_put_i32(c + off, term_length(c, off) + cs);
    chain_put_i16(c + off + 11, (int16_t)(ncells + 1));
    (*d.ncells)++;
    // The work array is not cleared as a whole, so the row and column of a new cell are zeroed at
    // the moment it comes into use.
    for (int a = 0; a <= col; a++) at(XX, a, col) = at(XX, col, a) = 0;
    return col;
}

// Distinct single-precision keys of a categorical variable with the level
// numbers the cells carry (when levels is set) over every term naming it.
void collect_keys(const v10_view& d, int pos, std::vector<float>* keys, std::vector<int>* levels)
{
    // Keys come out in the order first met, not sorted, and each value once; callers that need an
    // order sort them. keys and levels stay parallel because both grow only on a new key.
    for (int off = term_next(d.ref, -1); off >= 0; off = term_next(d.ref, off)) {
        const int n = term_nvars(d.chain, off);
        int first = -1;
        for (int i = 0; i < n && first < 0; i++)
            if (term_var(d.chain, off, i) == pos) first = i;
        if (first < 0) continue;
        int cell = v10_header(d.chain, off);
        for (int k = 0; k < term_ncells(d.chain, off); k++, cell += term_cell_size(n)) {
            const float key = cell_key(d.chain, cell, first);
            bool seen = false;
            for (float x : *keys) seen |= x == key;
            if (seen) continue;
            keys->push_back(key);
            if (levels) levels->push_back(cell_level(d.chain, cell, first));
        }
    }
}

// Drops whatever was posted so far, and reports a pending break in preference to lack of memory.
int store_failed()
{
    est_clear_all(0);
    return g_break.pending ? RC_BREAK : RC_NO_MEMORY;
}

// Compensated running sum.
struct csum {
    // s is the plain sum and c gathers the rounding lost at each addition. Adding 1e16, 1 and
    // -1e16 leaves s at 0 but c at 1, so value() gives 1.
    double s = 0, c = 0;
    void add(double t)
    {
        const double n = s + t;
        int es, et;
        std::frexp(s, &es);
        std::frexp(t, &et);
        // The lost part is recovered exactly only if the larger term is subtracted from first,
        // hence the choice by binary exponent.
        const double u = es >= et ? s : t, w = es >= et ? t : s;
        c += (u - n) + w;
        s = n;
    }
    double value() const { return s + c; }
};

}  // namespace

// The cell count, the mean and the dev flag are passed by address, so what the accumulation finds
// lands in the design itself. The single dependent variable is presented as an array of one.
v10_view v10_view_of(anova_design* d)
{
    return {d->chain, d->chaincap, d->nvars, d->vars, d->kinds, &d->ncells, 1, &d->depvar, &d->ymean,
            &d->dev, d->constant, d->wscale, design_ref_of(d)};
}

v10_view v10_view_of(manova_design* d)
{
    return {d->chain, d->chaincap, d->nvars, d->vars, d->kinds, &d->ncells, d->ndep, d->depvars, d->ymeans,
            &d->dev, d->constant, d->wscale, design_ref_of(d)};
}

int v10_accumulate(v10_view& d, parse_ctx* ctx, double* XX, double* N)
{
    // Makes up to three passes over the data: one to sum the weights when they are rescaled, one
    // for the means when the dependent variables are centred, and one for the cells and cross
    // products. Returns 0 or a return code, and *N is set only at the end of the last pass.
    const int ms = g_set.matsize;
    const int p = d.ndep;  // index of the constant; cells follow it
    // Refuses early a design with too many variables or terms for matsize. Outside the anova form
    // the dependent variables and the constant are taken off too: a matsize of 40 with 2 of them
    // leaves 37. cell_find_or_add still checks each new column.
    const int room = d.ref.form == FORM_ANOVA10 ? ms - 1 : ms - p - 1;
    if (d.nvars >= room || d.ref.nterms >= room) return rc_message(146);
    obs_reader rd{&d, ctx, ctx->weight_type != WGT_NONE && ctx->weight_prog != nullptr, {}, {}};
    rd.vals.assign((size_t)d.nvars, 0.0);
    rd.ys.assign((size_t)p, 0.0);
    const int64_t first = ctx->first_obs, last = ctx->last_obs;
    // The reader subtracts the means, so they must be zero for the weight and mean passes to see
    // the raw values.
    for (int a = 0; a < p; a++) d.means[a] = 0;

    // Weights rescaled to mean 1 over the used observations.
    double scale = 1.0;
    const bool rescale = rd.weighted && d.wscale;
    if (rescale) {
        double s = 0, cnt = 0;
        for (int64_t i = first; i <= last; i++) {
            if (rd.read(i)) {
                s += rd.w;
                cnt += 1;
            } else if (rd.rc) {
                return rd.rc;
            }
        }
        char b[64];
        out_qmrkf("{txt}(sum of wgt is %s)\n", fmt_number_to_buffer("%12.4e", s, b));
        if (s == 0) return 2000;
        // The divisor is the mean weight. Weights 1, 2 and 3 sum to 6 over 3 observations, so they
        // are divided by 2 and become 0.5, 1 and 1.5, which sum to 3.
        scale = s / cnt;
    }
    // Centring can be undone only through the constant, so without one it is switched off in the
    // design and the means stay zero.
    if (!d.constant) *d.dev = 0;
    if (*d.dev) {
        std::vector<double> num((size_t)p, 0.0);
        double den = 0;
        for (int64_t i = first; i <= last; i++) {
            if (rd.read(i)) {
                const double w = rd.weighted ? (rescale ? rd.w / scale : rd.w) : 1.0;
                for (int a = 0; a < p; a++) num[(size_t)a] += w * rd.ys[(size_t)a];
                // Rescaled weights sum to the number of observations; counting ones gives that
                // total without rounding error.
                den += rescale ? 1.0 : w;
            } else if (rd.rc) {
                return rd.rc;
            }
        }
        if (den == 0) return 2000;
        for (int a = 0; a < p; a++) d.means[a] = num[(size_t)a] / den;
    }
    for (int a = 0; a <= p; a++)
        for (int b = 0; b <= p; b++) at(XX, a, b) = 0;
    const int marker = res_sample_marker;
    // The main pass visits only first to last, so observations outside that range are marked as
    // not in the sample here.
    if (marker > 0)
        for (int64_t i = 1; i <= ds_current->n; i++)
            if (i < first || i > last) ds_put_num(0, i, ds_current, marker);

    // Two different values of a categorical variable must not share a key.
    std::vector<std::unordered_map<float, double>> seen((size_t)d.nvars);
    const int nterms = d.ref.nterms;
    std::vector<int> cols((size_t)nterms);
    std::vector<double> tv((size_t)nterms);
    for (int64_t i = first; i <= last; i++) {
        if (poll_step()) return RC_BREAK;
        if (!rd.read(i)) {
            if (rd.rc) return rd.rc;
            if (marker > 0) ds_put_num(0, i, ds_current, marker);
            continue;
        }
        if (marker > 0) ds_put_num(1, i, ds_current, marker);
        for (int k = 0; k < d.nvars; k++) {
            if (d.kinds[k] == 1) continue;
            const double x = rd.vals[(size_t)k];
            // emplace keeps the first full value seen for each key, so a later value that rounds
            // to the same key but differs is caught. For instance, 16777216 and 16777217 are equal
            // in single precision.
            auto it = seen[(size_t)k].emplace((float)x, x).first;
            if (it->second != x) {
                out_qmrkf("{err}values of %s differ beyond single precision and cannot be told apart\n",
                          ds_current->names[d.vars[k] - 1]);
                return 459;
            }
        }
        int t = 0;
        // The step to the next term comes after the search, which may have lengthened the current
        // term, so it uses the updated length.
        for (int off = term_next(d.ref, -1); off >= 0; off = term_next(d.ref, off), t++) {
            const int col = cell_find_or_add(d, off, rd.vals, XX, &tv[(size_t)t]);
            if (col < 0) return -col;
            cols[(size_t)t] = col;
        }
        const double w = rd.weighted ? (rescale ? rd.w / scale : rd.w) : 1.0;
        // The corner entry becomes N: a plain count when the weights are rescaled or absent,
        // otherwise the sum of the weights. With frequency weights it is therefore the expanded
        // number of observations.
        at(XX, p, p) += rescale ? 1.0 : w;
        for (int a = 0; a < p; a++) {
            const double ya = rd.ys[(size_t)a];
            at(XX, a, p) += w * ya;
            for (int b = a; b < p; b++) at(XX, a, b) += w * ya * rd.ys[(size_t)b];
        }
        // An observation falls in exactly one cell of each term, so only the pairs of those cells
        // are updated instead of every pair of columns.
        for (int k = 0; k < nterms; k++) {
            const double u = tv[(size_t)k] * w;
            const int ck = cols[(size_t)k];
            at(XX, p, ck) += u;
            for (int a = 0; a < p; a++) at(XX, a, ck) += u * rd.ys[(size_t)a];
            // Each pair of terms is added once, at whichever side of the diagonal the columns
            // fall. If term 0 gets a new cell at column 4 while term 1 stays in column 3, the
            // product goes to (4,3), below the diagonal.
            for (int k2 = k; k2 < nterms; k2++) at(XX, ck, cols[(size_t)k2]) += tv[(size_t)k2] * u;
        }
    }
    // Folds the two triangles into one symmetric matrix. Both halves must be added, because
    // discovery order scatters the sums for the same pair of columns over them.
    const int n = *d.ncells + p + 1;
    for (int a = 0; a < n; a++)
        for (int b = a + 1; b < n; b++) {
            at(XX, a, b) += at(XX, b, a);
            at(XX, b, a) = at(XX, a, b);
        }
    *N = at(XX, p, p);
    // No message is printed for an empty or one-observation sample; the codes go back to the
    // caller.
    if (*N == 0) return 2000;
    if (*N == 1) return 2001;
    return g_break.pending ? RC_BREAK : 0;
}

// N is not handed on, as anova10_post reads it again from the constant's diagonal entry.
int anova10_accumulate(anova_design* d, parse_ctx* ctx, double* XX)
{
    v10_view v = v10_view_of(d);
    double N = 0;
    return v10_accumulate(v, ctx, XX, &N);
}

int manova10_accumulate(manova_design* d, parse_ctx* ctx, double* XX)
{
    v10_view v = v10_view_of(d);
    // Zeroed first, so a pass that stops early does not leave the count of an earlier fit.
    d->nobs = 0;
    const int rc = v10_accumulate(v, ctx, XX, &d->nobs);
    return rc;
}

// Must follow the accumulation, which creates the cells, and precede the listing and
// v10_order_columns. Only the chain changes here; the cross products stay where they are.
void v10_levels(const v10_view& d)
{
    uint8_t* c = d.chain;
    for (int pos = 0; pos < d.nvars; pos++) {
        std::vector<float> keys;
        std::vector<int> level;
        if (d.kinds[pos] != 1) {
            collect_keys(d, pos, &keys, nullptr);
            bool small_ints = true;
            // The inner loop brings the smallest remaining key to place i, so keys[i] is final
            // when it is tested below.
            for (size_t i = 0; i < keys.size(); i++) {
                for (size_t j = i + 1; j < keys.size(); j++)
                    if (keys[j] < keys[i]) std::swap(keys[i], keys[j]);
                const float k = keys[i];
                small_ints = small_ints && k == std::floor(k) && k > 0 && k <= 99;
            }
            // Whole values from 1 to 99 serve as their own level numbers, otherwise the rank does.
            // Keys 3, 1 and 7 give levels 1, 3 and 7, while keys 0 and 5 give 1 and 2 because 0
            // fails the test for the whole variable.
            for (size_t i = 0; i < keys.size(); i++) level.push_back(small_ints ? (int)keys[i] : (int)i + 1);
        }
        for (int off = term_next(d.ref, -1); off >= 0; off = term_next(d.ref, off)) {
            const int n = term_nvars(c, off);
            int cell = v10_header(c, off);
            for (int k = 0; k < term_ncells(c, off); k++, cell += term_cell_size(n))
                for (int i = 0; i < n; i++) {
                    if (term_var(c, off, i) != pos) continue;
                    // A continuous variable skips the search and keeps level 0 in every cell.
                    int lv = 0;
                    for (size_t j = 0; j < keys.size() && d.kinds[pos] != 1; j++)
                        if (keys[j] == cell_key(c, cell, i)) {
                            lv = level[j];
                            break;
                        }
                    chain_put_i16(c + cell + 2 + 6 * i, (int16_t)lv);
                }
        }
    }
    // Each term's cells in ascending order of their level numbers.
    for (int off = term_next(d.ref, -1); off >= 0; off = term_next(d.ref, off)) {
        const int n = term_nvars(c, off), cs = term_cell_size(n), E = term_ncells(c, off);
        const int base = v10_header(c, off);
        std::vector<uint8_t> tmp((size_t)cs);
        for (int i = 0; i < E; i++)
            for (int j = i + 1; j < E; j++) {
                uint8_t* ci = c + base + i * cs;
                uint8_t* cj = c + base + j * cs;
                // The first variable whose levels differ decides, so (1,3) comes before (2,1). The
                // whole cell moves, its column number included, and so still points at its own
                // sums.
                for (int v = 0; v < n; v++) {
                    const int li = cell_level(ci, 0, v), lj = cell_level(cj, 0, v);
                    if (li == lj) continue;
                    if (li > lj) {
                        std::memcpy(tmp.data(), ci, (size_t)cs);
                        std::memcpy(ci, cj, (size_t)cs);
                        std::memcpy(cj, tmp.data(), (size_t)cs);
                    }
                    break;
                }
            }
    }
}

void anova10_levels(anova_design* d) { v10_levels(v10_view_of(d)); }

// Reads the level numbers from the cells, so v10_levels must have run. The heading waits for the
// first categorical variable, and a design with none prints no heading.
int v10_levels_list(const v10_view& d, const std::function<std::string(int)>& name, bool closing_rule)
{
    bool first = true;
    for (int pos = 0; pos < d.nvars; pos++) {
        if (d.kinds[pos] == 1) continue;
        if (first) {
            out_qmrkf("\n{txt}  Factor        Value          Value          Value          Value\n");
            out_qmrkf("{txt}  {hline 72}\n");
            if (g_break.pending) return RC_BREAK;
            first = false;
        }
        std::vector<float> keys;
        std::vector<int> levels;
        collect_keys(d, pos, &keys, &levels);
        for (size_t i = 0; i < keys.size(); i++)
            for (size_t j = i + 1; j < keys.size(); j++)
                if (levels[j] < levels[i]) {
                    std::swap(levels[i], levels[j]);
                    std::swap(keys[i], keys[j]);
                }
        const std::string nm = name(pos);
        const char* ab = var_name_abbrev(nm.c_str(), 11);
        out_qmrkf("\n{txt}  %-13s", ab);
        for (size_t i = 0; i < keys.size(); i++) {
            // Four values fit on a row. The 15 blanks of a continuation row match the two spaces
            // and 13-character name that open the first.
            if (i && i % 4 == 0) {
                out_qmrkf("\n%15s", "");
                if (g_break.pending) return RC_BREAK;
            }
            char b[64];
            // The formatted number is padded on the left; dropping the blanks lets it start right
            // after its level number.
            const char* v = fmt_number_to_buffer("%9.0g", keys[i], b);
            while (*v == ' ') v++;
            out_qmrkf("{res}%2d %-12s", levels[i], v);
        }
        out_qmrkf("\n");
        if (g_break.pending) return RC_BREAK;
    }
    if (closing_rule) out_qmrkf("{txt}  {hline 72}\n");
    return g_break.pending ? RC_BREAK : 0;
}

int anova10_levels_list(const anova_design* d, bool names_from_stripe)
{
    // The view holds writable pointers, hence the cast, but the listing only reads through them.
    const v10_view v = v10_view_of(const_cast<anova_design*>(d));
    return v10_levels_list(
        v,
        [&](int pos) {
            return names_from_stripe ? anova_var_name(d, pos) : std::string(ds_current->names[d->vars[pos] - 1]);
        },
        false);
}

int v10_order_columns(const v10_view& d, double* XX, bool by_ordinal)
{
    // perm gives for each new position the old column that belongs there. The dependent variables
    // and the constant keep their places; the cells follow term by term, in the order v10_levels
    // left them.
    std::vector<int> perm((size_t)g_set.matsize + d.ndep + 1, 0);
    int next = d.ndep + 1;
    for (int a = 0; a < next; a++) perm[(size_t)a] = a;
    for (int j = 0; j < d.ref.nterms; j++) {
        const int off = by_ordinal ? term_find_by_ordinal(d.ref, j) : term_at_position(d.ref, j);
        if (off < 0) continue;
        const int n = term_nvars(d.chain, off);
        int cell = v10_header(d.chain, off);
        for (int k = 0; k < term_ncells(d.chain, off); k++, cell += term_cell_size(n)) {
            perm[(size_t)next] = cell_column(d.chain, cell);
            // The cells take their new numbers at once, before the matrix is moved. A break during
            // the swaps leaves the two out of step, so the caller must then abandon the fit.
            chain_put_i16(d.chain + cell, (int16_t)next);
            next++;
        }
    }
    for (int j = 0; j < next; j++) {
        if (poll_step()) return RC_BREAK;
        // The exchange is done in place, so what stood at j is now at b, and the later entry that
        // wanted j is redirected to b. With perm 0 1 4 2 3, step 2 swaps 2 and 4 and turns the
        // next entry from 2 into 4; step 3 swaps 3 and 4, and the last column is then in place.
        const int b = perm[(size_t)j];
        if (b == j) continue;
        for (int a = 0; a < next; a++) std::swap(at(XX, a, b), at(XX, a, j));
        // Rows are exchanged as well as columns, which keeps the matrix symmetric.
        for (int a = 0; a < next; a++) std::swap(at(XX, b, a), at(XX, j, a));
        for (int k = j + 1; k < next; k++)
            if (perm[(size_t)k] == j) {
                perm[(size_t)k] = b;
                break;
            }
    }
    return 0;
}

int anova10_order_columns(anova_design* d, double* XX) { return v10_order_columns(v10_view_of(d), XX, true); }

int anova10_post(anova_design* d, parse_ctx* ctx, double* XX)
{
    est_clear_all(0);
    // K counts the swept columns, f to last. Five cells with a constant give K 6 over 1 to 6;
    // without it the sweep covers 2 to 6 and K is 5.
    const int K = d->ncells + d->constant;
    const int f = d->constant ? 1 : 2;
    const int last = d->ncells + 1;
    if (design_name_stripe("vn", d->vars, d->nvars) || !anova_design_save(d, K)) return store_failed();
    regress_record rec{};
    // These sums are read before the sweep overwrites XX. They refer to the dependent variable
    // less its mean if it was centred.
    rec.sum_y = at(XX, 1, 0);
    rec.yy = at(XX, 0, 0);
    rec.N = at(XX, 1, 1);
    rec.stepwise = -1;
    std::snprintf(rec.depvar, sizeof rec.depvar, "%s", d->depname);
    rec.constant = d->constant;
    // Frequency weights stand for repeated observations, so they do not count as weighting here.
    rec.weighted = ctx->weight_type != WGT_NONE && ctx->weight_type != WGT_FWEIGHT;
    if (est_regress_store(&rec, K)) return store_failed();
    anova_est_namespace ns;
    if (K < 1) return store_failed();
    // Saves the constant's row, the products with the dependent variable and the unswept cross
    // products. All three must be stored now, since the sweep works in place.
    if (!mat_store("mns", MAT_FULL, XX, g_set.matsize, 1, f, 1, last) ||
        !mat_store("xTy", MAT_FULL, XX, g_set.matsize, 0, f, 0, last) ||
        !mat_store("L", MAT_FULL, XX, g_set.matsize, f, f, last, last))
        return store_failed();
    const double tol = g_set.tol[1];
    const int tol_r = g_set.tol_r;
    // The anova tolerance, and the columns swept in their order (no
    // largest-pivot choice), so a column that depends on earlier ones drops.
    g_set.tol[1] = g_set.tol[2];
    g_set.tol_r = 0;
    int rc = mat_invsym_sweep(XX, f, last, nullptr, -1);
    // The session's tolerances go back before rc is looked at, so that a failed sweep does not
    // leave the changed ones behind.
    g_set.tol[1] = tol;
    g_set.tol_r = tol_r;
    if (rc) return rc == RC_BREAK ? store_failed() : rc;
    if (!mat_store("VCE", MAT_FULL, XX, g_set.matsize, f, f, last, last)) return store_failed();
    matrix_handle V, L;
    if (!mat_lookup("VCE", &V) || !mat_lookup("L", &L)) return store_failed();
    // Multiplies the swept inverse by the original cross products, reusing XX for the result. With
    // no dropped column this is the identity up to rounding; otherwise it shows how the dropped
    // columns depend on the others.
    if ((rc = est_matmul(XX, &V, &L, K)) || (rc = est_snap_integers(XX, K - 1))) return store_failed();
    // The old L is an operand of the product, so it can be dropped only now, to make way for the
    // product under the same name.
    mat_drop_kind(NK_EST_RESULT, "L");
    if (!mat_store("L", MAT_SPARSE, XX, g_set.matsize, 0, 0, K - 1, K - 1)) return store_failed();
    return g_break.pending ? store_failed() : 0;
}

int anova10_regress_results(double x, parse_ctx* ctx)
{
    regress_record* rp = est_regress();
    if (!rp) return rc_message(RC_NO_ESTIMATES);
    // The statistics are worked out in a copy, and the stored record is replaced only after the
    // coefficients have been saved.
    regress_record rec = *rp;
    std::vector<double> Vd, xy;
    int k = 0;
    bool have;
    {
        // The matrices are copied out inside this scope, because they were stored under the same
        // namespace in anova10_post.
        anova_est_namespace ns;
        matrix_handle V, X;
        have = mat_lookup("VCE", &V) && mat_lookup("xTy", &X);
        if (have) {
            k = V.cols;
            Vd.resize((size_t)k * k);
            xy.resize((size_t)k);
            mat_to_array(&V, Vd.data());
            mat_to_array(&X, xy.data());
        }
    }
    if (!have) return rc_message(RC_NO_ESTIMATES);
    int rank = k;
    for (int i = 0; i < k; i++) {
        if (poll_step()) return RC_BREAK;
        // The sweep leaves a zero on the diagonal for each column it dropped, so the rank is the
        // number of nonzero ones.
        if (Vd[(size_t)i * k + i] == 0) rank--;
    }
    std::vector<double> b((size_t)k);
    for (int g = 0; g < k; g++) {
        csum s;
        // The coefficients are the swept inverse times the stored products; a dropped column gets
        // 0. The compensated sum limits the loss when large terms cancel.
        for (int h = 0; h < k; h++) s.add(Vd[(size_t)g * k + h] * xy[(size_t)h]);
        b[(size_t)g] = s.value();
    }
    const double N = rec.N;
    // The total is clamped before the cast, since converting a double too large for the type is
    // undefined. A total of 3e9 becomes 2147483647.
    const long Nint = N >= (double)INT_MAX ? INT_MAX : N <= (double)INT_MIN ? INT_MIN : (long)N;
    const int cons = rec.constant ? 1 : 0;
    // For 20 observations, a constant and one factor of 4 levels, k is 5 and one column drops. The
    // rank is then 4, with 16 residual, 3 model and 19 total degrees of freedom.
    rec.rank = rank;
    rec.df_r = (int32_t)(Nint - rank);
    rec.df_m = rank - cons;
    rec.df_t = (int32_t)(Nint - cons);
    csum bx;
    for (int g = 0; g < k; g++) bx.add(b[(size_t)g] * xy[(size_t)g]);
    const double bXy = bx.value();
    // The part of the sum of squares due to the mean; it is taken out of the total and the model
    // only when there is a constant.
    const double sy2 = rec.sum_y * rec.sum_y / N;
    rec.tss = cons ? rec.yy - sy2 : rec.yy;
    rec.rss = rec.yy - bXy;
    // Rounding can push the residual of a perfect fit just below zero. It is then set to 0 and the
    // model takes the whole total.
    if (rec.rss < 0) {
        rec.rss = 0;
        rec.mss = rec.tss;
    } else {
        rec.mss = cons ? bXy - sy2 : bXy;
    }
    if (rec.mss < 0) rec.mss = 0;
    // With no residual degrees of freedom this is 0, which in turn makes F missing rather than a
    // division by zero.
    rec.mse = rec.df_r > 0 ? rec.rss / rec.df_r : 0;
    // Puts the subtracted mean back into the constant, the first coefficient. It has to follow the
    // sums of squares, which need the coefficients of the centred variable. Without a constant the
    // mean is 0 and nothing changes.
    if (k > 0) b[0] += x;
    rec.r2 = rec.tss > 0 ? 1 - rec.rss / rec.tss : MISSING_DOT;
    if (!is_missing(rec.r2) && rec.r2 < 0) rec.r2 = MISSING_DOT;
    rec.F = rec.mse > 0 && rec.df_m > 0 ? (rec.mss / rec.df_m) / rec.mse : MISSING_DOT;
    // An R-squared of 0.5 with 19 total and 16 residual degrees of freedom gives 1 - 0.5 * 19 /
    // 16, about 0.406.
    rec.r2_a = !is_missing(rec.r2) && rec.df_r > 0 ? 1 - (1 - rec.r2) * rec.df_t / rec.df_r : MISSING_DOT;
    bool stored;
    {
        anova_est_namespace ns;
        stored = k > 0 && mat_store("_b", MAT_FULL, b.data(), k, 0, 0, 0, k - 1);
    }
    if (g_break.pending || !stored) return store_failed();
    *rp = rec;
    regress_legacy_results(rp);
    est_post_weight(ctx);
    const struct { const char* name; double v; } sc[] = {
        {"N", (double)Nint}, {"df_m", (double)rec.df_m}, {"df_r", (double)rec.df_r}, {"F", rec.F},
        {"r2", rec.r2},      {"rmse", rec.mse < 0 ? MISSING_DOT : std::sqrt(rec.mse)},
        {"mss", rec.mss},    {"rss", rec.rss},          {"r2_a", rec.r2_a}};
    for (auto& s : sc) res_set_e_scalar(s.name, s.v, RES_VISIBLE);
    res_set_e_macro("estat_cmd", "anova_estat", RES_VISIBLE);
    res_set_e_macro("model", "ols", RES_VISIBLE);
    res_set_e_macro("predict", "regres_p", RES_VISIBLE);
    const double ln2pi = std::log(2 * M_PI);
    // The normal log likelihood at the variance rss / N. A perfect fit has no finite value, so the
    // result is left out.
    if (rec.rss > 0 && !is_missing(rec.rss))
        res_set_e_scalar("ll", -0.5 * (double)Nint * (ln2pi + std::log(rec.rss / (double)Nint) + 1), RES_VISIBLE);
    // The same formula for the model with only a constant, whose residual is the whole corrected
    // total; hence the need for a constant here.
    if (cons && !is_missing(rec.rss) && !is_missing(rec.mss) && rec.mss + rec.rss > 0)
        res_set_e_scalar("ll_0", -0.5 * (double)Nint * (ln2pi + std::log((rec.mss + rec.rss) / (double)Nint) + 1),
                         RES_VISIBLE);
    return poll_step();
}
