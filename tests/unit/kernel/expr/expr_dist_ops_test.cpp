// The function opcodes of the distribution and special functions: each
// expression function reaches its kernel with the arguments by meaning (the
// kernels take some in another order), pops exactly its arguments, and
// applies its screening (missing arguments, floored or truncated counts).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "kernel/expr/expr.h"
#include "kernel/expr/expr_int.h"
#include "kernel/expr/math/dist.h"
#include "kernel/expr/math/dist_beta.h"
#include "kernel/expr/math/dist_gamma.h"
#include "kernel/expr/math/dist_more.h"
#include "kernel/base/version.h"
#include "tests/unit/kernel/expr/expr_eval_fixture.h"

namespace {

// Checks that an expression text, once compiled and evaluated, gives the same double as the kernel
// behind it called directly. The fixture pins the global language version and evaluation position
// before a case and restores the version afterwards, since one case moves it. The tables are local
// to the test bodies, so their expected values are computed after that setup and under the same
// settings as the expressions. A second case compares against tabulated figures instead, which
// would also show an error in a kernel itself. DOT is the missing value ".", which sorts above
// ordinary numbers, so "less than DOT" means "not missing".
constexpr double DOT = 0x1p1023;

class ExprDistOps : public ::testing::Test {
protected:
    // The version and position are globals shared by the whole test program, so a case sets them
    // here rather than rely on what ran before it.
    void SetUp() override
    {
        // The old value must be saved before the next line overwrites it; TearDown() puts it back.
        saved_version_ = kern_version;
        kern_version = 1210;
        g_expr_pos = expr_position{1, 0, 1, 0, 1, 0, 0};
    }
    // Runs after a failed assertion too, so a case may change kern_version and return early
    // without restoring it.
    void TearDown() override
    {
        kern_version = saved_version_;
        // An opcode left pending in the global state must not carry over into the next test.
        g_expr.pending_op = 0;
    }
    double num(const std::string& text) { return eval_num(&e_, text); }

    // One compiled expression is reused by the whole case: a call of num() compiles its text into
    // it and replaces the one before.
    compiled_expr e_{};
    int saved_version_ = 0;
};

// Row types for the table included below, which is why they are declared ahead of it. With
// CHI2_ROWS, a is the first argument of chi2(), the degrees of freedom, x the second, p the lower
// tail and q the upper.
struct gamma_row {
    double a, x, p, q;
};
// Only mu, k and pmf are read in this file; poissonp() takes them in the order mu, k.
struct poisson_row {
    double mu;
    int k;
    double cdf, tail, pmf;
};
struct gammaden_row {
    double a, b, g, x, v;
};
#include "tests/unit/kernel/expr/dist_gamma_table.inc"

// want is computed while the table is being built, before the first expression of that table is
// evaluated.
struct call {
    const char* text;  // the expression
    double want;       // the kernel called with the arguments by meaning
};

}  // namespace

