// Stripe element means and sums of weights: where each element keeps them,
// and the e() design lists.
#include <gtest/gtest.h>

#include "kernel/data/chars.h"
#include "kernel/fv/stripe.h"
#include "kernel/base/convert.h"
#include "kernel/base/missing.h"
#include "kernel/system/results.h"
#include "tests/unit/kernel/fv/stripe_fixture.h"

namespace {

class StripeMeansTest : public StripeTest {
protected:
    void SetUp() override
    {
        StripeTest::SetUp();
        // x, levels 1 and 2 of a, an empty cell, the cell (1, 2) of a#b.
        s_ = build("M", {"x", "1b.a", "2.a", "e.z", "1b.a#2.b", "y"});
        ASSERT_NE(s_, nullptr);
    }
    matrix_stripe* s_ = nullptr;
};

TEST_F(StripeMeansTest, EachElementKindKeepsItsNumbersInItsOwnPlace)
{
    for (int i = 0; i < 6; i++) {
        stripe_element_set_mean(10 + i, i, s_);
        stripe_element_set_sumw(20 + i, i, s_);
    }
    EXPECT_EQ(stripe_element_mean(0, s_), 10);
    EXPECT_EQ(stripe_element_mean(5, s_), 15);
    // Plain elements share the stripe's sum of weights: the last one set wins.
    EXPECT_EQ(stripe_element_sumw(0, s_), 25);
    EXPECT_EQ(s_->sumw, 25);
    const stripe_fterm* a = (const stripe_fterm*)s_->slots[1].el->term->detail;
    EXPECT_EQ(a->means[0], 11);
    EXPECT_EQ(a->sumw[1], 22);
    const stripe_iterm* ab = iterm_of(s_, 4);
    EXPECT_EQ(ab->means[0], 14);
    EXPECT_EQ(ab->sumw[0], 24);
    // The empty cell has neither; nor has an index outside or an absent stripe.
    EXPECT_GE(stripe_element_mean(3, s_), MISSING_DOT);
    EXPECT_GE(stripe_element_sumw(3, s_), MISSING_DOT);
    EXPECT_GE(stripe_element_mean(6, s_), MISSING_DOT);
    EXPECT_GE(stripe_element_sumw(-1, nullptr), MISSING_DOT);
    EXPECT_EQ(stripe_element_set_mean(1, 9, s_), 0);
}

TEST_F(StripeMeansTest, DesignListsFromTheFactorsCharacteristics)
{
    add_var("a", ST_DOUBLE);
    add_var("b", ST_DOUBLE);
    add_var("c", ST_DOUBLE);
    add_var("d", ST_DOUBLE);
    ASSERT_EQ(char_set("a", "_fv_design", "asbalanced"), 0);
    ASSERT_EQ(char_set("b", "_fv_design", "asobserved"), 0);
    ASSERT_EQ(char_set("c", "_fv_design", "asbalanced"), 0);
    ASSERT_EQ(char_set("d", "_fv_design", "asbalancedx"), 0);
    matrix_stripe* s = build("D", {"1.a", "1.b", "1.c", "1.d", "x", "1.a#1.c"});
    ASSERT_EQ(stripe_fv_design(s), 0);
    char buf[100];
    EXPECT_STREQ(res_e_macro_text("asbalanced", sizeof buf, buf), "a c");
    EXPECT_STREQ(res_e_macro_text("asobserved", sizeof buf, buf), "b");
    res_clear_e();
    matrix_stripe* none = build("N", {"1.d", "x"});
    ASSERT_EQ(stripe_fv_design(none), 0);
    EXPECT_STREQ(res_e_macro_text("asbalanced", sizeof buf, buf), "");
    EXPECT_STREQ(res_e_macro_text("asobserved", sizeof buf, buf), "");
    EXPECT_EQ(stripe_fv_design(nullptr), 0);
}

}  // namespace
