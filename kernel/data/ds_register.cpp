// The dataset store fills the output engine's sorting, value-label and limit
// advice entries, the file services' checksums and the expression engine's
// time-series operators.
#include "kernel/data/ds_register.h"

#include "kernel/data/dataset.h"
#include "kernel/data/fileutil.h"
#include "kernel/data/sort.h"
#include "kernel/data/tsop_eval.h"
#include "kernel/data/vlab.h"
#include "kernel/expr/expr_hooks.h"
#include "kernel/output/out_hooks.h"
#include "kernel/system/files/file_hooks.h"

void ds_register_hooks()
{
    g_out_hooks.rc_limit_advice = ds_limit_advice;
    g_out_hooks.bcal_sort_unique = sort_unique_ints;
    g_out_hooks.fmt_label_text = vlab_has_value;
    g_file_hooks.verify_checksum = checksum_verify_file;
    g_expr_hooks.tsop_load = tsop_load_settings;
    g_expr_hooks.tsop_value = tsop_expr_value;
}
