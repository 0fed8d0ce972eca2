// _ghk(): the probability P(X < x) for X ~ N(0, V) by the recursive GHK
// simulator, with its derivatives with respect to the limits and the
// Cholesky factor. The dimensions are first ordered (and, on request,
// reduced) so that the most restrictive limits come first and dimensions
// that cannot contribute are left out of the simulation.
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <vector>

#include "kernel/base/missing.h"
#include "kernel/expr/mathf.h"
#include "kernel/expr/rng.h"
#include "vima/builtins/vb_call.h"
#include "vima/builtins/vb_cholesky.h"
#include "vima/builtins/vb_entries.h"
#include "vima/builtins/vb_halton.h"
#include "vima/vm/rterror.h"
#include "vima/vm/rtobj.h"
#include "vima/vm/value.h"

namespace {

enum {
    GHK_E_NONREAL = 3253,
    GHK_E_NEED_U = 3257,
    GHK_E_U_GIVEN = 3258,
    GHK_E_MISSING = 3351,
    GHK_E_SINGULAR = 3352,
    GHK_E_WORK = 3996,
};

// Outcomes of the factorisation besides a VM error code (positive).
enum { GHK_SIMULATE = 0, GHK_PROB_ZERO = -1, GHK_PROB_ONE = -2, GHK_PROB_MISSING = -3 };

// Draw methods.
enum { GHK_HALTON = 1, GHK_HAMMERSLEY = 2, GHK_PSEUDO = 3, GHK_GIVEN = 4 };

// The bases of the quasi-random sequences; the simulated rank may not
// exceed their number.
constexpr int GHK_PRIMES[] = {2, 3, 5, 7, 11, 13, 17, 19, 23, 29, 31, 37, 41, 43, 47, 53, 59, 61, 67, 71};
constexpr int GHK_MAX_RANK = (int)(sizeof GHK_PRIMES / sizeof GHK_PRIMES[0]);

// Standardised limits are held within +-30 during the recursion.
constexpr double GHK_Z_CLAMP = 30.0;
constexpr double GHK_SQRT_2PI = 2.5066282746310007;

// Working state of one call: the permuted limits, the permuted variance
// (d x d, row by row like every Vima matrix), the factor and the order.
struct ghk_work {
    int d;                   // dimensions
    std::vector<double> x;   // limits in the order used
    std::vector<double> v;   // variance in the order used
    std::vector<int> perm;   // 0-based index in the caller's x of each position
    double* l;               // the factor (the result matrix's storage)
};

inline double& ghk_at(std::vector<double>& m, int d, int i, int j) { return m[(size_t)i * d + j]; }
inline double& ghk_l(ghk_work& w, int i, int j) { return w.l[(size_t)i * w.d + j]; }

double ghk_density(double z)
{
    const double a = -z * z / 2;
    if (a > 709) return MISSING_DOT;
    if (a < -709) return 0;
    return std::exp(a) / GHK_SQRT_2PI;
}

// Moves dimension pos to position last, shifting those between one place
// forward: the limits, the rows and columns of V and the order.
void ghk_move_last(ghk_work& w, int pos, int last)
{
    const int d = w.d;
    std::vector<int> order(d);
    for (int i = 0; i < d; ++i) order[i] = i;
    order.erase(order.begin() + pos);
    order.insert(order.begin() + last, pos);
    std::vector<double> x(d), v((size_t)d * d);
    std::vector<int> perm(d);
    for (int i = 0; i < d; ++i) {
        x[i] = w.x[order[i]];
        perm[i] = w.perm[order[i]];
        for (int j = 0; j < d; ++j) v[(size_t)i * d + j] = ghk_at(w.v, d, order[i], order[j]);
    }
    w.x.swap(x);
    w.v.swap(v);
    w.perm.swap(perm);
}

// Rank-reducing Cholesky factorisation of the leading rank x rank block: a
// dimension whose pivot falls to rounding level is moved to the end of the
// block and the factorisation restarts without it.
int ghk_cholesky_reduce(ghk_work& w, int* rank)
{
    const int d = w.d;
    int i = 0;
    std::fill(w.l, w.l + (size_t)d * d, 0.0);
    while (i < *rank) {
        if (vb_poll()) return 1;
        double h = ghk_at(w.v, d, i, i);
        for (int l = 0; l < i; ++l) h -= ghk_l(w, i, l) * ghk_l(w, i, l);
        if (!(h > (i + 1) * 100 * DBL_EPSILON * ghk_at(w.v, d, i, i))) {
            --*rank;
            if (*rank == 0) return vm_set_error(GHK_E_SINGULAR);
            if (i < *rank) {
                ghk_move_last(w, i, *rank);
                std::fill(w.l, w.l + (size_t)d * d, 0.0);
                i = 0;
                continue;
            }
            for (int k = 0; k < d; ++k) ghk_l(w, i, k) = ghk_l(w, k, i) = 0;
            break;
        }
        const double lii = std::sqrt(h);
        ghk_l(w, i, i) = lii;
        for (int k = i + 1; k < *rank; ++k) {
            double s = ghk_at(w.v, d, k, i);
            for (int l = 0; l < i; ++l) s -= ghk_l(w, k, l) * ghk_l(w, i, l);
            ghk_l(w, k, i) = s / lii;
        }
        ++i;
    }
    return 0;
}

// Orders the dimensions by how restrictive their limits are, drops the
// unbounded ones (or, strict, gives up on them) and factors the permuted
// variance. Returns a VM error code or one of the outcomes.
int ghk_pivot_cholesky(ghk_work& w, value_object* lmat, int* rank, bool strict)
{
    const int d = w.d;
    for (double e : w.v)
        if (is_missing(e)) return vm_set_error(GHK_E_MISSING);
    std::vector<double> s(d), key(d);
    double smax = 0;
    for (int k = 0; k < d; ++k) {
        const double vkk = ghk_at(w.v, d, k, k);
        s[k] = vkk < 0 ? MISSING_DOT : std::sqrt(vkk);
        if (!is_missing(s[k])) smax = std::max(smax, s[k]);
    }
    const double tiny = 0.1 * smax;
    std::vector<char> drop(d, 0);
    for (int k = 0; k < d; ++k) {
        if (is_missing(s[k]) || s[k] <= 0 || is_missing(w.x[k])) {
            if (strict) return GHK_PROB_MISSING;
            drop[k] = 1;
            key[k] = 100;
            continue;
        }
        const double z = w.x[k] / s[k];
        if (z <= -50)
            key[k] = 0;
        else if (z >= 50 || (s[k] < tiny && z < 1))
            key[k] = 100;
        else
            key[k] = 50 + z;
        if (key[k] < 1e-8) return GHK_PROB_ZERO;
    }
    std::vector<int> kept, dropped;
    for (int k = 0; k < d; ++k) (drop[k] ? dropped : kept).push_back(k);
    if (kept.empty()) return GHK_PROB_ONE;
    // Selection of the least key, position by position; ties keep their order.
    std::stable_sort(kept.begin(), kept.end(), [&](int a, int b) { return key[a] < key[b]; });
    *rank = (int)kept.size();
    std::vector<int> order(kept);
    order.insert(order.end(), dropped.begin(), dropped.end());
    std::vector<double> x(d), v((size_t)d * d);
    for (int i = 0; i < d; ++i) {
        x[i] = w.x[order[i]];
        w.perm[i] = order[i];
        for (int j = 0; j < d; ++j) v[(size_t)i * d + j] = ghk_at(w.v, d, order[i], order[j]);
    }
    w.x.swap(x);
    w.v.swap(v);
    if (!strict) return ghk_cholesky_reduce(w, rank);
    std::copy(w.v.begin(), w.v.end(), w.l);
    int failed = 0;
    vb_cholesky_inplace(lmat, &failed);
    if (g_vm.error) return g_vm.error;
    return failed ? GHK_PROB_MISSING : GHK_SIMULATE;
}

// One replication's recursion state per coordinate.
struct ghk_path {
    std::vector<double> z, eta, deta, lambda;  // limit, draw, d eta / d z, phi/Phi
    std::vector<char> clamped;                 // z held at +-30
};

// One step of the recursion for coordinate j: the standardised limit, the
// factor Phi(z_j) and, below the last coordinate, the truncated normal draw.
int ghk_step(ghk_path& p, int j, int r, ghk_work& w, double u, double* factor)
{
    if (is_missing(w.x[j])) return vm_set_error(GHK_E_MISSING);
    double s = w.x[j];
    for (int l = 0; l < j; ++l) s -= ghk_l(w, j, l) * p.eta[l];
    double z = s / ghk_l(w, j, j);
    p.clamped[j] = !(z >= -GHK_Z_CLAMP && z <= GHK_Z_CLAMP);
    z = std::min(std::max(z, -GHK_Z_CLAMP), GHK_Z_CLAMP);
    p.z[j] = z;
    const double f = mathf_normal(z);
    const double phi = ghk_density(z);
    p.lambda[j] = phi / f;
    *factor = f;
    if (j < r - 1) {
        // The draw's probability stays strictly inside (0, 1) so the
        // inverse is always defined.
        const double q = std::min(std::max(u * f, DBL_MIN), 1 - DBL_EPSILON / 2);
        p.eta[j] = mathf_invnormal(q);
        p.deta[j] = u * phi / ghk_density(p.eta[j]);
    }
    return 0;
}

// Derivatives of log(product) with respect to each z_j in total, through
// the draws that later coordinates condition on.
void ghk_dz_total(const ghk_path& p, int r, ghk_work& w, std::vector<double>& t)
{
    for (int j = r - 1; j >= 0; --j) {
        double a = p.lambda[j];
        if (j < r - 1) {
            double back = 0;
            for (int k = j + 1; k < r; ++k) back += t[k] * (-ghk_l(w, k, j) / ghk_l(w, k, k));
            a += p.deta[j] * back;
        }
        t[j] = p.clamped[j] ? 0 : a;
    }
}

// Position of L[i, j] (i >= j) in the vech order of a d x d matrix.
inline int ghk_vech(int d, int i, int j) { return j * d - j * (j - 1) / 2 + (i - j); }

// The gradient of log(product) with respect to the limits.
void ghk_grad_x(const std::vector<double>& t, int r, ghk_work& w, std::vector<double>& g)
{
    for (int j = 0; j < r; ++j) g[j] = t[j] / ghk_l(w, j, j);
}

// The gradient of log(product) with respect to the elements of L.
void ghk_grad_l(const ghk_path& p, const std::vector<double>& t, int r, ghk_work& w, std::vector<double>& g)
{
    for (int j = 0; j < r; ++j) {
        const double ljj = ghk_l(w, j, j);
        for (int l = 0; l < j; ++l) g[ghk_vech(w.d, j, l)] = -t[j] * p.eta[l] / ljj;
        g[ghk_vech(w.d, j, j)] = -t[j] * p.z[j] / ljj;
    }
}

// Running mean of product * g; a missing or non-finite g counts as 0.
void ghk_accumulate(double* mean, const std::vector<double>& g, int m, double product, double reps)
{
    for (int i = 0; i < m; ++i) {
        const double v = is_missing(g[i]) || !std::isfinite(g[i]) ? 0 : product * g[i];
        mean[i] += (v - mean[i]) / reps;
    }
}

struct ghk_options {
    int deriv;        // 0 none, 1 gradients, 2 gradients and draws
    int method;       // GHK_HALTON ... GHK_GIVEN
    int n;            // draws
    double start;     // start index of the sequences
    bool antithetic;  // every draw also used as 1 - u
    int pivot;        // 0 none, 1 pivot, 2 pivot and drop
};

// The simulation over n draws for rank r: result (estimate, replications),
// the running mean gradients and, on request, the draws used.
int ghk_simulate(int r, ghk_work& w, const ghk_options& o, value_object* u_given, double* result, double* gradx,
                 double* gradl, value_object* draws)
{
    if (r < 2 || r > GHK_MAX_RANK) return vm_set_error(VM_E_RANGE);
    const int d = w.d;
    const int nl = d * (d + 1) / 2;
    double s = o.start;
    if (s < 0) s = 5.0 * GHK_PRIMES[r - 2];
    ghk_path p;
    p.z.assign(r, 0);
    p.eta.assign(r, 0);
    p.deta.assign(r, 0);
    p.lambda.assign(r, 0);
    p.clamped.assign(r, 0);
    std::vector<double> u(r, 0), t(r, 0), gx(d, 0), gl(nl, 0);
    double estimate = 0, reps = 0;
    double hammersley = (2 * s - 1) / (2.0 * o.n);
    const int passes = o.antithetic ? 2 : 1;
    for (int k = 0; k < o.n; ++k) {
        if (vb_poll()) return 1;
        const double index = k + s + 1;
        if (o.method == GHK_HAMMERSLEY) {
            hammersley += 1.0 / o.n;
            hammersley -= std::floor(hammersley);
        }
        for (int pass = 0; pass < passes; ++pass) {
            double product = 1;
            for (int j = 0; j < r - 1; ++j) {
                if (pass == 1) {
                    u[j] = 1 - u[j];
                } else if (o.method == GHK_PSEUDO) {
                    u[j] = rng_uniform();
                } else if (o.method == GHK_GIVEN) {
                    u[j] = vm_reals(u_given)[(size_t)k * u_given->cols + j];
                } else if (o.method == GHK_HALTON) {
                    u[j] = halton_radical_inverse(index, GHK_PRIMES[j]);
                } else {
                    u[j] = j == 0 ? hammersley : halton_radical_inverse(index, GHK_PRIMES[j - 1]);
                }
                if (draws) vm_reals(draws)[(size_t)reps * draws->cols + j] = u[j];
                double f = 0;
                if (ghk_step(p, j, r, w, u[j], &f)) return 1;
                product *= f;
            }
            double f = 0;
            if (ghk_step(p, r - 1, r, w, 0, &f)) return 1;
            product *= f;
            reps += 1;
            estimate += (product - estimate) / reps;
            if (o.deriv >= 1) {
                ghk_dz_total(p, r, w, t);
                ghk_grad_x(t, r, w, gx);
                ghk_grad_l(p, t, r, w, gl);
                ghk_accumulate(gradx, gx, d, product, reps);
                ghk_accumulate(gradl, gl, nl, product, reps);
            }
        }
    }
    result[0] = estimate;
    result[1] = reps;
    return 0;
}

// Reads the options vector; missing or absent entries take their defaults.
int ghk_read_options(value_object* opt, int d, ghk_options* o)
{
    const int64_t m = (int64_t)opt->rows * opt->cols;
    auto get = [&](int i) { return i < m ? vm_reals(opt)[i] : MISSING_DOT; };
    double e = get(0);
    o->deriv = 1;
    if (!is_missing(e)) {
        if (e != 0 && e != 1 && e != 2) return vm_set_error(VM_E_ARGS);
        o->deriv = (int)e;
    }
    e = get(1);
    o->method = GHK_HAMMERSLEY;
    if (!is_missing(e)) {
        if (e != 1 && e != 2 && e != 3 && e != 4) return vm_set_error(VM_E_RANGE);
        o->method = (int)e;
    }
    e = get(2);
    o->n = 100 * d;
    if (!is_missing(e)) {
        e = std::trunc(e);
        if (!(e > 0) || e > 2147483647.0) return vm_set_error(VM_E_RANGE);
        o->n = (int)e;
    }
    e = get(3);
    o->start = is_missing(e) ? 0 : std::trunc(e);
    e = get(4);
    o->antithetic = !is_missing(e) && e != 0;
    e = get(5);
    o->pivot = 1;
    if (!is_missing(e)) o->pivot = e < 0 ? 0 : e > 2 ? 1 : (int)e;
    return 0;
}

}  // namespace

