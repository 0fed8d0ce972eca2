// Factor weights over stripe elements (balanced, observed, fixed levels),
// the indicators of fixed cells, and balancing over non-empty cells.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "kernel/base/missing.h"
#include "kernel/fv/ms_weights.h"
#include "tests/unit/kernel/fv/stripe_fixture.h"

namespace {

// Computes weights for the elements of small finalized stripes and compares them with fractions
// worked out by hand. spec() describes one factor, either free or fixed at a level, and missing()
// supplies the output array. fv_stripe_at_weights fills only entries that are missing on entry, so
// each call gets a fresh array. fv_stripe_balance replaces earlier results, which is why its test
// can pass the same array again.
class MsWeightsTest : public StripeTest {
protected:
    static fv_at_spec spec(const char* name, int fixed = 0, int level = 0)
    {
        fv_at_spec a{};
        std::snprintf(a.name, sizeof a.name, "%s", name);
        a.fixed = (uint8_t)fixed;
        a.level = level;
        return a;
    }
    static std::vector<double> missing(int n) { return std::vector<double>((size_t)n, MISSING_DOT); }
};

TEST_F(MsWeightsTest, BalancedAndObservedFactorWeights)
{
    matrix_stripe* s = make({"x", "1b.a", "2.a", "3.a", "4.a", "_cons"}, true);
    const double w[] = {10, 20, 30, 40};
    // Element 0 is x, so level l + 1 of a sits at index 1 + l.
    for (int l = 0; l < 4; l++) stripe_element_set_sumw(w[l], 1 + l, s);
    // The observed weights divide by this total, which must match the element sums: 10 + 20 + 30 +
    // 40.
    s->sumw = 100;
    const fv_at_spec a = spec("a");
    std::vector<double> bal = missing(6);
    ASSERT_EQ(fv_stripe_at_weights(s, 6, &a, 1, 0, bal.data()), 0);
    // Four levels share the weight equally, while x and _cons, which involve no factor, weigh 1.
    EXPECT_EQ(bal, (std::vector<double>{1, .25, .25, .25, .25, 1}));
    std::vector<double> obs = missing(6);
    ASSERT_EQ(fv_stripe_at_weights(s, 6, &a, 1, 1, obs.data()), 0);
    double sum = 0;
    for (int l = 1; l <= 4; l++) {
        EXPECT_DOUBLE_EQ(obs[(size_t)l], w[l - 1] / 100);
        sum += obs[(size_t)l];
    }
    EXPECT_DOUBLE_EQ(sum, 1);
    // Entries the caller set are kept; a factor nobody mentions weighs 1.
    std::vector<double> kept = missing(6);
    kept[2] = 7;
    ASSERT_EQ(fv_stripe_at_weights(s, 6, nullptr, 0, 0, kept.data()), 0);
    EXPECT_EQ(kept, (std::vector<double>{1, 1, 7, 1, 1, 1}));
    const fv_at_spec fixed = spec("a", 1, 3);
    std::vector<double> f = missing(6);
    ASSERT_EQ(fv_stripe_at_weights(s, 6, &fixed, 1, 0, f.data()), 0);
    // A fixed factor gives an indicator: 1 at level 3, 0 at its other levels.
    EXPECT_EQ(f, (std::vector<double>{1, 0, 0, 1, 0, 1}));
}

TEST_F(MsWeightsTest, InteractionWithOneFactorFixed)
{
    matrix_stripe* s = make({"1b.a#1b.b", "1b.a#2.b", "1b.a#3.b", "2.a#1b.b", "2.a#2.b", "2.a#3.b"}, true);
    const fv_at_spec specs[] = {spec("a", 1, 2), spec("b")};
    std::vector<double> w = missing(6);
    ASSERT_EQ(fv_stripe_at_weights(s, 6, specs, 2, 0, w.data()), 0);
    const double third = 1.0 / 3;
    // Fixing a at 2 zeroes the first three cells; in the rest b is free and each of its levels
    // gets 1/3.
    EXPECT_EQ(w, (std::vector<double>{0, 0, 0, third, third, third}));
    // Observed: the share of the cells agreeing on b, whatever a is.
    for (int c = 0; c < 6; c++) stripe_element_set_sumw(c + 1, c, s);
    s->sumw = 21;
    const fv_at_spec free_specs[] = {spec("a"), spec("b")};
    std::vector<double> o = missing(6);
    ASSERT_EQ(fv_stripe_at_weights(s, 6, &free_specs[1], 1, 1, o.data()), 0);
    // Only b is passed. Cell 0 has b = 1, as does cell 3, so their sums 1 and 4 are added; cell 5
    // pairs with cell 2 in the same way.
    EXPECT_DOUBLE_EQ(o[0], (1 + 4) / 21.0);
    EXPECT_DOUBLE_EQ(o[5], (3 + 6) / 21.0);
    std::vector<double> both = missing(6);
    ASSERT_EQ(fv_stripe_at_weights(s, 6, free_specs, 2, 0, both.data()), 0);
    // With both factors free and balanced the weights multiply: 1/2 times 1/3.
    EXPECT_DOUBLE_EQ(both[4], 1.0 / 6);
}

TEST_F(MsWeightsTest, BalancingOverNonEmptyCells)
{
    matrix_stripe* s = make({"1b.a", "2.a", "1b.b", "2.b", "1b.a#1b.b", "1b.a#2.b", "2.a#1b.b",
                             "2.a#2.b", "_cons"}, true);
    for (int i = 0; i < 8; i++) stripe_element_set_sumw(3, i, s);
    // Element 7 is 2.a#2.b; a zero sum of weights makes it the empty cell.
    stripe_element_set_sumw(0, 7, s);
    const fv_at_spec specs[] = {spec("a"), spec("b")};
    std::vector<double> m(9, MISSING_DOT);
    int unlisted = -1;
    ASSERT_EQ(fv_stripe_balance(s, 9, specs, 2, 0, m.data(), &unlisted), 0);
    const double t = 1.0 / 3;
    // Three cells remain with 1/3 each. Level 1 of a covers two of them and gets 2/3, level 2 only
    // one; b works out alike.
    const std::vector<double> want{2 * t, t, 2 * t, t, t, t, t, 0, 1};
    for (int i = 0; i < 9; i++) EXPECT_DOUBLE_EQ(m[(size_t)i], want[(size_t)i]) << i;
    // Weighted by the cells of a#b.
    stripe_element_set_sumw(1, 4, s);
    stripe_element_set_sumw(2, 5, s);
    stripe_element_set_sumw(5, 6, s);
    ASSERT_EQ(fv_stripe_balance(s, 9, specs, 2, 1, m.data(), &unlisted), 0);
    // The cells now weigh 1, 2, 5 and 0, in total 8. Level 1 of a collects 1 + 2 and level 2 of b
    // collects 2 + 0; the sums of 3 on the main effects do not enter.
    EXPECT_DOUBLE_EQ(m[0], 3.0 / 8);
    EXPECT_DOUBLE_EQ(m[3], 2.0 / 8);
    // A factor of the stripe that was not specified is refused.
    ASSERT_EQ(fv_stripe_balance(s, 9, specs, 1, 0, m.data(), &unlisted), 198);
    // The index reported is that of 1b.b, the first element whose factor is not in the list.
    EXPECT_EQ(unlisted, 2);
    // Cell weights need the interaction of exactly the grid factors.
    ASSERT_EQ(fv_stripe_balance(s, 9, specs, 1, 1, m.data(), &unlisted), 322);
}

}  // namespace
