// _order, move, expand and count.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kernel/data/commands.h"
#include "kernel/base/missing.h"
#include "kernel/data/dataset.h"
#include "tests/unit/support/syntax_fixture.h"
#include "tests/unit/support/r_results.h"

namespace {

class OrderTest : public SyntaxTest {
protected:
    void SetUp() override
    {
        SyntaxTest::SetUp();
        for (const char* n : {"a", "b", "c", "d"}) add_var(n, ST_DOUBLE);
        add_obs(3);
        put(1, {1, 2, 3});
        put(2, {10, 20, 30});
        put(3, {100, 200, 300});
        put(4, {2, 0, 1});
    }
    std::string names()
    {
        std::string out;
        for (int v = 1; v <= ds_nvars(); v++) out += std::string(out.empty() ? "" : " ") + ds_current->names[v - 1];
        return out;
    }
    std::vector<double> column(int v)
    {
        std::vector<double> out;
        for (int64_t i = 1; i <= ds_nobs(); i++) out.push_back(ds_get_num(i, ds_current, v));
        return out;
    }
    // Runs a command whose work variables the interpreter would drop at its end.
    int run_cmd(cmd_handler h, const std::string& args)
    {
        int rc = run(h, args);
        if (ds_nvars() > ds_kept_vars) ds_drop_vars_from(ds_current, ds_kept_vars, 1);
        return rc;
    }
};

TEST_F(OrderTest, OrderAndMoveKeepValuesWithTheirVariables)
{
    ASSERT_EQ(run(ds_cmd_order, "c a c b"), 0);
    EXPECT_EQ(names(), "c a b d");
    EXPECT_EQ(column(1), std::vector<double>({100, 200, 300}));
    EXPECT_EQ(column(3), std::vector<double>({10, 20, 30}));

    ASSERT_EQ(run(ds_cmd_move, "c b"), 0);  // c before b: ends after it
    EXPECT_EQ(names(), "a b c d");
    ASSERT_EQ(run(ds_cmd_move, "d a"), 0);  // d after a: ends before it
    EXPECT_EQ(names(), "d a b c");
    EXPECT_EQ(column(1), std::vector<double>({2, 0, 1}));

    EXPECT_EQ(run(ds_cmd_move, "a"), 102);
    EXPECT_EQ(take_joined(), "too few variables specified");
    EXPECT_EQ(run(ds_cmd_move, "a b c"), 103);
    EXPECT_EQ(take_joined(), "too many variables specified");
    EXPECT_EQ(names(), "d a b c");
}

TEST_F(OrderTest, ExpandCountsAndMessages)
{
    const struct {
        const char* args;
        std::vector<double> a;  // values of a afterwards
        const char* msg;
    } cases[] = {
        {"2", {1, 2, 3, 1, 2, 3}, "(3 observations created)"},
        {"1", {1, 2, 3}, "(0 observations created)"},
        {"2.6 in 1", {1, 2, 3, 1, 1}, "(1 noninteger count rounded to integer) (2 observations created)"},
        {"d", {1, 2, 3, 1}, "(1 zero count ignored; observation not deleted) (1 observation created)"},
        {"d - 1", {1, 2, 3},
         "(1 negative count ignored; observation not deleted) (1 zero count ignored; observation not "
         "deleted) (0 observations created)"},
        {"cond(a == 2, ., 3)", {1, 2, 3, 1, 1, 3, 3},
         "(1 missing count ignored; observation not deleted) (4 observations created)"},
        {"-0.4", {1, 2, 3},
         "(3 noninteger counts rounded to integer) (3 zero counts ignored; observations not deleted) "
         "(0 observations created)"},
    };
    for (const auto& c : cases) {
        ds_truncate_obs(ds_current, 3);
        EXPECT_EQ(run_cmd(ds_cmd_expand, c.args), 0) << c.args;
        EXPECT_EQ(column(1), c.a) << c.args;
        EXPECT_EQ(take_joined(), c.msg) << c.args;
        EXPECT_EQ(ds_nvars(), 4) << c.args;
    }
}

TEST_F(OrderTest, ExpandGenerateSortOrderAndLimits)
{
    ds_current->sortlist[0] = 1;
    ds_current->sortlist[1] = 0;
    ASSERT_EQ(run_cmd(ds_cmd_expand, "1"), 0);
    EXPECT_EQ(ds_current->sortlist[0], 1) << "nothing added: the order is kept";
    take();

    ASSERT_EQ(run_cmd(ds_cmd_expand, "a, generate(dup)"), 0);
    ASSERT_EQ(ds_nvars(), 5);
    EXPECT_STREQ(ds_current->names[4], "dup");
    EXPECT_EQ(column(1), std::vector<double>({1, 2, 3, 2, 3, 3}));
    EXPECT_EQ(column(5), std::vector<double>({0, 0, 0, 1, 1, 1}));
    EXPECT_EQ(ds_current->sortlist[0], 0);
    take();

    const int64_t n = ds_nobs();
    EXPECT_EQ(run_cmd(ds_cmd_expand, "3e9"), 459);
    EXPECT_EQ(take_joined(),
              "one or more expand values exceed 2,147,483,647 The dataset may not contain more than "
              "2,147,483,647 observations.");
    EXPECT_EQ(run_cmd(ds_cmd_expand, "1e9"), 459);
    EXPECT_EQ(take_joined().substr(0, 40), "sum of expand values exceed 2,147,483,64");
    EXPECT_EQ(ds_nobs(), n);
    EXPECT_EQ(ds_nvars(), 5);

    EXPECT_EQ(run_cmd(ds_cmd_expand, "2, bogus"), 198);
    EXPECT_EQ(run_cmd(ds_cmd_expand, ""), 100);
    take();
}

TEST_F(OrderTest, CountSetsResults)
{
    ASSERT_EQ(run(ds_cmd_count, ""), 0);
    EXPECT_EQ(take_joined(), "3");
    double n = 0;
    ASSERT_TRUE(r_scalar_value("N", &n));
    EXPECT_EQ(n, 3);
    EXPECT_EQ(res_legacy[1], 3);
    EXPECT_EQ(res_legacy[2], MISSING_DOT);

    ASSERT_EQ(run(ds_cmd_count, "if a > 1 in 1/2"), 0);
    EXPECT_EQ(take_joined(), "1");
    ASSERT_TRUE(r_scalar_value("N", &n));
    EXPECT_EQ(n, 1);
    EXPECT_EQ(run(ds_cmd_count, "a"), 101);
    take();
}

// count walks its sample in blocks of observations: ranges that start and end
// inside a block, missing values (which pass), and a condition that reads
// another observation count what a tally observation by observation gives.
TEST_F(OrderTest, CountOverManyObservationsMatchesATally)
{
    const int64_t n = 10000;
    add_obs(n - ds_nobs());
    auto a = [](int64_t i) { return i % 7 == 0 ? MISSING_DOT : (double)(i % 13); };
    for (int64_t i = 1; i <= n; i++) ds_put_num(a(i), i, ds_current, 1);
    struct row {
        const char* args;
        int64_t first, last;
        bool (*pass)(double a_i, double a_prev);
    };
    const row rows[] = {
        {"if a > 6", 1, n, [](double x, double) { return x > 6; }},
        {"if a > 6 in 4000/8200", 4000, 8200, [](double x, double) { return x > 6; }},
        {"if a[_n-1] == 3", 1, n, [](double, double prev) { return prev == 3; }},
        {"in 17/9000", 17, 9000, [](double, double) { return true; }},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.args);
        int64_t want = 0;
        for (int64_t i = r.first; i <= r.last; i++)
            want += r.pass(a(i), i > 1 ? a(i - 1) : MISSING_DOT);
        ASSERT_EQ(run(ds_cmd_count, r.args), 0);
        take();
        double got = 0;
        ASSERT_TRUE(r_scalar_value("N", &got));
        EXPECT_EQ(got, (double)want);
    }
}

}  // namespace
