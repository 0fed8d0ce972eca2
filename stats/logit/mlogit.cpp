// Multinomial logit: outcome coding, the likelihood, the fit from the
// constant-only estimates and the posted results.
#include "stats/logit/mlogit.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "kernel/base/alloc.h"
#include "kernel/base/breakctl.h"
#include "kernel/base/missing.h"
#include "kernel/base/nobj.h"
#include "kernel/base/parse_ctx.h"
#include "kernel/base/poll.h"
#include "kernel/base/rc.h"
#include "kernel/base/version.h"
#include "kernel/data/dataset.h"
#include "kernel/estimation/coef_table.h"
#include "kernel/estimation/constraint.h"
#include "kernel/estimation/esample.h"
#include "kernel/estimation/est_results.h"
#include "kernel/estimation/est_services.h"
#include "kernel/estimation/est_table.h"
#include "kernel/estimation/ml.h"
#include "kernel/estimation/robust.h"
#include "kernel/data/vartab.h"
#include "kernel/fv/stripe.h"
#include "kernel/matrix/matrix_store.h"
#include "kernel/output/datefmt.h"
#include "kernel/output/output.h"
#include "kernel/output/rc_message.h"
#include "kernel/system/results.h"
#include "kernel/system/settings/settings.h"
#include "stats/logit/logit_shared.h"
#include "stats/logit/mlogit.h"

namespace {

// exp(709) is about 8.2e307 and still fits a double, while exp(710) overflows. Below -709 the
// exponential is taken as 0.
const double EXP_MAX = 709;
const int VERSION_BASECAT = 1000;  // e(basecat), e(ibasecat), e(k_cat), e(cat) below this

}  // namespace

// values stays ascending and without duplicates, and counts[i] is the weight total of values[i].
// Adding 2 to values 1, 3 gives position 1, so both lists get a new slot there before w is added.
// The limit stops only new values; a known one is still counted when the list is full.
int mlogit_outcome_add(mlogit_outcomes* o, double y, double w, int limit)
{
    auto it = std::lower_bound(o->values.begin(), o->values.end(), y);
    // The position is taken as a number before the insertion, which invalidates the iterator.
    size_t at = (size_t)(it - o->values.begin());
    if (it == o->values.end() || *it != y) {
        if ((int)o->values.size() >= limit) return RC_TOO_MANY_CATEGORIES;
        o->values.insert(it, y);
        o->counts.insert(o->counts.begin() + (long)at, 0.0);
    }
    o->counts[at] += w;
    return 0;
}

// A given base has to equal an outcome value exactly, else the result is -1. Without one, the
// outcome with the largest weighted count wins, and the strict comparison gives ties to the
// smallest value: counts 5, 9, 9 yield index 1. The list must not be empty.
int mlogit_base(const mlogit_outcomes* o, double given)
{
    if (!is_missing(given)) {
        for (size_t i = 0; i < o->values.size(); i++)
            if (o->values[i] == given) return (int)i;
        return -1;
    }
    int best = 0;
    for (size_t i = 1; i < o->counts.size(); i++)
        if (o->counts[i] > o->counts[(size_t)best]) best = (int)i;
    return best;
}

