// timer_clear(), timer_on(), timer_off() and timer_value(): the interpreter's
// 100 profiling timers (those of the timer command) driven from Vima code.
#include "kernel/base/missing.h"
#include "vima/builtins/vb_call.h"
#include "vima/builtins/vb_entries.h"
#include "vima/builtins/vb_strelem.h"
#include "vima/builtins/vb_sys.h"
#include "vima/vm/rterror.h"
#include "vima/vm/rtobj.h"
#include "vima/builtins/vb_hooks.h"


namespace {

// The timer number argument: 1 .. 100 after truncation toward zero, or -1
// for a missing value where allow_all says it means every timer. Returns 0
// with the code set when the argument is refused.
int timer_arg(value_object* v, bool allow_all)
{
    if (vb_need_value(v)) return 0;
    if (vm_is_view(v)) return vm_set_error(VM_E_VIEW), 0;
    if (vb_need_real(v)) return 0;
    if (v->rows != 1 || v->cols != 1) return vm_set_error(VM_E_SCALAR), 0;
    const double t = vm_reals(v)[0];
    if (allow_all && is_missing(t)) return -1;
    // Written so that a NaN fails the test too.
    if (!(t >= 1 && t <= 100)) return vm_set_error(VM_E_RANGE), 0;
    return (int)t;
}

}  // namespace

void vb_timer_clear(int nargs)
{
    vb_enter("timer_clear()");
    int n = -1;
    if (nargs == 1 && !(n = timer_arg(vb_arg(nargs, 0), true))) return;
    if (g_vb_hooks.timer_clear) g_vb_hooks.timer_clear(n);
    vb_return_void(nargs);
}

void vb_timer_on(int nargs)
{
    vb_enter("timer_on()");
    const int n = timer_arg(vb_arg(nargs, 0), false);
    if (!n) return;
    if (g_vb_hooks.timer_on) g_vb_hooks.timer_on(n);
    vb_return_void(nargs);
}

void vb_timer_off(int nargs)
{
    vb_enter("timer_off()");
    const int n = timer_arg(vb_arg(nargs, 0), false);
    if (!n) return;
    if (g_vb_hooks.timer_off) g_vb_hooks.timer_off(n);
    vb_return_void(nargs);
}

void vb_timer_value(int nargs)
{
    vb_enter("timer_value()");
    const int n = timer_arg(vb_arg(nargs, 0), false);
    if (!n) return;
    double seconds = 0, count = 0;
    if (g_vb_hooks.timer_value) g_vb_hooks.timer_value(n, &seconds, &count);
    value_object* out = vm_new_matrix(VM_REAL, 1, 2);
    if (!out) return;
    vm_reals(out)[0] = seconds;
    vm_reals(out)[1] = count;
    vb_return(nargs, out);
}
