// Break control built-ins: setbreakintr(), querybreakintr(), breakkey() and
// breakkeyreset(), over the interpreter's Break state.
#include "kernel/base/frontend/bridge.h"
#include "kernel/base/breakctl.h"
#include "vima/builtins/vb_call.h"
#include "vima/builtins/vb_entries.h"
#include "vima/vm/rterror.h"

namespace {

// The setting is changed through kern_set_break_enabled(), while the two queries read g_break
// directly and change nothing.
enum { E_NONREAL = 3253 };

}  // namespace

void vb_setbreakintr(int nargs)
{
    vb_enter("setbreakintr()");
    value_object* a = vb_arg(nargs, 0);
    if (vb_need_value(a)) return;
    if (a->eltype != VM_REAL) return (void)vm_set_error(E_NONREAL);
    if (a->rows != 1 || a->cols != 1) return (void)vm_set_error(VM_E_SCALAR);
    if (vm_check_opvar_view(a)) return;
    const double x = vm_is_view(a) ? vm_view_get_linear(a, 0) : vm_reals(a)[0];
    // A missing value or NaN counts as on.
    const int on = x != 0.0;
    // The call hands back the earlier setting, so a caller can restore it afterwards.
    const int was = kern_set_break_enabled(on);
    if (on) {
        // Once Break is on, waiting input is polled at once; a pending Break then ends the call
        // with an error, with the new setting in force and the old one not returned.
        gui_poll_if_input();
        if (g_break.pending) return (void)vm_set_error(VM_ERR_BREAK);
    }
    vb_return_real(nargs, was ? 1.0 : 0.0);
}

void vb_querybreakintr(int nargs)
{
    vb_enter("querybreakintr()");
    vb_return_real(nargs, g_break.allowed ? 1.0 : 0.0);
}

void vb_breakkey(int nargs)
{
    vb_enter("breakkey()");
    // A deferred Break is reported just while Break is off.
    vb_return_real(nargs, !g_break.allowed && g_break.deferred ? 1.0 : 0.0);
}

void vb_breakkeyreset(int nargs)
{
    vb_enter("breakkeyreset()");
    kern_clear_break();
    vb_return_void(nargs);
}
