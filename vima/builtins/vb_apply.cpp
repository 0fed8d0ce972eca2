// The element-wise apply engines shared by the scalar, distribution and date
// element built-ins.
#include "vima/builtins/vb_apply.h"

#include <algorithm>
#include <cstdint>

#include "kernel/output/output.h"
#include "vima/builtins/vb_call.h"
#include "vima/vm/rterror.h"
#include "vima/vm/rtobj.h"
#include "vima/vm/vm_parts.h"

namespace {

enum { E_NONREAL = 3253 };

// One argument as the engine reads it.
struct apply_arg {
    value_object* v;   // the argument
    const double* x;   // its data (arrays), or null (views)
    int kind;          // 0 full size, 1 scalar, 2 column, 3 row
};

// How an argument conforming to rows x cols is indexed.
int conform_kind(const value_object* v, int rows, int cols)
{
    if (v->rows == rows && v->cols == cols) return 0;
    if (v->rows == 1 && v->cols == 1) return 1;
    return v->rows == rows && v->cols == 1 ? 2 : 3;
}

inline double fetch(const apply_arg& a, int64_t i, int64_t j, int64_t cols)
{
    const int64_t k = a.kind == 0 ? i * cols + j : a.kind == 1 ? 0 : a.kind == 2 ? i : j;
    return a.x ? a.x[k] : vm_view_get_linear(a.v, k);
}

// The checks and the result of an n-argument call; the result or null (the
// error slot set). nonconform, when given, is printed before a 3200.
value_object* apply_prepare(int n, apply_arg* args, int* rows, int* cols,
                            const char* nonconform = nullptr)
{
    for (int k = 0; k < n; ++k) {
        args[k].v = vb_arg(n, k);
        if (vb_need_value(args[k].v)) return nullptr;
    }
    for (int k = 0; k < n; ++k)
        if (args[k].v->eltype != VM_REAL) return vm_set_error(E_NONREAL), nullptr;
    int r = 0, c = 0;
    for (int k = 0; k < n; ++k) {
        r = std::max(r, args[k].v->rows);
        c = std::max(c, args[k].v->cols);
    }
    if (n > 1)
        for (int k = 0; k < n; ++k)
            if (!vm_rconformable(args[k].v, r, c)) {
                if (nonconform) {
                    out_print_error(nonconform);
                    out_flush_if_visible();
                }
                return vm_set_error(VM_E_CONFORM), nullptr;
            }
    for (int k = 0; k < n; ++k) {
        if (vm_is_view(args[k].v) && vm_view_refresh(args[k].v)) return nullptr;
        args[k].x = vm_is_view(args[k].v) ? nullptr : vm_reals(args[k].v);
        args[k].kind = conform_kind(args[k].v, r, c);
    }
    *rows = r;
    *cols = c;
    return vm_new_matrix(VM_REAL, r, c);
}

// Runs the loop over the result's rows; call(i, j) gives element (i, j).
// parts: the arguments are arrays and the routine touches no shared state,
// so a large result is computed in blocks of rows on several threads.
template <typename Element>
void apply_run(int n, value_object* res, int rows, int cols, Element element, bool parts = false)
{
    double* out = vm_reals(res);
    const int64_t count = (int64_t)rows * cols;
    const int threads = parts ? vm_parts_for(count) : 1;
    if (threads > 1) {
        const int64_t per = std::max<int64_t>(1, VM_PARTS_CHUNK / std::max(cols, 1));
        auto body = [&](int64_t from, int64_t to) {
            for (int64_t i = from; i < to; ++i) {
                double* row = out + i * cols;
                for (int64_t j = 0; j < cols; ++j) row[j] = element(i, j);
            }
        };
        if (vm_parts_run(rows, per, threads, [](int64_t, int64_t) { return vb_poll(); }, body)) {
            vm_free_value(res);
            return;
        }
        vb_return(n, res);
        return;
    }
    for (int64_t i = 0; i < rows; ++i) {
        if (vb_poll()) {
            vm_free_value(res);
            return;
        }
        double* row = out + i * cols;
        for (int64_t j = 0; j < cols; ++j) row[j] = element(i, j);
    }
    vb_return(n, res);
}

// The two-argument engines; reversed passes the second value first.
void apply_two(vb_fn2 f, bool reversed, const char* nonconform, int flags = 0)
{
    apply_arg a[2];
    int rows = 0, cols = 0;
    value_object* res = apply_prepare(2, a, &rows, &cols, nonconform);
    if (!res) return;
    const int first = reversed ? 1 : 0;
    const bool parts = (flags & VB_APPLY_PARTS) && a[0].x && a[1].x;
    apply_run(
        2, res, rows, cols,
        [&](int64_t i, int64_t j) {
            return f(fetch(a[first], i, j, cols), fetch(a[1 - first], i, j, cols));
        },
        parts);
}

}  // namespace

