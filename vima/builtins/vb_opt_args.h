// Argument checks and element access shared by the model optimizer's
// kernels: linear predictors, observation and group sums and the likelihood
// evaluators. Each check returns 0, or 1 with the code in the error slot.
#pragma once

#include <cstdint>

#include "vima/vm/rtobj.h"

enum { MOPT_E_NONREAL = 3253, MOPT_E_NONPTR = 3257, MOPT_E_UNALLOC = 3996 };

// Stores code in the error slot and returns 1.
int mopt_fail(int code);
// A real value: 3102, then 3103 when views are refused, then 3253.
int mopt_real(const value_object* v, bool array_only);
// A real 1 x 1 array: 3102, 3103, 3253, 3204 in that order.
int mopt_real_scalar(const value_object* v);
// A 1 x 1 pointer argument (3204, 3257); its target (or null) in *out.
int mopt_pointer(const value_object* v, value_object** out);
// Element (i, j) of a real array or view (0-based).
inline double mopt_get(value_object* v, int64_t i, int j)
{
    return vm_is_view(v) ? vm_view_get(v, (int)i, j) : vm_reals(v)[i * v->cols + j];
}
// Element (i, j) written into a real array or through a view.
inline void mopt_put(value_object* v, int64_t i, int j, double x)
{
    if (vm_is_view(v)) vm_view_put(v, (int)i, j, x);
    else vm_reals(v)[i * v->cols + j] = x;
}
// Column number argument (already checked real 1 x 1), truncated: 0-based
// column, or -1 (3300 in the error slot) outside 1..cols.
int mopt_column(const value_object* v, int cols);
// A new real rows x cols array filled with zeros; null with 3996 in the
// error slot after the allocation failure is reported.
value_object* mopt_new_zero(int rows, int cols);
// Mirrors the upper triangle of a k x k row-major matrix into its lower one.
void mopt_mirror_upper(double* m, int k);

// The data of a likelihood evaluator: the design X (N x k), offset and
// weights, with N = rows(y). Checks X (3102, 3253, 3200), the offset (real
// column of N rows) and the weights (an array column of N rows; a target
// without data means none), and brings views up to date. k receives the
// design's column count; *Xd the design data when it is an array.
struct mopt_data {
    value_object* X;    // design matrix or null
    value_object* off;  // offset column or null
    value_object* wt;   // weights column or null
    const double* Xd;   // X's data when X is an array with columns, else null
    int k;              // design columns
};
int mopt_check_data(value_object* y, mopt_data* d);
// Linear predictor of observation i: c0, then the design columns in order
// (copied into x), then the offset.
inline double mopt_obs_xb(const mopt_data& d, int64_t i, const double* b, double c0, double* x)
{
    double xb = c0;
    const int k = d.k;
    if (d.Xd) {
        const double* r = d.Xd + i * k;
        for (int c = 0; c < k; ++c) {
            x[c] = r[c];
            xb += r[c] * b[c];
        }
    } else {
        for (int c = 0; c < k; ++c) {
            x[c] = vm_view_get(d.X, (int)i, c);
            xb += x[c] * b[c];
        }
    }
    if (d.off) xb += mopt_get(d.off, i, 0);
    return xb;
}

// The leading arguments of the likelihood evaluators, checked in order:
// request level (real 1 x 1 array), y (real), the design, offset (when
// has_offset) and weights pointers, b (real row-vector array) and lnf (real
// 1 x 1 array). The data themselves are checked by mopt_check_data.
struct mopt_frame {
    value_object* y;    // outcome column, N x 1
    value_object* b;    // coefficient row
    value_object* lnf;  // receives the log likelihood
    mopt_data d;        // design, offset and weights
    int level;          // 0 lnf, 1 also derivatives, 2 also the Hessian
    int next;           // index of the first argument after lnf
};
int mopt_frame_args(int nargs, bool has_offset, mopt_frame* f);
// Shapes the derivative outputs: with level >= 1 g becomes the 1 x K
// gradient (d2, zeroed) or the N x gcols score matrix (e2; a view must have
// that shape, else 3200); with level >= 2 H becomes the zeroed K x K
// Hessian. *gview tells that e2 scores go through a view.
int mopt_shape_gh(value_object* g, value_object* H, int level, bool e2, int64_t N, int gcols, int K,
                  bool* gview);
