// The weight rule: see weight_rule.h.
#include "kernel/base/weight_rule.h"

#include <cmath>

#include "kernel/base/missing.h"
#include "kernel/base/parse_ctx.h"
#include "kernel/base/rc.h"

int wgt_rule(double w, int wtype)
{
    // Tested first, so a missing weight is never judged by sign or wholeness.
    if (is_missing(w)) return WGT_RULE_MISSING;
    if (w < 0 && wtype != WGT_IWEIGHT) return RC_NEGATIVE_WEIGHTS;
    // An fweight of -1.5 has already returned as negative; 2.5 stops here, 0 passes.
    if (wtype == WGT_FWEIGHT && w != std::floor(w)) return RC_FWEIGHT_NONINTEGER;
    if (w == 0) return WGT_RULE_ZERO;
    return WGT_RULE_USE;
}