// The function returned in f is the negative log likelihood, so g and H are the derivatives of
// that and H is positive semidefinite. b holds h coefficients per non-base outcome, the constant
// last. A missing f with return code 0 means the likelihood has no usable value at b; g and H are
// then only partly summed.
int mlogit_lnf(const mlogit_model* d, const double* b, double* f, double* g, double* H, int stride, int deriv)
{
    const int h = d->p + d->cons, m = d->m, neq = m - 1, k = h * neq;
    if (deriv) {
        for (int i = 0; i < k; i++) g[i] = 0;
        for (int i = 0; i < k; i++)
            for (int j = 0; j < k; j++) H[(size_t)i * stride + j] = 0;
    }
    std::vector<double> x((size_t)h), e((size_t)neq), pr((size_t)neq);
    double ll = 0;
    for (int t = 0; t < d->n; t++) {
        int rc = poll_step_inner();
        if (rc) return rc;
        for (int j = 0; j < d->p; j++) x[(size_t)j] = d->x[(size_t)t * d->p + j];
        if (d->cons) x[(size_t)h - 1] = 1;
        const double w = d->w.empty() ? 1.0 : d->w[(size_t)t];
        // The base outcome has linear index 0, so it enters the denominator as exp(0) = 1.
        double D = 1;
        for (int q = 0; q < neq; q++) {
            const double* bq = b + (size_t)q * h;
            double eta = 0;
            for (int j = 0; j < h; j++) eta += x[(size_t)j] * bq[j];
            if (eta > EXP_MAX) {
                *f = MISSING_DOT;
                return 0;
            }
            e[(size_t)q] = eta < -EXP_MAX ? 0 : std::exp(eta);
            D += e[(size_t)q];
        }
        // Equation q holds outcome index q below the base, q + 1 above it.
        const int c = d->y[(size_t)t];
        // With 4 outcomes and base 1, outcomes 0, 1, 2, 3 map to equations 0, -1, 1, 2; -1 stands
        // for the base, which has no equation.
        const int qc = c == d->base ? -1 : c < d->base ? c : c - 1;
        const double pc = (qc < 0 ? 1.0 : e[(size_t)qc]) / D;
        // Written as a negation so that a NaN fails as well as a probability that underflowed to
        // 0; the logarithm below needs a positive argument.
        if (!(pc > 0)) {
            *f = MISSING_DOT;
            return 0;
        }
        ll += w * std::log(pc);
        if (!deriv) continue;
        for (int q = 0; q < neq; q++) pr[(size_t)q] = e[(size_t)q] / D;
        for (int q = 0; q < neq; q++) {
            // This is the derivative of the negative log likelihood by the linear index of
            // equation q: probability minus the 0/1 outcome, times the weight.
            const double s = w * (pr[(size_t)q] - (q == qc ? 1.0 : 0.0));
            for (int j = 0; j < h; j++) g[(size_t)q * h + j] += s * x[(size_t)j];
            for (int r = q; r < neq; r++) {
                // The second derivative by indexes q and r is w p(1 - p) on the diagonal and -w
                // p_q p_r off it. For probabilities 0.5 and 0.3 and weight 1, that gives 0.25 for
                // q = r = 0 and -0.15 for the pair.
                const double a = w * ((q == r ? pr[(size_t)q] : 0.0) - pr[(size_t)q] * pr[(size_t)r]);
                if (a == 0) continue;
                for (int i = 0; i < h; i++) {
                    // row points at column r * h of row q * h + i, the start of block (q, r) in
                    // that row. Blocks right of the diagonal are filled completely, diagonal
                    // blocks only from j = i on, so just the upper triangle is summed.
                    double* row = H + (size_t)(q * h + i) * stride + (size_t)r * h;
                    const double ax = a * x[(size_t)i];
                    for (int j = q == r ? i : 0; j < h; j++) row[j] += ax * x[(size_t)j];
                }
            }
        }
    }
    // The lower triangle is copied once, after the sums are complete; until then it still holds
    // the zeros set at the start.
    if (deriv)
        for (int i = 0; i < k; i++)
            for (int j = i + 1; j < k; j++) H[(size_t)j * stride + i] = H[(size_t)i * stride + j];
    *f = std::isfinite(ll) ? -ll : MISSING_DOT;
    return g_break.pending;
}

// Writes one score per equation, the derivative of the log likelihood by that equation's linear
// index: 0/1 outcome minus probability. The sign is therefore opposite to g in mlogit_lnf. Neither
// weights nor covariates are multiplied in here; mlogit_add_scores does that.
void mlogit_obs_scores(const mlogit_model* d, const double* b, int t, double* s)
{
    const int h = d->p + d->cons, neq = d->m - 1;
    std::vector<double> eta((size_t)neq);
    double D = 1, emax = 0;
    int qmax = -1;
    bool over = false;
    for (int q = 0; q < neq; q++) {
        double v = d->cons ? b[(size_t)q * h + h - 1] : 0.0;
        for (int j = 0; j < d->p; j++) v += d->x[(size_t)t * d->p + j] * b[(size_t)q * h + j];
        eta[(size_t)q] = v;
        if (v > EXP_MAX) over = true;
        if (qmax < 0 || v > emax) {
            emax = v;
            qmax = q;
        }
    }
    const int c = d->y[(size_t)t];
    const int qc = c == d->base ? -1 : c < d->base ? c : c - 1;
    // An index above EXP_MAX cannot be exponentiated, so the largest one is given probability 1
    // and the rest 0. With indexes 800 and 3 and the base observed, the scores are -1 and 0.
    if (over) {
        for (int q = 0; q < neq; q++) s[q] = (q == qc ? 1.0 : 0.0) - (q == qmax ? 1.0 : 0.0);
        return;
    }
    for (int q = 0; q < neq; q++) D += eta[(size_t)q] < -EXP_MAX ? 0 : std::exp(eta[(size_t)q]);
    for (int q = 0; q < neq; q++) {
        const double e = eta[(size_t)q] < -EXP_MAX ? 0 : std::exp(eta[(size_t)q]);
        s[q] = (q == qc ? 1.0 : 0.0) - e / D;
    }
}

