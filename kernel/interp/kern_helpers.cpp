// Small kernel helpers shared by many commands.
#include "kernel/interp/kern_helpers.h"

#include <cstring>

#include "kernel/data/dataset.h"
#include "kernel/interp/dispatch.h"
#include "kernel/interp/kernel.h"
#include "kernel/interp/nobj.h"
#include "kernel/output/output.h"
#include "kernel/system/results.h"

void res_clear_r_all()
{
    res_clear_r();
    for (double& slot : res_legacy) slot = kern_missing_dot;
}

// Moves variable `from` (1-based) to position `to` in the variable tables.
static void var_move_table(int from, int to)
{
    dataset* ds = ds_current;
    char name[DS_NAME_BYTES];
    memcpy(name, ds->names[from - 1], DS_NAME_BYTES);
    uint8_t type = ds->types[from - 1];
    if (from < to) {
        memmove(ds->names[from - 1], ds->names[from], (size_t)(to - from) * DS_NAME_BYTES);
        memmove(ds->types + from - 1, ds->types + from, (size_t)(to - from));
    } else if (from > to) {
        memmove(ds->names[to], ds->names[to - 1], (size_t)(from - to) * DS_NAME_BYTES);
        memmove(ds->types + to, ds->types + to - 1, (size_t)(from - to));
    }
    memcpy(ds->names[to - 1], name, DS_NAME_BYTES);
    ds->types[to - 1] = type;
}

int var_esample_to_end()
{
    int k = ds_nvars();
    int e = var_find_exact("(e)");
    if (!e) return k;
    var_move_table(e, k);
    return k - 1;
}

int est_fail_cleanup(void* ctx, int drop_marker)
{
    (void)ctx;
    res_clear_e();
    int e = var_find_exact("(e)");
    if (drop_marker && e && e <= cmd_kept_vars && cmd_kept_vars > 0) {
        var_move_table(e, cmd_kept_vars);
        cmd_kept_vars--;
        ds_drop_vars_from(ds_current, cmd_kept_vars, 0);
    }
    return out_break_rc ? 1 : 950;
}

int tempmat_fail_cleanup()
{
    nobj_free_kind(NK_TEMP_MATRIX);
    return out_break_rc ? 1 : 950;
}
