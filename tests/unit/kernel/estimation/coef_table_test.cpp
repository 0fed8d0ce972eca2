// The coefficient table: row statistics against reference figures (mpmath,
// coef_table_table.py), whole tables of single- and multi-equation results,
// eform, level(90) and level 99.5, base and dropped rows, operator labels,
// the ancillary section with the offset line, the header of the
// maximum-likelihood estimators, and the regression header with the command
// line of its coefficient table.
#include "test_paths.h"
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "kernel/estimation/coef_table.h"
#include "kernel/estimation/estimators/regress.h"
#include "kernel/estimation/est_results.h"
#include "kernel/estimation/ml.h"
#include "kernel/fv/stripe.h"
#include "kernel/fv/stripe_labels.h"
#include "kernel/lang/macro.h"
#include "kernel/base/missing.h"
#include "kernel/lang/options.h"
#include "kernel/output/numfmt.h"
#include "kernel/system/results.h"
#include "tests/unit/support/matrix_fixture.h"
#include "kernel/base/breakctl.h"

namespace {

struct row_case {
    double b, v;
    int df;
    double level;
    int eform;
    double coef, se, stat, p, crit, lo, hi;
};
struct chi2_case {
    double chi2;
    int df;
    double tail;
};
struct f_case {
    double F;
    int df1, df2;
    double tail;
};
#include "tests/unit/kernel/estimation/coef_table_table.inc"

const row_case& ref(double b, double v, int df, double level, int eform)
{
    for (const row_case& r : kRowCases)
        if (r.b == b && r.v == v && r.df == df && r.level == level && r.eform == eform) return r;
    ADD_FAILURE() << "no reference case for b " << b;
    return kRowCases[0];
}

bool is_missing(double x)
{
    return !(x < MISSING_DOT);
}

std::string fmt(const char* f, double x)
{
    char buf[FMT_RESULT_BYTES];
    return fmt_number_to_buffer(f, x, buf);
}

const std::string kTop = "-------------+----------------------------------------------------------------";
const std::string kSep = kTop;
const std::string kBottom = kTop;

class CoefTable : public MatrixTest {
protected:
    void SetUp() override
    {
        MatrixTest::SetUp();
        ctx_->width = 255;
        parse_cur_level = 95;
        g_set.dp = 0;
        coef_table_reset();
        res_clear_e();
    }
    void TearDown() override
    {
        est_clear_all(0);
        macro_drop("S_E_vce");
        g_set.dp = 0;
        MatrixTest::TearDown();
    }

    // Current results: "colnames" from the texts, "_b" and a diagonal "VCE".
    static void results(const std::vector<const char*>& eqs, const std::vector<const char*>& terms,
                        const std::vector<double>& b, const std::vector<double>& v)
    {
        const int k = (int)terms.size();
        std::vector<double> V((size_t)k * k, 0);
        for (int i = 0; i < k; i++) V[(size_t)i * k + i] = v[i];
        store("_b", 1, k, b, MAT_FULL, NK_EST_RESULT);
        store("VCE", k, k, V, MAT_FULL, NK_EST_RESULT);
        ASSERT_EQ(mat_names_set("colnames", NK_EST_RESULT, MAT_COLS, k,
                                eqs.empty() ? nullptr : eqs.data(), terms.data()),
                  0);
        est_kind_code = eqs.empty() ? EST_CODE_POSTED : EST_CODE_POSTED_EQ;
        est_set_op_labels(nullptr);
    }

    // The printed lines, box-drawing characters shown as '-', '+' and '|'.
    Lines lines()
    {
        Lines out = take();
        for (std::string& l : out)
            for (char& c : l) {
                const unsigned char u = (unsigned char)c;
                if (u >= OUT_DRAW_TT && u <= OUT_DRAW_TLC) c = '+';
            }
        return out;
    }

