// The if-condition of a command's sample, observation by observation.
#include "kernel/data/ds_sample.h"

#include "kernel/base/parse_ctx.h"
#include "kernel/expr/expr.h"

int ds_if_ok(parse_ctx* ctx, int64_t obs)
{
    if (!ctx->if_given || !ctx->if_prog || ctx->if_elem == ELEM_FORM_ONLY) return 1;
    return expr_eval(ctx, ctx->if_prog, obs) != 0 ? 1 : 0;
}
