// The --more-- pager from Vima code (more(), setmore(), setmoreonexit()) and
// the version of the code that started the current run (callersversion()).
#include "kernel/output/output.h"
#include "kernel/output/qmrk_render.h"
#include "kernel/system/settings/settings.h"
#include "vima/builtins/vb_call.h"
#include "vima/builtins/vb_entries.h"
#include "vima/vm/rterror.h"
#include "vima/vm/rtobj.h"
#include "vima/vm/vm_run.h"

namespace {

// An on/off argument: a real 1 x 1 value (a view's element is read through
// the dataset); true with *on when it is not 0, false with the code set.
bool onoff_arg(value_object* v, bool* on)
{
    if (vb_need_value(v)) return false;
    if (v->rows != 1 || v->cols != 1) return vm_set_error(VM_E_SCALAR), false;
    if (v->eltype != VM_REAL) return vm_set_error(3253), false;
    const double x = vb_real_first(v);
    if (g_vm.error) return false;
    *on = x != 0;
    return true;
}

// The `more` word for a pager switched on or off (1 means off).
int more_code(bool on) { return on ? 0 : 1; }

}  // namespace

void vb_more(int nargs)
{
    vb_enter("more()");
    if (out_current_ctx) out_more_prompt(out_current_ctx);
    vb_return_void(nargs);
}

void vb_setmore(int nargs)
{
    vb_enter("setmore()");
    if (nargs == 0) {
        vb_return_real(nargs, g_set.more == 1 ? 0 : 1);
        return;
    }
    bool on = false;
    if (!onoff_arg(vb_arg(nargs, 0), &on)) return;
    set_more_flag(more_code(on));
    vb_return_void(nargs);
}

void vb_setmoreonexit(int nargs)
{
    vb_enter("setmoreonexit()");
    bool on = false;
    if (!onoff_arg(vb_arg(nargs, 0), &on)) return;
    // Only the first request of a run counts: it names the setting the run
    // started from, which later calls must not overwrite.
    if (!g_vmrun.more_requested) {
        g_vmrun.more_requested = 1;
        g_vmrun.more_value = more_code(on);
    }
    vb_return_void(nargs);
}

void vb_callersversion(int nargs)
{
    vb_enter("callersversion()");
    int v = g_vmrun.run_version;
    if (v < VM_VERSION_FLOOR) v = VM_VERSION_FLOOR;
    vb_return_real(nargs, v / 100.0);
}