    // A row with statistics: label cell, then the reference figures in the
    // columns of the table.
    static std::string row(const std::string& label, const row_case& r)
    {
        std::string s = std::string(12 - label.size(), ' ') + label + " |  ";
        s += fmt("%9.0g", r.coef) + "  " + fmt("%9.0g", r.se) + " ";
        s += fmt("%8.2f", std::fabs(r.stat) > 9999 ? MISSING_DOT : r.stat) + "   ";
        s += fmt("%5.3f", r.p) + "    " + fmt("%9.0g", r.lo) + "   " + fmt("%9.0g", r.hi);
        return s;
    }
};

TEST_F(CoefTable, RowStatisticsMatchReferenceFigures)
{
    for (const row_case& r : kRowCases) {
        SCOPED_TRACE(testing::Message() << "b " << r.b << " v " << r.v << " df " << r.df
                                        << " level " << r.level << " eform " << r.eform);
        est_row_stats st;
        est_table_row_stats(r.b, r.v, r.eform, r.df, r.level, 1, &st);
        auto near = [](double got, double want, double rel) {
            EXPECT_NEAR(got, want, rel * std::fabs(want)) << "want " << want;
        };
        near(st.coef, r.coef, 1e-14);
        near(st.se, r.se, 1e-14);
        if (std::fabs(r.stat) > 9999) EXPECT_TRUE(is_missing(st.stat));
        else near(st.stat, r.stat, 1e-14);
        // Tiny tails are computed as tails, not as one minus something.
        near(st.p, r.p, r.p > 1e-300 ? 1e-9 : 1.0);
        near(st.crit, r.crit, 1e-8);
        near(st.lo, r.lo, 1e-8);
        near(st.hi, r.hi, 1e-8);
        EXPECT_EQ(st.df, r.df);
    }
}

TEST_F(CoefTable, TranscriptFiguresMatchReferenceFigures)
{
    // Every row with statistics in the script transcript of `matrix mlout`
    // shows the reference figures of one case to the digits printed.
    std::ifstream in(std::string(ORVEX_TEST_SOURCE_DIR) + "tests/scripts/estimation/coeftab_mlout.out");
    ASSERT_TRUE(in.good());
    std::string line;
    int rows = 0;
    while (std::getline(in, line)) {
        const size_t bar = line.find(" |  ");
        if (bar != 12) continue;
        std::istringstream fields(line.substr(bar + 3));
        // Each figure with the half-unit of its last printed digit.
        std::vector<double> x, half;
        std::string tok;
        while (fields >> tok) {
            x.push_back(std::strtod(tok.c_str(), nullptr));
            const size_t dot = tok.find('.');
            const int decimals = dot == std::string::npos ? 0 : (int)(tok.size() - dot - 1);
            half.push_back(0.5 * std::pow(10.0, -decimals) * 1.000001);
        }
        if (x.size() != 6) continue;
        rows++;
        bool found = false;
        for (const row_case& r : kRowCases) {
            const double want[6] = {r.coef, r.se, r.stat, r.p, r.lo, r.hi};
            bool all = true;
            for (int i = 0; i < 6; i++) all = all && std::fabs(x[i] - want[i]) <= half[i];
            found = found || all;
        }
        EXPECT_TRUE(found) << line;
    }
    EXPECT_EQ(rows, 10);
}

TEST_F(CoefTable, RowStatisticsWithoutAUsableVariance)
{
    struct vcase {
        double b, v;
        int eform, with_stats;
        double coef;  // reported coefficient; everything else missing
    };
    const vcase cases[] = {
        {1.5, 0, 0, 1, 1.5},                // a zero variance
        {1.5, -2, 0, 1, 1.5},               // a negative one
        {1.5, MISSING_DOT, 0, 1, 1.5},      // missing (a very large number) is not positive
        {2.0, 4.0, 0, 0, 2.0},              // no statistics asked for
        {800, 1, 1, 1, MISSING_DOT},        // exp(b) overflows: no se and no bounds
    };
    for (const vcase& c : cases) {
        est_row_stats st;
        est_table_row_stats(c.b, c.v, c.eform, 20, 95, c.with_stats, &st);
        SCOPED_TRACE(c.b);
        if (is_missing(c.coef)) EXPECT_TRUE(is_missing(st.coef));
        else EXPECT_EQ(st.coef, c.coef);
        EXPECT_TRUE(is_missing(st.se));
        EXPECT_TRUE(is_missing(st.lo));
        EXPECT_TRUE(is_missing(st.hi));
        if (c.b != 800) {
            EXPECT_TRUE(is_missing(st.p));
        }
        if (!c.with_stats) {
            EXPECT_EQ(st.df, -1);
            EXPECT_TRUE(is_missing(st.crit));
        }
    }
    // Under eform the statistic and p-value are those of b itself.
    est_row_stats st;
    est_table_row_stats(800, 1, 1, -1, 95, 1, &st);
    EXPECT_EQ(st.stat, 800);
}

TEST_F(CoefTable, SingleEquationTable)
{
    add_var("price", ST_DOUBLE);
    results({}, {"mpg", "weight", "trunk", "_cons"}, {-49.5, 1.75, 0, 11253.5},
            {7439.0625, 0.4096, 0, 4000000});
    res_set_e_scalar("df_r", 66, RES_VISIBLE);
    est_table_top();
    est_table_eq("price");
    EXPECT_EQ(est_table_row("Coef."), 0);
    est_table_sep(nullptr);
    EXPECT_EQ(est_table_all_rows(0, 0), 0);
    EXPECT_EQ(est_table_bottom(), 0);
    const Lines want = {
        kTop,
        "       price |      Coef.   Std. Err.      t    P>|t|     [95% Conf. Interval]",
        kSep,
        row("mpg", ref(-49.5, 7439.0625, 66, 95, 0)),
        row("weight", ref(1.75, 0.4096, 66, 95, 0)),
        "       trunk |  (dropped)",
        row("_cons", ref(11253.5, 4000000, 66, 95, 0)),
        kBottom,
    };
    EXPECT_EQ(lines(), want);
    EXPECT_EQ(want[3].size(), 78u);
}

TEST_F(CoefTable, MultiEquationTableAtLevel90)
{
    // z statistics (no e(df_r)), the variance type centred over the
    // standard errors, one separator with its name per equation.
    results({"eq1", "eq1", "eq2", "eq2"}, {"x", "_cons", "z", "_cons"},
            {0.8125, -2.5, 0.03125, 4.75}, {0.0625, 1.5625, 0.0001, 2.25});
    ASSERT_EQ(res_set_e_macro("vcetype", "Robust", RES_VISIBLE), 0);
    parse_cur_level = 90;
    est_table_top();
    est_table_eq("y");
    est_table_row("Coef.");
    int first = 0, end = 0;
    for (int q = 0; est_eq_range(q, &first, &end) == 0 && q < 2; q++) {
        char eq[8];
        snprintf(eq, sizeof eq, "eq%d", q + 1);
        est_table_sep(eq);
        EXPECT_EQ(est_table_rows(nullptr, first, end), 0);
    }
    est_table_bottom();
    const Lines want = {
        kTop,
        "             |               Robust",
        "           y |      Coef.   Std. Err.      z    P>|z|     [90% Conf. Interval]",
        kSep,
        "eq1          |",
        row("x", ref(0.8125, 0.0625, -1, 90, 0)),
        row("_cons", ref(-2.5, 1.5625, -1, 90, 0)),
        kSep,
        "eq2          |",
        row("z", ref(0.03125, 0.0001, -1, 90, 0)),
        row("_cons", ref(4.75, 2.25, -1, 90, 0)),
        kBottom,
    };
    EXPECT_EQ(lines(), want);
}

TEST_F(CoefTable, EformDropsConstantAndAncillaryRows)
{
    // "sigma" is an ancillary parameter: under eform the rows end before it
    // and the constant is skipped; the offset line follows the last row.
    results({}, {"x1", "x2", "_cons", "sigma"}, {0.405, -1.2, 3, 2}, {0.01, 0.36, 1, 0.25});
    ASSERT_EQ(res_set_e_macro("offset", "lnx", RES_VISIBLE), 0);
    est_table_top();
    est_table_row("Odds Ratio");
    est_table_sep(nullptr);
    EXPECT_EQ(est_table_all_rows(1, 1), 0);
    const Lines want = {
        kTop,
        "             | Odds Ratio   Std. Err.      z    P>|z|     [95% Conf. Interval]",
        kSep,
        row("x1", ref(0.405, 0.01, -1, 95, 1)),
        row("x2", ref(-1.2, 0.36, -1, 95, 1)),
        "         lnx |   (offset)",
    };
    EXPECT_EQ(lines(), want);
}

TEST_F(CoefTable, AncillarySectionAfterTheExposureLine)
{
    // Two ancillary parameters at the end: the exposure line and a separator
    // come before them, the first shows the note, the second its coefficient
    // and standard error only (with the blank that follows the latter).
    results({}, {"x", "_cons", "sigma", "rho"}, {3, 1, 2.5, 0.5}, {2, 1, 0.25, 0.01});
    res_set_e_scalar("df_r", 2, RES_VISIBLE);
    ASSERT_EQ(res_set_e_macro("offset", "ln(exposure)", RES_VISIBLE), 0);
    parse_cur_level = 80;
    EXPECT_EQ(est_table_all_rows(0, 2), 0);
    const Lines want = {
        row("x", ref(3, 2, 2, 80, 0)),
        row("_cons", ref(1, 1, 2, 80, 0)),
        "    exposure | (exposure)",
        kSep,
        "       sigma |        2.5         .5          (Ancillary parameters)",
        "         rho |         .5         .1 ",
    };
    EXPECT_EQ(lines(), want);
}

TEST_F(CoefTable, BaseLevelsDroppedTermsAndOperatorGroups)
{
    add_var("x", ST_DOUBLE);
    add_var("rep", ST_DOUBLE);
    results({}, {"1b.rep", "2.rep", "o.trunk", "x", "L.x", "L2.x", "D.y", "_cons"},
            {0, 310.25, 0, -49.5, 1.75, 310.25, 0.8125, 11253.5},
            {0, 1440000, 0, 7439.0625, 0.4096, 1440000, 0.0625, 4000000});
    ASSERT_EQ(est_op_labels, 1);
    res_set_e_scalar("df_r", 66, RES_VISIBLE);
    EXPECT_EQ(est_table_all_rows(0, 0), 0);
    const row_case& x2 = ref(310.25, 1440000, 66, 95, 0);
    // D.y at 66 degrees of freedom: its figures through the same routine
    // the other rows were checked with.
    est_row_stats dy;
    est_table_row_stats(0.8125, 0.0625, 0, 66, 95, 1, &dy);
    const row_case dyc = {0, 0, 66, 95, 0, dy.coef, dy.se, dy.stat, dy.p, dy.crit, dy.lo, dy.hi};
    const Lines want = {
        "       1.rep |  (base)",
        row("2.rep", x2),
        "       trunk |  (dropped)",
        "           x |",
        row("--.", ref(-49.5, 7439.0625, 66, 95, 0)),
        row("L1.", ref(1.75, 0.4096, 66, 95, 0)),
        row("L2.", x2),
        "           y |",
        row("D1.", dyc),
        row("_cons", ref(11253.5, 4000000, 66, 95, 0)),
    };
    EXPECT_EQ(lines(), want);
}

TEST_F(CoefTable, TitleLabelsAndLevels)
{
    est_op_labels = 1;
    struct tcase {
        const char* prefix;
        const char* name;
        Lines want;  // the lines before the column titles
        std::string cell;  // the label cell of the title line
    };
    const std::vector<tcase> cases = {
        {"", "y", {}, "           y |"},
        {"D", "y", {}, "         D.y |"},
        {"longpref12", "variable", {"longpref12.  |"}, "    variable |"},
        {"prefixof12ch", "v", {"prefixof12ch |"}, "           v |"},
        {"averylongprefixname", "v", {"averylongpre |"}, "   fixname.v |"},
        {"", "averyveryverylongname", {}, "averyveryv~e |"},
    };
    for (const tcase& c : cases) {
        SCOPED_TRACE(c.name);
        est_table_title_line(-1, "Coef.", c.name, c.prefix, 0, 0);
        Lines got = lines();
        ASSERT_EQ(got.size(), c.want.size() + 1);
        for (size_t i = 0; i < c.want.size(); i++) EXPECT_EQ(got[i], c.want[i]);
        EXPECT_EQ(got.back().substr(0, c.cell.size()), c.cell);
    }
    // Level 99.5 leaves 3 blanks before its title; the decimal comma shows in it.
    parse_cur_level = 99.5;
    est_table_title_line(12, "Coef.", "y", "", 0, 0);
    g_set.dp = 1;
    est_table_title_line(12, "Coef.", "y", "", 1, 1);
    est_table_header(0, "Haz. Ratio");
    const Lines want = {
        "           y |      Coef.   Std. Err.      t    P>|t|   [99.5% Conf. Interval]",
        "           y        Coef.   Std. Err.      t    P>|t|                     Beta",
        "             | Haz. Ratio",
    };
    EXPECT_EQ(lines(), want);
    char level[40];
    EXPECT_STREQ(est_table_level_text(99.5, level), "99,5");
    EXPECT_STREQ(est_table_level_text(95, level), "95");
}

TEST_F(CoefTable, PendingLabelsAndNamedSeparators)
{
    // A second label prints the first as a cell of its own; the variance
    // type then continues that line.
    macro_set("S_E_vce", "Bootstrap");
    est_table_top();
    est_table_eq("first");
    est_table_eq("second");
    est_table_row("Coef.");
    est_table_sep("averyveryverylongequation");
    const Lines want = {
        kTop,
        "       first |              Bootstrap",
        "      second |      Coef.   Std. Err.      z    P>|z|     [95% Conf. Interval]",
        kSep,
        "averyveryv~n |",
    };
    EXPECT_EQ(lines(), want);
}

TEST_F(CoefTable, RowsWithoutStatisticsAndMissingStripe)
{
    results({}, {"x", "_cons"}, {2.5, 1}, {1, 1});
    EXPECT_EQ(est_table_rows(0, 0, 0, 0, 2, -1), 0);
    const Lines want = {"           x |        2.5  ", "       _cons |          1  "};
    EXPECT_EQ(lines(), want);
    stripe_delete(STRIPE_EST, "colnames");
    EXPECT_EQ(est_table_all_rows(0, 0), 950);
}

TEST_F(CoefTable, BreakStopsTheRows)
{
    results({}, {"x", "z", "_cons"}, {1, 2, 3}, {1, 1, 1});
    g_break.pending = 1;
    EXPECT_EQ(est_table_all_rows(0, 0), 1);
    g_break.pending = 0;
    EXPECT_LE(lines().size(), 1u);
}

TEST_F(CoefTable, MaximumLikelihoodHeader)
{
    ml_opts o;
    ml_opts_init(&o);
    o.N = 74;
    o.ll = -23.456;
    o.state = ML_STATE_COEF;
    o.tolerance_given = 1;
    o.tolerance = 1e-7;
    res_set_e_scalar("chi2", 23.456, RES_VISIBLE);
    res_set_e_scalar("df_m", 4, RES_VISIBLE);
    res_set_e_scalar("r2_p", 0.25, RES_VISIBLE);
    ASSERT_EQ(res_set_e_macro("chi2type", "LR", RES_VISIBLE), 0);
    EXPECT_EQ(est_ml_header_top("Logistic regression", &o), 0);
    EXPECT_EQ(est_ml_header_stats(&o), 0);
    const std::string ll = fmt("%10.0g", -23.456);
    const std::string crit = "Log likelihood = " + ll;
    std::string tol = fmt("%9.0g", 1e-7);
    tol.erase(0, tol.find_first_not_of(' '));
    const std::string note = "(coefficient tolerance " + tol + ")";
    Lines want = {
        "",
        "Logistic regression" + std::string(31, ' ') + "Number of obs   =         74",
        note + std::string(50 - note.size(), ' ') + "LR chi2(4)      =      23.46",
        std::string(50, ' ') + "Prob > chi2     = " + fmt("%10.4f", kChi2Cases[1].tail),
        crit + std::string(50 - crit.size(), ' ') + "Pseudo R2       =     0.2500",
        "",
    };
    Lines got = lines();
    EXPECT_EQ(got, want);

    // The iteration limit: the title on its own line, the note of the
    // stopped iterations, a robust test with a missing statistic as a link.
    res_clear_e();
    res_set_e_scalar("df_m", 2, RES_VISIBLE);
    ASSERT_EQ(res_set_e_macro("chi2type", "Wald", RES_VISIBLE), 0);
    o.state = ML_STATE_MAXITER;
    o.iter = 16000;
    est_ml_header_top("Probit regression", &o);
    est_ml_header_stats(&o);
    const std::string left = "(stopped after 16000 iterations)";
    want = {
        "",
        "Probit regression",
        "convergence not achieved" + std::string(26, ' ') + "Number of obs   =         74",
        left + std::string(50 - left.size(), ' ') + "Wald chi2(2)    =          .",
        crit + std::string(50 - crit.size(), ' ') + "Prob > chi2     =          .",
        "",
    };
    EXPECT_EQ(lines(), want);

    // The upper chi-squared tails against the reference.
    for (const chi2_case& c : kChi2Cases) {
        res_clear_e();
        res_set_e_scalar("chi2", c.chi2, RES_VISIBLE);
        res_set_e_scalar("df_m", c.df, RES_VISIBLE);
        o.state = ML_STATE_COEF;
        o.tolerance_given = 0;
        est_ml_header_stats(&o);
        got = lines();
        ASSERT_EQ(got.size(), 3u);
        EXPECT_EQ(got[1], crit + std::string(50 - crit.size(), ' ') + "Prob > chi2     = " +
                              fmt("%10.4f", c.tail));
    }
}

// A regression fit: 24 observations, 3 model and 20 residual degrees of
// freedom, F 1.25 (Prob > F from the reference), "VCE" with a non-zero
// last diagonal element.
class RegressDisplay : public CoefTable {
protected:
    void SetUp() override
    {
        CoefTable::SetUp();
        out_threshold = 0;
        results({}, {"x1", "x2", "x3", "_cons"}, {1, 2, 3, 4}, {1, 1, 1, 1});
        est_kind_code = EST_CODE_REGRESS;
        rec_ = regress_record{};
        rec_.N = 24;
        rec_.df_m = 3;
        rec_.df_r = 20;
        rec_.df_t = 23;
        rec_.F = 1.25;
        rec_.mss = 37.5;
        rec_.rss = 200;
        rec_.tss = 237.5;
        rec_.mse = 10;
        rec_.r2 = 37.5 / 237.5;
        rec_.r2_a = 0.031578947368421;
        rec_.stepwise = -1;
        store_rec();
    }
    void TearDown() override
    {
        out_threshold = 0;
        CoefTable::TearDown();
    }
    void store_rec() { ASSERT_EQ(est_regress_store(&rec_, 4), 0); }
    static std::string stat_line(int indent, const char* label, double v)
    {
        char buf[32];
        snprintf(buf, sizeof buf, "%-14s= ", label);
        return std::string((size_t)indent + 11, ' ') + buf + fmt("%7.4f", v);
    }
    static std::string anova(const char* label, double ss, int df)
    {
        char buf[64];
        snprintf(buf, sizeof buf, "    %8s | ", label);
        char d[16];
        snprintf(d, sizeof d, "%6d ", df);
        return buf + fmt("%11.0g", ss) + d + fmt("%11.0g", df ? ss / df : MISSING_DOT);
    }
    regress_record rec_;
};

TEST_F(RegressDisplay, LongHeader)
{
    const f_case& f = kFCases[1];
    ASSERT_EQ(f.F, rec_.F);
    EXPECT_EQ(regress_display(nullptr, 0, 1, nullptr), 0);
    const std::string sep = "-------------+------------------------------";
    const Lines want = {
        "",
        "      Source |       SS       df       MS              Number of obs =      24",
        sep + std::string(11, ' ') + "F(  3,    20) =    1.25",
        anova("Model", 37.5, 3) + stat_line(0, "Prob > F", f.tail),
        anova("Residual", 200, 20) + stat_line(0, "R-squared", rec_.r2),
        sep + stat_line(0, "Adj R-squared", rec_.r2_a),
        anova("Total", 237.5, 23) + std::string(11, ' ') + "Root MSE      = " +
            fmt("%7.0g", std::sqrt(10.0)),
        "",
    };
    EXPECT_EQ(lines(), want);
    EXPECT_EQ(want[1].size(), 78u);
    EXPECT_EQ(want[3].size(), 78u);
    // The legacy results come from the record.
    EXPECT_EQ(res_legacy[1], 24);
    EXPECT_EQ(res_legacy[5], 20);
}

TEST_F(RegressDisplay, ShortHeaders)
{
    // A robust fit whose F is missing: its label is a link; no Adj R-squared.
    est_kind_code = EST_CODE_REGRESS_ROBUST;
    rec_.F = MISSING_DOT;
    store_rec();
    EXPECT_EQ(regress_display(nullptr, 0, 1, nullptr), 0);
    const std::string root = std::string(55, ' ') + "Root MSE      = " + fmt("%7.0g", std::sqrt(10.0));
    Lines want = {
        "",
        "Linear regression" + std::string(38, ' ') + "Number of obs =      24",
        std::string(55, ' ') + "F(  3,    20) =       .",
        stat_line(44, "Prob > F", MISSING_DOT),
        stat_line(44, "R-squared", rec_.r2),
        root,
        "",
    };
    EXPECT_EQ(lines(), want);

    // An absorbed fit: the title says so and Adj R-squared follows.
    est_kind_code = EST_CODE_REGRESS;
    rec_.F = 1.25;
    store_rec();
    res_set_e_scalar("df_a", 5, RES_VISIBLE);
    EXPECT_EQ(regress_display(nullptr, 0, 1, nullptr), 0);
    want = {
        "",
        "Linear regression, absorbing indicators" + std::string(16, ' ') + "Number of obs =      24",
        std::string(55, ' ') + "F(  3,    20) =    1.25",
        stat_line(44, "Prob > F", kFCases[1].tail),
        stat_line(44, "R-squared", rec_.r2),
        stat_line(44, "Adj R-squared", rec_.r2_a),
        root,
        "",
    };
    EXPECT_EQ(lines(), want);
}

TEST_F(RegressDisplay, HasconsQuietlyAndRefusals)
{
    // hascons with a constant that was not collinear: the note.
    rec_.hascons = 1;
    store_rec();
    EXPECT_EQ(regress_display(nullptr, 0, 0, nullptr), 0);
    EXPECT_EQ(lines(), Lines{"(note: hascons false)"});
    // The appended constant dropped (zero variance): no note.
    results({}, {"x1", "x2", "x3", "_cons"}, {1, 2, 3, 0}, {1, 1, 1, 0});
    est_kind_code = EST_CODE_REGRESS;
    store_rec();
    EXPECT_EQ(regress_display(nullptr, 0, 0, nullptr), 0);
    EXPECT_EQ(lines(), Lines{});
    // Quietly: nothing printed, the legacy results still set.
    rec_.hascons = 0;
    rec_.N = 30;
    store_rec();
    out_threshold = 3;
    EXPECT_EQ(regress_display(nullptr, 0, 1, nullptr), 0);
    out_threshold = 0;
    EXPECT_EQ(lines(), Lines{});
    EXPECT_EQ(res_legacy[1], 30);
    // Results of other estimators.
    est_kind_code = 3;
    EXPECT_EQ(regress_display(nullptr, 0, 1, nullptr), 301);
}

TEST_F(RegressDisplay, TableCommandLine)
{
    char line[400];
    parse_cur_level = 90;
    ASSERT_EQ(regress_table_line(nullptr, 0, 0, nullptr, line, sizeof line), 0);
    EXPECT_STREQ(line, "_ereturn_display, level(90.00)");
    est_display_opts o{};
    o.vsquish = 1;
    o.baselevels = 1;
    o.allbaselevels = 2;
    o.emptycells = 0;
    o.omitted = 2;
    o.lstretch = 0;
    o.coeflegend = 1;
    strcpy(o.cformat, "%9.3f");
    parse_cur_level = 99.5;
    ASSERT_EQ(regress_table_line(&o, 1, 1, "Odds Ratio", line, sizeof line), 0);
    EXPECT_STREQ(line, "_ereturn_display, level(99.50) beta vsquish baselevels noemptycells "
                       "nolstretch coeflegend cformat(%9.3f) plus eform(Odds Ratio)");
    // A line that would reach the buffer's size.
    EXPECT_EQ(regress_table_line(&o, 1, 1, "Odds Ratio", line, 40), 1000);
    EXPECT_EQ(regress_table_run(&o, 0, 0, 0, nullptr), 0);
}

}  // namespace
