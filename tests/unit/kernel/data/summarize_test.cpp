// summarize: statistics checked against independent figures, the table and
// detail layouts, weights and their errors, and the percentile routine.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "kernel/data/commands.h"
#include "kernel/data/pctile.h"
#include "kernel/data/summarize.h"
#include "kernel/interp/prefix.h"
#include "tests/unit/support/syntax_fixture.h"
#include "tests/unit/support/r_results.h"

namespace {

// Checks for a missing result use >= M instead of equality, so a larger value than M also passes
// as missing.
const double M = 0x1p1023;  // "." in the figure table

struct figure_row {
    const char* name;           // case name
    int kind;                   // 0 no weights, 1 aweights, 2 fweights
    std::vector<double> x;      // values
    std::vector<double> w;      // weights (empty without)
    // Positional: entry k is compared with the result named by names[k] in the first test, so the
    // order here, the list there and the rows of the table must change together. A missing
    // statistic is written as M.
    std::vector<double> stats;  // N sum_w mean Var sd skewness kurtosis min max p1 .. p99
};

const figure_row FIGURES[] = {
#include "tests/unit/kernel/data/summarize_table.inc"
};

class SummarizeTest : public SyntaxTest {
protected:
    // Hands back the command's return code. Printed lines are collected separately with take(),
    // which is why tests call it between runs whose output they compare.
    int sum(const std::string& args) { return run(ds_cmd_summarize, args); }

