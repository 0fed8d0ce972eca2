// Numeric functions of the expression language computed by the evaluator and
// the function opcodes of the normal and log-gamma kernels, compiled and run
// end to end, with their missing-value rules.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "kernel/expr/expr.h"
#include "kernel/expr/expr_int.h"
#include "kernel/expr/ops_numeric.h"
#include "kernel/base/version.h"
#include "tests/unit/kernel/expr/expr_eval_fixture.h"

namespace {

// Evaluates numeric functions from text and compares the results with literal figures, mostly bit
// for bit and within a tolerance where the reference is itself rounded. The expressions can read a
// column x, which the evaluator reaches through a table of callbacks; those read a global pointer
// that the fixture aims at its own vector, so changing the vector changes the data. The position,
// version and callbacks are globals too, set before a case and cleared or restored after it. The
// plural() test needs none of this and calls its text routine directly.
const double DOT = 0x1p1023;
// Missing codes are spaced 1/4096 of DOT apart: k = 0 is ".", 1 is ".a", 2 is ".b". The factor
// needs only a few mantissa bits, so the product is exact and can be compared bit for bit.
double missing_of(int k)
{
    return DOT * (1.0 + k / 4096.0);
}
const double DOT_A = missing_of(1);
const double DOT_B = missing_of(2);

// Copying the bytes reads the representation without breaking the aliasing rules. Comparing bits
// is stricter than ==: -0.0 and 0.0 differ, so a row expecting 0 rejects a negative zero.
uint64_t bits(double x)
{
    uint64_t b;
    memcpy(&b, &x, sizeof b);
    return b;
}

struct row {
    const char* text;
    double value;
};

// One numeric column "x" that expressions read through expr_cells.
std::vector<double>* g_column = nullptr;
// The callbacks are plain functions with no context argument, hence the global g_column. They
// ignore the column index because there is only one column.
int c_count() { return 1; }
const char* c_name(int) { return "x"; }
int c_type(int) { return 255; }
int64_t c_nobs() { return (int64_t)g_column->size(); }
// Observations are numbered from 1 and the vector from 0. The observation is not range-checked, so
// it must lie in 1..c_nobs().
double c_num(int64_t obs, int) { return (*g_column)[obs - 1]; }
void c_str(int64_t, int, char* buf) { buf[0] = '\0'; }
// Copies count consecutive observations starting at first, also numbered from 1; the run must end
// within the column.
void c_num_block(int64_t first, int count, int, double* out)
{
    memcpy(out, &(*g_column)[first - 1], sizeof(double) * (size_t)count);
}
// The initialisers are positional, so their order has to follow the members of expr_cells.
const expr_cells COLUMN_CELLS = {c_count, c_name, c_type, c_nobs, c_num, c_str, c_num_block};

class ExprNumeric : public ::testing::Test {
protected:
    void SetUp() override
    {
        saved_version_ = kern_version;
        kern_version = 1210;
        g_expr_pos = expr_position{1, 0, 1, 0, 1, 0, 0};
        column_ = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
        // The pointer refers to the member vector itself, so a test may assign new contents to
        // column_, even of another length, without setting it again.
        g_column = &column_;
        g_expr.cells = &COLUMN_CELLS;
    }
    void TearDown() override
    {
        // column_ dies with the fixture object, so the globals must let go of it before the next
        // test.
        g_expr.cells = nullptr;
        g_column = nullptr;
        kern_version = saved_version_;
        g_expr.pending_op = 0;
    }

    // The value at obs; an opcode left pending fails the case.
    double num(const std::string& text, int64_t obs = 1) { return eval_num(&e_, text, obs); }

    // Each expression against its value, bit for bit (tells "." from ".a").
    void check(const row* rows, size_t n)
    {
        // The rows are evaluated at observation 1, the default of num().
        for (size_t i = 0; i < n; i++) {
            double v = num(rows[i].text);
            EXPECT_EQ(bits(v), bits(rows[i].value)) << rows[i].text << ": " << v;
        }
    }

    compiled_expr e_{};
    std::vector<double> column_;
    int saved_version_ = 0;
};

}  // namespace

