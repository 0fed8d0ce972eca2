// Argument checks and element access shared by the model optimizer's kernels.
#include "vima/builtins/vb_opt_args.h"

#include <cmath>
#include <cstring>

#include "vima/builtins/vb_call.h"
#include "vima/vm/rterror.h"

// Validates the arguments of the model optimizer's kernels and prepares their outputs.
// mopt_frame_args unpacks the leading arguments into a frame, mopt_check_data compares the design,
// offset and weights with the rows of y, and mopt_shape_gh sizes the derivative outputs for the
// requested level. The frame has to be filled first, since the other two steps work on what it
// holds.
int mopt_fail(int code) { return vm_set_error(code), 1; }

int mopt_real(const value_object* v, bool array_only)
{
    if (vb_need_value(v)) return 1;
    if (array_only && vm_is_view(v)) return mopt_fail(VM_E_VIEW);
    if (v->eltype != VM_REAL) return mopt_fail(MOPT_E_NONREAL);
    return 0;
}

int mopt_real_scalar(const value_object* v)
{
    if (mopt_real(v, true)) return 1;
    if (v->rows != 1 || v->cols != 1) return mopt_fail(VM_E_SCALAR);
    return 0;
}

// *out is written only on success, and a null target is passed on for the caller to treat as
// absent.
int mopt_pointer(const value_object* v, value_object** out)
{
    if (v->rows != 1 || v->cols != 1) return mopt_fail(VM_E_SCALAR);
    if (v->eltype != VM_POINTER) return mopt_fail(MOPT_E_NONPTR);
    *out = vm_slots(v)[0];
    return 0;
}

int mopt_column(const value_object* v, int cols)
{
    const double c = std::trunc(vm_reals(v)[0]);
    // Truncation comes first, so 2.9 picks column 2 and returns 1, while 0.9 becomes 0 and is
    // refused. The negated test also refuses a NaN, and the cast below sees only values that fit
    // an int.
    if (!(c >= 1 && c <= cols)) return mopt_fail(VM_E_RANGE), -1;
    return (int)c - 1;
}

value_object* mopt_new_zero(int rows, int cols)
{
    value_object* r = vm_new_matrix(VM_REAL, rows, cols);
    if (!r) {
        mopt_fail(MOPT_E_UNALLOC);
        return nullptr;
    }
    if ((int64_t)rows * cols > 0) memset(vm_reals(r), 0, (size_t)rows * cols * sizeof(double));
    return r;
}

void mopt_mirror_upper(double* m, int k)
{
    // Starting at a + 1 leaves the diagonal alone. For k = 3, element (0, 2) at index 2 is copied
    // to (2, 0) at index 6.
    for (int a = 0; a < k; ++a)
        for (int c = a + 1; c < k; ++c) m[(int64_t)c * k + a] = m[(int64_t)a * k + c];
}

int mopt_check_data(value_object* y, mopt_data* d)
{
    const int64_t N = y->rows;
    d->k = 0;
    d->Xd = nullptr;
    // A design without columns counts as none: its type and rows go unchecked and k stays 0.
    if (d->X && d->X->cols > 0) {
        if (mopt_real(d->X, false)) return 1;
        if (d->X->rows != N) return mopt_fail(VM_E_CONFORM);
        d->k = d->X->cols;
    }
    if (d->off) {
        if (mopt_real(d->off, false)) return 1;
        if (d->off->cols != 1) return mopt_fail(VM_E_COLVEC);
        if (d->off->rows != N) return mopt_fail(VM_E_CONFORM);
    }
    if (d->wt && (int64_t)d->wt->rows * d->wt->cols == 0) d->wt = nullptr;  // no data: no weights
    if (d->wt) {
        if (mopt_real(d->wt, true)) return 1;
        if (d->wt->cols != 1) return mopt_fail(VM_E_COLVEC);
        if (d->wt->rows != N) return mopt_fail(VM_E_CONFORM);
    }
    // Refreshing waits until every check has passed. The weights need none, since a view was
    // refused for them.
    if (d->X && vm_is_view(d->X) && vm_view_refresh(d->X)) return 1;
    if (vm_is_view(y) && vm_view_refresh(y)) return 1;
    if (d->off && vm_is_view(d->off) && vm_view_refresh(d->off)) return 1;
    // For a view Xd stays null, which sends mopt_obs_xb to the element-by-element reads.
    if (d->k > 0 && !vm_is_view(d->X)) d->Xd = vm_reals(d->X);
    return 0;
}

int mopt_frame_args(int nargs, bool has_offset, mopt_frame* f)
{
    value_object* lev = vb_arg(nargs, 0);
    f->y = vb_arg(nargs, 1);
    f->d = mopt_data{};
    if (mopt_real(lev, true)) return 1;
    if (lev->rows != 1 || lev->cols != 1) return mopt_fail(VM_E_SCALAR);
    if (mopt_real(f->y, false)) return 1;
    // The running index absorbs the optional offset: lnf is argument 6 and next is 7 with it, 5
    // and 6 without.
    int a = 2;
    if (mopt_pointer(vb_arg(nargs, a++), &f->d.X)) return 1;
    if (has_offset && mopt_pointer(vb_arg(nargs, a++), &f->d.off)) return 1;
    if (mopt_pointer(vb_arg(nargs, a++), &f->d.wt)) return 1;
    f->b = vb_arg(nargs, a++);
    if (mopt_real(f->b, true)) return 1;
    if (f->b->rows != 1) return mopt_fail(VM_E_ROWVEC);
    f->lnf = vb_arg(nargs, a++);
    if (mopt_real(f->lnf, true)) return 1;
    if (f->lnf->rows != 1 || f->lnf->cols != 1) return mopt_fail(VM_E_SCALAR);
    const double lvd = std::trunc(vm_reals(lev)[0]);
    // Requests are clamped to 0..2: 1.7 gives 1, 5 gives 2 and -1 gives 0.
    f->level = lvd >= 2 ? 2 : lvd >= 1 ? 1 : 0;
    f->next = a;
    return 0;
}

int mopt_shape_gh(value_object* g, value_object* H, int level, bool e2, int64_t N, int gcols, int K,
                  bool* gview)
{
    *gview = e2 && vm_is_view(g);
    if (level >= 1) {
        if (*gview) {
            if (g->rows != N || g->cols != gcols) return mopt_fail(VM_E_CONFORM);
        } else if (vm_reshape(g, VM_REAL, 0, e2 ? (int)N : 1, e2 ? gcols : K)) {
            return 1;
        }
        // Only the gradient is cleared; e2 scores are not zeroed here, whether g is an array or a
        // view.
        if (!e2 && K > 0) memset(vm_reals(g), 0, (size_t)K * sizeof(double));
    }
    if (level >= 2) {
        if (vm_reshape(H, VM_REAL, 0, K, K)) return 1;
        if (K > 0) memset(vm_reals(H), 0, (size_t)K * K * sizeof(double));
    }
    return 0;
}
