// Small kernel helpers shared by many commands.
#include "kernel/interp/kern_helpers.h"

#include <cstring>

#include "kernel/base/breakctl.h"
#include "kernel/data/dataset.h"
#include "kernel/data/vartab.h"
#include "kernel/interp/dispatch.h"
#include "kernel/interp/kernel.h"
#include "kernel/base/nobj.h"
#include "kernel/output/output.h"
#include "kernel/system/results.h"

int var_esample_to_end()
{
    int k = ds_nvars();
    int e = var_find_exact("(e)");
    if (!e) return k;
    var_move(e, k, nullptr, 0);
    return k - 1;
}

int est_fail_cleanup(void* ctx, int drop_marker)
{
    (void)ctx;
    res_clear_e();
    int e = var_find_exact("(e)");
    if (drop_marker && e && e <= ds_kept_vars && ds_kept_vars > 0) {
        var_move(e, ds_kept_vars, nullptr, 0);
        ds_kept_vars--;
        ds_drop_vars_from(ds_current, ds_kept_vars, 0);
    }
    return g_break.pending ? 1 : 950;
}

int tempmat_fail_cleanup()
{
    nobj_free_kind(NK_TEMP_MATRIX);
    return g_break.pending ? 1 : 950;
}