namespace {

// Adapter for ml_maximize: opts->extra has to be the mlogit_model, and H is laid out with matsize
// as its row stride. fit_arrays points extra elsewhere during a constrained fit, which uses
// mlogit_cns_eval instead.
int mlogit_ml_eval(ml_opts* opts, const double* b, double* f, double* g, double* H, int request)
{
    return mlogit_lnf(static_cast<const mlogit_model*>(opts->extra), b, f, g, H, g_set.matsize,
                      request != ML_REQ_F);
}

// Linear constraints R b = q on the k coefficients: the pivot coefficients
// follow from the free ones, b = b0 + Z r with r the free coefficients.
struct mlogit_cns {
    // Borrowed from the caller, so the model has to outlive this object.
    const mlogit_model* d = nullptr;
    int k = 0, f = 0;           // coefficients, free coefficients
    std::vector<int> free_col;  // column of each free coefficient
    std::vector<double> b0;     // k: the coefficients at r = 0
    std::vector<double> Z;      // k x f, row-major
    std::vector<double> gk, Hk; // full gradient and Hessian (stride k) of an evaluation
};

const double CNS_PIVOT_MIN = 1e-4;  // least usable pivot of a constraint row

// Sets up c from "Cns" (rows x (k + 1)): 0, or 412 for constraints that
// are dependent, repeated or without a usable pivot.
int cns_setup(mlogit_cns* c, const std::vector<double>& cns, int rows, int k)
{
    std::vector<double> R(cns);  // rows x (k + 1), q last
    const int w = k + 1;
    // Gram-Schmidt on the rows, the right-hand side following.
    for (int i = 0; i < rows; i++) {
        double* ri = &R[(size_t)i * w];
        // Each earlier row is projected out in turn, using the already reduced row. The dot
        // product covers the coefficients only, but the subtraction includes q, so the constraints
        // keep their solutions: rows 1 0 | 2 and 1 1 | 5 turn the second into 0 1 | 3.
        for (int j = 0; j < i; j++) {
            const double* rj = &R[(size_t)j * w];
            double dot = 0;
            for (int l = 0; l < k; l++) dot += ri[l] * rj[l];
            for (int l = 0; l <= k; l++) ri[l] -= dot * rj[l];
        }
        double norm = 0;
        for (int l = 0; l < k; l++) norm += ri[l] * ri[l];
        norm = std::sqrt(norm);
        // A row that vanishes was a combination of earlier ones, such as the same constraint given
        // twice, and is refused even when its q agrees.
        if (!(norm > 0)) return RC_CONSTRAINTS;
        for (int l = 0; l <= k; l++) ri[l] /= norm;
    }
    // Pivots: the first untaken column of each row with a usable entry.
    std::vector<int> map((size_t)k, -1), pivot((size_t)rows);
    for (int i = 0; i < rows; i++) {
        // The first acceptable column is taken, not the largest entry: a row 0.6, 0.8 takes column
        // 0 if that is still free.
        int j = 0;
        while (j < k && (map[(size_t)j] >= 0 || std::fabs(R[(size_t)i * w + j]) <= CNS_PIVOT_MIN)) j++;
        if (j == k) return RC_CONSTRAINTS;
        map[(size_t)j] = i;
        pivot[(size_t)i] = j;
    }
    c->k = k;
    // Each row has claimed a column of its own by now, so rows cannot exceed k and f is not
    // negative.
    c->f = k - rows;
    c->free_col.clear();
    // free_col is ascending, and position t in it is also position t of the free vector r and
    // column t of Z.
    for (int j = 0; j < k; j++)
        if (map[(size_t)j] < 0) c->free_col.push_back(j);
    // Solve R_P b_P = q - R_F b_F: A = R_P (rows x rows), right-hand sides
    // q and the free columns, by elimination with partial pivoting.
    const int nr = rows, nc = 1 + c->f;
    std::vector<double> A((size_t)nr * nr), B((size_t)nr * nc);
    for (int i = 0; i < nr; i++) {
        for (int o = 0; o < nr; o++) A[(size_t)i * nr + o] = R[(size_t)i * w + pivot[(size_t)o]];
        // Column 0 of B carries q and column 1 + t the negated coefficients of free column t, so
        // one elimination yields both b0 and Z.
        B[(size_t)i * nc] = R[(size_t)i * w + k];
        for (int t = 0; t < c->f; t++) B[(size_t)i * nc + 1 + t] = -R[(size_t)i * w + c->free_col[(size_t)t]];
    }
    for (int col = 0; col < nr; col++) {
        int best = col;
        for (int i = col + 1; i < nr; i++)
            if (std::fabs(A[(size_t)i * nr + col]) > std::fabs(A[(size_t)best * nr + col])) best = i;
        if (!(std::fabs(A[(size_t)best * nr + col]) > 1e-12)) return RC_CONSTRAINTS;
        if (best != col) {
            // The swap exchanges whole equations, not unknowns, so column o of A still belongs to
            // coefficient pivot[o].
            for (int l = 0; l < nr; l++) std::swap(A[(size_t)best * nr + l], A[(size_t)col * nr + l]);
            for (int l = 0; l < nc; l++) std::swap(B[(size_t)best * nc + l], B[(size_t)col * nc + l]);
        }
        // Entries above the diagonal are cleared as well as those below, which leaves A diagonal.
        // The solution then needs one division per row and no back substitution.
        for (int i = 0; i < nr; i++) {
            if (i == col) continue;
            const double m = A[(size_t)i * nr + col] / A[(size_t)col * nr + col];
            if (m == 0) continue;
            for (int l = col; l < nr; l++) A[(size_t)i * nr + l] -= m * A[(size_t)col * nr + l];
            for (int l = 0; l < nc; l++) B[(size_t)i * nc + l] -= m * B[(size_t)col * nc + l];
        }
    }
    c->b0.assign((size_t)k, 0);
    c->Z.assign((size_t)k * c->f, 0);
    for (int o = 0; o < nr; o++) {
        const double piv = A[(size_t)o * nr + o];
        const int j = pivot[(size_t)o];
        // For the single constraint b_0 + b_1 = 2 the pivot is column 0 and column 1 is free, so
        // b0 becomes 2, 0 and Z becomes -1, 1.
        c->b0[(size_t)j] = B[(size_t)o * nc] / piv;
        for (int t = 0; t < c->f; t++) c->Z[(size_t)j * c->f + t] = B[(size_t)o * nc + 1 + t] / piv;
    }
    // A free coefficient equals its own entry of r: its row of Z is a unit vector and its b0 stays
    // 0.
    for (int t = 0; t < c->f; t++) c->Z[(size_t)c->free_col[(size_t)t] * c->f + t] = 1;
    return 0;
}

// The full coefficients of the free ones.
void cns_expand(const mlogit_cns* c, const double* r, double* b)
{
    // b is written while r is still being read, so the two must not overlap.
    for (int j = 0; j < c->k; j++) {
        double v = c->b0[(size_t)j];
        for (int t = 0; t < c->f; t++) v += c->Z[(size_t)j * c->f + t] * r[t];
        b[j] = v;
    }
}

// The evaluator over the free coefficients: the full likelihood's gradient
// Z' g and Hessian Z' H Z.
int mlogit_cns_eval(ml_opts* opts, const double* r, double* f, double* g, double* H, int request)
{
    // Here opts->extra has to be the mlogit_cns, with gk and Hk already sized to k and k x k.
    mlogit_cns* c = static_cast<mlogit_cns*>(opts->extra);
    const int k = c->k, nf = c->f, ms = g_set.matsize;
    std::vector<double> b((size_t)k);
    cns_expand(c, r, b.data());
    const int deriv = request != ML_REQ_F;
    // The full derivatives go into the buffers of c with stride k, because g and H of the caller
    // belong to the smaller problem in r.
    int rc = mlogit_lnf(c->d, b.data(), f, c->gk.data(), c->Hk.data(), k, deriv);
    if (rc || !deriv) return rc;
    // H Z is formed first and then multiplied by Z' below. With Z = -1, 1 the results are g_1 -
    // g_0 for the gradient and H_00 - 2 H_01 + H_11 for the Hessian.
    std::vector<double> HZ((size_t)k * nf, 0);
    for (int i = 0; i < k; i++)
        for (int l = 0; l < k; l++) {
            const double h = c->Hk[(size_t)i * k + l];
            if (h == 0) continue;
            for (int t = 0; t < nf; t++) HZ[(size_t)i * nf + t] += h * c->Z[(size_t)l * nf + t];
        }
    for (int t = 0; t < nf; t++) {
        double v = 0;
        for (int i = 0; i < k; i++) v += c->Z[(size_t)i * nf + t] * c->gk[(size_t)i];
        g[t] = v;
        for (int u = 0; u < nf; u++) {
            double s = 0;
            for (int i = 0; i < k; i++) s += c->Z[(size_t)i * nf + t] * HZ[(size_t)i * nf + u];
            H[(size_t)t * ms + u] = s;
        }
    }
    return 0;
}

// The coefficient stripe: the covariates and the constant under each
// non-base outcome's name.
int coef_stripe(parse_ctx* ctx, const mlogit_model* d, const std::vector<int>& order)
{
    // The name "mlogit" is vacated first so that an existing "colnames" stripe can be renamed to
    // it.
    stripe_delete(STRIPE_EST, "mlogit");
    matrix_stripe* old = stripe_find(STRIPE_EST, "colnames");
    if (old && stripe_rename(old, "mlogit")) return RC_NO_MEMORY;
    const int h = d->p + d->cons;
    matrix_stripe* s = stripe_new("colnames", STRIPE_EST, h * (d->m - 1));
    if (!s) return RC_NO_MEMORY;
    for (int q = 0; q + 1 < d->m; q++) {
        // The name is looked up through "_bn" and "_bv", so those have to describe the current
        // outcomes before this function is called.
        const std::string eq = logit_outcome_name(q);
        for (int j = 0; j < d->p; j++)
            if (stripe_append_element(s, ds_current->names[ctx->vars[j + 1] - 1], eq.c_str(), 0, nullptr))
                return RC_NO_MEMORY;
        if (d->cons && stripe_append_element(s, "_cons", eq.c_str(), 0, nullptr)) return RC_NO_MEMORY;
    }
    (void)order;
    return 0;
}

// Adds one observation's weighted score row: equation by equation, the
// covariates and then the constant.
struct mlogit_score_ctx {
    // The two pointers are borrowed; s (one value per equation) and x (one per coefficient of an
    // equation) are scratch space reused from one observation to the next.
    mlogit_model* d;
    const double* b;
    std::vector<double> s, x;
};

// The row is added to g and never overwrites it, so calls for several observations accumulate in
// one vector. With weight 2, equation score 0.5 and covariate 3, the element grows by 3.
void mlogit_add_scores(void* vctx, int t, double* g)
{
    auto* c = (mlogit_score_ctx*)vctx;
    mlogit_model* d = c->d;
    const int h = d->p + d->cons, neq = d->m - 1;
    mlogit_obs_scores(d, c->b, t, c->s.data());
    const double w = d->w.empty() ? 1.0 : d->w[(size_t)t];
    for (int j = 0; j < d->p; j++) c->x[(size_t)j] = d->x[(size_t)t * d->p + j];
    if (d->cons) c->x[(size_t)h - 1] = 1;
    for (int q = 0; q < neq; q++)
        for (int j = 0; j < h; j++) g[q * h + j] += w * c->s[(size_t)q] * c->x[(size_t)j];
}

// The robust variance D (sum over observations or clusters of the score
// outer products) D times n / (n - 1), n the observations or clusters; D the
// model-based variance in H, which receives the result.
int robust_variance(mlogit_model* d, const std::vector<double>& cluster, const double* b, double* H,
                    int* n_clust)
{
    const int h = d->p + d->cons, neq = d->m - 1;
    mlogit_score_ctx c{d, b, std::vector<double>((size_t)neq), std::vector<double>((size_t)h)};
    // A null cluster pointer makes each observation its own cluster. H is input and output: it has
    // to hold the model-based variance at the call.
    return robust_cluster_sandwich(d->n, cluster.empty() ? nullptr : cluster.data(), h * neq,
                                   mlogit_add_scores, &c, H, g_set.matsize, n_clust);
}

// Runs the fit in the arrays of mlogit_fit: starting values and ll_0, maximization with or without
// constraints, robust variance, stored matrices, then the model test and score variables. Later
// steps rely on b holding all k coefficients and H their k x k variance with stride matsize, so
// the constrained branch expands both before leaving.
int fit_arrays(parse_ctx* ctx, ml_opts* opts, mlogit_model* d, const mlogit_outcomes* oc, double* b, double* g,
               double* H, const mlogit_extras* ex, const std::vector<double>& cluster)
{
    const int h = d->p + d->cons, neq = d->m - 1, k = h * neq;
    opts->n = k;
    opts->k = k;
    opts->extra = d;
    // The constant-only estimates: ln(n_j / n_base).
    for (int i = 0; i < k; i++) b[i] = 0;
    if (d->cons) {
        for (int q = 0; q < neq; q++) {
            // The inverse of the outcome-to-equation mapping in mlogit_lnf: equations from the
            // base onward skip over it.
            const int c = q < d->base ? q : q + 1;
            const double ratio = oc->counts[(size_t)c] / oc->counts[(size_t)d->base];
            // Without covariates the fitted probabilities equal the weighted shares. Counts 20,
            // 50, 30 with base index 1 give ln(20/50) = -0.916 and ln(30/50) = -0.511.
            b[(size_t)q * h + h - 1] = ratio > 0 ? std::log(ratio) : MISSING_DOT;
        }
    }
    double f0 = MISSING_DOT;
    int rc = mlogit_ml_eval(opts, b, &f0, g, H, ML_REQ_F);
    if (rc) return rc;
    // The evaluator returns the negative log likelihood, hence the change of sign. Without
    // constants b is all zero here, so the comparison model gives each outcome probability 1/m.
    opts->ll_0 = is_missing(f0) ? MISSING_DOT : -f0;
    int n_free = k;
    if (ex->cns_text && ex->cns_text[0]) {
        // "Cns" is built over the coefficient stripe of these results.
        std::vector<double> zero((size_t)k, 0);
        if ((rc = logit_store_est("_b", MAT_FULL, zero.data(), k, 1, k))) return rc_message(rc);
        if ((rc = coef_stripe(ctx, d, {}))) return rc_message(rc);
        // The kind is set only around this call. It returns to 0 before rc is tested, so a failure
        // does not leave a kind behind that mlogit_display would accept.
        est_kind_code = MLOGIT_KIND;
        rc = cns_apply_list(ex->cns_text, MLOGIT_KIND);
        est_kind_code = 0;
        if (rc) return rc;
        int rows = 0, cols = 0;
        std::vector<double> cns;
        if (cns_dims(&rows, &cols) && cols == k + 1) {
            matrix_handle mh;
            const int saved = mat_cur_kind;
            mat_cur_kind = NK_EST_RESULT;
            if (mat_lookup("Cns", &mh))
                for (int i = 0; i < rows; i++)
                    for (int j = 0; j < cols; j++) cns.push_back(mat_get(&mh, i, j));
            mat_cur_kind = saved;
        }
        // This refuses a matrix whose width does not match k + 1 or that could not be looked up.
        // With rows at 0 the test passes, and cns_setup then makes Z the identity, so each
        // coefficient is free.
        if ((int)cns.size() != rows * cols) return rc_message(RC_NO_ESTIMATES);
        mlogit_cns c;
        c.d = d;
        if ((rc = cns_setup(&c, cns, rows, k))) return rc_message(rc);
        c.gk.resize((size_t)k);
        c.Hk.resize((size_t)k * k);
        std::vector<double> r((size_t)c.f);
        // Only the free coefficients keep their starting values, packed into the first f places of
        // b; the starting values of the pivot coefficients are dropped because the constraints
        // determine them.
        for (int t = 0; t < c.f; t++) r[(size_t)t] = b[c.free_col[(size_t)t]];
        for (int t = 0; t < c.f; t++) b[t] = r[(size_t)t];
        opts->n = c.f;
        opts->extra = &c;
        rc = ml_maximize(1, opts, mlogit_cns_eval, b, g, H);
        // Both fields are restored before rc is tested. c is local to this block, so extra must
        // not go on pointing at it, and mlogit_display later divides the saved n by the number of
        // equations.
        opts->n = k;
        opts->extra = d;
        if (rc) return rc;
        // b = b0 + Z r and V = Z V_r Z'.
        const int ms = g_set.matsize;
        for (int t = 0; t < c.f; t++) r[(size_t)t] = b[t];
        cns_expand(&c, r.data(), b);
        std::vector<double> ZV((size_t)k * c.f, 0), V((size_t)k * k, 0);
        for (int i = 0; i < k; i++)
            for (int t = 0; t < c.f; t++) {
                double v = 0;
                // H comes back from the maximizer with the variance of the free coefficients. With
                // Z = -1, 1 and a free variance of 0.04, the full matrix has 0.04 on the diagonal
                // and -0.04 off it, so it is singular.
                for (int u = 0; u < c.f; u++) v += c.Z[(size_t)i * c.f + u] * H[(size_t)u * ms + t];
                ZV[(size_t)i * c.f + t] = v;
            }
        for (int i = 0; i < k; i++)
            for (int j = 0; j < k; j++) {
                double v = 0;
                for (int t = 0; t < c.f; t++) v += ZV[(size_t)i * c.f + t] * c.Z[(size_t)j * c.f + t];
                V[(size_t)i * k + j] = v;
            }
        for (int i = 0; i < k; i++)
            for (int j = 0; j < k; j++) H[(size_t)i * ms + j] = V[(size_t)i * k + j];
        n_free = c.f;
    } else if ((rc = ml_maximize(1, opts, mlogit_ml_eval, b, g, H))) {
        return rc;
    }
    int n_clust = 0;
    // This has to follow the expansion, because the scores are taken at the full coefficients and
    // H must already be the k x k model-based variance.
    if (ex->robust && (rc = robust_variance(d, cluster, b, H, &n_clust))) return rc;
    // Constants do not count as model terms. Two covariates, a constant and 3 outcomes give k = 6
    // and df_m = 4; one constraint lowers it to 3. The result is held at 0 or above.
    const int df_m = n_free - (d->cons ? neq : 0) > 0 ? n_free - (d->cons ? neq : 0) : 0;
    est_post_ml_stats(ctx, opts->N, df_m, -1, 0, opts->state, opts->ll_0, opts->ll, MISSING_DOT, 0);
    if ((rc = ml_record_save(opts))) return rc;
    // Coefficients are stored one row per equation, h wide, while the variance runs over all k of
    // them in the same equation-by-equation order.
    if ((rc = logit_store_est("_b", MAT_FULL, b, h, neq, h)) ||
        (rc = logit_store_est("VCE", MAT_PACKED, H, g_set.matsize, k, k)))
        return rc;
    if (ex->robust) {
        // The model test becomes a Wald test of every coefficient but the constants.
        std::vector<int> cons;
        if (d->cons)
            for (int q = 0; q < neq; q++) cons.push_back(q * h + h - 1);
        // The list of positions to leave out ends with -1.
        cons.push_back(-1);
        int rank = 0;
        double chi2 = MISSING_DOT;
        const int ms = g_set.matsize;
        // The test works on copies, since b is still needed for the scores below. Vw keeps the
        // stride matsize, but only its k x k corner is filled.
        std::vector<double> bw(b, b + k), Vw((size_t)ms * ms);
        for (int i = 0; i < k; i++)
            for (int j = 0; j < k; j++) Vw[(size_t)i * ms + j] = H[(size_t)i * ms + j];
        const int saved = mat_cur_kind;
        mat_cur_kind = NK_EST_RESULT;
        // Under constraints the variance is singular: df_m coefficients are identified.
        est_vce_invert(&rank, &chi2, n_free < k ? df_m : -1, k, cons.data(), bw.data(), Vw.data());
        mat_cur_kind = saved;
        est_post_wald(rank, chi2);
        if (ex->cluster_var) {
            if ((rc = res_set_e_clustvar(ds_current->names[ex->cluster_var - 1])) || (rc = res_set_e_n_clust(n_clust)))
                return rc;
        }
        if ((rc = res_set_e_macro("vce", ex->cluster_var ? "cluster" : "robust", RES_VISIBLE)) ||
            (rc = res_set_e_vcetype("Robust")))
            return rc;
    }
    if (ex->score_text && ex->score_text[0]) {
        int first = 0;
        // One new variable per equation is made, numbered consecutively from first.
        if ((rc = score_vars_opt(ctx, ex->score_text, neq, 0, 1, &first))) return rc;
        ds_note_vars_added(first + neq - 1);
        est_post_scorevars(first, neq);
        std::vector<double> sc((size_t)neq);
        for (int t = 0; t < d->n; t++) {
            mlogit_obs_scores(d, b, t, sc.data());
            // obs maps row t back to its observation number. Only estimation observations are
            // written, and the scores carry no weight.
            for (int q = 0; q < neq; q++) ds_put_num(sc[(size_t)q], d->obs[(size_t)t], ds_current, first + q);
        }
    }
    return 0;
}

}  // namespace

