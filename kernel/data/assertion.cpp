// The walk of `assert`: whether an expression holds in every observation of
// a command's sample, counted across the groups of a by run. The command
// reads its line in confirm_assert_cmd.cpp.
#include "kernel/data/assertion.h"

#include "kernel/base/parse_ctx.h"
#include "kernel/base/poll.h"
#include "kernel/expr/expr.h"

assert_state g_assert;

namespace {

// True when the compiled expression's value cannot depend on the observation:
// no variable at the current observation, no _n, no running sum, no draw.
bool expr_obs_invariant(const compiled_expr* e)
{
    for (int i = 0; i <= e->last;) {
        switch (e->code[i]) {
        case 20: case 22: case 37: case 74: case 76: case 109: case 357: case 358: case 359:
            return false;
        // group() numbers observations and the random-number functions draw
        // anew for each one: neither is the same for every observation.
        case 73: case 98:
        case 333: case 334: case 335: case 336: case 337: case 338: case 339: case 340:
        case 341: case 342: case 343:
            return false;
        default:
            i += 1 + expr_op_operands(&e->code[i]);
        }
    }
    return true;
}


}  // namespace

void assert_begin(parse_ctx* ctx)
{
    g_assert.counted = 0;
    g_assert.contradictions = 0;
    g_assert.invariant = expr_obs_invariant(ctx->weight_prog) &&
                         (!ctx->if_given || expr_obs_invariant(ctx->if_prog));
}

int assert_walk(parse_ctx* ctx, int fast)
{
    // An assertion that cannot depend on the observation is checked once,
    // also when no observations are in memory: `assert r(N) == 5` after a
    // command must not pass unchecked because the dataset is empty. An `in`
    // range the user typed still decides which observations there are.
    int64_t last = ctx->last_obs;
    if (g_assert.invariant && !ctx->in_given && last < ctx->first_obs) last = ctx->first_obs;
    for (int64_t obs = ctx->first_obs; obs <= last; obs++) {
        int rc = poll_step();
        if (rc) return rc;
        if (parse_obs_if_ok_ctx(ctx, obs)) {
            g_assert.counted++;
            if (expr_eval(ctx, ctx->weight_prog, obs) == 0) {
                g_assert.contradictions++;
                if (fast) break;
            }
        }
        if (g_assert.invariant) break;
    }
    return 0;
}
