// matrix score: the linear combination of one equation of a row vector with
// the variables its columns name, plain, time-series operated and
// factor-variable columns, missing values, if/in, replace and the errors.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kernel/data/chars.h"
#include "kernel/data/dataset.h"
#include "kernel/interp/dispatch.h"
#include "kernel/base/missing.h"
#include "kernel/matrix/matrix_store.h"
#include "tests/unit/support/changes_fixture.h"
#include "tests/unit/support/matrix_fixture.h"

namespace {

// Each test stores a small row vector with column labels, runs a score command line through cmd
// and compares the variable it made with values worked out by hand. SetUp supplies the four
// observations behind those values, vec stores a vector and then names its columns, and column
// reads a variable back. Variables outlive the command that made them, so within a test a score
// without replace needs a new target name. Refused commands are also checked for leaving the
// number of variables as it was.
const double M = MISSING_DOT;

class MatScore : public MatrixTest {
protected:
    // Four observations of x1, x2, foo and g; x1 is missing at observation 3.
    void SetUp() override
    {
        MatrixTest::SetUp();
        add_var("x1", ST_DOUBLE);
        add_var("x2", ST_DOUBLE);
        add_var("foo", ST_BYTE);
        add_var("g", ST_BYTE);
        add_obs(4);
        put(var("x1"), {1, 2, M, 4});
        put(var("x2"), {10, 20, 30, 40});
        put(var("foo"), {1, 0, 1, 0});
        // Observation 4 has no g, so a factor-variable column over g makes the score missing
        // there, whatever level it names.
        put(var("g"), {1, 2, 3, M});
    }
    // A 1 x n vector with column labels (equations may be empty).
    void vec(const char* name, const std::vector<double>& v, const std::vector<const char*>& terms,
             const std::vector<const char*>& eqs = {})
    {
        store(name, 1, (int)v.size(), v);
        // An empty eqs goes in as a null pointer; otherwise it needs one entry per term. A failed
        // ASSERT leaves only vec, and the calling test carries on.
        ASSERT_EQ(mat_names_set(name, NK_MATRIX, MAT_COLS, (int)terms.size(),
                                eqs.empty() ? nullptr : eqs.data(), terms.data()),
                  0);
    }
    std::vector<double> column(const char* name)
    {
        std::vector<double> c;
        for (int64_t i = 1; i <= ds_->n; i++) c.push_back(num(name, i));
        return c;
    }
    using V = std::vector<double>;
};

TEST_F(MatScore, LinearCombinationAndMissingValues)
{
    vec("b", {1, 2, 3}, {"x1", "x2", "_cons"});
    ChangeLog log;
    ASSERT_EQ(cmd("score s = b"), 0);
    // Row 1 is 1*1 + 2*10 + 3 = 24 and row 4 is 4 + 80 + 3 = 87; the missing x1 makes row 3
    // missing although x2 is known there.
    EXPECT_EQ(column("s"), (V{24, 45, M, 87}));
    EXPECT_EQ(type("s"), g_set.type);
    // The variable is kept past the command and its listeners hear of it.
    EXPECT_EQ(ds_kept_vars, ds_nvars());
    EXPECT_TRUE(log.heard() & chg_bits({CHG_VARS_ADDED}));
    EXPECT_EQ(log.last[CHG_VARS_ADDED].var_last, ds_nvars());

    // missval() stands in for a missing value: 1*0 + 2*30 + 3.
    ASSERT_EQ(cmd("score double s0 = b, missval(0)"), 0);
    EXPECT_EQ(column("s0"), (V{24, 45, 63, 87}));
    EXPECT_EQ(type("s0"), ST_DOUBLE);
    ASSERT_EQ(cmd("score s5 = b, m(5)"), 0);
    EXPECT_EQ(column("s5"), (V{24, 45, 68, 87}));
    // A missing missval() leaves the score missing.
    ASSERT_EQ(cmd("score sm = b, missval(.)"), 0);
    EXPECT_EQ(column("sm"), (V{24, 45, M, 87}));

    // A storage type narrows the stored values.
    vec("h", {0.5}, {"x2"});
    ASSERT_EQ(cmd("score byte sb = h"), 0);
    EXPECT_EQ(type("sb"), ST_BYTE);
    EXPECT_EQ(column("sb"), (V{5, 10, 15, 20}));
}

TEST_F(MatScore, MissingCoefficientMakesTheRangeMissing)
{
    vec("b", {1, M, 3}, {"x1", "x2", "_cons"});
    ASSERT_EQ(cmd("score s = b"), 0);
    EXPECT_EQ(column("s"), (V{M, M, M, M}));
    add_var("z", ST_DOUBLE);
    put(var("z"), {7, 7, 7, 7});
    // foo is 1 in observations 1 and 3, so only these take the missing score.
    ASSERT_EQ(cmd("score z = b if foo, replace"), 0);
    EXPECT_EQ(column("z"), (V{M, 7, M, 7}));
}

TEST_F(MatScore, IfAndInWithAndWithoutReplace)
{
    vec("b", {1, 2, 3}, {"x1", "x2", "_cons"});
    add_var("z", ST_DOUBLE);
    // Over all rows the score is 24, 45, M, 87. With replace, observations outside if and in keep
    // the old 7; in a new variable they are missing. Given together, both must hold: foo picks 1
    // and 3, 1/2 picks 1 and 2, so only row 1 changes.
    struct row {
        const char* line;
        const char* var;
        V want;
    } cases[] = {
        {"score z = b if foo, replace", "z", {24, 7, M, 7}},
        {"score z = b in 2/4, replace", "z", {7, 45, M, 87}},
        {"score z = b if foo in 1/2, replace", "z", {24, 7, 7, 7}},
        {"score w = b if foo", "w", {24, M, M, M}},
        {"score u = b in 2/3", "u", {M, 45, M, M}},
    };
    for (const row& c : cases) {
        // Earlier cases overwrite z, so it is refilled before each one.
        put(var("z"), {7, 7, 7, 7});
        ASSERT_EQ(cmd(c.line), 0) << c.line;
        EXPECT_EQ(column(c.var), c.want) << c.line;
    }
}

TEST_F(MatScore, EquationsSelectColumns)
{
    vec("b", {1, 2, 3, 4}, {"x1", "_cons", "x2", "_cons"}, {"eq1", "eq1", "eq2", "eq2"});
    // eq1 is x1 + 2 and eq2 is 3*x2 + 4, which gives 34 in row 1. Without the option the first
    // equation is used, and the missing x1 does not reach eq2, which has no such column.
    struct row {
        const char* line;
        const char* var;
        V want;
    } cases[] = {
        {"score s1 = b", "s1", {3, 4, M, 6}},
        {"score s2 = b, equation(#2)", "s2", {34, 64, 94, 124}},
        {"score s3 = b, eq(eq2)", "s3", {34, 64, 94, 124}},
        {"score s4 = b, equation(eq1)", "s4", {3, 4, M, 6}},
    };
    for (const row& c : cases) {
        ASSERT_EQ(cmd(c.line), 0) << c.line;
        EXPECT_EQ(column(c.var), c.want) << c.line;
    }
    const int k = ds_nvars();
    EXPECT_NE(cmd("score s9 = b, equation(#3)"), 0);
    EXPECT_NE(cmd("score s9 = b, equation(nosuch)"), 0);
    EXPECT_EQ(ds_nvars(), k);
}

TEST_F(MatScore, ForcezeroIgnoresUnknownColumns)
{
    vec("b", {1, 2, 100, 3}, {"x1", "x2", "nosuch", "_cons"});
    const int k = ds_nvars();
    take();
    EXPECT_EQ(cmd("score s = b"), 111);
    EXPECT_EQ(out(), "variable nosuch not found");
    EXPECT_EQ(ds_nvars(), k);
    ASSERT_EQ(cmd("score s = b, forcezero"), 0);
    EXPECT_EQ(out(), "");
    EXPECT_EQ(column("s"), (V{24, 45, M, 87}));
    // An abbreviation is not a match: x names no variable.
    vec("a", {1}, {"x"});
    EXPECT_EQ(cmd("score t = a"), 111);
    ASSERT_EQ(cmd("score t = a, force"), 198);  // forcezero has no abbreviation
    ASSERT_EQ(cmd("score t = a, forcezero"), 0);
    EXPECT_EQ(column("t"), (V{0, 0, 0, 0}));
}

TEST_F(MatScore, FactorVariableColumns)
{
    // The base level's coefficient is left out; o.x1 is worth 0 but its
    // missing value still makes the score missing.
    vec("b", {5, 10, 20, 1}, {"1b.g", "2.g", "3.g", "_cons"});
    ASSERT_EQ(cmd("score s = b"), 0);
    // Row 1 sits at the base level, so the 5 is not added and only the constant 1 remains; row 2
    // is 10 + 1.
    EXPECT_EQ(column("s"), (V{1, 11, 21, M}));
    vec("c", {2, 3, 100, 1}, {"2.g#c.x2", "3.g#c.x2", "o.x1", "_cons"});
    ASSERT_EQ(cmd("score t = c"), 0);
    // Row 2 is 2*20 + 1 = 41. Row 3 would be 3*30 + 1 = 91 but for the missing x1, and missval(0)
    // below brings that 91 out; row 4 then matches neither level and keeps the constant.
    EXPECT_EQ(column("t"), (V{1, 41, M, M}));
    ASSERT_EQ(cmd("score t0 = c, missval(0)"), 0);
    EXPECT_EQ(column("t0"), (V{1, 41, 91, 1}));
    // The interaction of two factor variables: a cell indicator.
    vec("d", {7, 1}, {"2.g#0.foo", "_cons"});
    ASSERT_EQ(cmd("score u = d"), 0);
    EXPECT_EQ(column("u"), (V{1, 8, 1, M}));
    // An omitted constant adds nothing.
    vec("k", {2, 9}, {"2.g", "o._cons"});
    ASSERT_EQ(cmd("score k = k"), 0);
    EXPECT_EQ(column("k"), (V{0, 2, 0, M}));
    vec("e", {1}, {"2.nosuch"});
    EXPECT_EQ(cmd("score v = e"), 111);
    ASSERT_EQ(cmd("score v = e, forcezero"), 0);
    EXPECT_EQ(column("v"), (V{0, 0, 0, 0}));
}

TEST_F(MatScore, TimeSeriesColumns)
{
    add_var("t", ST_DOUBLE);
    put(var("t"), {1, 2, 3, 4});
    vec("b", {1, 10}, {"L.x2", "D.x2"});
    take();
    // Fails because no time variable is declared yet; the same line succeeds once the
    // characteristic and the sort order below are set.
    EXPECT_EQ(cmd("score s = b"), 111);
    EXPECT_NE(out().find("time variable not set"), std::string::npos);
    ASSERT_EQ(char_set("_dta", "_TStvar", "t"), 0);
    ds_->sortlist[0] = (uint16_t)var("t");
    ds_->sortlist[1] = 0;
    ASSERT_EQ(cmd("score s = b"), 0);
    // Row 2 is 10 + 10*(20 - 10) = 110. Row 1 has no earlier observation, so its lag and its
    // difference are both missing.
    EXPECT_EQ(column("s"), (V{M, 110, 120, 130}));
    // Operators inside a factor-variable column.
    vec("c", {1}, {"L.x2#2.g"});
    ASSERT_EQ(cmd("score u = c"), 0);
    // A missing lag outweighs a level that does not match: row 1 is missing, not 0, though g is 1
    // there.
    EXPECT_EQ(column("u"), (V{M, 10, 0, M}));
}

TEST_F(MatScore, SyntaxAndTargetErrors)
{
    vec("b", {1, 2, 3}, {"x1", "x2", "_cons"});
    store("two", 2, 1, {1, 2});
    add_var("z", ST_DOUBLE);
    add_var("name", 10);
    vec("sv", {1}, {"name"});
    struct row {
        const char* line;
        int rc;
        const char* message;  // null: not checked
    } cases[] = {
        {"score", 198, nullptr},
        {"score double", 198, nullptr},
        {"score s b", 198, nullptr},
        {"score 1s = b", 198, "1s invalid name"},
        {"score s = nosuch", 111, "matrix nosuch not found"},
        {"score s = two", 503, "conformability error"},
        {"score z = b", 110, "z already defined"},
        {"score double z = b, replace", 101,
         "may not set storage type of variable when using replace option"},
        {"score nosuch = b, replace", 111, "variable nosuch not found"},
        {"score name = b, replace", 109, "type mismatch"},
        {"score s = sv", 109, "type mismatch"},
        {"score s = b, bogus", 198, "option bogus not allowed"},
        {"score z = b, rep", 198, "option rep not allowed"},
        {"score s = b, equation(abcdefghijabcdefghijabcdefghijabc)", 198, nullptr},
        {"score s = b extra", 198, nullptr},
    };
    const int k = ds_nvars();
    for (const row& c : cases) {
        take();
        EXPECT_EQ(cmd(c.line), c.rc) << c.line;
        const std::string printed = out();
        if (c.message) {
            EXPECT_EQ(printed, c.message) << c.line;
        }
        EXPECT_EQ(ds_nvars(), k) << c.line;
    }
    // A vector wider than matsize.
    g_set.matsize = 10;
    store("wide", 1, 11, std::vector<double>(11, 1.0));
    // The vector itself is stored with 11 columns under a matsize of 10; it is score that refuses
    // it.
    EXPECT_EQ(cmd("score s = wide"), 908);
    EXPECT_EQ(ds_nvars(), k);
}

TEST_F(MatScore, OverflowIsStoredAsMissing)
{
    vec("b", {1e308, 1e308}, {"x2", "x2"});
    // 1e308 * 10 already exceeds the largest double, so the sum is infinite in every row.
    ASSERT_EQ(cmd("score double s = b"), 0);
    EXPECT_EQ(column("s"), (V{M, M, M, M}));
}

TEST_F(MatScore, ReplacingASortKeyEndsTheSortOrder)
{
    vec("b", {-1}, {"x2"});
    ds_->sortlist[0] = (uint16_t)var("x2");
    ds_->sortlist[1] = 0;
    ASSERT_EQ(cmd("score x2 = b, replace"), 0);
    EXPECT_EQ(column("x2"), (V{-10, -20, -30, -40}));
    // The new values run downwards, so a list still naming x2 would claim an order the data no
    // longer has.
    EXPECT_EQ(ds_->sortlist[0], 0);
}

}  // namespace
