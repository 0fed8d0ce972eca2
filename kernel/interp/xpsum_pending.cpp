// Weak stand-in of the cross-product engine's chooser until the
// factor-variable-aware engine is built: every request takes the plain path.
#include "kernel/interp/dispatch.h"
#include "kernel/interp/parse.h"
#include "kernel/interp/xpsum.h"

CMD_PENDING int xpx_accum_select(double* matrix, xpx_opts* opts, parse_ctx* ctx, double* row,
                                 double* errs, float* mins, float* maxs)
{
    return xpx_accum_plain(matrix, ctx, opts->table ? mins : nullptr, opts->table ? maxs : nullptr,
                           ctx->exp_given ? 1 : 0, opts->marker_mode, opts->deviations, row, errs);
}
