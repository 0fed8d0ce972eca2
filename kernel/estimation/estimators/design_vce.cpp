// Design-based variance kernels on explicit inputs: the meat M of V = D M D
// with or without strata, PSUs, fpc and subpopulation, the SRS sums beside
// it, the finishing scale factors and the sandwich product.
#include "kernel/estimation/estimators/design.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "kernel/base/frontend/bridge.h"
#include "kernel/base/breakctl.h"
#include "kernel/base/poll.h"
#include "kernel/base/rc.h"
#include "kernel/output/output.h"
#include "kernel/output/rc_message.h"
#include "kernel/system/settings/settings.h"

namespace {

const double FPC_TOLERANCE = 1e-7;  // relative difference of fpc values within a stratum

int error_text(const char* text, int code)
{
    out_msg_class = OUT_ERROR;
    out_print_text(text);
    return code;
}

// The state of one computation.
struct kernel_run {
    const design_rows* rows;
    const design_opts* opts;
    double* v;               // lower triangle: M; strict upper triangle: SRS sums
    int stride;
    double* srs_diag;        // SRS diagonal
    int dim;
    std::vector<double> z;   // the current row's score vector
    std::vector<double> u;   // a PSU total
    std::vector<double> h;   // a stratum total
    std::vector<double> a;   // scratch for a centred vector
    // fpc state: the first value of the current stratum, and the form
    // (1 rate, 2 total) of the strata so far
    bool fpc_first_set = false;
    double fpc_first = 0;
    int fpc_form = 0;
};

double weight_of(const kernel_run& k, int64_t r)
{
    return k.rows->w ? k.rows->w[r] : 1.0;
}
bool member(const kernel_run& k, int64_t r)
{
    return !k.rows->d || k.rows->d[r] != 0;
}

// Adds c a a' to the lower triangle of M.
void add_outer(kernel_run& k, const double* x, double c)
{
    if (c == 0) return;
    for (int p = 0; p < k.dim; p++) {
        const double cp = c * x[p];
        if (cp == 0) continue;
        double* row = k.v + (int64_t)p * k.stride;
        int q = 0;
        for (; q + 4 <= p + 1; q += 4) {
            row[q] += cp * x[q];
            row[q + 1] += cp * x[q + 1];
            row[q + 2] += cp * x[q + 2];
            row[q + 3] += cp * x[q + 3];
        }
        for (; q <= p; q++) row[q] += cp * x[q];
    }
}

// The SRS terms of a row: w z_p^2 on the diagonal, w z_p z_q above it.
void add_srs(kernel_run& k, double w)
{
    const double* z = k.z.data();
    for (int p = 0; p < k.dim; p++) {
        const double wp = w * z[p];
        k.srs_diag[p] += wp * z[p];
        double* row = k.v + (int64_t)p * k.stride;
        for (int q = p + 1; q < k.dim; q++) row[q] += wp * z[q];
    }
}

int fill(kernel_run& k, int64_t r)
{
    return k.rows->fill_z(k.rows->z_ctx, r, k.z.data());
}

// The fpc check of one row within the current stratum.
int fpc_check(kernel_run& k, int64_t r)
{
    if (!k.rows->fpc) return 0;
    const double f = k.rows->fpc[r];
    if (f < 0) return error_text("fpc must be >= 0\n", RC_FPC_RANGE);
    if (!k.fpc_first_set) {
        k.fpc_first_set = true;
        k.fpc_first = f;
        return 0;
    }
    if (std::fabs(f - k.fpc_first) / std::max(1.0, f) > FPC_TOLERANCE)
        return error_text("fpc for all observations within a stratum must be the same\n",
                          RC_FPC_RANGE);
    return 0;
}

void fpc_reset(kernel_run& k)
{
    k.fpc_first_set = false;
}

// Multiplies *c by the fpc factor of the current stratum with m sampled.
int fpc_factor(kernel_run& k, double m, double* c)
{
    if (!k.rows->fpc || !k.fpc_first_set) return 0;
    const double f = k.fpc_first;
    const int form = f <= 1 ? 1 : 2;
    if ((form == 2 && f < m) || (k.fpc_form && k.fpc_form != form))
        return error_text("fpc must be <= 1 if a rate, or >= no. sampled PSUs per stratum if "
                          "PSU totals\n",
                          RC_FPC_RANGE);
    k.fpc_form = form;
    *c *= form == 1 ? 1 - f : 1 - m / f;
    return 0;
}

// The short-design test of every kernel: 0 with *zero set when the
// multiplier must become 0, or 461 after its message with fatal.
int short_design(const kernel_run& k, bool* zero)
{
    const int m = k.opts->minus;
    *zero = false;
    if (m > 0 && k.opts->n <= m) {
        if (k.opts->fatal) {
            char text[120];
            snprintf(text, sizeof text,
                     "number of obs must be greater than %d for robust variance computation\n", m);
            return error_text(text, RC_FPC_STRATUM);
        }
        *zero = true;
    }
    return 0;
}

void scale_lower(kernel_run& k, double c)
{
    for (int p = 0; p < k.dim; p++) {
        double* row = k.v + (int64_t)p * k.stride;
        for (int q = 0; q <= p; q++) row[q] *= c;
    }
}

// Kernel A: every observation is its own PSU, no strata.
int kernel_plain(kernel_run& k, design_counts* counts)
{
    const design_opts* o = k.opts;
    int rc;
    for (int64_t r = 0; r < k.rows->n_rows; r++) {
        if ((rc = poll_step())) return rc;
        if ((rc = fpc_check(k, r))) return rc;
        if (!member(k, r)) continue;
        if ((rc = fill(k, r))) return rc;
        const double w = weight_of(k, r);
        if (o->vsrs) add_srs(k, w);
        add_outer(k, k.z.data(), o->fweights ? w : w * w);
    }
    bool zero;
    if ((rc = short_design(k, &zero))) return rc;
    double c = zero ? 0 : o->n / (o->n - o->minus);
    if ((rc = fpc_factor(k, o->n, &c))) return rc;
    scale_lower(k, c);
    counts->n_clust = o->n;
    counts->n_strata = 1;
    return 0;
}

bool new_psu(const kernel_run& k, int64_t r, int64_t first)
{
    return r == first || k.rows->psu[r] != k.rows->psu[r - 1];
}

// The total of one PSU, rows [r, end): U = sum of w z over the members, with
// their SRS terms. *end receives the row after the PSU.
int psu_total(kernel_run& k, int64_t r, int64_t last, int64_t* end)
{
    const design_opts* o = k.opts;
    std::fill(k.u.begin(), k.u.end(), 0.0);
    int64_t e = r;
    int rc;
    do {
        if ((rc = poll_step())) return rc;
        if (member(k, e)) {
            if ((rc = fill(k, e))) return rc;
            const double w = weight_of(k, e);
            if (o->vsrs) add_srs(k, w);
            for (int p = 0; p < k.dim; p++) k.u[(size_t)p] += w * k.z[(size_t)p];
        }
        e++;
    } while (e < last && !new_psu(k, e, r));
    *end = e;
    return 0;
}

const char* psu_noun(const design_opts* o)
{
    return o->psu_word ? "PSU" : "cluster";
}

// Kernel B: PSUs without strata.
int kernel_psu(kernel_run& k, design_counts* counts)
{
    const design_opts* o = k.opts;
    const int64_t n_rows = k.rows->n_rows;
    int rc;
    for (int64_t r = 0; r < n_rows; r++)
        if ((rc = fpc_check(k, r))) return rc;
    double p_count = 0;
    for (int64_t r = 0; r < n_rows;) {
        int64_t end;
        if ((rc = psu_total(k, r, n_rows, &end))) return rc;
        add_outer(k, k.u.data(), 1.0);
        p_count += 1;
        r = end;
    }
    const int m = o->minus;
    double c = 1;
    if (m != 0) {
        bool zero;
        if ((rc = short_design(k, &zero))) return rc;
        if (p_count <= 1) {
            if (o->fatal) {
                char text[64];
                snprintf(text, sizeof text, "only one %s detected\n", psu_noun(o));
                return error_text(text, RC_FPC_NEGATIVE);
            }
            zero = true;
        }
        if (zero) c = 0;
        else if (m == 1) c = p_count / (p_count - 1);
        else c = (o->n - 1) / (o->n - m) * p_count / (p_count - 1);
    }
    if ((rc = fpc_factor(k, p_count, &c))) return rc;
    scale_lower(k, c);
    counts->n_clust = p_count;
    counts->n_strata = 1;
    return 0;
}

// Kernels C (strata and PSUs) and D (strata, each observation a PSU).
int kernel_strata(kernel_run& k, design_counts* counts)
{
    const design_opts* o = k.opts;
    const design_rows* rs = k.rows;
    const int64_t n_rows = rs->n_rows;
    const bool psus = rs->psu != nullptr;
    const int m = o->minus;
    int rc;
    bool zero;
    if ((rc = short_design(k, &zero))) return rc;
    double g = zero ? 0 : (m > 1 ? (o->n - 1) / (o->n - m) : 1.0);
    double n_clust = 0;
    int32_t n_strata = 0;
    for (int64_t first = 0; first < n_rows;) {
        int64_t last = first + 1;
        while (last < n_rows && rs->stratum[last] == rs->stratum[last - 1]) last++;
        n_strata++;
        // First pass: the stratum total, its PSU count and its fpc value.
        fpc_reset(k);
        std::fill(k.h.begin(), k.h.end(), 0.0);
        double n_h = 0;
        for (int64_t r = first; r < last; r++) {
            if ((rc = poll_step())) return rc;
            if ((rc = fpc_check(k, r))) return rc;
            const double w = weight_of(k, r);
            if (psus) {
                if (new_psu(k, r, first)) n_h += 1;
            } else {
                n_h += o->fweights ? w : 1;
            }
            if (!member(k, r)) continue;
            if ((rc = fill(k, r))) return rc;
            for (int p = 0; p < k.dim; p++) k.h[(size_t)p] += w * k.z[(size_t)p];
        }
        double c_h;
        if (m == 0) {
            c_h = 1 / (n_h * n_h);
        } else if (n_h <= 1) {
            if (o->fatal) {
                char text[80];
                if (psus)
                    snprintf(text, sizeof text, "stratum with only one %s detected\n",
                             psu_noun(o));
                else
                    snprintf(text, sizeof text, "stratum with only one observation detected\n");
                return error_text(text, RC_FPC_NEGATIVE);
            }
            g = 0;
            c_h = 0;
        } else {
            c_h = g / (n_h * (n_h - 1));
        }
        if ((rc = fpc_factor(k, n_h, &c_h))) return rc;
        // Second pass: the centred PSU (or observation) totals.
        if (psus) {
            for (int64_t r = first; r < last;) {
                int64_t end;
                if ((rc = psu_total(k, r, last, &end))) return rc;
                for (int p = 0; p < k.dim; p++)
                    k.a[(size_t)p] = n_h * k.u[(size_t)p] - k.h[(size_t)p];
                add_outer(k, k.a.data(), c_h);
                r = end;
            }
        } else {
            for (int64_t r = first; r < last; r++) {
                if ((rc = poll_step())) return rc;
                const double w = weight_of(k, r);
                const double b = o->fweights ? c_h * w : c_h;
                if (!member(k, r)) {
                    add_outer(k, k.h.data(), b);
                    continue;
                }
                if ((rc = fill(k, r))) return rc;
                if (o->vsrs) add_srs(k, w);
                const double a = o->fweights ? n_h : n_h * w;
                for (int p = 0; p < k.dim; p++)
                    k.a[(size_t)p] = a * k.z[(size_t)p] - k.h[(size_t)p];
                add_outer(k, k.a.data(), b);
            }
        }
        n_clust += n_h;
        first = last;
    }
    if (g == 0) scale_lower(k, 0);
    counts->n_clust = n_clust;
    counts->n_strata = n_strata;
    return 0;
}

}  // namespace