void vb_apply_unary(vb_fn1 f)
{
    apply_arg a[1];
    int rows = 0, cols = 0;
    value_object* res = apply_prepare(1, a, &rows, &cols);
    if (!res) return;
    if (a[0].x) {
        const double* x = a[0].x;
        apply_run(1, res, rows, cols, [&](int64_t i, int64_t j) { return f(x[i * cols + j]); });
    } else {
        apply_run(1, res, rows, cols,
                  [&](int64_t i, int64_t j) { return f(vm_view_get(a[0].v, (int)i, (int)j)); });
    }
}

void vb_apply_unary_loop(vb_fn1 f, vb_loop1 loop)
{
    value_object* x = vb_arg(1, 0);
    if (vb_need_value(x)) return;
    if (x->eltype != VM_REAL) return (void)vm_set_error(E_NONREAL);
    if (vm_is_view(x)) return vb_apply_unary(f);
    value_object* res = x->links == 1 ? x : vm_new_matrix(VM_REAL, x->rows, x->cols);
    if (!res) return;
    const double* in = vm_reals(x);
    double* out = vm_reals(res);
    // Blocks of a few hundred kilobytes between polls, on several threads
    // when the array is large.
    const int64_t n = (int64_t)x->rows * x->cols;
    if (vm_parts_run(
            n, VM_PARTS_CHUNK, vm_parts_for(n), [](int64_t, int64_t) { return vb_poll(); },
            [&](int64_t from, int64_t to) { loop(in + from, out + from, to - from); })) {
        if (res != x) vm_free_value(res);
        return;
    }
    vb_return(1, res);
}

void vb_apply_binary(vb_fn2 f, const char* nonconform, int flags)
{
    apply_two(f, false, nonconform, flags);
}

void vb_apply_binary_rev(vb_fn2 f, int flags) { apply_two(f, true, nullptr, flags); }

void vb_apply_ternary(vb_fn3 f, const char* nonconform, int flags)
{
    apply_arg a[3];
    int rows = 0, cols = 0;
    value_object* res = apply_prepare(3, a, &rows, &cols, nonconform);
    if (!res) return;
    const bool parts = (flags & VB_APPLY_PARTS) && a[0].x && a[1].x && a[2].x;
    apply_run(
        3, res, rows, cols,
        [&](int64_t i, int64_t j) {
            return f(fetch(a[0], i, j, cols), fetch(a[1], i, j, cols), fetch(a[2], i, j, cols));
        },
        parts);
}

void vb_apply_quaternary(vb_fn4 f, const char* nonconform)
{
    apply_arg a[4];
    int rows = 0, cols = 0;
    value_object* res = apply_prepare(4, a, &rows, &cols, nonconform);
    if (!res) return;
    apply_run(4, res, rows, cols, [&](int64_t i, int64_t j) {
        return f(fetch(a[0], i, j, cols), fetch(a[1], i, j, cols), fetch(a[2], i, j, cols),
                 fetch(a[3], i, j, cols));
    });
}