TEST_F(ExprNumeric, SignsAndModulus)
{
    // Functions differ in how they treat a missing argument: abs() and sign() return plain ".",
    // while floor() and round() keep the code, .b or .a. mod() takes the sign of its positive
    // divisor, so mod(-1, 3) is -1 + 3 = 2. Halves round upward, not away from zero: 2.5 gives 3
    // and -2.5 gives -2. round(17, 5) is 15 because 17/5 = 3.4 rounds to 3 units of 5.
    const row rows[] = {
        {"abs(-2.5)", 2.5}, {"abs(3)", 3}, {"abs(.b)", DOT}, {"abs(.)", DOT},
        {"sign(-7)", -1}, {"sign(0)", 0}, {"sign(1e-300)", 1}, {"sign(.a)", DOT},
        {"int(-2.5)", -2}, {"floor(-2.5)", -3}, {"ceil(-2.5)", -2}, {"floor(.b)", DOT_B},
        {"mod(-1, 3)", 2}, {"mod(7, 3)", 1}, {"mod(7.5, 2)", 1.5}, {"mod(5, 0)", DOT},
        {"mod(5, -2)", DOT}, {"mod(., 2)", DOT}, {"mod(5, .a)", DOT},
        {"round(2.5)", 3}, {"round(-2.5)", -2}, {"round(1234.5678, 0.01)", 1234.57},
        {"round(17, 5)", 15}, {"round(.a)", DOT_A}, {"round(1, .)", DOT},
    };
    check(rows, std::size(rows));
}

TEST_F(ExprNumeric, RelativeDifferenceClipAndChop)
{
    // reldif(x, y) is |x - y| / (|y| + 1), so reldif(-1, -3) = 2 / 4 = 0.5, and identical missing
    // codes count as no difference. A missing bound of clip() means no limit on that side, but
    // crossed bounds give ".". chop() snaps to an integer only within the tolerance: 2.0000001 is
    // 1e-7 away and becomes 2, 2.1 stays.
    const row rows[] = {
        {"reldif(3, 1)", 1}, {"reldif(-1, -3)", 0.5}, {"reldif(.a, .a)", 0},
        {"reldif(., .)", 0}, {"reldif(.a, .b)", DOT}, {"reldif(1, .)", DOT},
        {"clip(5, 7, 3)", DOT}, {"clip(5, ., 3)", 3}, {"clip(5, 6, .)", 6},
        {"clip(5, 1, 9)", 5}, {"clip(5, ., .)", 5}, {"clip(., 1, 2)", DOT},
        {"clip(.a, 1, 2)", DOT_A},
        {"chop(2.0000001, 1e-6)", 2}, {"chop(2.1, 1e-6)", 2.1}, {"chop(2.1, .)", DOT},
        {"chop(2.1, -1)", DOT}, {"chop(.b, 1)", DOT_B},
    };
    check(rows, std::size(rows));
    // At version 7 two equal missing codes give "." instead of 0, while equal numbers still give
    // 0.
    kern_version = 700;
    EXPECT_EQ(num("reldif(.a, .a)"), DOT);
    EXPECT_EQ(num("reldif(2, 2)"), 0);
}

TEST_F(ExprNumeric, ListAndRangeFunctions)
{
    // recode() returns the first cut point not below x, or the last one when x is beyond them;
    // irecode() counts the cut points strictly below x, so x equal to a cut stays in the lower
    // class. autocode(x, 4, 0, 8) has intervals of width 2 and returns their upper ends 2, 4, 6,
    // 8, with values outside going to the end intervals: -5 gives 2 and 99 gives 8. max() and
    // min() skip missing arguments unless there is nothing else.
    const row rows[] = {
        {"recode(3, 1, 5, 2)", DOT},  // unsorted cut points, even before the disorder
        {"recode(0, 1, 5, 2)", DOT},
        {"recode(7, 1, 5)", 5}, {"recode(3, 1, 5, 9)", 5}, {"recode(1, 1, 5)", 1},
        {"recode(.a, 1, 5)", DOT_A},
        {"irecode(7, 1, 5)", 2}, {"irecode(1, 1, 5)", 0}, {"irecode(3, 1, 5)", 1},
        {"irecode(5, 1, 5, 9)", 1}, {"irecode(3, 5, 1)", DOT}, {"irecode(., 1, 5)", DOT},
        {"max(., 3, .a, 2)", 3}, {"max(., .a)", DOT}, {"min(4, ., -1, 2)", -1},
        {"max(-1, -5)", -1}, {"min(.b, 7)", 7},
        {"inlist(3, 1, 2, 3)", 1}, {"inlist(4, 1, 2, 3)", 0}, {"inlist(.a, .a)", 1},
        {"inlist(.a, .)", 0},
        {"inrange(5, ., 4)", 0}, {"inrange(5, ., .)", 1}, {"inrange(., 1, 10)", 0},
        {"inrange(1, 1, 10)", 1}, {"inrange(10.5, 1, 10)", 0},
        {"autocode(1, 4, 0, 8)", 2}, {"autocode(7, 4, 0, 8)", 8}, {"autocode(99, 4, 0, 8)", 8},
        {"autocode(-5, 4, 0, 8)", 2}, {"autocode(4, 4, 0, 8)", 4},
        {"autocode(1, 0, 0, 8)", DOT}, {"autocode(1, 1000, 0, 8)", DOT},
        {"autocode(1, 4, 8, 0)", DOT}, {"autocode(1, 4, ., 8)", DOT},
        {"autocode(.a, 4, 0, 8)", DOT_A},
    };
    check(rows, std::size(rows));
}