// Every function against its kernel, with arguments that tell a swap apart;
// inside a sum, so an opcode that pops the wrong number of arguments shows.
TEST_F(ExprDistOps, FunctionsReachTheirKernelsByMeaning)
{
    // Expression functions take the degrees of freedom first, while some kernels want the
    // statistic or probability first: chi2(3, 7.81) is mathf_chi2(7.81, 3) and invttail(7, 0.1) is
    // mathf_invttail(0.1, 7), yet invF() keeps its order. Check the kernel's own order when adding
    // a row. Some names share a kernel: fprob() and Ftail() both reach mathf_ftail, and
    // tukeyprob(4, 20, 3.5) is srangeprob() with 1 as its second argument.
    const call calls[] = {
        {"digamma(2.5)", mathf_digamma(2.5)},
        {"trigamma(2.5)", mathf_trigamma(2.5)},
        {"binormal(0.3, -0.2, 0.4)", mathf_binormal(0.3, -0.2, 0.4)},
        {"_lnbk(0.5, 4)", mathf_lnbk(0.5, 4)},
        {"_dibk(0.5, 4)", mathf_dibk(0.5, 4)},
        {"_tribk(0.5, 4)", mathf_tribk(0.5, 4)},
        {"dgammapda(2, 3)", mathf_dgammapda(2, 3)},
        {"dgammapdx(2, 3)", mathf_dgammapdx(2, 3)},
        {"dgammapdada(2, 3)", mathf_dgammapdada(2, 3)},
        {"dgammapdadx(2, 3)", mathf_dgammapdadx(2, 3)},
        {"dgammapdxdx(2, 3)", mathf_dgammapdxdx(2, 3)},
        {"_hyp2f1(0.3)", mathf_hyp2f1_expr(0.3)},
        {"E1overkBin(20, 7, 5)", mathf_e1overk_bin(20, 7, 5)},
        {"E1overkHyp(20, 7, 5)", mathf_e1overk_hyp(20, 7, 5)},
        {"chi2(3, 7.81)", mathf_chi2(7.81, 3)},
        {"chi2tail(3, 7.81)", mathf_chi2tail(7.81, 3)},
        {"invchi2(3, 0.3)", mathf_invchi2(3, 0.3)},
        {"invchi2tail(3, 0.3)", mathf_invchi2tail(3, 0.3)},
        {"gammap(3, 1.5)", mathf_gammap(3, 1.5)},
        {"gammaptail(3, 1.5)", mathf_gammaptail(3, 1.5)},
        {"invgammap(3, 0.2)", mathf_invgammap(3, 0.2)},
        {"invgammaptail(3, 0.2)", mathf_invgammaptail(3, 0.2)},
        {"gammaden(2, 3, 0.5, 4)", mathf_gammaden(2, 3, 0.5, 4)},
        {"poisson(3, 5)", mathf_poisson(3, 5)},
        {"poissontail(3, 5)", mathf_poissontail(3, 5)},
        {"poissonp(3, 5)", mathf_poissonp(3, 5)},
        {"invpoisson(5, 0.3)", mathf_invpoisson(5, 0.3)},
        {"invpoissontail(5, 0.3)", mathf_invpoissontail(5, 0.3)},
        {"ibeta(2, 5, 0.3)", mathf_ibeta(2, 5, 0.3)},
        {"ibetatail(2, 5, 0.3)", mathf_ibetatail(2, 5, 0.3)},
        {"invibeta(2, 5, 0.3)", mathf_invibeta(2, 5, 0.3)},
        {"invibetatail(2, 5, 0.3)", mathf_invibetatail(2, 5, 0.3)},
        {"betaden(2, 5, 0.3)", mathf_betaden(2, 5, 0.3)},
        {"F(3, 12, 2.5)", mathf_f(2.5, 3, 12)},
        {"Ftail(3, 12, 2.5)", mathf_ftail(2.5, 3, 12)},
        {"fprob(3, 12, 2.5)", mathf_ftail(2.5, 3, 12)},
        {"invF(3, 12, 0.3)", mathf_invf(3, 12, 0.3)},
        {"invFtail(3, 12, 0.3)", mathf_invftail(3, 12, 0.3)},
        {"Fden(3, 12, 2.5)", mathf_fden(3, 12, 2.5)},
        {"tprob(7, 1.5)", mathf_tprob(1.5, 7)},
        {"ttail(7, 1.5)", mathf_ttail(1.5, 7)},
        {"invttail(7, 0.1)", mathf_invttail(0.1, 7)},
        {"tden(7, 1.5)", mathf_tden(7, 1.5)},
        {"binomial(12, 4, 0.3)", mathf_binomial(12, 4, 0.3)},
        {"binomialtail(12, 4, 0.3)", mathf_binomialtail(12, 4, 0.3)},
        {"invbinomial(12, 4, 0.3)", mathf_invbinomial(12, 4, 0.3)},
        {"invbinomialtail(12, 4, 0.3)", mathf_invbinomialtail(12, 4, 0.3)},
        {"binomialp(12, 4, 0.3)", mathf_binomialp(12, 4, 0.3)},
        {"nbinomial(3, 4, 0.3)", mathf_nbinomial(3, 4, 0.3)},
        {"nbinomialtail(3, 4, 0.3)", mathf_nbinomialtail(3, 4, 0.3)},
        {"nbinomialp(3, 4, 0.3)", mathf_nbinomialp(3, 4, 0.3)},
        {"invnbinomial(3, 4, 0.3)", mathf_invnbinomial(3, 4, 0.3)},
        {"invnbinomialtail(3, 4, 0.3)", mathf_invnbinomialtail(3, 4, 0.3)},
        {"hypergeometric(30, 12, 9, 4)", mathf_hypergeometric(30, 12, 9, 4)},
        {"hypergeometricp(30, 12, 9, 4)", mathf_hypergeometricp(30, 12, 9, 4)},
        {"nchi2(3, 2, 5)", mathf_nchi2(3, 2, 5)},
        {"invnchi2(3, 2, 0.4)", mathf_invnchi2(3, 2, 0.4)},
        {"npnchi2(3, 5, 0.4)", mathf_npnchi2(3, 5, 0.4)},
        {"nibeta(2, 5, 3, 0.3)", mathf_nibeta(2, 5, 3, 0.3)},
        {"nbetaden(2, 5, 3, 0.3)", mathf_nbetaden(2, 5, 3, 0.3)},
        {"invnibeta(2, 5, 3, 0.3)", mathf_invnibeta(2, 5, 3, 0.3)},
        {"nFtail(3, 12, 2, 1.5)", mathf_nftail(3, 12, 2, 1.5)},
        {"nFden(3, 12, 2, 1.5)", mathf_nfden(3, 12, 2, 1.5)},
        {"invnFtail(3, 12, 2, 0.3)", mathf_invnftail(3, 12, 2, 0.3)},
        {"srangeprob(4, 2, 20, 3.5)", mathf_srange(4, 2, 20, 3.5)},
        {"invsrangeprob(4, 2, 20, 0.9)", mathf_invsrange(4, 2, 20, 0.9)},
        {"tukeyprob(4, 20, 3.5)", mathf_srange(4, 1, 20, 3.5)},
        {"invtukeyprob(4, 20, 0.9)", mathf_invsrange(4, 1, 20, 0.9)},
        {"dunnettprob(3, 20, 2.2)", mathf_dunnettprob(3, 20, 2.2)},
        {"invdunnettprob(3, 20, 0.9)", mathf_invdunnettprob(3, 20, 0.9)},
        {"chiprob(3, 7.81)", mathf_chi2tail_old(7.81, 3)},
        {"_chi2tail_old(3, 7.81)", mathf_chi2tail_old(7.81, 3)},
        {"_chi2_old(3, 7.81)", mathf_chi2_old(7.81, 3)},
        {"_gammap_old(3, 1.5)", mathf_gammap_old(3, 1.5)},
        {"_invgammap_old(3, 0.2)", mathf_invgammap_old(3, 0.2)},
        {"_invchi2_old(3, 0.3)", mathf_invchi2_old(3, 0.3)},
        {"_invchi2tail_old(3, 0.3)", mathf_invchi2tail_old(3, 0.3)},
        {"_Ftail_old(3, 12, 2.5)", mathf_ftail_old(2.5, 3, 12)},
        {"_F_old(3, 12, 2.5)", mathf_f_old(2.5, 3, 12)},
        {"_ibeta_old(2, 5, 0.3)", mathf_ibeta_old(2, 5, 0.3)},
        {"_Binomial_old(12, 4, 0.3)", mathf_binomial_old(12, 4, 0.3)},
        {"_invbinomial_old(12, 4, 0.3)", mathf_invbinomial_old(12, 4, 0.3)},
        {"_invFtail_old(3, 12, 0.3)", mathf_invftail_old(3, 12, 0.3)},
        {"_invF_old(3, 12, 0.3)", mathf_invf_old(3, 12, 0.3)},
        {"_ttail_old(7, 1.5)", mathf_ttail_old(1.5, 7)},
        {"_invttail_old(7, 0.1)", mathf_invttail_old(0.1, 7)},
        {"_invibeta_old(2, 5, 0.3)", mathf_invibeta_old(2, 5, 0.3)},
        {"_invnchi2_old(3, 2, 0.4)", mathf_invnchi2_old(3, 2, 0.4)},
        {"npnchi(3, 5, 0.4)", mathf_npnchi2_old(3, 5, 0.4)},
        {"_invnibeta_old(2, 5, 3, 0.3)", mathf_invnibeta_old(2, 5, 3, 0.3)},
        {"_invnFtail_old(3, 12, 2, 0.3)", mathf_invnftail_old(3, 12, 2, 0.3)},
    };
    for (const call& c : calls) {
        // If the kernel returned missing, an expression that failed for another reason would still
        // match it, so such a row is rejected first. ASSERT also ends the test at that row, and
        // NaN fails it as well.
        ASSERT_LT(c.want, DOT) << c.text << " should be computable here";
        // Exact equality is right here because both sides come from the same kernel with the same
        // arguments; a tolerance could hide a swapped pair.
        EXPECT_EQ(num(c.text), c.want) << c.text;
        // A computable result is below ".", so the comparison gives 1 and the sum is 7 + 1 * 2 =
        // 9. The 7 lies on the number stack beneath the function's arguments: popping one too many
        // takes it, and popping one too few leaves a stray operand for the addition.
        EXPECT_EQ(num(std::string("7 + (") + c.text + " < .) * 2"), 9) << c.text;
    }
}

