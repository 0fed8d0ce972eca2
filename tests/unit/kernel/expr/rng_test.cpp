// The random-number generator, its state text and the variate generators.
//
// Exact figures of the combined generator (states, first outputs, checksums)
// come from rng_table.py, an independent python3 implementation. Variate
// generators are checked by their moments over many draws from a fixed seed,
// with bounds of several standard errors, one case per method.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "kernel/expr/expr.h"
#include "kernel/expr/expr_int.h"
#include "kernel/expr/rng.h"
#include "kernel/base/version.h"
#include "tests/unit/kernel/expr/expr_eval_fixture.h"
#include "kernel/expr/rand_dist.h"

namespace {

// Missing value marker, 2^1023. It is a finite double, so std::isfinite() accepts it, and checks
// for valid draws must also ask for v < DOT.
const double DOT = 0x1p1023;

// One reference run: state and after are complete state texts, so a row fixes the seeding, the
// outputs and the state those outputs leave behind.
struct seed_row {
    int32_t seed;
    const char* state;     // state text right after seeding
    uint32_t draws[6];     // the first outputs
    const char* after;     // state text after them
};

const seed_row SEED_ROWS[] = {
#include "tests/unit/kernel/expr/rng_table.inc"
};

std::string state_now()
{
    char buf[RNG_STATE_LEN + 1];
    rng_state_string(buf);
    return buf;
}

// Seeding takes the version code from kern_version, so the fixture sets a known version before
// each test. It restores the version and resets the shared generator afterwards, so tests that
// write g_rng or change the version do not affect later ones.
class Rng : public ::testing::Test {
protected:
    void SetUp() override
    {
        saved_version_ = kern_version;
        kern_version = VERSION_DEFAULT;
    }
    void TearDown() override
    {
        kern_version = saved_version_;
        rng_reset();
    }
    int saved_version_ = 0;
};

TEST_F(Rng, SeedingDrawsAndStateTextsMatchReference)
{
    for (const seed_row& r : SEED_ROWS) {
        rng_set_seed(r.seed);
        // Reading the state text must not advance the generator, or the outputs compared next
        // would no longer line up with the table.
        EXPECT_EQ(state_now(), r.state) << r.seed;
        for (uint32_t d : r.draws) EXPECT_EQ(rng_uint32(), d) << r.seed;
        EXPECT_EQ(state_now(), r.after) << r.seed;
    }
}

// |n| of the smallest int is taken in 64 bits: the seed is 2^31, not a
// wrapped or undefined value, and differs from every other seed's state.
TEST_F(Rng, SmallestIntSeedIsTwoToThe31)
{
    rng_set_seed(INT32_MIN);
    // The linear congruential word after the 100 warm-up draws from 2^31.
    uint32_t lcg = 0x80000000u;
    // uint32_t arithmetic wraps, which gives the recurrence modulo 2^32 without a separate
    // reduction.
    for (int i = 0; i < 100; ++i) lcg = lcg * 69069u + 1234567u;
    EXPECT_EQ(g_rng.lcg, lcg);
}

TEST_F(Rng, UniformIsOutputTimesTwoToTheMinus32AndNeverOne)
{
    rng_set_seed(1);
    char saved[RNG_STATE_LEN + 1];
    rng_state_string(saved);
    uint32_t u = rng_uint32();
    // rng_parse_state() returns false when it accepts a text. Restoring here makes rng_uniform()
    // consume the same output that u already holds.
    ASSERT_FALSE(rng_parse_state(saved));
    // A 32-bit integer times a power of two is exact in a double, so the comparison can be exact.
    EXPECT_EQ(rng_uniform(), std::ldexp((double)u, -32));

    // States whose next output is 0xffffffff and 0: the other three words
    // are 0 and stay 0, so the output is the next linear congruential word.
    uint32_t inv = 1;  // inverse of 69069 modulo 2^32 by Newton's iteration
    // Since 69069 = 4 * 17267 + 1, the starting value 1 is already the inverse modulo 4, that is
    // in 2 low bits. Each step doubles the correct bits: 4, 8, 16, 32. The fifth step leaves the
    // value as it is.
    for (int i = 0; i < 5; ++i) inv *= 2u - 69069u * inv;
    ASSERT_EQ(inv * 69069u, 1u);
    g_rng.xsh = g_rng.mwc1 = g_rng.mwc2 = 0;
    // Solves lcg * 69069 + 1234567 = 0xffffffff modulo 2^32 for the word before the step, so the
    // next step lands on the largest output.
    g_rng.lcg = (0xffffffffu - 1234567u) * inv;
    EXPECT_EQ(rng_uniform(), 1 - std::ldexp(1.0, -32));
    g_rng.xsh = g_rng.mwc1 = g_rng.mwc2 = 0;
    g_rng.lcg = (0u - 1234567u) * inv;
    // Zero is a possible result and 1 - 2^-32 is the largest, so the range is [0, 1).
    EXPECT_EQ(rng_uniform(), 0.0);
}

TEST_F(Rng, SavedStateReproducesTheDraws)
{
    rng_set_seed(20261216);
    // Moves away from the freshly seeded state, so the saved text has to carry a position in the
    // stream and not just a seed.
    for (int i = 0; i < 7; ++i) rng_uint32();
    std::string saved = state_now();
    std::vector<double> first;
    for (int i = 0; i < 50; ++i) first.push_back(rng_uniform());
    // Draws past the recorded values, so restoring has to rewind the generator for the comparison
    // to hold.
    for (int i = 0; i < 13; ++i) rng_uint32();
    ASSERT_FALSE(rng_parse_state(saved.c_str()));
    for (double v : first) EXPECT_EQ(rng_uniform(), v);
}

TEST_F(Rng, MalformedStateTextsAreRefusedAndChangeNothing)
{
    rng_set_seed(77);
    std::string good = state_now();
    // The helpers below rely on this layout: the marker at 0, state digits at 1 to 32, the version
    // field at 33 to 36 and the checksum at 37 to 40.
    ASSERT_EQ(good.size(), 41u);
    auto with = [&](size_t at, char c) {
        std::string s = good;
        s[at] = c;
        return s;
    };
    // A version field of v with a checksum that matches, so only the field is wrong.
    auto version_field = [&](int v) {
        std::string s = good.substr(0, 33);
        char tail[16];
        snprintf(tail, sizeof tail, "%04x", v);
        s += tail;
        uint32_t h = 0;
        // The checksum covers the first 37 characters, version field included. It wraps modulo
        // 2^32 and is then reduced modulo 20009, so the largest value, 20008 or 0x4e28, fits in
        // four digits.
        for (unsigned char c : s) h = h * 31u + c;
        snprintf(tail, sizeof tail, "%04x", h % 20009u);
        return s + tail;
    };
    // A letter such as 'c' becomes 'C'. A decimal digit has no upper case, so 'A' replaces it and
    // the digit's value changes as well.
    char upper = good[5] >= 'a' ? (char)(good[5] - 'a' + 'A') : 'A';
    const std::string bad[] = {
        with(5, upper),                           // uppercase digit
        with(5, good[5] == '0' ? '1' : '0'),      // changed digit: checksum mismatch
        with(40, good[40] == '0' ? '1' : '0'),    // changed checksum
        with(0, 'x'),                             // lowercase marker
        with(12, 'g'),                            // not a hexadecimal digit
        version_field(0),
        version_field(5),
        good.substr(0, 40),
        good + "0",
        good.substr(0, 36),
        "",
        "X",
    };
    ASSERT_FALSE(rng_parse_state(version_field(3).c_str()));  // the helper itself is right
    // The helper check just above left version code 3 in the generator. Loading good again
    // restores the state that each refusal below is compared with.
    ASSERT_FALSE(rng_parse_state(good.c_str()));
    for (const std::string& b : bad) {
        EXPECT_TRUE(rng_parse_state(b.c_str())) << b;
        EXPECT_EQ(state_now(), good) << b;
    }
}

TEST_F(Rng, OlderShortFormSetsVersionCodeOne)
{
    rng_set_seed(5);
    // Seeding under the default version gives code 4, so the 1 seen after parsing must come from
    // the old text.
    ASSERT_EQ(g_rng.version, 4);
    ASSERT_FALSE(rng_parse_state(RNG_OLD_FORM));
    EXPECT_EQ(g_rng.version, 1);
    EXPECT_EQ(rng_version_of_code(), 1110);
    const uint32_t next[] = RNG_OLD_FORM_NEXT;
    for (uint32_t d : next) EXPECT_EQ(rng_uint32(), d);
}

TEST_F(Rng, VersionCodeFollowsVersionAtSeedingOnly)
{
    // Each row gives the version set, the code it selects and the version reported for that code.
    // Versions up to 1110 give code 1, while 1120 and 1200 have codes of their own. The in-between
    // versions 1115 and 1150 do not take a neighbour's code but code 4, like 1210 and later.
    const struct {
        int version, code, code_version;
    } rows[] = {{600, 1, 1110}, {1100, 1, 1110}, {1110, 1, 1110}, {1115, 4, 1210},
                {1120, 2, 1120}, {1150, 4, 1210}, {1200, 3, 1200}, {1210, 4, 1210},
                {1300, 4, 1210}};
    for (const auto& r : rows) {
        kern_version = r.version;
        EXPECT_EQ(rng_version_code(), r.code) << r.version;
        rng_set_seed(9);
        EXPECT_EQ(g_rng.version, r.code) << r.version;
        EXPECT_EQ(rng_version_of_code(), r.code_version) << r.version;
        EXPECT_EQ(rng_version(), r.code_version) << r.version;
        // The version field starts at character 33 as four digits, so code 4 reads "0004".
        EXPECT_EQ(state_now().substr(33, 4), std::string("000") + (char)('0' + r.code));
    }
    kern_version = 1120;
    rng_set_seed(9);
    kern_version = 1210;
    EXPECT_EQ(g_rng.version, 2);  // changing the version alone keeps the code
}

// ---- variate generators ----

using gen1 = void (*)(double, int, double*, int);
using gen2 = void (*)(double, double, int, double*, int);

struct moments {
    double mean, var;
};

// Sample mean and variance. The divisor is size - 1, so x needs at least two values.
moments sample_moments(const std::vector<double>& x)
{
    double m = 0;
    for (double v : x) m += v;
    m /= (double)x.size();
    // A second pass over deviations from the mean keeps precision. For normal(-1e6,1e-3) the
    // squares are near 1e12 and the variance is 1e-6, 18 decimal digits apart and more than a
    // double holds, so a plain sum of squares would lose it.
    double s = 0;
    for (double v : x) s += (v - m) * (v - m);
    return {m, s / (double)(x.size() - 1)};
}

// A generator with its parameters and exact moments. Parameters a row leaves out are zero, and var
// must be positive because the test divides by it.
struct dist_case {
    const char* name;
    std::vector<double> (*draw)(const double* par, int n);
    double par[3];
    double mean, var;
    bool whole;  // draws are whole numbers
};

constexpr int N_DRAWS = 200000;

// This adapter and those below give the generators one signature, so the tables can hold them as
// function pointers. The final 1 passed to each generator is the output stride.
std::vector<double> draw_normal(const double* p, int n)
{
    std::vector<double> x(n);
    rng_draw_normal(p[0], p[1], n, x.data(), 1);
    return x;
}
std::vector<double> draw_gamma(const double* p, int n)
{
    std::vector<double> x(n);
    rng_draw_gamma(p[0], p[1], n, x.data(), 1);
    return x;
}
std::vector<double> draw_beta(const double* p, int n)
{
    std::vector<double> x(n);
    rng_draw_beta(p[0], p[1], n, x.data(), 1);
    return x;
}
std::vector<double> draw_t(const double* p, int n)
{
    std::vector<double> x(n);
    rng_draw_t(p[0], n, x.data(), 1);
    return x;
}
std::vector<double> draw_poisson(const double* p, int n)
{
    std::vector<double> x(n);
    rng_draw_poisson(p[0], n, x.data(), 1);
    return x;
}
std::vector<double> draw_binomial(const double* p, int n)
{
    std::vector<double> x(n);
    rng_draw_binomial(p[0], p[1], n, x.data(), 1);
    return x;
}
std::vector<double> draw_nbinomial(const double* p, int n)
{
    std::vector<double> x(n);
    rng_draw_nbinomial(p[0], p[1], n, x.data(), 1);
    return x;
}
// Parameters are the population N, the K marked items in it and the sample size n, in that order.
std::vector<double> draw_hyper(const double* p, int n)
{
    std::vector<double> x(n);
    rng_draw_hypergeometric(p[0], p[1], p[2], n, x.data(), 1);
    return x;
}
// One draw per call, as the expression language asks for them: the methods
// with set-ups per call (beta switching, t) take the one-draw paths.
std::vector<double> draw_beta_single(const double* p, int n)
{
    std::vector<double> x(n);
    for (int i = 0; i < n; ++i) rng_draw_beta(p[0], p[1], 1, &x[i], 1);
    return x;
}

moments beta_m(double a, double b)
{
    return {a / (a + b), a * b / ((a + b) * (a + b) * (a + b + 1))};
}
// Moments of the number of failures before the n-th success, where n need not be whole. For n = 1
// and p = 0.3 the mean is 0.7 / 0.3 = 2.33 and the variance 0.7 / 0.09 = 7.78.
moments nb_m(double n, double p)
{
    return {n * (1 - p) / p, n * (1 - p) / (p * p)};
}
// The factor (N - n) / (N - 1) accounts for sampling without replacement and needs N > 1. For (20,
// 5, 3), f is 0.25, the mean 0.75 and the variance 0.5625 * 17 / 19 = 0.503.
moments hyper_m(double N, double K, double n)
{
    double f = K / N;
    return {n * f, n * f * (1 - f) * (N - n) / (N - 1)};
}

// The name is built from the parameters only, so a draw_beta_single row prints the same name as
// the draw_beta row with equal parameters.
#define BETA(a, b, draw) {"beta(" #a "," #b ")", draw, {a, b}, beta_m(a, b).mean, beta_m(a, b).var, false}
#define NB(n, p) {"nbinomial(" #n "," #p ")", draw_nbinomial, {n, p}, nb_m(n, p).mean, nb_m(n, p).var, true}
#define HYPER(N, K, n) \
    {"hypergeometric(" #N "," #K "," #n ")", draw_hyper, {N, K, n}, hyper_m(N, K, n).mean, hyper_m(N, K, n).var, true}

// The moments written out by hand follow the parameter order. In normal(5,2) the 2 is a standard
// deviation, so the variance is 4; gamma(10,3) is shape then scale, with mean 10 * 3 = 30 and
// variance 10 * 9 = 90.
const dist_case DIST_CASES[] = {
    {"normal(0,1)", draw_normal, {0, 1}, 0, 1, false},
    {"normal(5,2)", draw_normal, {5, 2}, 5, 4, false},
    {"normal(-1e6,1e-3)", draw_normal, {-1e6, 1e-3}, -1e6, 1e-6, false},
    {"gamma(1,1)", draw_gamma, {1, 1}, 1, 1, false},
    {"gamma(1,2.5)", draw_gamma, {1, 2.5}, 2.5, 6.25, false},
    {"gamma(0.5,1)", draw_gamma, {0.5, 1}, 0.5, 0.5, false},
    {"gamma(0.05,2)", draw_gamma, {0.05, 2}, 0.1, 0.2, false},
    {"gamma(1.5,1)", draw_gamma, {1.5, 1}, 1.5, 1.5, false},
    {"gamma(2,1)", draw_gamma, {2, 1}, 2, 2, false},
    {"gamma(2.5,1)", draw_gamma, {2.5, 1}, 2.5, 2.5, false},
    {"gamma(10,3)", draw_gamma, {10, 3}, 30, 90, false},
    {"gamma(1000,0.5)", draw_gamma, {1000, 0.5}, 500, 250, false},
    BETA(1.0, 1.0, draw_beta),
    BETA(1.0, 2.0, draw_beta),
    BETA(2.0, 1.0, draw_beta),
    BETA(1.0, 3.0, draw_beta),
    BETA(3.0, 1.0, draw_beta),
    BETA(0.3, 0.4, draw_beta),
    BETA(0.6, 0.7, draw_beta),
    BETA(0.6, 0.7, draw_beta_single),
    BETA(0.5, 3.0, draw_beta),
    BETA(0.5, 3.0, draw_beta_single),
    BETA(3.0, 0.5, draw_beta),
    BETA(0.1, 0.5, draw_beta),
    BETA(3.0, 3.0, draw_beta),
    BETA(40.0, 40.0, draw_beta),
    BETA(2.0, 5.0, draw_beta),
    BETA(5.0, 2.0, draw_beta),
    BETA(1.5, 1.7, draw_beta),
    BETA(10.0, 30.0, draw_beta),
    BETA(2.5, 1.5, draw_beta),
    {"t(5)", draw_t, {5}, 0, 5.0 / 3, false},
    {"t(30)", draw_t, {30}, 0, 30.0 / 28, false},
    {"poisson(0.5)", draw_poisson, {0.5}, 0.5, 0.5, true},
    {"poisson(3)", draw_poisson, {3}, 3, 3, true},
    {"poisson(15)", draw_poisson, {15}, 15, 15, true},
    {"poisson(15.5)", draw_poisson, {15.5}, 15.5, 15.5, true},
    {"poisson(40)", draw_poisson, {40}, 40, 40, true},
    {"poisson(125)", draw_poisson, {125}, 125, 125, true},
    {"poisson(125.5)", draw_poisson, {125.5}, 125.5, 125.5, true},
    {"poisson(1000)", draw_poisson, {1000}, 1000, 1000, true},
    {"poisson(1e6)", draw_poisson, {1e6}, 1e6, 1e6, true},
    {"binomial(10,0.3)", draw_binomial, {10, 0.3}, 3, 2.1, true},
    {"binomial(30,0.5)", draw_binomial, {30, 0.5}, 15, 7.5, true},
    {"binomial(40,0.5)", draw_binomial, {40, 0.5}, 20, 10, true},
    {"binomial(500,0.1)", draw_binomial, {500, 0.1}, 50, 45, true},
    {"binomial(100,0.9)", draw_binomial, {100, 0.9}, 90, 9, true},
    {"binomial(1000,0.5)", draw_binomial, {1000, 0.5}, 500, 250, true},
    {"binomial(100000,0.7)", draw_binomial, {100000, 0.7}, 70000, 21000, true},
    NB(1.0, 0.3),
    NB(2.0, 0.5),
    NB(0.5, 0.2),
    NB(20.0, 0.5),
    NB(50.0, 0.1),
    NB(3.0, 0.001),
    HYPER(20.0, 5.0, 3.0),
    HYPER(20.0, 15.0, 5.0),
    HYPER(20.0, 5.0, 15.0),
    HYPER(20.0, 15.0, 15.0),
    HYPER(600.0, 200.0, 150.0),
    HYPER(1000.0, 300.0, 400.0),
    HYPER(100000.0, 30000.0, 40000.0),
    HYPER(100000.0, 70000.0, 40000.0),
};

class Variates : public Rng {};

TEST_F(Variates, MomentsOverManyDrawsMatchTheDistribution)
{
    // Seeded once for the whole table: the cases share one stream, so adding, removing or moving a
    // row changes the draws of the rows after it.
    rng_set_seed(424242);
    for (const dist_case& c : DIST_CASES) {
        std::vector<double> x = c.draw(c.par, N_DRAWS);
        bool finite = true, whole = true;
        for (double v : x) {
            finite = finite && std::isfinite(v) && v < DOT;
            whole = whole && v == std::floor(v);
        }
        ASSERT_TRUE(finite) << c.name;
        if (c.whole) {
            EXPECT_TRUE(whole) << c.name;
        }
        moments m = sample_moments(x);
        double se = std::sqrt(c.var / N_DRAWS);
        EXPECT_NEAR(m.mean, c.mean, 6 * se) << c.name;
        // For a normal sample the relative standard error of the variance is sqrt(2 / 200000) =
        // 0.0032. It is far larger for skewed cases, about 0.025 for gamma(0.05,2), while this
        // bound is the same for all rows.
        EXPECT_NEAR(m.var / c.var, 1.0, 0.04) << c.name;
    }
}

// Goodness of fit: counts of draws in cells of known probability (computed
// by rng_gof_table.py), one row per method of every generator. The bound is
// the chi-squared degrees of freedom plus six standard deviations.
enum { GOF_NORMAL, GOF_GAMMA, GOF_BETA, GOF_T, GOF_POISSON, GOF_BINOMIAL, GOF_NBINOMIAL, GOF_HYPER };

// The edges must be in ascending order for the binary search, and probs needs one entry more than
// edges, for the open cell above the last edge.
struct gof_row {
    const char* name;
    int gen;
    double par[3];
    int code;     // generator version code in force
    int single;   // one draw per call, as the expression functions ask
    std::vector<double> edges;
    std::vector<double> probs;
};

const gof_row GOF_ROWS[] = {
#include "tests/unit/kernel/expr/rng_gof_table.inc"
};

// Fills x with n draws, either in one call or in n calls of one draw each. A generator may take a
// different path for a single draw, so both ways are covered.
void gof_draw(const gof_row& r, double* x, int n)
{
    const double* p = r.par;
    int per_call = r.single ? 1 : n;
    for (int at = 0; at < n; at += per_call) {
        double* out = x + at;
        switch (r.gen) {
        case GOF_NORMAL: rng_draw_normal(p[0], p[1], per_call, out, 1); break;
        case GOF_GAMMA: rng_draw_gamma(p[0], p[1], per_call, out, 1); break;
        case GOF_BETA: rng_draw_beta(p[0], p[1], per_call, out, 1); break;
        case GOF_T: rng_draw_t(p[0], per_call, out, 1); break;
        case GOF_POISSON: rng_draw_poisson(p[0], per_call, out, 1); break;
        case GOF_BINOMIAL: rng_draw_binomial(p[0], p[1], per_call, out, 1); break;
        case GOF_NBINOMIAL: rng_draw_nbinomial(p[0], p[1], per_call, out, 1); break;
        default: rng_draw_hypergeometric(p[0], p[1], p[2], per_call, out, 1); break;
        }
    }
}

TEST_F(Variates, DrawsFitTheirDistributions)
{
    rng_set_seed(271828);
    std::vector<double> x(N_DRAWS);
    for (const gof_row& r : GOF_ROWS) {
        // Writing the code directly selects the method without seeding again, so the stream runs
        // on from row to row.
        g_rng.version = (uint16_t)r.code;
        gof_draw(r, x.data(), N_DRAWS);
        std::vector<double> count(r.probs.size(), 0.0);
        bool valid = true;
        for (double v : x) {
            valid = valid && v < DOT && std::isfinite(v);
            // lower_bound finds the first edge not below v, so a draw equal to an edge counts in
            // the cell beneath it. With edges 1 and 2, the draws 1, 1.5 and 3 go to cells 0, 1 and
            // 2.
            size_t cell = std::lower_bound(r.edges.begin(), r.edges.end(), v) - r.edges.begin();
            count[cell] += 1;
        }
        ASSERT_TRUE(valid) << r.name;
        double chi2 = 0;
        for (size_t i = 0; i < count.size(); ++i) {
            double expect = r.probs[i] * N_DRAWS;
            chi2 += (count[i] - expect) * (count[i] - expect) / expect;
        }
        double df = (double)count.size() - 1;
        // A chi-squared variable has mean df and variance 2 df. With ten cells df is 9 and the
        // bound is 9 + 6 * sqrt(18) = 34.5.
        EXPECT_LT(chi2, df + 6 * std::sqrt(2 * df)) << r.name << " (" << df << " df)";
    }
}

// The strip method against an independent implementation: the first draws
// exactly, and sums over 100000 draws that pass every strip, wedge and the tail.
TEST_F(Variates, NormalDrawsMatchReference)
{
    const struct {
        int code;
        double first[8], sum, sum_sq, sum_tail;
    } rows[] = {{1, RNG_NORMAL_CODE1}, {2, RNG_NORMAL_CODE2}, {3, RNG_NORMAL_CODE3},
                {4, RNG_NORMAL_CODE4}};
    const int n = 100000;
    std::vector<double> x(n);
    for (const auto& r : rows) {
        rng_set_seed(12345);
        // This must follow the seeding, which sets the code from kern_version and would overwrite
        // it.
        g_rng.version = (uint16_t)r.code;
        rng_draw_normal(0, 1, n, x.data(), 1);
        for (int i = 0; i < 8; ++i) EXPECT_DOUBLE_EQ(x[i], r.first[i]) << r.code << " " << i;
        double sum = 0, sum_sq = 0, tail = 0;
        for (double v : x) {
            sum += v;
            sum_sq += v * v;
            if (std::fabs(v) > 3.875) tail += std::fabs(v);
        }
        // The sums are compared with a tolerance because rounding builds up over 100000 additions.
        EXPECT_NEAR(sum, r.sum, 1e-8) << r.code;
        EXPECT_NEAR(sum_sq, r.sum_sq, 1e-7) << r.code;
        EXPECT_NEAR(tail, r.sum_tail, 1e-9) << r.code;
        // Makes sure the tail comparison is not 0 against 0. About eleven of 100000 normal draws
        // lie beyond 3.875 in absolute value.
        EXPECT_GT(r.sum_tail, 0) << r.code;
    }
}

// Heavy-tailed t: the share of draws within (-1, 1), against the
// distribution function (python3 mpmath: 1 - I_{df/(df+1)}(df/2, 1/2)).
TEST_F(Variates, StudentTCentralShare)
{
    rng_set_seed(31337);
    // At these degrees of freedom the fourth moment is infinite, and at 1 even the mean does not
    // exist, so sample moments would not settle. A share of draws has an ordinary binomial
    // standard error. For df = 1 the share is 2 atan(1) / pi = 0.5.
    const struct {
        double df, share;
    } rows[] = {{1, 0.5}, {2.5, 0.595938972721727}, {3, 0.608997781044229}};
    for (const auto& r : rows) {
        std::vector<double> x(N_DRAWS);
        rng_draw_t(r.df, N_DRAWS, x.data(), 1);
        int inside = 0, below = 0;
        for (double v : x) {
            inside += std::fabs(v) < 1;
            below += v < 0;
        }
        double se = std::sqrt(r.share * (1 - r.share) / N_DRAWS);
        EXPECT_NEAR(inside / (double)N_DRAWS, r.share, 6 * se) << r.df;
        // The distribution is symmetric about 0, so half the draws should be negative whatever the
        // degrees of freedom.
        EXPECT_NEAR(below / (double)N_DRAWS, 0.5, 6 * std::sqrt(0.25 / N_DRAWS)) << r.df;
    }
}

TEST_F(Variates, ParametersOutsideTheDomainGiveMissing)
{
    const struct {
        const char* name;
        std::vector<double> (*draw)(const double*, int);
        double par[3];
    } rows[] = {
        {"normal sd<0", draw_normal, {0, -1}},
        {"normal sd .", draw_normal, {0, DOT}},
        {"normal mean .", draw_normal, {DOT, 1}},
        {"normal mean -inf", draw_normal, {-INFINITY, 1}},
        {"gamma shape small", draw_gamma, {0.00005, 1}},
        {"gamma shape big", draw_gamma, {100000001, 1}},
        {"gamma scale 0", draw_gamma, {2, 0}},
        {"gamma scale .", draw_gamma, {2, DOT}},
        {"beta a small", draw_beta, {0.04, 1}},
        {"beta b small", draw_beta, {0.5, 0.1}},
        {"beta b big", draw_beta, {2, 100001}},
        {"t df<1", draw_t, {0.5}},
        {"t df .", draw_t, {DOT}},
        {"poisson 0", draw_poisson, {0}},
        {"poisson big", draw_poisson, {1e12}},
        {"binomial p 0", draw_binomial, {10, 0}},
        {"binomial p 1", draw_binomial, {10, 1}},
        {"binomial n<1", draw_binomial, {0.5, 0.5}},
        {"binomial n .", draw_binomial, {DOT, 0.5}},
        {"nbinomial p small", draw_nbinomial, {1, 0.00005}},
        {"nbinomial n small", draw_nbinomial, {0.05, 0.5}},
        {"hyper K = N", draw_hyper, {10, 10, 3}},
        {"hyper n = N", draw_hyper, {10, 3, 10}},
        {"hyper N = 1", draw_hyper, {1, 1, 1}},
        {"hyper N big", draw_hyper, {1000001, 10, 10}},
    };
    for (const auto& r : rows) {
        std::vector<double> x = r.draw(r.par, 3);
        // The adapters start from a zero-filled vector, so finding DOT in all three places shows
        // that the generator wrote every element.
        for (double v : x) EXPECT_EQ(v, DOT) << r.name;
    }
    // The edges that are accepted.
    const struct {
        std::vector<double> (*draw)(const double*, int);
        double par[3];
    } ok[] = {{draw_gamma, {0.0001, 1}}, {draw_gamma, {100000000, 1}}, {draw_poisson, {0.000001}},
              {draw_beta, {0.05, 0.15}}, {draw_t, {1}}, {draw_nbinomial, {0.1, 0.9999}}};
    for (const auto& r : ok) {
        std::vector<double> x = r.draw(r.par, 3);
        // A NaN fails here too, because every ordered comparison with NaN is false.
        for (double v : x) EXPECT_LT(v, DOT) << r.par[0];
    }
}

TEST_F(Variates, PointMassesRangesAndFlooredCounts)
{
    double x[4];
    // A standard deviation of 0 is accepted and gives the mean itself, while a negative one gives
    // missing.
    rng_draw_normal(5, 0, 4, x, 1);
    for (double v : x) EXPECT_EQ(v, 5);
    // 1e-310 is below the normal range of a double, and adding any draw of that scale to -2 rounds
    // back to -2.
    rng_draw_normal(-2, 1e-310, 4, x, 1);
    for (double v : x) EXPECT_EQ(v, -2);

    // Strided output leaves the elements between untouched.
    double grid[9] = {7, 7, 7, 7, 7, 7, 7, 7, 7};
    // Three draws at stride 3 go to elements 0, 3 and 6.
    rng_draw_poisson(4, 3, grid, 3);
    for (int i = 0; i < 9; ++i) {
        if (i % 3) {
            EXPECT_EQ(grid[i], 7) << i;
        } else {
            EXPECT_TRUE(grid[i] >= 0 && grid[i] == std::floor(grid[i])) << grid[i];
        }
    }

    std::vector<double> y(20000);
    // Only 5 of the 20 items are unmarked, so a sample of 12 holds at least 7 marked ones. The
    // rarest value, 12, has probability 455 / 125970 = 0.0036, about 72 of the 20000 draws, so
    // both ends are expected to appear.
    rng_draw_hypergeometric(20, 15, 12, (int)y.size(), y.data(), 1);  // 7..12
    double lo = 1e9, hi = -1e9;
    for (double v : y) {
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    }
    EXPECT_EQ(lo, 7);
    EXPECT_EQ(hi, 12);
    rng_draw_binomial(100, 0.9, (int)y.size(), y.data(), 1);
    for (double v : y) ASSERT_LE(v, 100);

    // Non-integer counts are floored: the same stream as the whole numbers.
    auto same = [](auto a, auto b) {
        // Seeding before each run gives both the same stream, so the vectors are equal only if the
        // parameters act alike draw by draw.
        rng_set_seed(55);
        std::vector<double> x1 = a();
        rng_set_seed(55);
        std::vector<double> x2 = b();
        return x1 == x2;
    };
    EXPECT_TRUE(same([] { double p[] = {20.7, 5.2, 3.9}; return draw_hyper(p, 50); },
                     [] { double p[] = {20, 5, 3}; return draw_hyper(p, 50); }));
    EXPECT_TRUE(same([] { double p[] = {10.9, 0.4}; return draw_binomial(p, 50); },
                     [] { double p[] = {10, 0.4}; return draw_binomial(p, 50); }));
}

TEST_F(Variates, ShapeOneAndTwoUseTheDirectFormulas)
{
    // rgamma(1, b) is -b ln U with one uniform per draw.
    rng_set_seed(8);
    double u[3];
    // Records the uniforms that follow seed 8. Each block below seeds with 8 again, so its
    // generator consumes these same values.
    for (double& v : u) v = rng_uniform();
    rng_set_seed(8);
    double g[3];
    rng_draw_gamma(1, 3, 3, g, 1);
    for (int i = 0; i < 3; ++i) EXPECT_DOUBLE_EQ(g[i], -3 * std::log(u[i]));

    // Beta(1, 1) is U; Beta(1, 2) the smaller and Beta(2, 1) the larger of two.
    rng_set_seed(8);
    double b[2];
    rng_draw_beta(1, 1, 2, b, 1);
    EXPECT_EQ(b[0], u[0]);
    EXPECT_EQ(b[1], u[1]);
    rng_set_seed(8);
    rng_draw_beta(1, 2, 1, b, 1);
    // The smaller of two uniforms has density 2(1 - x), which is Beta(1, 2); the larger has
    // density 2x, which is Beta(2, 1).
    EXPECT_EQ(b[0], std::min(u[0], u[1]));
    rng_set_seed(8);
    rng_draw_beta(2, 1, 1, b, 1);
    EXPECT_EQ(b[0], std::max(u[0], u[1]));

    // Negative binomial with n = 1: floor(ln U / ln(1 - p)).
    rng_set_seed(8);
    rng_draw_nbinomial(1, 0.25, 3, g, 1);
    // With U = 0.5 the quotient is -0.693 / -0.288 = 2.41, so the draw is 2.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(g[i], std::floor(std::log(u[i]) / std::log(0.75)));
}

TEST_F(Variates, NormalMethodFollowsTheVersionCode)
{
    // Code 1 takes sign and strip from one 32-bit draw, the others from two,
    // so the streams differ; codes 2 and 4 share the strip choice and differ
    // only in the wedge bounds, so most draws agree.
    const int n = 2000;
    // Indexed by the code itself, so element 0 stays empty.
    std::vector<double> by_code[5];
    for (int code = 1; code <= 4; ++code) {
        rng_set_seed(99);
        g_rng.version = (uint16_t)code;
        by_code[code].resize(n);
        rng_draw_normal(0, 1, n, by_code[code].data(), 1);
        moments m = sample_moments(by_code[code]);
        EXPECT_NEAR(m.mean, 0, 6 * std::sqrt(1.0 / n)) << code;
    }
    int same14 = 0, same24 = 0;
    for (int i = 0; i < n; ++i) {
        same14 += by_code[1][i] == by_code[4][i];
        // Draws are compared by position. One that consumes a different number of outputs can put
        // the rest of the two streams out of step.
        same24 += by_code[2][i] == by_code[4][i];
    }
    EXPECT_LT(same14, n / 10);
    EXPECT_GT(same24, n / 2);

    // Under code 1 with a large sample the moments still hold.
    rng_set_seed(99);
    g_rng.version = 1;
    std::vector<double> x(N_DRAWS);
    rng_draw_normal(0, 1, N_DRAWS, x.data(), 1);
    moments m = sample_moments(x);
    EXPECT_NEAR(m.mean, 0, 6 * std::sqrt(1.0 / N_DRAWS));
    EXPECT_NEAR(m.var, 1, 0.04);
}

TEST_F(Variates, StirlingTailMatchesLogGamma)
{
    for (double x : {8.0, 9.5, 12.0, 20.0, 50.0, 100.0, 1000.0, 1e6}) {
        // Log-gamma less the leading terms of Stirling's formula, which leaves about 1 / (12x), or
        // 0.0104 at x = 8. The subtraction cancels large numbers, near 1.28e7 at x = 1e6, so the
        // tolerance grows with x.
        double ref = std::lgamma(x) - ((x - 0.5) * std::log(x) - x + 0.5 * std::log(2 * M_PI));
        EXPECT_NEAR(rng_stirling_tail(x), ref, 1e-12 * std::max(1.0, x)) << x;
    }
    // The function accepts 8 and gives missing just below it, so callers must handle smaller
    // arguments another way.
    EXPECT_EQ(rng_stirling_tail(7.9), DOT);
}

// ---- the expression functions ----

class RandomFunctions : public Rng {
protected:
    void SetUp() override
    {
        Rng::SetUp();
        g_expr_pos = expr_position{1, 0, 1, 0, 1, 0, 0};
    }
    void TearDown() override
    {
        g_expr.pending_op = 0;
        Rng::TearDown();
    }
    double num(const std::string& text) { return eval_num(&e_, text); }
    // The value of text after seeding with seed.
    double seeded(int seed, const std::string& text)
    {
        rng_set_seed(seed);
        return num(text);
    }
    compiled_expr e_{};
};

TEST_F(RandomFunctions, EachFunctionDrawsFromTheSharedStreamWithItsArguments)
{
    rng_set_seed(3);
    // The declarators are evaluated left to right, so u1 is the first output after the seed and u2
    // the second.
    double u1 = rng_uniform(), u2 = rng_uniform();
    double n0;
    rng_set_seed(3);
    rng_draw_normal(0, 1, 1, &n0, 1);

    EXPECT_EQ(seeded(3, "runiform()"), u1);
    EXPECT_EQ(seeded(3, "uniform()"), u1);
    // The factor 10 makes the order visible: the left call must draw first, or the result would be
    // u2 + 10 * u1.
    EXPECT_EQ(seeded(3, "runiform() + 10*runiform()"), u1 + 10 * u2);
    EXPECT_EQ(seeded(3, "rnormal()"), n0);
    EXPECT_EQ(seeded(3, "rnormal(5)"), n0 + 5);
    EXPECT_EQ(seeded(3, "rnormal(5, 2)"), 2 * n0 + 5);  // mean first, then sd
    EXPECT_EQ(seeded(3, "rnormal(5, 0)"), 5);
    EXPECT_EQ(seeded(3, "rnormal(0, -1)"), DOT);
    EXPECT_EQ(seeded(3, "rbeta(1, 2)"), std::min(u1, u2));  // a first, then b
    EXPECT_EQ(seeded(3, "rbeta(2, 1)"), std::max(u1, u2));
    EXPECT_DOUBLE_EQ(seeded(3, "rgamma(1, 3)"), -3 * std::log(u1));  // shape, then scale
    EXPECT_EQ(seeded(3, "rgamma(3, 0)"), DOT);
    // Chi-squared with k degrees of freedom is a gamma with shape k / 2 and scale 2, so 4 gives
    // rgamma(2, 2). With 2 the shape is 1 and the direct logarithm formula applies.
    EXPECT_EQ(seeded(3, "rchi2(4)"), seeded(3, "rgamma(2, 2)"));
    EXPECT_DOUBLE_EQ(seeded(3, "rchi2(2)"), -2 * std::log(u1));
    EXPECT_EQ(seeded(3, "rnbinomial(1, 0.25)"), std::floor(std::log(u1) / std::log(0.75)));
    // Read as n = 0.5 this is refused for n < 1. With the arguments swapped it would be the valid
    // call tested next.
    EXPECT_EQ(seeded(3, "rbinomial(0.5, 5)"), DOT);  // n, then p
    double b = seeded(3, "rbinomial(5, 0.5)");
    EXPECT_TRUE(b >= 0 && b <= 5 && b == std::floor(b)) << b;
    // Only 2 of the 30 items are unmarked, so 3 drawn items include at least 1 marked one.
    double h = seeded(3, "rhypergeometric(30, 28, 3)");  // N, K, n: 1..3
    EXPECT_TRUE(h >= 1 && h <= 3 && h == std::floor(h)) << h;
    EXPECT_EQ(seeded(3, "rhypergeometric(3, 28, 30)"), DOT);
    double p = seeded(3, "rpoisson(4)");
    EXPECT_TRUE(p >= 0 && p == std::floor(p)) << p;
    EXPECT_EQ(seeded(3, "rpoisson(0)"), DOT);
    EXPECT_LT(seeded(3, "rt(3)"), DOT);
    EXPECT_EQ(seeded(3, "rt(0.5)"), DOT);
    EXPECT_EQ(seeded(3, "rnormal(.)"), DOT);
}

TEST_F(RandomFunctions, RnormalWithOneArgumentHasThatMeanAndUnitSd)
{
    rng_set_seed(11);
    const int n = 50000;
    std::vector<double> x(n);
    expr_reset_all(nullptr);
    ASSERT_EQ(expr_compile_text(&e_, "rnormal(5)", EXPR_KIND_NUM), 0);
    // Compiled once and evaluated repeatedly: each evaluation has to take a fresh draw from the
    // stream, not a value fixed at compile time.
    for (double& v : x) v = expr_eval(nullptr, &e_, 1);
    moments m = sample_moments(x);
    EXPECT_NEAR(m.mean, 5, 6 * std::sqrt(1.0 / n));
    // Were the single argument also taken as the standard deviation, the variance would be near
    // 25.
    EXPECT_NEAR(m.var, 1, 0.05);
}

}  // namespace