// The data are read in two passes: the first collects the outcome values and their weighted
// counts, the second builds the arrays once the coding is final. Then come the fit, the record
// mlogit_display reads, and the e() results. Too few observations return -2 after the message;
// other failures return their code.
int mlogit_fit(parse_ctx* ctx, ml_opts* opts, double base_given, const mlogit_extras* ex)
{
    mlogit_model d;
    mlogit_outcomes oc;
    d.cons = opts->cons;
    // vars[0] is the outcome, so covariate j (from 0) is vars[j + 1].
    d.p = ctx->nvars - 1;
    const bool weighted = ctx->exp_given && ctx->weight_type != WGT_NONE && res_sample_weight > 0;
    std::vector<int64_t> obs;
    std::vector<double> yv, cluster;
    double sumw = 0;
    int rc;
    for (int64_t o = ctx->first_obs; o <= ctx->last_obs; o++) {
        if ((rc = poll_step())) return rc;
        if (ds_get_num(o, ds_current, res_sample_marker) != 1) continue;
        const double w = weighted ? ds_get_num(o, ds_current, res_sample_weight) : 1.0;
        const double y = ds_get_num(o, ds_current, ctx->vars[0]);
        if ((rc = mlogit_outcome_add(&oc, y, w, MLOGIT_MAX_OUTCOMES))) return rc_message(rc);
        obs.push_back(o);
        yv.push_back(y);
        sumw += w;
    }
    // String cluster variables are numbered by their texts.
    if (ex->cluster_var) {
        cluster.resize(obs.size());
        robust_cluster_values(ex->cluster_var, obs.data(), (int)obs.size(), cluster.data());
    }
    // Observations are counted here, not weights: a single observation with frequency weight 10 is
    // still too few.
    if (obs.size() < 2) {
        rc_message(RC_FEW_OBS);
        return -2;
    }
    if (oc.values.size() < 2) return rc_message(RC_TOO_FEW_CATEGORIES);
    const int base = mlogit_base(&oc, base_given);
    if (base < 0) {
        rc_not_found("basecategory");
        return RC_NOT_FOUND;
    }
    d.m = (int)oc.values.size();
    d.base = base;
    const int h = d.p + d.cons, k = h * (d.m - 1);
    // b and g are allocated with matsize elements and H with matsize squared, so k has to stay
    // below it. Five covariates, a constant and 4 outcomes need k = 18.
    if (k >= g_set.matsize) return rc_message(RC_MATSIZE);
    d.n = (int)obs.size();
    d.x.resize((size_t)d.n * d.p);
    if (weighted) d.w.resize((size_t)d.n);
    d.y.resize((size_t)d.n);
    d.obs = obs;
    for (int t = 0; t < d.n; t++) {
        for (int j = 0; j < d.p; j++) d.x[(size_t)t * d.p + j] = ds_get_num(obs[(size_t)t], ds_current, ctx->vars[j + 1]);
        if (weighted) d.w[(size_t)t] = ds_get_num(obs[(size_t)t], ds_current, res_sample_weight);
        // Indexes are assigned only now because a later value can shift earlier ones: for outcomes
        // 3, 1, 3 the first 3 would have been index 0 and ends up as 1. Each value was added in
        // the first pass, so lower_bound lands on an exact match.
        d.y[(size_t)t] = (int32_t)(std::lower_bound(oc.values.begin(), oc.values.end(), yv[(size_t)t]) - oc.values.begin());
    }
    // "_bv": the non-base values ascending, then the base.
    std::vector<double> bv;
    // Values 1, 2, 3 with base 2 are stored as 1, 3, 2. Index q of logit_outcome_name is then the
    // outcome of equation q, and the last index is the base.
    for (int c = 0; c < d.m; c++)
        if (c != base) bv.push_back(oc.values[(size_t)c]);
    bv.push_back(oc.values[(size_t)base]);
    // The sample, category, base and size checks all return before this point, so a command they
    // reject has not cleared the earlier results.
    est_clear_all(0);
    if ((rc = logit_store_est("_bv", MAT_FULL, bv.data(), d.m, 1, d.m))) return rc_message(rc);
    res_coef_names_from_labels(ctx->vars[0]);
    std::snprintf(opts->depname, sizeof opts->depname, "%s", ds_current->names[ctx->vars[0] - 1]);

    const size_t ms = (size_t)g_set.matsize;
    double* b = (double*)mem_alloc(sizeof(double) * ms);
    double* g = (double*)mem_alloc(sizeof(double) * ms);
    double* H = (double*)mem_alloc(sizeof(double) * ms * ms);
    if (!b || !g || !H) rc = rc_message(RC_OS_MEMORY);
    else rc = fit_arrays(ctx, opts, &d, &oc, b, g, H, ex, cluster);
    // The buffers are released before rc is tested, so a failed fit and a successful one share
    // this path.
    mem_free(b);
    mem_free(g);
    mem_free(H);
    if (rc) return rc;

    // The estimation record "mlogit", e() values and the coefficient stripe.
    mlogit_state st;
    // The struct is stored as raw bytes and copied back the same way by mlogit_display, so the
    // slots past the last outcome are zeroed and not left undefined.
    std::memset(&st, 0, sizeof st);
    // The record keeps the base as requested, missing when it was chosen by frequency; base_index
    // holds the one in use.
    st.base_value = is_missing(base_given) ? MISSING_DOT : base_given;
    for (int c = 0; c < d.m; c++) {
        st.values[c] = oc.values[(size_t)c];
        st.counts[c] = oc.counts[(size_t)c];
    }
    st.base_index = base;
    st.n_outcomes = d.m;
    while (void* old = nobj_find_quiet("mlogit", NK_EST_RESULT)) nobj_free(old);
    if (!nobj_create_copy("mlogit", NK_EST_RESULT, d.m, (int)sizeof st, 4, -1, &st)) return rc_message(RC_NO_MEMORY);
    std::string eqnames;
    for (int q = 0; q + 1 < d.m; q++) {
        if (q) eqnames += ' ';
        // Each name is put in compound quotes, so an outcome label that contains blanks stays one
        // word of the list.
        eqnames += "`\"" + logit_outcome_name(q) + "\"'";
    }
    if (!eqnames.empty() && (rc = res_set_e_macro("eqnames", eqnames.c_str(), RES_VISIBLE))) return rc;
    if ((rc = res_set_e_macro("properties", "b V", RES_VISIBLE)) ||
        (rc = res_set_e_macro("predict", "mlogit_p", RES_VISIBLE)) ||
        (opts->crittype[0] && (rc = res_set_e_macro("crittype", opts->crittype, RES_VISIBLE))) ||
        (rc = est_set_cmd_depname("mlogit", opts->depname)))
        return rc;
    // mlogit_display accepts results only with this code, so it is set after the matrices, the
    // record and the macros are in place.
    est_kind_code = MLOGIT_KIND;
    est_sample_flag = 1;
    const double bval = oc.values[(size_t)base];
    if (kern_version < VERSION_BASECAT) {
        res_set_e_scalar("basecat", bval, RES_VISIBLE);
        res_set_e_scalar("ibasecat", base + 1, RES_VISIBLE);
        res_set_e_scalar("k_cat", d.m, RES_VISIBLE);
        if ((rc = logit_post_e_row("cat", oc.values))) return rc;
    }
    res_set_e_scalar("baseout", bval, RES_VISIBLE);
    // Outcome indexes count from 0 internally and from 1 in e(): base index 1 is posted as 2.
    res_set_e_scalar("ibaseout", base + 1, RES_VISIBLE);
    res_set_e_scalar("k_out", d.m, RES_VISIBLE);
    // This row holds the values in ascending order, unlike "_bv", which puts the base last.
    if ((rc = logit_post_e_row("out", oc.values))) return rc;
    if ((rc = coef_stripe(ctx, &d, {}))) return rc_message(rc);
    return g_break.pending;
}

