// Cross products of deviations (vb_crossdev.cpp): the kernel of crossdev()
// and quadcrossdev(), and the plain symmetric form for other built-ins.
#pragma once

#include <cstdint>

struct value_object;

// The body of crossdev() (quad false) and quadcrossdev() (quad true) for a
// call with nargs arguments on the stack; the caller has set the
// traceback name.
void vb_crossdev_kernel(int nargs, bool quad);

// (X - x)'(X - x) over the rows of X whose mask byte is 1, unweighted and
// without a constant, into target (a real k x k array). 0, or the code in
// the error slot (3102, 3253, 3103, 3200; 1 on Break).
int vb_crossdev_into(value_object* x, value_object* dev, value_object* target, const uint8_t* mask);