int design_meat(const design_rows* rows, const design_opts* opts, double* v, int stride,
                double* srs_diag, design_counts* counts)
{
    kernel_run k;
    k.rows = rows;
    k.opts = opts;
    k.v = v;
    k.stride = stride;
    k.srs_diag = srs_diag;
    k.dim = rows->dim;
    counts->n_clust = 0;
    counts->n_strata = 0;
    const size_t dim = (size_t)rows->dim;
    try {
        k.z.assign(dim, 0.0);
        k.u.assign(dim, 0.0);
        k.h.assign(dim, 0.0);
        k.a.assign(dim, 0.0);
    } catch (...) {
        return rc_message(909);
    }
    for (int p = 0; p < k.dim; p++) {
        for (int q = 0; q < k.dim; q++) v[(int64_t)p * stride + q] = 0;
        if (srs_diag) srs_diag[p] = 0;
    }
    if (opts->vsrs && !srs_diag) return rc_message(909);
    if (rows->stratum) return kernel_strata(k, counts);
    if (rows->psu) return kernel_psu(k, counts);
    return kernel_plain(k, counts);
}

int design_finish(const design_opts* o, int dim, double* v, int stride, const double* srs_diag,
                  double* srs)
{
    auto at = [&](double* a, int p, int q) -> double& { return a[(int64_t)p * stride + q]; };
    double aw_scale = 1;
    if (o->aweights) {
        if (o->sum_w == 0) return rc_message(RC_ZERO_SUM_WEIGHTS);
        aw_scale = (o->n / o->sum_w) * (o->n / o->sum_w);
    }
    if (o->vsrs && srs) {
        const double m_s = o->minus != 0 ? 1 : 0;
        double n_s, big_w;
        if (o->srssubpop && o->has_subpop) {
            n_s = o->fweights ? o->sum_wsub : o->n_sub;
            big_w = o->weighted ? o->sum_wsub : n_s;
        } else {
            n_s = o->n;
            big_w = o->weighted ? o->sum_w : o->n;
        }
        double c_s = big_w != 0 && n_s > m_s ? big_w / (n_s - m_s) : 0;
        if (o->has_fpc && c_s != 0) c_s *= 1 - n_s / big_w;
        c_s *= aw_scale;
        for (int p = 0; p < dim; p++) {
            at(srs, p, p) = c_s * srs_diag[p];
            for (int q = p + 1; q < dim; q++) at(srs, p, q) = at(srs, q, p) = c_s * at(v, p, q);
        }
    }
    for (int p = 0; p < dim; p++)
        for (int q = 0; q <= p; q++) {
            at(v, p, q) *= aw_scale;
            at(v, q, p) = at(v, p, q);
        }
    return 0;
}

int design_sandwich(const double* d, const double* m, double* out, int dim, int stride)
{
    std::vector<double> t;
    try {
        t.assign((size_t)dim * (size_t)dim, 0.0);
    } catch (...) {
        return rc_message(909);
    }
    // t = D M, then out = t D; each element summed over k in order.
    for (int i = 0; i < dim; i++) {
        for (int j = 0; j < dim; j++) {
            double s = 0;
            for (int q = 0; q < dim; q++) s += d[(int64_t)i * stride + q] * m[(int64_t)q * stride + j];
            t[(size_t)i * dim + j] = s;
        }
        if (poll_step()) return g_break.pending;
    }
    for (int i = 0; i < dim; i++) {
        for (int j = 0; j < dim; j++) {
            double s = 0;
            for (int q = 0; q < dim; q++) s += t[(size_t)i * dim + q] * d[(int64_t)q * stride + j];
            out[(int64_t)i * stride + j] = s;
        }
        if (poll_step()) return g_break.pending;
    }
    return 0;
}