// Works only from what mlogit_fit left behind: the saved ml record, the "mlogit" record and the
// stored matrices. No data are read, so it can be called again to show the same fit.
int mlogit_display(int rrr)
{
    if (est_kind_code != MLOGIT_KIND) return rc_message(RC_NO_ESTIMATES);
    ml_opts opts;
    ml_opts_init(&opts);
    ml_record_load(&opts);
    void* rec = nobj_find_quiet("mlogit", NK_EST_RESULT);
    if (!rec) return rc_message(RC_NO_ESTIMATES);
    mlogit_state st;
    std::memcpy(&st, rec, sizeof st);
    // The threshold is tested after the lookups, so missing results are reported even when no
    // table would be printed.
    if (out_threshold >= 3) return g_break.pending;
    int rc;
    if ((rc = est_ml_header_top("Multinomial logistic regression", &opts)) || (rc = est_ml_header_stats(&opts)))
        return rc;
    if (g_break.pending) return g_break.pending;
    if ((rc = cns_build_for_kind(MLOGIT_KIND, nullptr))) return rc;
    est_vce_footnote();
    est_table_top();
    est_table_eq(opts.depname);
    if ((rc = est_table_row(rrr ? "RRR" : "Coef."))) return rc;
    // n was saved as the full k, also for a constrained fit, so dividing by the number of
    // equations gives the rows per equation: 6 / 2 = 3.
    const int neq = st.n_outcomes - 1, h = neq > 0 ? opts.n / neq : 0;
    for (int q = 0; q < neq; q++) {
        est_table_sep(logit_outcome_name(q).c_str());
        // The range excludes its end: with h = 3, equation 1 prints coefficients 3 to 5.
        if ((rc = est_table_rows(1, rrr, 0, q * h, (q + 1) * h, -1))) return rc;
    }
    if ((rc = est_table_bottom())) return rc;
    // Index neq is the last entry of "_bv", where mlogit_fit put the base.
    std::string line = "(" + std::string(opts.depname) + "==" + logit_outcome_name(neq) + " is the base outcome)\n";
    out_msg_class = OUT_TEXT;
    out_print_text(line.c_str());
    return g_break.pending;
}
