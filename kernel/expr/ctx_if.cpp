// The if-condition of a parse context, evaluated observation by observation.
#include "kernel/base/parse_ctx.h"
#include "kernel/expr/expr.h"

int parse_obs_if_ok_ctx(parse_ctx* ctx, int64_t obs)
{
    if (!ctx->if_given || !ctx->if_prog || ctx->if_elem == ELEM_FORM_ONLY) return 1;
    return expr_eval(ctx, ctx->if_prog, obs) != 0 ? 1 : 0;
}
