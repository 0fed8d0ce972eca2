// Cross products of deviations of Vima: crossdev() and quadcrossdev(),
// (X - x)' diag(w) (Z - z) over the rows without missing values, with an
// optional constant column on either side, and vb_crossdev_into, the plain
// symmetric form other built-ins call with a row selection of their own.
#include <cstdint>
#include <cstring>
#include <vector>

#include "kernel/base/alloc.h"
#include "kernel/base/missing.h"
#include "vima/builtins/vb_call.h"
#include "vima/builtins/vb_crossdev.h"
#include "vima/builtins/vb_entries.h"
#include "vima/builtins/vb_sum.h"
#include "vima/vm/rterror.h"
#include "vima/vm/value.h"

namespace {

enum { E_NONREAL = 3253 };

// One side of the product: the data matrix, what is subtracted, and the
// constant column.
struct side {
    value_object* m = nullptr;   // X or Z
    value_object* dev = nullptr; // x or z
    bool scalar = false;         // a 1 x 1 X standing for a column of its value
    bool cons = false;           // a constant column is appended
    int k = 0;                   // data columns (1 for a scalar X)
    int width = 0;               // k plus the constant column
    std::vector<double> d;       // the values subtracted (k of them)
    double h = 1.0;              // the constant's deviation
    bool dev_missing = false;    // x or z holds a missing value
};

inline double cell(value_object* v, int r, int j)
{
    return vm_is_view(v) ? vm_view_get(v, r, j) : vm_reals(v)[(int64_t)r * v->cols + j];
}

// Checks a flag argument (xc, zc): 0 or 1 for its value, -1 on failure.
int flag_arg(value_object* f)
{
    if (vb_need_value(f)) return -1;
    if (f->eltype != VM_REAL) return vm_set_error(E_NONREAL), -1;
    if (f->rows != 1 || f->cols != 1) return vm_set_error(VM_E_SCALAR), -1;
    if (vm_check_opvar_view(f) != 0) return -1;
    return vb_real_first(f) != 0.0 ? 1 : 0;
}

int real_value(value_object* v)
{
    if (vb_need_value(v)) return 1;
    return v->eltype != VM_REAL ? vm_set_error(E_NONREAL) : 0;
}

int dev_arg(value_object* v)
{
    if (real_value(v)) return 1;
    return v->rows != 1 ? vm_set_error(VM_E_ROWVEC) : 0;
}

// Reads the deviation vector once its length is known to fit: 0 or 3200.
int load_dev(side* s)
{
    int n = s->dev->cols;
    if (n != s->k && n != s->width) return vm_set_error(VM_E_CONFORM);
    s->d.assign((size_t)s->k, 0.0);
    for (int j = 0; j < n; ++j) {
        double v = cell(s->dev, 0, j);
        if (is_missing(v)) s->dev_missing = true;
        if (j < s->k) s->d[(size_t)j] = v;
    }
    s->h = (s->cons && n == s->width) ? 1.0 - cell(s->dev, 0, n - 1) : 1.0;
    return 0;
}

// The deviation vector of row r into a (width values).
inline void deviations(const side& s, int r, double* a)
{
    if (s.scalar) {
        a[0] = cell(s.m, 0, 0);
    } else if (!vm_is_view(s.m)) {
        const double* row = vm_reals(s.m) + (int64_t)r * s.m->cols;
        for (int j = 0; j < s.k; ++j) a[j] = row[j] - s.d[(size_t)j];
    } else {
        for (int j = 0; j < s.k; ++j) a[j] = vm_view_get(s.m, r, j) - s.d[(size_t)j];
    }
    if (s.cons) a[s.k] = s.h;
}

bool row_has_missing(value_object* v, int r)
{
    if (!vm_is_view(v)) {
        const double* row = vm_reals(v) + (int64_t)r * v->cols;
        for (int j = 0; j < v->cols; ++j)
            if (is_missing(row[j])) return true;
        return false;
    }
    for (int j = 0; j < v->cols; ++j)
        if (is_missing(vm_view_get(v, r, j))) return true;
    return false;
}

inline void add_to(double* hi, double* lo, double p, bool quad)
{
    if (!quad) {
        *hi += p;
        return;
    }
    vb_quad_sum q{*hi, *lo};
    vb_quad_add(&q, p);
    *hi = q.hi;
    *lo = q.lo;
}

// The symmetric computation: the lower triangle, mirrored at the end. The
// lo parts of a compensated sum live in the upper triangle (off-diagonal)
// and in diag_lo.
int symmetric(const side& s, const uint8_t* mask, int n, value_object* w, bool per_row, double common,
              bool quad, double* out)
{
    int c = s.width;
    std::vector<double> a((size_t)c), diag_lo((size_t)c, 0.0);
    if (!s.dev_missing) {
        for (int r = 0; r < n; ++r) {
            if (vb_poll()) return 1;
            if (!mask[r]) continue;
            deviations(s, r, a.data());
            double om = per_row ? cell(w, r / w->cols, r % w->cols) : 1.0;
            for (int j = 0; j < c; ++j) {
                double wa = om * a[(size_t)j];
                double* rowp = out + (int64_t)j * c;
                if (!quad) {
                    for (int l = 0; l <= j; ++l) rowp[l] += wa * a[(size_t)l];
                } else {
                    for (int l = 0; l < j; ++l)
                        add_to(&rowp[l], &out[(int64_t)l * c + j], wa * a[(size_t)l], true);
                    add_to(&rowp[j], &diag_lo[(size_t)j], wa * a[(size_t)j], true);
                }
            }
        }
    }
    for (int j = 0; j < c; ++j) {
        for (int l = 0; l < j; ++l) {
            double& v = out[(int64_t)j * c + l];
            if (quad) v += out[(int64_t)l * c + j];
            if (!per_row && common != 1.0) v *= common;
        }
        double& dg = out[(int64_t)j * c + j];
        if (quad) dg += diag_lo[(size_t)j];
        if (!per_row && common != 1.0) dg *= common;
    }
    for (int j = 0; j < c; ++j)
        for (int l = 0; l < j; ++l) out[(int64_t)l * c + j] = out[(int64_t)j * c + l];
    return 0;
}

int general(const side& xs, const side& zs, const uint8_t* mask, int n, value_object* w, bool per_row,
            double common, bool quad, double* out)
{
    int kp = xs.width, qp = zs.width;
    if (xs.dev_missing || zs.dev_missing) return 0;
    std::vector<double> a((size_t)kp), b((size_t)qp);
    std::vector<double> lo(quad ? (size_t)kp * qp : 0, 0.0);
    for (int r = 0; r < n; ++r) {
        if (vb_poll()) return 1;
        if (!mask[r]) continue;
        deviations(xs, r, a.data());
        deviations(zs, r, b.data());
        double om = per_row ? cell(w, r / w->cols, r % w->cols) : common;
        for (int j = 0; j < kp; ++j) {
            double wa = om * a[(size_t)j];
            double* rowp = out + (int64_t)j * qp;
            if (!quad)
                for (int l = 0; l < qp; ++l) rowp[l] += wa * b[(size_t)l];
            else
                for (int l = 0; l < qp; ++l) add_to(&rowp[l], &lo[(size_t)j * qp + l], wa * b[(size_t)l], true);
        }
    }
    if (quad)
        for (size_t t = 0; t < lo.size(); ++t) out[t] += lo[t];
    return 0;
}

}  // namespace

