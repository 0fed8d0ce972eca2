// The random-variate built-ins: rnormal(), rgamma(), rbeta(), rbinomial(),
// rnbinomial(), rt(), rpoisson(), rhypergeometric() and rdiscrete().
//
// The parameter matrices form a p x q block that the result repeats r times
// down and c times across; each cell's c draws along one row come from one
// generator call with the stride q. The generators are the expression
// language's own (kernel/expr/rand_dist.h), so `set seed` fixes one stream
// for both languages.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "kernel/base/breakctl.h"
#include "kernel/base/missing.h"
#include "kernel/expr/rand_dist.h"
#include "kernel/expr/rng.h"
#include "kernel/output/output.h"
#include "vima/builtins/vb_call.h"
#include "vima/builtins/vb_entries.h"
#include "vima/vm/rterror.h"
#include "vima/vm/rtobj.h"

namespace {

enum { E_NONREAL = 3253, E_ALIAS = 3498 };

// Generator calls between two poll steps, and alias-table draws or
// pairings between two poll steps.
constexpr int RAND_POLL_CALLS = 500, RAND_POLL_DRAWS = 500;
// Largest probability vector rdiscrete() takes.
constexpr int ALIAS_MAX = 10000;
// A probability sum or deviation within this of its target counts as on it.
constexpr double ALIAS_TOL = 0x1p-42;

using rand_kernel1 = void (*)(double, int, double*, int);
using rand_kernel2 = void (*)(double, double, int, double*, int);
using rand_kernel3 = void (*)(double, double, double, int, double*, int);

void rand_error(const char* text)
{
    out_print_error(text);
    out_flush_if_visible();
}

// A replication count (which 0 for r, 1 for c), or -1 with the code set.
int rand_count_arg(value_object* v, int which)
{
    if (vb_need_value(v)) return -1;
    if (v->eltype != VM_REAL) return vm_set_error(E_NONREAL), -1;
    if (v->rows != 1 || v->cols != 1) return vm_set_error(VM_E_SCALAR), -1;
    const double x = vb_real_first(v);
    if (g_vm.error) return -1;
    if (x < 0) {
        rand_error(which == 0 ? "row specification must be a nonnegative integer\n"
                              : "column specification must be a nonnegative integer\n");
        return vm_set_error(VM_E_RANGE), -1;
    }
    if (is_missing(x) || x > 2147483647.0) return vm_set_error(VM_E_RANGE), -1;
    return (int)std::floor(x);
}

// One parameter matrix as the drivers read it.
struct rand_param {
    value_object* v = nullptr;  // the argument
    const double* x = nullptr;  // its elements (arrays), or null (views)
};

// Checks a parameter matrix (3102 a function, 3253 not real); 0 or the code.
int rand_param_open(value_object* v, rand_param* p)
{
    if (vb_need_value(v)) return g_vm.error;
    if (v->eltype != VM_REAL) return vm_set_error(E_NONREAL);
    p->v = v;
    p->x = nullptr;
    return 0;
}

// Makes the parameters readable (a view's op.vars brought up to date).
int rand_param_ready(rand_param* p)
{
    if (vm_is_view(p->v)) return vm_view_refresh(p->v);
    p->x = vm_reals(p->v);
    return 0;
}

// Element (i, j) of the block, a one-row or one-column matrix serving every
// row or column.
double rand_param_get(const rand_param& p, int i, int j)
{
    const int ii = p.v->rows > 1 ? i : 0, jj = p.v->cols > 1 ? j : 0;
    return p.x ? p.x[(int64_t)ii * p.v->cols + jj] : vm_view_get(p.v, ii, jj);
}

// Row and column counts of two parameter matrices: equal or one of them 1.
bool rand_conform(int a, int b) { return a == b || a == 1 || b == 1; }

// Fills the result: for every cell of the p x q block and every vertical
// replication, one generator call draw(dest, count, stride) for its c draws
// (a method's state within a call, such as the equal-shape beta's spare
// normal deviate or the negative binomial mixture's gamma means, spans all
// of them). The generators poll for Break every 500 draws of a call and stop
// on one; the calls are counted here, with a poll step every
// RAND_POLL_CALLS of them. False on Break or an error.
template <typename Draw>
bool rand_fill(value_object* res, int p, int q, int r, int c, Draw draw)
{
    double* out = vm_reals(res);
    const int64_t C = (int64_t)q * c;
    int64_t calls = 0;
    for (int i = 0; i < p; ++i)
        for (int j = 0; j < q; ++j)
            for (int k = 0; k < r; ++k) {
                draw(i, j, out + ((int64_t)i + (int64_t)k * p) * C + j, c, q);
                if (g_vm.error) return false;
                if (g_break.pending) {
                    vm_set_error(VM_ERR_BREAK);
                    return false;
                }
                if (++calls % RAND_POLL_CALLS == 0 && vb_poll()) return false;
            }
    return true;
}

// Makes the (p·r) x (q·c) result, fills it and returns it; the arguments
// stay on the stack when anything fails.
template <typename Draw>
void rand_finish(int nargs, int p, int q, int r, int c, Draw draw)
{
    value_object* res = vm_new_matrix(VM_REAL, (int)((int64_t)p * r), (int)((int64_t)q * c));
    if (!res) return;
    if (res->rows > 0 && res->cols > 0 && !rand_fill(res, p, q, r, c, draw)) {
        vm_free_value(res);
        return;
    }
    vb_return(nargs, res);
}

// Reads r and c (arguments 0 and 1); false with the code set.
bool rand_counts(int nargs, int* r, int* c)
{
    *r = rand_count_arg(vb_arg(nargs, 0), 0);
    if (*r < 0) return false;
    *c = rand_count_arg(vb_arg(nargs, 1), 1);
    return *c >= 0;
}

void rand_driver_1param(int nargs, rand_kernel1 kernel)
{
    int r, c;
    if (!rand_counts(nargs, &r, &c)) return;
    rand_param a;
    if (rand_param_open(vb_arg(nargs, 2), &a) || rand_param_ready(&a)) return;
    rand_finish(nargs, a.v->rows, a.v->cols, r, c, [&](int i, int j, double* d, int n, int s) {
        kernel(rand_param_get(a, i, j), n, d, s);
    });
}

void rand_driver_2param(int nargs, const char* text, rand_kernel2 kernel)
{
    int r, c;
    if (!rand_counts(nargs, &r, &c)) return;
    rand_param a, b;
    if (rand_param_open(vb_arg(nargs, 2), &a) || rand_param_open(vb_arg(nargs, 3), &b)) return;
    if (!rand_conform(a.v->rows, b.v->rows) || !rand_conform(a.v->cols, b.v->cols)) {
        char msg[96];
        std::snprintf(msg, sizeof msg, "%s parameter matrices nonconform\n", text);
        rand_error(msg);
        vm_set_error(VM_E_CONFORM);
        return;
    }
    if (rand_param_ready(&a) || rand_param_ready(&b)) return;
    const int p = std::max(a.v->rows, b.v->rows), q = std::max(a.v->cols, b.v->cols);
    rand_finish(nargs, p, q, r, c, [&](int i, int j, double* d, int n, int s) {
        kernel(rand_param_get(a, i, j), rand_param_get(b, i, j), n, d, s);
    });
}

// Whole-number parameter of rhypergeometric(); missing values stay missing.
double rand_floor(double x) { return is_missing(x) ? x : std::floor(x); }

// ---------------------------------------------------------------- rdiscrete()

struct alias_entry {
    double threshold;  // keep the entry when the second uniform is below this
    int alias;         // the entry drawn otherwise
};

// Walker's alias table for the k probabilities of p; 0, or the code (its
// message printed).
int alias_table_build(int k, value_object* p, alias_entry* table)
{
    double* prob = static_cast<double*>(std::malloc(sizeof(double) * k));
    if (!prob) return vm_set_error(VM_E_NOMEM);
    double sum = 0;
    for (int j = 0; j < k; ++j) {
        prob[j] = vm_is_view(p) ? vm_view_get_linear(p, j) : vm_reals(p)[j];
        if (!(prob[j] >= 0 && prob[j] <= 1)) {
            std::free(prob);
            rand_error("probabilities must be in [0,1]\n");
            return vm_set_error(VM_E_RANGE);
        }
        sum += prob[j];
    }
    if (std::fabs(sum - 1) > ALIAS_TOL) {
        std::free(prob);
        rand_error("sum of the probabilities must be 1\n");
        return vm_set_error(VM_E_RANGE);
    }
    int* lists = static_cast<int*>(std::malloc(sizeof(int) * 2 * (size_t)k));
    if (!lists) {
        std::free(prob);
        return vm_set_error(VM_E_NOMEM);
    }
    int *deficit = lists, *surplus = lists + k;
    std::fill(lists, lists + 2 * (size_t)k, -1);
    // prob becomes the deviation from the mean probability e.
    const double e = sum / k;
    int nd = 0, ns = 0;
    for (int j = 0; j < k; ++j) {
        table[j].threshold = 0;
        table[j].alias = j;
        prob[j] -= e;
        if (prob[j] < -ALIAS_TOL) deficit[nd++] = j;
        else if (prob[j] > ALIAS_TOL) surplus[ns++] = j;
    }
    // Entries still off the mean; the table is done when none is left.
    int open = nd + ns, di = 0, si = 0, rc = 0;
    int cur = nd > 0 ? deficit[0] : -1;
    for (int64_t steps = 1; open > 0; ++steps) {
        if (cur < 0 || si >= ns) {
            rc = vm_set_error(E_ALIAS);
            break;
        }
        const int i = cur, l = surplus[si];
        prob[l] += prob[i];
        table[i].threshold = 1 + prob[i] / e;
        table[i].alias = l;
        prob[i] = 0;
        --open;
        cur = ++di < nd ? deficit[di] : -1;
        if (prob[l] <= ALIAS_TOL) {
            ++si;
            if (prob[l] < -ALIAS_TOL) cur = l, --di;
            else --open;
        }
        if (steps % RAND_POLL_DRAWS == 0 && vb_poll()) {
            rc = g_vm.error;
            break;
        }
    }
    std::free(lists);
    std::free(prob);
    return rc;
}

}  // namespace

