// Stripe diagnostics: the element dump.
#include <gtest/gtest.h>

#include "kernel/fv/stripe.h"
#include "tests/unit/kernel/fv/stripe_fixture.h"

namespace {

TEST_F(StripeTest, DumpOfAMissingStripe)
{
    EXPECT_EQ(stripe_debug("nosuch", 11), 0);
    EXPECT_EQ(out(), "matstripe: debug: name: nosuch|matstripe: debug: type: 11|"
                     "matstripe: debug: loc == NULL");
}

TEST_F(StripeTest, ElementDumpListsTextsAndStatistics)
{
    matrix_stripe* s = build("A", {"eq1:x", "eq1:2o.f"});
    stripe_element_set_mean(0.25, 0, s);
    stripe_element_set_sumw(10, 0, s);
    s->nobs = 10;
    EXPECT_EQ(stripe_debug("A", 11), 0);
    const std::string text = out();
    const std::string from = text.substr(text.find("|matstripe: debug: nobs"));
    EXPECT_EQ(from, "|matstripe: debug: nobs = 10|matstripe: debug: sumw = 10.000000|"
                    "matstripe: debug: stripe 0: '[eq1]x'|matstripe: debug: mean   0: 0.250000|"
                    "matstripe: debug: sumw   0: 10.000000|"
                    "matstripe: debug: stripe 1: '[eq1]2o.f'|matstripe: debug: mean   1: 0.000000|"
                    "matstripe: debug: sumw   1: 0.000000");
    EXPECT_NE(text.find("matstripe: debug: loc  = 0x"), std::string::npos);
}

}  // namespace