void vb_ghk(int nargs)
{
    vb_enter("_ghk()");
    value_object* xv = vb_arg(nargs, 0);
    value_object* vv = vb_arg(nargs, 1);
    value_object* ov = vb_arg(nargs, 2);
    value_object* uv = nargs >= 4 ? vb_arg(nargs, 3) : nullptr;
    if (vb_need_value(xv) || vb_need_value(vv)) return;
    if (vb_need_array(xv) || vb_need_array(vv) || vb_need_array(ov)) return;
    if (vv->rows != vv->cols || vv->rows < 1) return (void)vm_set_error(VM_E_CONFORM);
    const int d = vv->rows;
    if ((xv->rows != 1 && xv->cols != 1) || (int64_t)xv->rows * xv->cols != d)
        return (void)vm_set_error(VM_E_CONFORM);
    if (uv) {
        // The caller's draws are read directly, so a view is refused.
        if (vb_need_array(uv)) return;
        if (uv->eltype != VM_REAL) return (void)vm_set_error(GHK_E_NONREAL);
        if (uv->cols < d - 1) return (void)vm_set_error(VM_E_CONFORM);
    }
    if (xv->eltype != VM_REAL || vv->eltype != VM_REAL || ov->eltype != VM_REAL)
        return (void)vm_set_error(GHK_E_NONREAL);
    ghk_options o = {};
    if (ghk_read_options(ov, d, &o)) return;
    if (uv) {
        o.n = uv->rows;
        o.start = 0;
    }
    if (o.deriv == 2 && uv) return (void)vm_set_error(GHK_E_U_GIVEN);
    if (o.method == GHK_GIVEN && !uv) return (void)vm_set_error(GHK_E_NEED_U);

    // Result values; the pointer row takes them over at the end.
    const int nl = d * (d + 1) / 2;
    const int k = o.deriv == 0 ? 4 : o.deriv == 1 ? 6 : 7;
    value_object* res[7] = {};
    auto release_all = [&]() {
        for (value_object*& r : res)
            if (r) vm_free_value(r), r = nullptr;
    };
    const int rows_draws = o.deriv == 2 ? (o.antithetic ? 2 * o.n : o.n) : 0;
    if (o.deriv == 2 && o.antithetic && o.n > 1073741823) return (void)vm_set_error(VM_E_RANGE);
    const int shape[7][2] = {{1, 2}, {d, d}, {1, d}, {1, 1}, {1, d}, {1, nl}, {rows_draws, d - 1}};
    for (int i = 0; i < k; ++i) {
        res[i] = vm_new_matrix(VM_REAL, shape[i][0], shape[i][1]);
        if (!res[i]) return release_all();
        std::fill(vm_reals(res[i]), vm_reals(res[i]) + (size_t)shape[i][0] * shape[i][1], 0.0);
    }

    ghk_work w;
    w.d = d;
    w.x.assign(vm_reals(xv), vm_reals(xv) + d);
    w.v.assign(vm_reals(vv), vm_reals(vv) + (size_t)d * d);
    w.perm.resize(d);
    for (int i = 0; i < d; ++i) w.perm[i] = i;
    w.l = vm_reals(res[1]);

    int rank = d;
    int outcome;
    if (o.pivot == 0) {
        std::copy(w.v.begin(), w.v.end(), w.l);
        int failed = 0;
        vb_cholesky_inplace(res[1], &failed);
        outcome = g_vm.error ? g_vm.error : failed ? GHK_PROB_MISSING : GHK_SIMULATE;
    } else {
        outcome = ghk_pivot_cholesky(w, res[1], &rank, o.pivot == 1);
    }
    if (outcome > 0) return release_all();

    double* result = vm_reals(res[0]);
    double* gx = o.deriv >= 1 ? vm_reals(res[4]) : nullptr;
    double* gl = o.deriv >= 1 ? vm_reals(res[5]) : nullptr;
    if (outcome < 0) {
        rank = 0;
        for (int i = 0; i < d; ++i) w.perm[i] = i;
        std::fill(w.l, w.l + (size_t)d * d, 0.0);
        result[0] = outcome == GHK_PROB_ONE ? 1 : outcome == GHK_PROB_ZERO ? 0 : MISSING_DOT;
        if (outcome == GHK_PROB_MISSING && gx) {
            std::fill(gx, gx + d, MISSING_DOT);
            std::fill(gl, gl + nl, MISSING_DOT);
        }
    } else if (rank == 1) {
        // One dimension: the normal distribution itself, no simulation.
        if (is_missing(w.x[0])) return release_all(), (void)vm_set_error(GHK_E_MISSING);
        const double l11 = w.l[0];
        const double z = w.x[0] / l11;
        result[0] = mathf_normal(z);
        if (gx) {
            gx[0] = ghk_density(z) / l11;
            gl[0] = -ghk_density(z) * z / l11;
        }
    } else if (ghk_simulate(rank, w, o, uv, result, gx, gl, o.deriv == 2 ? res[6] : nullptr)) {
        if (g_vm.error == 0) vm_set_error(GHK_E_WORK);
        return release_all();
    }
    double* perm = vm_reals(res[2]);
    for (int i = 0; i < d; ++i) perm[i] = w.perm[i] + 1;
    vm_reals(res[3])[0] = rank;

    value_object* row = vm_new_matrix(VM_POINTER, 1, k);
    if (!row) return release_all();
    for (int i = 0; i < k; ++i) vm_set_pointer_slot(row, i, res[i]);
    vb_return(nargs, row);
}