void vb_rnormal(int nargs)
{
    vb_enter("rnormal()");
    rand_driver_2param(nargs, "mean and standard deviation", rng_draw_normal);
}

void vb_rgamma(int nargs)
{
    vb_enter("rgamma()");
    rand_driver_2param(nargs, "gamma shape and scale", rng_draw_gamma);
}

void vb_rbeta(int nargs)
{
    vb_enter("rbeta()");
    rand_driver_2param(nargs, "beta shape", rng_draw_beta);
}

void vb_rbinomial(int nargs)
{
    vb_enter("rbinomial()");
    rand_driver_2param(nargs, "trials and probability", rng_draw_binomial);
}

void vb_rnbinomial(int nargs)
{
    vb_enter("rnbinomial()");
    rand_driver_2param(nargs, "negative binomial", rng_draw_nbinomial);
}

void vb_rt(int nargs)
{
    vb_enter("rt()");
    rand_driver_1param(nargs, rng_draw_t);
}

void vb_rpoisson(int nargs)
{
    vb_enter("rpoisson()");
    rand_driver_1param(nargs, rng_draw_poisson);
}

void vb_rhypergeometric(int nargs)
{
    vb_enter("rhypergeometric()");
    int r, c;
    if (!rand_counts(nargs, &r, &c)) return;
    rand_param a[3];
    for (int k = 0; k < 3; ++k)
        if (rand_param_open(vb_arg(nargs, 2 + k), &a[k])) return;
    static const char* const pairs[3] = {"N and K", "N and n", "K and n"};
    static const int first[3] = {0, 0, 1}, second[3] = {1, 2, 2};
    for (int dim = 0; dim < 2; ++dim) {
        bool bad = false;
        for (int t = 0; t < 3; ++t) {
            const value_object *x = a[first[t]].v, *y = a[second[t]].v;
            if (rand_conform(dim ? x->cols : x->rows, dim ? y->cols : y->rows)) continue;
            char msg[64];
            std::snprintf(msg, sizeof msg, "%s parameter matrices nonconform\n", pairs[t]);
            rand_error(msg);
            bad = true;
        }
        if (bad) return (void)vm_set_error(VM_E_CONFORM);
    }
    for (auto& p : a)
        if (rand_param_ready(&p)) return;
    int p = 0, q = 0;
    for (const auto& x : a) p = std::max(p, x.v->rows), q = std::max(q, x.v->cols);
    rand_finish(nargs, p, q, r, c, [&](int i, int j, double* d, int n, int s) {
        rng_draw_hypergeometric(rand_floor(rand_param_get(a[0], i, j)),
                                rand_floor(rand_param_get(a[1], i, j)),
                                rand_floor(rand_param_get(a[2], i, j)), n, d, s);
    });
}

