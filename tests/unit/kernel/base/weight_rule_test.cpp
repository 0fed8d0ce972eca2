// The weight rule shared by the commands that take weights: which weights
// leave an observation out and which stop the command, in which order.

#include "kernel/base/weight_rule.h"

#include <gtest/gtest.h>

#include "kernel/base/missing.h"
#include "kernel/base/parse_ctx.h"
#include "kernel/base/rc.h"

namespace {

struct rule_case {
    double w;
    int wtype;
    int expected;
};

TEST(WeightRule, VerdictByWeightAndType)
{
    const rule_case cases[] = {
        {2, WGT_FWEIGHT, WGT_RULE_USE},
        {0.25, WGT_AWEIGHT, WGT_RULE_USE},
        {0.25, WGT_PWEIGHT, WGT_RULE_USE},
        {0.25, WGT_IWEIGHT, WGT_RULE_USE},
        {MISSING_DOT, WGT_FWEIGHT, WGT_RULE_MISSING},
        {missing_ext('c'), WGT_IWEIGHT, WGT_RULE_MISSING},
        {0, WGT_AWEIGHT, WGT_RULE_ZERO},
        {0, WGT_IWEIGHT, WGT_RULE_ZERO},
        {-1, WGT_FWEIGHT, RC_NEGATIVE_WEIGHTS},
        {-1, WGT_AWEIGHT, RC_NEGATIVE_WEIGHTS},
        {-1e-300, WGT_PWEIGHT, RC_NEGATIVE_WEIGHTS},
        {-1, WGT_IWEIGHT, WGT_RULE_USE},        // importance weights may be negative
        {2.5, WGT_FWEIGHT, RC_FWEIGHT_NONINTEGER},
        {-2.5, WGT_FWEIGHT, RC_NEGATIVE_WEIGHTS},  // the sign is judged first
        {2.5, WGT_IWEIGHT, WGT_RULE_USE},
    };
    for (const rule_case& c : cases)
        EXPECT_EQ(wgt_rule(c.w, c.wtype), c.expected) << "w " << c.w << " type " << c.wtype;
}

}  // namespace
