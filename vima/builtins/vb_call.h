// Helpers of the calling convention shared by the built-in entry points:
// argument access, the common argument checks, Break polling and the
// release-and-push that ends a successful call.
#pragma once

#include <cstdint>

#include "vima/vm/rtobj.h"
#include "vima/vm/vm_regs.h"

// Argument i (0 = first) of a call with nargs arguments.
inline value_object* vb_arg(int nargs, int i) { return g_vm.stack_top[i - nargs]; }

// Sets the traceback name (e.g. "rows()") on entry.
void vb_enter(const char* tbname);

// Counts one step on the shared step counter and polls; true (error slot 1)
// when Break is pending.
bool vb_poll();

// Releases the nargs arguments and pushes result in their place (result may
// be one of them); clears the traceback name. A null result means its
// creation failed and the code is already in the error slot: nothing changes.
void vb_return(int nargs, value_object* result);
// The same with a new real scalar, or a void result (a 0 x 0 real).
void vb_return_real(int nargs, double x);
void vb_return_void(int nargs);

// Argument checks: 0, or nonzero with the code in the error slot.
int vb_need_value(const value_object* v);                   // 3102 for a function
int vb_need_array(const value_object* v);                   // 3102, 3103 for a view
int vb_need_numeric(const value_object* v);                 // 3102, 3251 unless real or complex

// A dimension argument: the real 1 x 1 value d, accepted when it is not
// missing and 0 <= d <= 2,147,483,647, then truncated. Out of range: 3300
// in the error slot and -1. The caller has checked that v is real and 1 x 1.
int vb_dim_value(value_object* v);

// The first element of a real value (array or view); views with op.vars are
// brought up to date first (their failure leaves 3598 and gives ".").
double vb_real_first(value_object* v);
// A real 1 x 1 array argument: 3102, 3103 for a view, 3204 unless 1 x 1,
// 3253 unless real.
int vb_need_real_scalar(const value_object* v);