void vb_rdiscrete(int nargs)
{
    vb_enter("rdiscrete()");
    value_object* p = vb_arg(nargs, 2);
    if (vb_need_value(p)) return;
    if (p->eltype != VM_REAL) return (void)vm_set_error(E_NONREAL);
    if (p->rows != 1 && p->cols != 1) return (void)vm_set_error(VM_E_VECTOR);
    int r, c;
    if (!rand_counts(nargs, &r, &c)) return;
    const int k = p->rows == 1 ? p->cols : p->rows;
    // A vector of fewer than two entries, an empty column included, is no
    // distribution to draw from.
    if (k < 2) {
        rand_error("invalid distribution\n");
        return (void)vm_set_error(VM_E_RANGE);
    }
    if (k > ALIAS_MAX) {
        char msg[64];
        std::snprintf(msg, sizeof msg, "exceeded maximum table size of %d\n", ALIAS_MAX);
        rand_error(msg);
        return (void)vm_set_error(VM_E_RANGE);
    }
    if (vm_is_view(p) && vm_view_refresh(p)) return;
    value_object* res = vm_new_matrix(VM_REAL, r, c);
    if (!res) return;
    const int64_t n = (int64_t)r * c;
    if (n > 0) {
        auto* table = static_cast<alias_entry*>(std::calloc((size_t)k, sizeof(alias_entry)));
        if (!table) {
            vm_free_value(res);
            return (void)vm_set_error(VM_E_NOMEM);
        }
        bool ok = alias_table_build(k, p, table) == 0;
        double* out = vm_reals(res);
        for (int64_t m = 0; ok && m < n; ++m) {
            int i = (int)(rng_uniform() * k);
            if (i >= k) i = k - 1;
            if (rng_uniform() >= table[i].threshold) i = table[i].alias;
            out[m] = i + 1;
            if ((m + 1) % RAND_POLL_DRAWS == 0 && vb_poll()) ok = false;
        }
        std::free(table);
        if (!ok) {
            vm_free_value(res);
            return;
        }
    }
    vb_return(nargs, res);
}
