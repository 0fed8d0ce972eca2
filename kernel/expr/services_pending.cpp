// Weak stand-ins of the services in expr_services.h until their owners define
// them. Each gives the owner's "nothing there" answer.
#include "kernel/expr/expr_services.h"

#include "kernel/base/missing.h"
#include "kernel/data/dataset.h"
#include "kernel/interp/dispatch.h"
#include "kernel/base/rc.h"
#include "kernel/base/version.h"



CMD_PENDING void ds_get_num_block(int64_t first, int64_t count, dataset* ds, int var, double* out)
{
    for (int64_t i = 0; i < count; i++) out[i] = ds_get_num(first + i, ds, var);
}