void vb_crossdev_kernel(int nargs, bool quad)
{
    if (nargs < 4 || nargs > 7) return (void)vm_set_error(VM_E_ARGS);
    bool has_w = nargs == 5 || nargs == 7, has_c = nargs >= 6;
    int at = 0;
    side xs, zs;
    value_object* w = nullptr;
    xs.m = vb_arg(nargs, at++);
    if (real_value(xs.m)) return;
    value_object *xc = nullptr, *zc = nullptr;
    if (has_c) {
        xc = vb_arg(nargs, at++);
        if (flag_arg(xc) < 0) return;
    }
    xs.dev = vb_arg(nargs, at++);
    if (dev_arg(xs.dev)) return;
    if (has_w) {
        w = vb_arg(nargs, at++);
        if (real_value(w)) return;
        if (w->rows != 1 && w->cols != 1) return (void)vm_set_error(VM_E_VECTOR);
        if (vm_check_opvar_view(w) != 0) return;
    }
    zs.m = vb_arg(nargs, at++);
    if (real_value(zs.m)) return;
    if (has_c) {
        zc = vb_arg(nargs, at++);
        if (flag_arg(zc) < 0) return;
    }
    zs.dev = vb_arg(nargs, at++);
    if (dev_arg(zs.dev)) return;

    int n = zs.m->rows;
    xs.scalar = xs.m->rows == 1 && xs.m->cols == 1 && n != 1;
    if (!xs.scalar && xs.m->rows != n) return (void)vm_set_error(VM_E_CONFORM);
    int64_t nw = w ? (int64_t)w->rows * w->cols : 0;
    if (w && nw != n && nw != 1) return (void)vm_set_error(VM_E_CONFORM);
    for (value_object* v : {xs.m, xs.dev, zs.m, zs.dev})
        if (vm_is_view(v) && vm_view_refresh(v) != 0) return;
    xs.cons = has_c && flag_arg(xc) == 1;
    zs.cons = has_c && flag_arg(zc) == 1;
    xs.k = xs.scalar ? 1 : xs.m->cols;
    zs.k = zs.m->cols;
    xs.width = xs.k + (xs.cons ? 1 : 0);
    zs.width = zs.k + (zs.cons ? 1 : 0);

    // One weight per row, or a common weight (1 when absent).
    bool per_row = w && nw == n;
    double common = w && !per_row ? cell(w, 0, 0) : 1.0;

    // The rows that take part.
    auto* mask = (uint8_t*)vm_work_alloc(n > 0 ? n : 1);
    if (!mask) return (void)vm_set_error(VM_E_NOMEM);
    // The mask is freed on every way out.
    struct mask_owner {
        uint8_t* p;
        ~mask_owner() { mem_free(p); }
    } owner{mask};
    std::memset(mask, 0, (size_t)(n > 0 ? n : 1));
    bool none = (xs.scalar && is_missing(cell(xs.m, 0, 0))) || (w && !per_row && is_missing(common));
    if (!none) {
        bool check_x = !xs.scalar && xs.m != zs.m;
        for (int r = 0; r < n; ++r) {
            if (vb_poll()) return;
            bool use = !row_has_missing(zs.m, r) && !(check_x && row_has_missing(xs.m, r));
            if (use && per_row && is_missing(cell(w, r / w->cols, r % w->cols))) use = false;
            mask[r] = use ? 1 : 0;
        }
    }
    bool sym = xs.m == zs.m && xs.dev == zs.dev && xs.cons == zs.cons;
    if (load_dev(&xs) || (!sym && load_dev(&zs))) return;
    value_object* res = vm_new_matrix(VM_REAL, xs.width, sym ? xs.width : zs.width);
    if (!res) return;
    int64_t cells = (int64_t)res->rows * res->cols;
    if (cells) std::memset(vm_reals(res), 0, (size_t)cells * sizeof(double));
    int rc = sym ? symmetric(xs, mask, n, w, per_row, common, quad, vm_reals(res))
                 : general(xs, zs, mask, n, w, per_row, common, quad, vm_reals(res));
    if (rc) {
        vm_release(res);
        return;
    }
    vb_return(nargs, res);
}

void vb_crossdev(int nargs)
{
    vb_enter("crossdev()");
    vb_crossdev_kernel(nargs, false);
}

void vb_quadcrossdev(int nargs)
{
    vb_enter("quadcrossdev()");
    vb_crossdev_kernel(nargs, true);
}

int vb_crossdev_into(value_object* x, value_object* dev, value_object* target, const uint8_t* mask)
{
    if (vb_need_value(target)) return g_vm.error;
    if (target->eltype != VM_REAL) return vm_set_error(E_NONREAL);
    if (vm_is_view(target)) return vm_set_error(VM_E_VIEW);
    int k = x->cols;
    if (target->rows != k || target->cols != k) return vm_set_error(VM_E_CONFORM);
    side s;
    s.m = x;
    s.dev = dev;
    s.k = s.width = k;
    if (load_dev(&s)) return g_vm.error;
    std::vector<double> out((size_t)k * k, 0.0);
    if (symmetric(s, mask, x->rows, nullptr, false, 1.0, false, out.data())) return g_vm.error;
    if (!out.empty()) std::memcpy(vm_reals(target), out.data(), out.size() * sizeof(double));
    return 0;
}
