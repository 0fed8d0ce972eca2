// Radial-basis interpolation of scattered two-dimensional data (points x, y
// with a value z): the kernel matrix of a thin-plate spline with optional
// smoothing, and Shepard's inverse-distance interpolation on a grid. Solving
// and evaluating the spline is left to Vima code.
#include <initializer_list>
#include <vector>

#include "kernel/base/missing.h"
#include "kernel/expr/mathf.h"
#include "vima/builtins/vb_call.h"
#include "vima/builtins/vb_entries.h"
#include "vima/builtins/vb_strelem.h"
#include "vima/vm/rterror.h"
#include "vima/vm/rtobj.h"
#include "vima/vm/value.h"

namespace {

// The x, y and z columns of the data points (the first three columns of X),
// read once so that views go through the dataset only n times.
struct rbf_points {
    std::vector<double> x, y, z;
};

void rbf_read_points(value_object* X, rbf_points* p)
{
    const int64_t n = X->rows, cols = X->cols;
    p->x.resize((size_t)n);
    p->y.resize((size_t)n);
    p->z.resize((size_t)n);
    for (int64_t i = 0; i < n; ++i) {
        p->x[(size_t)i] = vb_real_at(X, i * cols);
        p->y[(size_t)i] = vb_real_at(X, i * cols + 1);
        p->z[(size_t)i] = vb_real_at(X, i * cols + 2);
    }
}

// The checks both built-ins make of X and their real scalar argument s, in
// order: 0, or the code in the error slot.
int rbf_check_data_and_scalar(value_object* X, value_object* s)
{
    if (vb_need_value(X) || vb_need_real(X)) return 1;
    if (vb_need_value(s)) return 1;
    if (s->rows != 1 || s->cols != 1) return vm_set_error(VM_E_SCALAR);
    return vb_need_real(s);
}

// A grid coordinate vector: one column of reals.
int rbf_check_grid(value_object* v)
{
    if (v->cols != 1) return vm_set_error(VM_E_COLVEC);
    return vb_need_real(v);
}

int rbf_refresh_views(std::initializer_list<value_object*> vs)
{
    for (value_object* v : vs)
        if (vm_is_view(v) && vm_view_refresh(v)) return 1;
    return 0;
}

// Shepard's inverse-distance value at (x, y) with weights q^h, q the squared
// distance; a data point at the grid point gives its own z.
double rbf_shepard_at(const rbf_points& p, double h, double x, double y)
{
    double W = 0, V = 0;
    for (size_t k = 0; k < p.x.size(); ++k) {
        const double dx = x - p.x[k], dy = y - p.y[k];
        const double q = dy * dy + dx * dx;
        if (q == 0) return p.z[k];
        const double w = mathf_pow(q, h);
        W += w;
        V += w * p.z[k];
    }
    return W != 0 ? V / W : MISSING_DOT;
}

}  // namespace

void vb_rbf_tps_setup(int nargs)
{
    vb_enter("_rbf_tps_setup()");
    value_object *X = vb_arg(nargs, 0), *lam = vb_arg(nargs, 1);
    if (rbf_check_data_and_scalar(X, lam)) return;
    if (X->cols != 3 || X->rows < 3) return (void)vm_set_error(VM_E_CONFORM);
    if (rbf_refresh_views({X, lam})) return;
    const double lambda = vb_real_at(lam, 0);
    if (!(lambda >= 0)) return (void)vm_set_error(VM_E_ARGS);

    rbf_points p;
    rbf_read_points(X, &p);
    const int64_t n = X->rows;
    value_object* M = vm_new_matrix(VM_REAL, (int)n, (int)n);
    if (!M) return;
    double* m = vm_reals(M);
    for (int64_t k = 0; k < n * n; ++k) m[k] = 0;

    // Each unordered pair once, in the lower triangle; the distances are
    // summed only when the diagonal needs them.
    double dsum = 0;
    for (int64_t i = 0; i < n; ++i) {
        if (vb_poll()) return vm_free_value(M);
        for (int64_t j = 0; j < i; ++j) {
            const double dx = p.x[(size_t)i] - p.x[(size_t)j], dy = p.y[(size_t)i] - p.y[(size_t)j];
            const double q = dy * dy + dx * dx;
            m[i * n + j] = q > 0 ? 0.5 * mathf_ln(q) * q : 0.0;
            if (lambda > 0) dsum += mathf_sqrt(q);
        }
    }
    for (int64_t i = 0; i < n; ++i)
        for (int64_t j = i + 1; j < n; ++j) m[i * n + j] = m[j * n + i];

    // Smoothing: lambda times the squared mean of the full distance matrix.
    if (lambda > 0) {
        const double alpha = 2 * dsum / ((double)n * (double)n);
        for (int64_t i = 0; i < n; ++i) m[i * n + i] = lambda * alpha * alpha;
    }
    vb_return(nargs, M);
}

void vb_rbf_shepard(int nargs)
{
    vb_enter("_rbf_shepard()");
    value_object *X = vb_arg(nargs, 0), *pw = vb_arg(nargs, 1);
    value_object *xs = vb_arg(nargs, 2), *ys = vb_arg(nargs, 3);
    if (rbf_check_data_and_scalar(X, pw)) return;
    if (rbf_check_grid(xs) || rbf_check_grid(ys)) return;
    if (X->rows < 1 || X->cols < 3) return (void)vm_set_error(VM_E_ARGS);
    if (xs->rows == 0 || ys->rows == 0) return (void)vm_set_error(VM_E_ARGS);
    if (rbf_refresh_views({X, pw, xs, ys})) return;
    // The power must be negative: nearer points weigh more.
    const double power = vb_real_at(pw, 0);
    if (!(power < 0)) return (void)vm_set_error(VM_E_ARGS);

    rbf_points p;
    rbf_read_points(X, &p);
    const int64_t nr = ys->rows, nc = xs->rows;
    std::vector<double> gx((size_t)nc);
    for (int64_t j = 0; j < nc; ++j) gx[(size_t)j] = vb_real_at(xs, j);
    value_object* R = vm_new_matrix(VM_REAL, (int)nr, (int)nc);
    if (!R) return;
    double* r = vm_reals(R);
    const double h = power / 2;
    for (int64_t i = 0; i < nr; ++i) {
        const double y = vb_real_at(ys, i);
        for (int64_t j = 0; j < nc; ++j) {
            if (vb_poll()) return vm_free_value(R);
            r[i * nc + j] = rbf_shepard_at(p, h, gx[(size_t)j], y);
        }
    }
    vb_return(nargs, R);
}