// group(n) divides the evaluation range, not the by-group, into n runs.
TEST_F(ExprNumeric, GroupOverTheEvaluationRange)
{
    std::vector<double> got;
    for (int64_t obs = 1; obs <= 10; obs++) got.push_back(num("group(3)", obs));
    // Ten observations do not divide by three; the longer run comes first. The values agree with
    // int((obs - 1) * 3 / 10) + 1: observation 4 has 0.9 and stays in group 1, observation 5 has
    // 1.2 and starts group 2.
    EXPECT_EQ(got, (std::vector<double>{1, 1, 1, 1, 2, 2, 2, 3, 3, 3}));

    got.clear();
    for (int64_t obs = 1; obs <= 10; obs++) got.push_back(num("group(10)", obs));
    EXPECT_EQ(got, (std::vector<double>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));

    EXPECT_EQ(num("group(.)", 2), DOT);
    EXPECT_EQ(num("group(0)", 2), DOT);
    EXPECT_EQ(num("group(-2)", 2), DOT);

    // A range of one observation is group 1 whatever n is.
    g_expr_pos.sample_first = g_expr_pos.sample_last = 4;
    // A missing n still gives "."; it is -2, missing over ten observations just above, that now
    // gives 1.
    EXPECT_EQ(num("group(.)", 4), DOT);
    EXPECT_EQ(num("group(-2)", 4), 1);
    // A range 3..6: group(2) gives 1, 1, 2, 2.
    g_expr_pos.sample_first = 3;
    // Both ends are inclusive, so the range holds four observations and splits into two pairs.
    g_expr_pos.sample_last = 6;
    got.clear();
    for (int64_t obs = 3; obs <= 6; obs++) got.push_back(num("group(2)", obs));
    EXPECT_EQ(got, (std::vector<double>{1, 1, 2, 2}));
}

// recode() and friends over the data, one observation at a time.
TEST_F(ExprNumeric, FunctionsOverData)
{
    column_ = {1, 3, DOT_A, 6, 9};
    std::vector<double> recoded, coded, top;
    for (int64_t obs = 1; obs <= 5; obs++) {
        recoded.push_back(num("recode(x, 2, 4, 8)", obs));
        coded.push_back(num("irecode(x, 2, 4, 8)", obs));
        top.push_back(num("max(x, 5)", obs));
    }
    // 6 falls between 4 and 8 and takes 8; 9 is beyond the last cut and takes 8 as well. irecode()
    // still separates them as 2 and 3, and turns the .a that recode() keeps into ".".
    EXPECT_EQ(recoded, (std::vector<double>{2, 4, DOT_A, 8, 8}));
    EXPECT_EQ(coded, (std::vector<double>{0, 1, DOT, 2, 3}));
    EXPECT_EQ(top, (std::vector<double>{5, 5, 5, 6, 9}));
}

TEST_F(ExprNumeric, CombinationsAndLogFactorial)
{
    // An argument within a small distance of an integer is taken as that integer, so 5.000001
    // counts as 5 but 5.5 is refused. comb(2000, 1000) is too large for a double and gives ".",
    // though n = 2000 alone is no obstacle. comb(60, 30) can be compared exactly although it
    // exceeds 2^53, because it is a multiple of 16, the spacing of doubles at that size.
    const row rows[] = {
        {"comb(5, 2)", 10}, {"comb(5, 6)", DOT}, {"comb(-1, 0)", DOT}, {"comb(5.5, 2)", DOT},
        {"comb(5.000001, 2)", 10}, {"comb(5, 0)", 1}, {"comb(0, 0)", 1}, {"comb(5, -1)", DOT},
        {"comb(., 2)", DOT}, {"comb(2000, 1000)", DOT}, {"comb(60, 30)", 118264581564861424},
        {"comb(1001, 1)", 1001}, {"comb(2000, 2)", 1999000},
        {"lnfactorial(0)", 0}, {"lnfactorial(1)", 0}, {"lnfactorial(2.5)", DOT},
        {"lnfactorial(-1)", DOT}, {"lnfactorial(.a)", DOT},
    };
    check(rows, std::size(rows));
    // comb(1000, 500) multiplied out: 2.7028824094543655e299 (python3's math.comb).
    EXPECT_NEAR(num("comb(1000, 500)") / 2.7028824094543655e299, 1, 1e-12);
    // ln(n!) from python3's math.lgamma(n + 1) on both sides of the switch at 166.
    EXPECT_NEAR(num("lnfactorial(10)"), 15.104412573075514, 1e-13);
    EXPECT_NEAR(num("lnfactorial(166)"), 686.065407301994, 1e-12);
    EXPECT_NEAR(num("lnfactorial(167)"), 691.1834011144107, 1e-12);
    // Proves that the argument is rounded first: the unrounded log-gamma would be about 2.35e-6
    // larger, far outside the tolerance.
    EXPECT_NEAR(num("lnfactorial(10.000001)"), 15.104412573075514, 1e-13);
}