    // Variables x (double) and w (double) filled from the vectors.
    void data(const std::vector<double>& x, const std::vector<double>& w = {})
    {
        // The order of creation matters: x becomes variable 1 and w variable 2, the numbers that
        // put() uses here and in the tests. w is created even when no weights are given.
        add_var("x", ST_DOUBLE);
        add_var("w", ST_DOUBLE);
        add_obs((int64_t)x.size());
        put(1, x);
        if (!w.empty()) put(2, w);
    }
    static double r(const char* name)
    {
        // The recognisable start value is there because EXPECT_TRUE does not stop the test: after
        // a failed lookup the caller goes on to compare v.
        double v = -12345;
        EXPECT_TRUE(r_scalar_value(name, &v)) << "r(" << name << ") missing";
        return v;
    }
    static bool has_r(const char* name)
    {
        double v;
        return r_scalar_value(name, &v);
    }
    // The names of r() in the order set.
    static std::string r_names()
    {
        // Comparing one joined string checks the set of names and their order together, so an
        // extra, absent or moved result fails the test.
        std::string out;
        for (int i = 0; i < r_scalar_table.count; i++)
            out += (out.empty() ? "" : " ") + std::string(r_scalar_table.name[i]);
        return out;
    }
    static void expect_close(double got, double want, const std::string& what)
    {
        // The missing case has to return early. The tolerance below grows with the wanted value,
        // and at M it would be about 9e295, far too loose to mean anything.
        if (want >= M) {
            EXPECT_GE(got, M) << what;
            return;
        }
        // The relative part covers ordinary figures and the constant covers zeros. A wanted 5.5
        // allows about 5.6e-12 of difference, while a wanted skewness of 0 still allows 1e-13 for
        // rounding.
        EXPECT_NEAR(got, want, std::fabs(want) * 1e-12 + 1e-13) << what;
    }
};

TEST_F(SummarizeTest, DetailStatisticsMatchIndependentFigures)
{
    static const char* const names[] = {"N", "sum_w", "mean", "Var", "sd", "skewness",
                                        "kurtosis", "min", "max", "p1", "p5", "p10",
                                        "p25", "p50", "p75", "p90", "p95", "p99"};
    for (const figure_row& f : FIGURES) {
        // Each row starts from an empty dataset, so that x and w are again variables 1 and 2 and
        // the row's own length sets the number of observations.
        ds_clear(1);
        data(f.x, f.w);
        std::string wt = f.kind == 1 ? " [aw=w]" : f.kind == 2 ? " [fw=w]" : "";
        ASSERT_EQ(sum("x" + wt + ", detail"), 0) << f.name;
        for (size_t k = 0; k < f.stats.size(); k++)
            expect_close(r(names[k]), f.stats[k], std::string(f.name) + " " + names[k]);
        // The plain form agrees on what it shares with the detail form.
        take();
        ASSERT_EQ(sum("x" + wt), 0) << f.name;
        // These positions are N, sum_w, mean, Var, sd, min and max. Skewness and kurtosis (5 and
        // 6) and the percentiles (9 onwards) are skipped because the plain form does not leave
        // them in r().
        for (int k : {0, 1, 2, 3, 4, 7, 8})
            expect_close(r(names[k]), f.stats[(size_t)k], std::string(f.name) + " plain " + names[k]);
        take();
    }
}

TEST_F(SummarizeTest, PlainTableLayoutAndResults)
{
    data({1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
    ASSERT_EQ(sum("x"), 0);
    EXPECT_EQ(take(), Lines({"",
                             "    Variable |       Obs        Mean    Std. Dev.       Min        Max",
                             "-------------+--------------------------------------------------------",
                             "           x |        10         5.5     3.02765          1         10"}));
    EXPECT_EQ(r_names(), "N sum_w mean Var sd min max sum");
    // The squared deviations from 5.5 add up to 82.5. Divided by n - 1 = 9 that is 9.1667, whose
    // root is 3.02765.
    EXPECT_DOUBLE_EQ(r("sd"), 3.0276503540974917);
    EXPECT_EQ(r("sum"), 55);
    // The mean is also published in the sum_result array, outside r(), and both have to agree.
    EXPECT_EQ(sum_result[SUMR_MEAN], 5.5);
}

TEST_F(SummarizeTest, DetailLayout)
{
    data({1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
    var_label_set(1, "values one to ten");
    ASSERT_EQ(sum("x, d"), 0);
    // A percentile averages two neighbours when n*p/100 is whole and otherwise takes the next rank
    // up. With n = 10, 10% gives 1, so ranks 1 and 2 average to 1.5, while 25% gives 2.5, so rank
    // 3 is used. Kurtosis divides its moments by n, not n - 1: 120.8625 / 8.25^2 = 1.775758.
    EXPECT_EQ(take(), Lines({"",
                             "                      values one to ten",
                             "-------------------------------------------------------------",
                             "      Percentiles      Smallest",
                             " 1%            1              1",
                             " 5%            1              2",
                             "10%          1.5              3       Obs                  10",
                             "25%            3              4       Sum of Wgt.          10",
                             "",
                             "50%          5.5                      Mean                5.5",
                             "                        Largest       Std. Dev.       3.02765",
                             "75%            8              7",
                             "90%          9.5              8       Variance       9.166667",
                             "95%           10              9       Skewness              0",
                             "99%           10             10       Kurtosis       1.775758"}));
    EXPECT_EQ(r_names(), "N sum_w mean Var sd skewness kurtosis sum min max p1 p5 p10 p25 p50 p75 "
                         "p90 p95 p99");
}

TEST_F(SummarizeTest, DetailTitleBreaksLongLabelsAndCentresThem)
{
    data({1, 2});
    // The first 50 characters end exactly after "any", so this label also tests that a line of the
    // full permitted length is kept whole. The remaining 15 characters get (61 - 15) / 2 = 23
    // blanks.
    var_label_set(1, "Price of the item in the local currency before any taxes are added");
    ASSERT_EQ(sum("x, detail"), 0);
    Lines out = take();
    // Lines of at most 50 characters, each after (61 - length) / 2 blanks.
    EXPECT_EQ(out[1], std::string(5, ' ') + "Price of the item in the local currency before any");
    EXPECT_EQ(out[2], std::string(23, ' ') + "taxes are added");
    EXPECT_EQ(out[3], std::string(61, '-'));
}

TEST_F(SummarizeTest, WeightedLayoutAndSeparators)
{
    add_var("a", ST_DOUBLE);
    add_var("b", ST_DOUBLE);
    add_var("c", ST_DOUBLE);
    add_var("d", ST_DOUBLE);
    add_var("e", ST_DOUBLE);
    add_obs(2);
    // Every variable holds 1 and 3, so c as weight gives a mean of (1*1 + 3*3) / 4 = 2.5. The
    // weighted squares sum to 3; rescaling the weights to add up to n = 2 makes that 1.5, and
    // dividing by n - 1 = 1 leaves a deviation of 1.224745.
    for (int v = 1; v <= 5; v++) put(v, {1, 3});
    ASSERT_EQ(sum("a b [aw=c]"), 0);
    EXPECT_EQ(take(), Lines({"",
                             "    Variable |     Obs      Weight        Mean   Std. Dev.       Min        Max",
                             "-------------+-----------------------------------------------------------------",
                             "           a |       2           4         2.5   1.224745          1          3",
                             "           b |       2           4         2.5   1.224745          1          3"}));
    // separator(2): rules before the 3rd and 5th rows; separator(0): only the header's.
    ASSERT_EQ(sum(", sep(2)"), 0);
    Lines out = take();
    // Ten lines are a blank, the header, its rule, five rows and two more rules at indexes 5 and
    // 8. Without the extra rules the count falls to eight. An empty variable list stands for all
    // five variables.
    ASSERT_EQ(out.size(), 10u);
    EXPECT_EQ(out[5][13], '+');
    EXPECT_EQ(out[8][13], '+');
    EXPECT_EQ(out[9].substr(0, 14), "           e |");
    ASSERT_EQ(sum(", separator(0)"), 0);
    EXPECT_EQ(take().size(), 8u);
}

TEST_F(SummarizeTest, EdgeSamples)
{
    add_var("allmiss", ST_DOUBLE);
    add_var("one", ST_DOUBLE);
    add_var("same", ST_DOUBLE);
    add_var("iw", ST_DOUBLE);
    add_var("zw", ST_DOUBLE);
    add_obs(3);
    put(1, {M, M, M});
    put(2, {7, M, M});
    put(3, {4, 4, 4});
    // Quarters and halves are exact in binary, so these weights add up to 1 without rounding and
    // the comparison with 1 can be exact.
    put(4, {0.25, 0.5, 0.25});
    put(5, {0, M, 2});

    ASSERT_EQ(sum("allmiss"), 0);
    Lines out = take();
    EXPECT_EQ(out.back(), "     allmiss |         0");
    // An empty sample still succeeds, but the mean, variance and extremes are left out of r()
    // altogether instead of being set to missing.
    EXPECT_EQ(r_names(), "N sum_w sum");
    EXPECT_EQ(r("N"), 0);
    EXPECT_EQ(r("sum"), 0);

    ASSERT_EQ(sum("one"), 0);
    take();
    EXPECT_EQ(r("mean"), 7);
    EXPECT_EQ(r("min"), 7);
    EXPECT_EQ(r("max"), 7);
    // One observation has a mean and extremes but leaves n - 1 = 0 as the divisor, so variance and
    // deviation are missing, not 0.
    EXPECT_GE(r("Var"), M);
    EXPECT_GE(r("sd"), M);

    ASSERT_EQ(sum("same, detail"), 0);
    take();
    EXPECT_EQ(r("sd"), 0);
    // With no spread the deviation is a true 0, yet skewness and kurtosis would divide by it and
    // are therefore missing.
    EXPECT_GE(r("skewness"), M);
    EXPECT_GE(r("kurtosis"), M);

    // iweights that sum exactly to 1: no variance.
    ASSERT_EQ(sum("same [iw=iw]"), 0);
    take();
    EXPECT_EQ(r("sum_w"), 1);
    EXPECT_GE(r("Var"), M);

    // Weight 0 and missing weights leave observations out of the sample.
    ASSERT_EQ(sum("same [fw=zw]"), 0);
    take();
    // Just the third observation remains, with weight 2. N is 2 because frequency weights count
    // each observation as many times as its weight.
    EXPECT_EQ(r("N"), 2);

    // Detail with fewer than four observations: the absent order statistics are dots.
    ASSERT_EQ(sum("one, detail"), 0);
    out = take();
    EXPECT_EQ(out[4], " 1%            7              7");
    EXPECT_EQ(out[5], " 5%            7              .");
    EXPECT_EQ(out[11], "75%            7              .");

    ASSERT_EQ(sum("allmiss, detail"), 0);
    EXPECT_EQ(take().back(), "no observations");
    EXPECT_EQ(r_names(), "N sum_w sum");
}

TEST_F(SummarizeTest, AweightsCountObservationsFweightsRoundTheirSum)
{
    data({1, 2, 3}, {0.5, 0.75, 1.5});
    ASSERT_EQ(sum("x [aw=w]"), 0);
    EXPECT_EQ(r("N"), 3);
    EXPECT_EQ(r("sum_w"), 2.75);
    // The weights are replaced before the second run because fweights must be whole numbers. N is
    // now 1 + 2 + 4 = 7, where aweights gave the 3 observations.
    put(2, {1, 2, 4});
    ASSERT_EQ(sum("x [fw=w]"), 0);
    EXPECT_EQ(r("N"), 7);
    take();
}

TEST_F(SummarizeTest, Errors)
{
    data({1, 2, 3}, {1, -1, 2});
    struct err_case {
        const char* args;  // after the command word
        int rc;            // expected code
        const char* msg;   // expected output, lines joined
    };
    // The expression w/2+1 turns 1, -1, 2 into 1.5, 0.5, 2: fractional but not negative, so it
    // reaches the 401 check and not the 402 one.
    const err_case cases[] = {
        {"x [fw=w]", 402, "negative weights encountered"},
        {"x [aw=w], detail", 402, "negative weights encountered"},
        {"x [aw=w], meanonly", 402, "negative weights encountered"},
        {"x [fw=w/2+1]", 401, "may not use noninteger frequency weights"},
        {"x [iw=w], detail", 101, "iweights not allowed"},
        {"x [pw=w]", 101, "pweight not allowed"},
        {"x, meanonly detail", 198, "only one of meanonly or detail may be specified"},
        {"x, bogus", 198, "option bogus not allowed"},
        {"x, meanonly vsquish", 198, "option vsquish not allowed"},
        {"x, separator(1.5)", 198, "option separator() incorrectly specified"},
    };
    for (const err_case& c : cases) {
        EXPECT_EQ(sum(c.args), c.rc) << c.args;
        EXPECT_EQ(take_joined(), c.msg) << c.args;
    }
    // Negative iweights are allowed in the plain form.
    EXPECT_EQ(sum("x [iw=w]"), 0);
    // The negative weight takes part in the sum: 1 - 1 + 2 = 2.
    EXPECT_EQ(r("sum_w"), 2);
    take();
    // After a failing detail column r() is empty.
    EXPECT_EQ(sum("x [aw=w], detail"), 402);
    // The iweight run above succeeded and filled r(), so a count of 0 shows that the failed run
    // cleared the earlier results.
    EXPECT_EQ(r_scalar_table.count, 0);
    take();
}

TEST_F(SummarizeTest, MeanonlyQuietAndWeightNote)
{
    data({2, 4, 9}, {1, 1, 2});
    ASSERT_EQ(sum("x, meanonly"), 0);
    EXPECT_TRUE(take().empty());
    EXPECT_EQ(r_names(), "N sum_w sum mean min max");
    EXPECT_EQ(r("mean"), 5);

    // Quiet mode drops the printed output only; the results must still be stored, as the sd check
    // below shows. The threshold goes back to 0 before the last run, whose note has to be printed.
    out_threshold = OUT_LEVEL_QUIET;
    ASSERT_EQ(sum("x, detail"), 0);
    ASSERT_EQ(sum("x"), 0);
    out_threshold = 0;
    EXPECT_TRUE(take().empty());
    // This comes from the plain run, the later of the two: (9 + 1 + 16) / 2 = 13.
    EXPECT_EQ(r("sd"), std::sqrt(13.0));

    ASSERT_EQ(sum("x [w=w]"), 0);
    EXPECT_EQ(take()[0], "(analytic weights assumed)");
    // The weights 1, 1, 2 count: (2 + 4 + 18) / 4 = 6, against 5 unweighted.
    EXPECT_EQ(r("mean"), 6);
}

TEST_F(SummarizeTest, IfInAndDateFormat)
{
    data({10, 20, 30, 40, 50}, {1, 0, 1, 0, 1});
    ASSERT_EQ(sum("x if w in 2/5"), 0);
    // Both conditions must hold: w is nonzero in observations 1, 3 and 5, and the range drops the
    // first, leaving 30 and 50 with mean 40.
    EXPECT_EQ(r("N"), 2);
    EXPECT_EQ(r("mean"), 40);
    ASSERT_EQ(sum("x if w == 7"), 0);
    EXPECT_EQ(r("N"), 0);
    take();

    // With `format` the mean and extremes show as dates, the deviation as a number.
    put(1, {0, 1, 2, 3, 4});
    // The formats array counts from 0 while put() counts from 1, so entry 0 belongs to x. The
    // doubled percent sign makes snprintf store "%td". Day 0 is 01jan1960, so the mean of 2 shows
    // as 03jan1960.
    snprintf(ds_current->formats[0], DS_FMT_BYTES, "%%td");
    ASSERT_EQ(sum("x, format"), 0);
    Lines out = take();
    EXPECT_EQ(out.back(), "           x |         5   03jan1960    1.581139  01jan1960  05jan1960");
}

TEST(PctileTest, SelectionAgreesWithFullSort)
{
    // Small samples go through repeated selection, large ones through value
    // buckets, which must also cope with ties, a far outlier and one value.
    std::mt19937_64 gen(5);
    std::normal_distribution<double> normal;
    struct shape {
        const char* name;
        // Captureless lambdas convert to this plain function pointer, so the generator and
        // distribution are passed in. The index lets a shape depend on position, as the outlier
        // and the clusters do.
        double (*draw)(std::mt19937_64&, std::normal_distribution<double>&, int64_t);
    };
    // The outlier sits at index 7 and so appears only in samples of more than 7 values. In
    // two_clusters every third value is near -1e9, so for n = 300000 rank n / 3 is the last one
    // before the gap.
    const shape shapes[] = {
        {"ties", [](std::mt19937_64& g, std::normal_distribution<double>&, int64_t) { return (double)(int64_t)(g() % 50) - 10; }},
        {"normal", [](std::mt19937_64& g, std::normal_distribution<double>& d, int64_t) { return d(g); }},
        {"outlier", [](std::mt19937_64& g, std::normal_distribution<double>& d, int64_t i) { return i == 7 ? 1e300 : d(g); }},
        {"constant", [](std::mt19937_64&, std::normal_distribution<double>&, int64_t) { return 2.5; }},
        {"two_clusters", [](std::mt19937_64& g, std::normal_distribution<double>& d, int64_t i) { return (i % 3 ? 1e9 : -1e9) + d(g); }},
    };
    for (const shape& sh : shapes)
        for (int64_t n : {1, 2, 3, 7, 1001, 70000, 300000}) {
            std::vector<double> a((size_t)n);
            for (int64_t i = 0; i < n; i++) a[(size_t)i] = sh.draw(gen, normal, i);
            // The reference copy is made before the selection, which gets a writable pointer to a
            // and may reorder it.
            std::vector<double> sorted = a;
            std::sort(sorted.begin(), sorted.end());
            std::vector<int64_t> ranks;
            // Ranks count from 1. The candidates gather at both ends and the middle, and for small
            // n some fall outside 1..n or repeat: n = 3 yields n / 100 = 0, which is filtered out,
            // and ends up with 1, 2, 3.
            for (int64_t r : {(int64_t)1, (int64_t)2, n / 100, n / 3, n / 2, n / 2 + 1, n - n / 100, n - 1, n})
                if (r >= 1 && r <= n) ranks.push_back(r);
            // Sorting comes first because std::unique removes only adjacent duplicates. The
            // routine is thus given distinct ranks in ascending order.
            std::sort(ranks.begin(), ranks.end());
            ranks.erase(std::unique(ranks.begin(), ranks.end()), ranks.end());
            std::vector<double> got(ranks.size());
            pctile_select(a.data(), n, ranks.data(), (int)ranks.size(), got.data());
            // Exact equality is right here, since a selected value is an element of the sample and
            // not a computed one.
            for (size_t i = 0; i < ranks.size(); i++)
                EXPECT_EQ(got[i], sorted[(size_t)ranks[i] - 1]) << sh.name << " n=" << n << " rank " << ranks[i];
        }
}

TEST(PctileTest, RanksAtBoundaries)
{
    struct rank_case {
        int64_t n;
        double p;
        int64_t lo, hi;
    };
    // lo and hi differ only when n*p/100 is whole and a next rank exists: 4 at 75% gives 3 and 4,
    // 3 at 99% gives 2.97 and so 3 twice. At the ends both are held within 1..n, so 0% gives 1, 1
    // and 100% gives 10, 10.
    const rank_case cases[] = {
        {10, 50, 5, 6}, {10, 25, 3, 3}, {10, 1, 1, 1}, {10, 100, 10, 10},
        {10, 0, 1, 1},  {4, 75, 3, 4},  {1, 50, 1, 1}, {3, 99, 3, 3},
    };
    for (const rank_case& c : cases) {
        int64_t lo, hi;
        pctile_ranks(c.n, c.p, 100, &lo, &hi);
        EXPECT_EQ(lo, c.lo) << c.n << " " << c.p;
        EXPECT_EQ(hi, c.hi) << c.n << " " << c.p;
    }
}

}  // namespace