// Independent figures (mpmath, tests/unit/kernel/expr/dist_gamma_table.py) through the
// whole evaluator.
TEST_F(ExprDistOps, ChiSquaredThroughTheEvaluator)
{
    for (const gamma_row& r : CHI2_ROWS) {
        char text[128];
        // 17 significant digits are enough for a double to survive the trip through text, so the
        // evaluator works on the very arguments of the table row.
        snprintf(text, sizeof text, "chi2(%.17g, %.17g)", r.a, r.x);
        // The tolerance is relative, so a tiny tail must be right in its leading digits too. Both
        // tails are checked because 1 - p would lose the digits of a small q.
        EXPECT_NEAR(num(text), r.p, 1e-14 * r.p) << text;
        snprintf(text, sizeof text, "chi2tail(%.17g, %.17g)", r.a, r.x);
        EXPECT_NEAR(num(text), r.q, 1e-14 * r.q) << text;
    }
    // The same relative check on the point probability, with a tolerance a hundred times wider
    // than for chi-squared.
    for (const poisson_row& r : POISSON_ROWS) {
        char text[128];
        snprintf(text, sizeof text, "poissonp(%.17g, %d)", r.mu, r.k);
        EXPECT_NEAR(num(text), r.pmf, 1e-12 * r.pmf) << text;
    }
}

