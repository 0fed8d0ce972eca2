// The element-wise apply engines: a scalar routine of one to four doubles
// applied over r-conformable real arguments taken from the value stack
// (3102 a function, 3253 not real, 3200 not r-conformable, 1 Break). On
// success the arguments are replaced by a new real result.
#pragma once

#include <cstdint>

using vb_fn1 = double (*)(double);
using vb_fn2 = double (*)(double, double);
using vb_fn3 = double (*)(double, double, double);
using vb_fn4 = double (*)(double, double, double, double);
// out[k] = f(in[k]) for k < n over contiguous reals, f the loop's own
// element routine inlined; in may equal out. A loop touches no shared state,
// so that parts of one array can run on several threads at once.
using vb_loop1 = void (*)(const double* in, double* out, int64_t n);

enum {
    // The routine touches no shared state: a large result over array
    // arguments is computed on several threads.
    VB_APPLY_PARTS = 1
};

// nonconform, when given, is printed in the error colour before the 3200.
void vb_apply_unary(vb_fn1 f);
// The same with loop, doing what f does element by element, for an array
// argument (a view still goes through f); a temporary argument takes the
// result in place. A large array is cut into parts run on several threads.
void vb_apply_unary_loop(vb_fn1 f, vb_loop1 loop);
// flags (here and below): VB_APPLY_PARTS or 0.
void vb_apply_binary(vb_fn2 f, const char* nonconform = nullptr, int flags = 0);
// f(x2, x1): the two values are passed in reverse order.
void vb_apply_binary_rev(vb_fn2 f, int flags = 0);
void vb_apply_ternary(vb_fn3 f, const char* nonconform = nullptr, int flags = 0);
void vb_apply_quaternary(vb_fn4 f, const char* nonconform = nullptr);
