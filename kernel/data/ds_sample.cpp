// The count of a command's sample: see ds_sample.h.
#include "kernel/data/ds_sample.h"

#include <algorithm>

#include "kernel/base/parse_ctx.h"
#include "kernel/base/poll.h"
#include "kernel/base/rc.h"
#include "kernel/expr/expr.h"

int ds_count_if(parse_ctx* ctx, int64_t first, int64_t last, int64_t* n)
{
    enum { BLOCK = 4096 };  // observations of the condition evaluated at once
    const bool cond = ctx->if_given && ctx->if_prog && ctx->if_elem != ELEM_FORM_ONLY;
    double cv[BLOCK];
    *n = 0;
    for (int64_t i = first; i <= last;) {
        const int64_t m = std::min<int64_t>(BLOCK, last - i + 1);
        if (poll_steps(m)) return RC_BREAK;
        if (!cond) {
            *n += m;
        } else {
            expr_eval_block(ctx, ctx->if_prog, i, m, cv);
            for (int64_t j = 0; j < m; j++) *n += cv[j] != 0.0;
        }
        i += m;
    }
    return 0;
}