// The screening of the opcodes: missing arguments, floored and truncated counts.
TEST_F(ExprDistOps, Screening)
{
    // Missing arguments such as .a and .z come back as plain ".", not as their own code; the two
    // are different doubles, so equality tells them apart. The rows with 10.9 and 3.7 give 10 and
    // 3 under flooring and truncation alike. Only negative counts separate the two: -0.5 floors to
    // -1 but would truncate to 0. The last row expects what the kernel itself makes of a missing
    // first argument.
    const call calls[] = {
        {"digamma(.a)", DOT},
        {"trigamma(.)", DOT},
        {"F(., 2, 3)", DOT},
        {"F(2, .z, 3)", DOT},
        {"Ftail(2, 3, .)", DOT},
        {"_F_old(., 2, 3)", DOT},
        {"_Ftail_old(2, ., 3)", DOT},
        {"binomial(10.9, 3.7, .5)", mathf_binomial(10, 3, 0.5)},
        {"binomialtail(10.9, 3.7, .5)", mathf_binomialtail(10, 3, 0.5)},
        {"binomial(10, -0.5, .5)", mathf_binomial(10, -1, 0.5)},
        // Truncation toward zero: -1.5 becomes -1, 3.7 becomes 3.
        {"_Binomial_old(10.9, 3.7, .5)", mathf_binomial_old(10, 3, 0.5)},
        {"_Binomial_old(10, -1.5, .5)", mathf_binomial_old(10, -1, 0.5)},
        {"ibeta(., 2, 0.5)", mathf_ibeta(DOT, 2, 0.5)},
    };
    // Unlike the kernel table above, missing is a legitimate expected value here, so there is no
    // check that want is computable.
    for (const call& c : calls) EXPECT_EQ(num(c.text), c.want) << c.text;
}

// invbinomial() switches routine at version 10.
TEST_F(ExprDistOps, InverseBinomialFollowsTheVersion)
{
    // SetUp() has put the version at 1210, so this takes the branch for version 10 and later.
    // num() compiles the text anew each time, so the version set before a call governs both its
    // compilation and its evaluation.
    EXPECT_EQ(num("invbinomial(12, 4, 0.3)"), mathf_invbinomial(12, 4, 0.3));
    kern_version = 900;
    EXPECT_EQ(num("invbinomial(12, 4, 0.3)"), mathf_invbinomial_v9(12, 4, 0.3));
    kern_version = 1000;
    // With a capital B the function is the upper tail, P(at least 3 of 10), and its counts are
    // floored like those of binomialtail().
    EXPECT_EQ(num("Binomial(10.9, 3.7, .5)"), mathf_binomialtail(10, 3, 0.5));
    // invchi() and invt() are old names, known up to version 6.
    kern_version = 600;
    // The probability given to invchi() is an upper tail, so it must match the invchi2tail kernel
    // and not the invchi2 one.
    EXPECT_EQ(num("invchi(2, 0.05)"), mathf_invchi2tail(2, 0.05));
    // The kernel takes the probability first and the degrees of freedom second, the reverse of the
    // expression.
    EXPECT_EQ(num("invt(7, 0.9)"), mathf_invt(0.9, 7));
}