// The text routine behind plural().
TEST(ExprPlural, WordForms)
{
    // Any n other than 1 or -1 is plural, including 0 and 1.5. No spec appends "s", "+es" appends
    // its text, and "-ren" strips that ending where the word has it, so "cat" and the shorter "en"
    // stay whole. A spec without a sign replaces the word.
    struct { double n; const char* word; const char* spec; const char* want; } cases[] = {
        {1, "dog", nullptr, "dog"},       {-1, "dog", nullptr, "dog"},
        {2, "dog", nullptr, "dogs"},      {0, "box", "+es", "boxes"},
        {3, "children", "-ren", "child"}, {3, "cat", "-ren", "cat"},
        {3, "en", "-ren", "en"},          {3, "ox", "oxen", "oxen"},
        {1.5, "dog", nullptr, "dogs"},
    };
    for (auto& c : cases) {
        char dest[EXPR_STR_SLOT];
        expr_plural(dest, c.n, c.word, c.spec);
        EXPECT_STREQ(dest, c.want) << c.word << " " << c.n;
    }

    // The result never exceeds the longest string value.
    std::string word(EXPR_STR_MAX, 'w');
    char dest[EXPR_STR_SLOT];
    expr_plural(dest, 2, word.c_str(), "+xyz");
    // The word already fills the longest value, so nothing of the suffix fits; strlen also shows
    // that the terminator is in place.
    EXPECT_EQ(strlen(dest), (size_t)EXPR_STR_MAX);
    // The destination may be the word itself.
    char buf[EXPR_STR_SLOT] = "child";
    // Source and destination overlap here, so the routine may not clear or overwrite dest before
    // it has read the word.
    expr_plural(buf, 5, buf, "+ren");
    EXPECT_STREQ(buf, "children");
}

// Kernels reached through the opcodes, with the screening of each function.
TEST_F(ExprNumeric, NormalAndGammaOpcodes)
{
    const row rows[] = {
        {"normal(0)", 0.5}, {"normal(8.572)", 1}, {"normal(-40)", 0}, {"normal(.a)", DOT},
        {"normprob(0)", 0.5}, {"invnormal(0.5)", 0}, {"invnormal(0)", DOT},
        {"invnormal(.)", DOT}, {"lngamma(1)", 0}, {"lngamma(2)", 0}, {"lngamma(-40)", DOT},
        {"lngamma(.b)", DOT}, {"lnnormal(40)", 0}, {"lnnormal(.a)", DOT},
        {"normalden(40)", 0}, {"normalden(.)", DOT},
        {"normalden(1, 0)", DOT}, {"normalden(1, -1)", DOT}, {"normalden(1, .)", DOT},
        {"normalden(., 2)", DOT}, {"normalden(1, 0, 0)", DOT}, {"normalden(., 0, 1)", DOT},
        {"lnnormalden(.)", DOT}, {"lnnormalden(1, 0)", DOT}, {"lnnormalden(., 2)", DOT},
        {"lnnormalden(1, 2, -1)", DOT},
        {"_Eabsk(3, 2, 0)", 1}, {"_Eabsk(0, -1, 1)", DOT},
    };
    check(rows, std::size(rows));
    EXPECT_NEAR(num("invnormal(0.975)"), 1.959963984540054, 1e-15);
    // normal(-40) is 0 as a double, so this figure cannot come from taking the log of normal();
    // the log must be computed directly.
    EXPECT_NEAR(num("lnnormal(-40)"), -804.60844201, 1e-7);
    // With two arguments the first is already standardized and is only divided by the second. With
    // three, the value is standardized first: (3 - 1) / 2 = 1, so both lines give the density at 1
    // over 2.
    EXPECT_NEAR(num("normalden(1, 2)"), num("normalden(1)") / 2, 1e-17);
    EXPECT_NEAR(num("normalden(3, 1, 2)"), num("normalden(1)") / 2, 1e-17);
    EXPECT_NEAR(num("lnnormalden(1, 2)"), num("lnnormalden(1)") - std::log(2.0), 1e-15);
    EXPECT_NEAR(num("lnnormalden(0)"), -0.9189385332046728, 1e-16);
    // Gamma(-0.5) is negative, about -3.545, so the result is the log of its absolute value.
    EXPECT_NEAR(num("lngamma(-0.5)"), 1.265512123484645, 1e-15);
    // The mean absolute value of a standard normal is sqrt(2/pi), about 0.798.
    EXPECT_NEAR(num("_Eabsk(0, 1, 1)"), std::sqrt(2 / 3.141592653589793), 1e-14);
}
