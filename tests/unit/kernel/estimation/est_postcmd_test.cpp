// ereturn post and repost: matrices becoming the current estimation results
// with their names, the gamma record, e() values, the sample marker, the
// checks of b, V and Cns with their codes, and reposting in place.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kernel/data/dataset.h"
#include "kernel/estimation/commands.h"
#include "kernel/estimation/estimators/est_postcmd.h"
#include "kernel/estimation/est_results.h"
#include "kernel/fv/stripe.h"
#include "kernel/base/missing.h"
#include "kernel/base/nobj.h"
#include "kernel/interp/programs.h"
#include "kernel/system/results_lookup.h"
#include "tests/unit/kernel/estimation/est_fixture.h"
#include "tests/unit/support/stripe_run_text.h"

namespace {

// Runs ereturn command lines as text and reads the outcome back from the places a post writes to:
// the result matrices, their name stripes, the gamma record and e(). The helpers return marker
// values instead of failing, so a test can also check that something is absent.
class EstPostCmd : public EstCmdTest {
protected:
    // b = (1, 2, 3) on x1 x2 _cons and a matching V.
    void b_and_v(const std::string& v = "(4, 1, 0 \\ 1, 9, 0 \\ 0, 0, 1)")
    {
        mat("b = (1, 2, 3)", "x1 x2 _cons");
        mat("V = " + v, "x1 x2 _cons", "x1 x2 _cons");
    }
    // Gives the coefficient names as one string, "-" when no stripe exists and "?" when it cannot
    // be written as text.
    static std::string colnames()
    {
        matrix_stripe* s = stripe_find(STRIPE_EST, "colnames");
        if (!s) return "-";
        char buf[2000];
        if (stripe_run_text(s, 0, s->nel, 2, 0, 1, 0, buf, sizeof buf)) return "?";
        return buf;
    }
    // Lists the equation stripe as name=value pairs, such as "eq1:_cons=5 eq2:_cons=7". An element
    // without an equation record counts as missing, and values from 1e300 up, missing among them,
    // print the name alone.
    static std::string bn()
    {
        matrix_stripe* s = stripe_find(STRIPE_EST, "_bn");
        if (!s) return "-";
        std::string t;
        for (int i = 0; i < s->nel; i++) {
            char buf[300];
            stripe_element_text(s, i, 0, 0, (int)sizeof buf, 3, 0, buf);
            const stripe_equation* eq = s->slots[i].el->eq;
            const double v = eq ? eq->value : MISSING_DOT;
            char num[40];
            snprintf(num, sizeof num, "=%g", v);
            t += (i ? " " : "") + std::string(buf) + (v < 1e300 ? num : "");
        }
        return t;
    }
    // Returns -99 when the name is absent, is not a scalar or does not convert, so a test must not
    // post -99 as a real value.
    static double e_scalar(const char* name)
    {
        double x = -99;
        if (res_lookup_e(name) != RES_FOUND_SCALAR || res_found_to_double(&x)) return -99;
        return x;
    }
};

TEST_F(EstPostCmd, PostMakesTheMatricesTheCurrentResults)
{
    b_and_v();
    ASSERT_EQ(ereturn("post b V, obs(100) dof(97) depname(y)"), 0) << out();
    // Posting takes the matrices over instead of copying them: b and V vanish under their user
    // names, and so do their user stripes. A later post or repost therefore needs its matrices
    // defined again.
    EXPECT_EQ(values("b"), "absent");
    EXPECT_EQ(values("V"), "absent");
    EXPECT_EQ(values("_b", NK_EST_RESULT), "1 2 3");
    EXPECT_EQ(values("VCE", NK_EST_RESULT), "4 1 0 / 1 9 0 / 0 0 1");
    EXPECT_EQ(colnames(), "x1 x2 _cons");
    EXPECT_EQ(stripe_find(STRIPE_USER_COLS, "b"), nullptr);
    EXPECT_EQ(stripe_find(STRIPE_USER_ROWS, "V"), nullptr);
    EXPECT_EQ(est_kind_code, EST_CODE_POSTED);
    const gamma_record* g = est_gamma();
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->N, 100);
    EXPECT_EQ(g->k, 3);
    EXPECT_EQ(g->b_posted, 1);
    EXPECT_EQ(g->V_posted, 1);
    EXPECT_EQ(g->has_equations, 0);
    EXPECT_STREQ(g->depname, "y");
    EXPECT_EQ(e_scalar("N"), 100);
    EXPECT_EQ(e_scalar("df_r"), 97);
    EXPECT_EQ(e_macro("depvar"), "y");
    EXPECT_EQ(e_macro("properties"), "b V");
    // The names carry no equation, so there is no equation stripe to build.
    EXPECT_EQ(bn(), "-");
    EXPECT_EQ(est_op_labels, 0);
}

// A name with an equation part changes the kind code and has_equations. The eqvalues() matrix
// supplies one number per equation, not per coefficient: three coefficients in two equations take
// the two values 5 and 7.
TEST_F(EstPostCmd, EquationNamesGiveCode19AndTheEquationStripe)
{
    mat("b = (1, 2, 3)", "eq1:x eq1:_cons eq2:_cons");
    mat("ev = (5, 7)");
    ASSERT_EQ(ereturn("post b, eqvalues(ev)"), 0) << out();
    EXPECT_EQ(est_kind_code, EST_CODE_POSTED_EQ);
    EXPECT_EQ(bn(), "eq1:_cons=5 eq2:_cons=7");
    EXPECT_EQ(e_macro("properties"), "b");
    ASSERT_NE(est_gamma(), nullptr);
    EXPECT_EQ(est_gamma()->has_equations, 1);
    // Without obs() the record holds the unset marker, and e(N) is not created at all.
    EXPECT_EQ(est_gamma()->N, EST_GAMMA_NOBS_UNSET);
    EXPECT_EQ(e_scalar("N"), -99);
    mat("b = (1, 2)", "eq1:x eq2:x");
    // Three values for two equations do not conform, hence 503.
    mat("ev = (5, 7, 9)");
    EXPECT_EQ(ereturn("post b, eqvalues(ev)"), 503);
    EXPECT_EQ(ereturn("post, eqvalues(nosuch)"), 111);
}

TEST_F(EstPostCmd, NothingPostedLeavesOnlyGammaAndProperties)
{
    ASSERT_EQ(ereturn("post, obs(5)"), 0);
    EXPECT_EQ(est_kind_code, EST_CODE_POSTED);
    EXPECT_EQ(values("_b", NK_EST_RESULT), "absent");
    ASSERT_NE(est_gamma(), nullptr);
    // A k of -1 records that no b was posted, even though obs() still fills e(N).
    EXPECT_EQ(est_gamma()->k, -1);
    EXPECT_EQ(e_scalar("N"), 5);
    EXPECT_EQ(e_macro("properties"), "");
}

TEST_F(EstPostCmd, NoclearKeepsAnIntegralN)
{
    ASSERT_EQ(ereturn("post, obs(7) dof(3)"), 0);
    // With noclear the old e() values survive, and the new gamma record takes its N from the
    // surviving e(N).
    ASSERT_EQ(ereturn("post, noclear"), 0);
    EXPECT_EQ(e_scalar("N"), 7);
    EXPECT_EQ(e_scalar("df_r"), 3);
    EXPECT_EQ(est_gamma()->N, 7);
    // An e(N) of 2.5 cannot serve as a count, so the next record is marked unset instead of being
    // rounded.
    ASSERT_EQ(res_replace_e_scalar("N", 2.5, RES_VISIBLE), 0);
    ASSERT_EQ(ereturn("post, noclear"), 0);
    EXPECT_EQ(est_gamma()->N, EST_GAMMA_NOBS_UNSET);
    ASSERT_EQ(ereturn("post, obs(3000000000)"), 0);  // outside the int range: not given
    EXPECT_EQ(est_gamma()->N, EST_GAMMA_NOBS_UNSET);
}

// Failures found before anything changes leave the previous results in place.
TEST_F(EstPostCmd, RefusalsKeepThePreviousResults)
{
    struct refusal {
        const char* b;       // definition of b
        const char* bcols;   // its column names
        const char* v;       // definition of V ("" none)
        const char* vnames;  // V's row and column names
        const char* opts;    // options of the post
        int rc;              // expected code
        const char* msg;     // expected message
    };
    // The rows cover a b with two rows, a V of the wrong size, missing values, names that mix
    // equations with none, V names that differ from those of b, bad options, and a V that fails
    // under fatal. In the last one the off-diagonal 2 over sqrt(1*1) implies a correlation of 2.
    const refusal cases[] = {
        {"b = (1, 2 \\ 3, 4)", "", "", "", "", 503, "conformability error"},
        {"b = (1, 2)", "x _cons", "V = (1, 0, 0 \\ 0, 1, 0 \\ 0, 0, 1)", "", "", 503, "conformability error"},
        {"b = (1, .)", "x _cons", "", "", "", 504, "estimates post: matrix has missing values"},
        {"b = (1, 2)", "a:x _cons", "", "", "", 507, "name conflict"},
        {"b = (1, 2)", "x _cons", "V = (1, 0 \\ 0, 1)", "x y", "", 507, "name conflict"},
        {"b = (1, 2)", "x _cons", "V = (1, . \\ ., 1)", "x _cons", "", 504,
         "estimates post: matrix has missing values"},
        {"b = (1, 2)", "x _cons", "", "", ", properties(b 1x)", 198, "1x invalid name"},
        {"b = (1, 2)", "x _cons", "", "", ", nosuchopt", 198, "option nosuchopt not allowed"},
        {"b = (1, 2)", "x _cons", "V = (1, 2 \\ 2, 1)", "x _cons", ", fatal", 506,
         "matrix not positive definite"},
    };
    for (const refusal& c : cases) {
        // Each case starts from a known post of b = 9 on z with N = 4, so any partial change by
        // the refused post shows up in the checks below.
        est_clear_all(1);
        mat("b = (9)", "z");
        ASSERT_EQ(ereturn("post b, obs(4)"), 0);
        // The name b is free again because the post above consumed it.
        mat(c.b, c.bcols);
        std::string line = "post b";
        if (c.v[0]) {
            mat(c.v, c.vnames, c.vnames);
            line += " V";
        }
        EXPECT_EQ(ereturn(line + c.opts), c.rc) << c.b << " " << c.v << c.opts;
        EXPECT_EQ(out(), c.msg) << c.b << " " << c.v << c.opts;
        EXPECT_EQ(values("_b", NK_EST_RESULT), "9") << c.b << c.opts;
        EXPECT_EQ(colnames(), "z") << c.b << c.opts;
        EXPECT_EQ(e_scalar("N"), 4) << c.b << c.opts;
        EXPECT_EQ(est_kind_code, EST_CODE_POSTED);
    }
    EXPECT_EQ(ereturn("post nosuch"), 111);
}

// The check compares each off-diagonal with sqrt(v11*v22). A V that fails it does not fail the
// post: the command warns, stores a matrix of zeros and returns 0. With fatal it returns 506
// instead.
TEST_F(EstPostCmd, VarianceChecks)
{
    struct vcase {
        const char* v;       // V on x _cons
        const char* opts;    // options
        int rc;              // expected code
        const char* warned;  // expected printed text
        const char* after;   // e(V) afterwards ("" when the post failed)
    };
    // In the clamped rows 2.0000000001/sqrt(4*1) exceeds 1 by 5e-11, inside the tolerance, so the
    // entry becomes exactly 2 with its sign kept. The 1.0000000002 rows exceed it by 2e-10 and are
    // rejected.
    const vcase cases[] = {
        {"(1, 0.5 \\ 0.5, 2)", "", 0, "", "1 0.5 / 0.5 2"},
        {"(1, 0.5 \\ 0.7, 2)", "", 0, "Warning:  variance matrix is nonsymmetric or highly singular",
         "0 0 / 0 0"},
        // A correlation beyond 1 by less than 1e-10 is clamped to exactly 1.
        {"(4, 2.0000000001 \\ 2.0000000001, 1)", "", 0, "", "4 2 / 2 1"},
        {"(4, -2.0000000001 \\ -2.0000000001, 1)", "", 0, "", "4 -2 / -2 1"},
        {"(1, 1.0000000002 \\ 1.0000000002, 1)", "", 0,
         "Warning:  variance matrix is nonsymmetric or highly singular", "0 0 / 0 0"},
        {"(1, 1.0000000002 \\ 1.0000000002, 1)", ", fatal", 506, "matrix not positive definite", ""},
        // A zero diagonal skips the pair.
        {"(0, 3 \\ 3, 1)", "", 0, "", "0 3 / 3 1"},
    };
    for (const vcase& c : cases) {
        est_clear_all(1);
        mat("b = (1, 2)", "x _cons");
        mat(std::string("V = ") + c.v, "x _cons", "x _cons");
        EXPECT_EQ(ereturn(std::string("post b V") + c.opts), c.rc) << c.v;
        EXPECT_EQ(out(), c.warned) << c.v;
        if (c.rc == 0) {
            EXPECT_EQ(values("VCE", NK_EST_RESULT), c.after) << c.v;
        }
    }
}

TEST_F(EstPostCmd, EsampleBecomesTheMarker)
{
    add_var("x", ST_FLOAT);
    add_var("touse", ST_BYTE);
    add_obs(5);
    put(var("touse"), {1, 1, 0, 1, 0});
    // A byte marker is used up: touse can no longer be found, and "(e)" carries its values 1 1 0 1
    // 0, which sum to 3.
    ASSERT_EQ(ereturn("post, esample(touse)"), 0);
    EXPECT_EQ(var("touse"), 0);
    const int e = var("(e)");
    ASSERT_GT(e, 0);
    EXPECT_EQ(num("(e)", 1) + num("(e)", 2) + num("(e)", 3) + num("(e)", 4) + num("(e)", 5), 3);
    EXPECT_EQ(num("(e)", 3), 0);

    // A float marker fills "(e)" and goes above the kept-variable mark.
    add_var("w", ST_FLOAT);
    put(var("w"), {0, 1, 1, 1, 0});
    ASSERT_EQ(ereturn("post, esample(w)"), 0);
    EXPECT_EQ(num("(e)", 1), 0);
    EXPECT_EQ(num("(e)", 3), 1);
    // Unlike the byte marker, w still exists after the post, but as the last variable in the data.
    EXPECT_EQ(var("w"), ds_nvars());
    EXPECT_LT(ds_kept_vars, var("w"));

    // The 2 in observation 3 is neither 0 nor 1, which gives 471, while an unknown variable gives
    // 111.
    put(var("x"), {0, 1, 2, 1, 0});
    EXPECT_EQ(ereturn("post, esample(x)"), 471);
    EXPECT_EQ(ereturn("post, esample(nosuchvar)"), 111);
}

// Both conditions must hold for the o. mark. x1 has coefficient 0 and variance 0 and gets it;
// _cons also has coefficient 0, but its variance is 1, so its name stays as it is.
TEST_F(EstPostCmd, FindomittedMarksZeroCoefficientsWithZeroVariance)
{
    mat("b = (0, 2, 0)", "x1 x2 _cons");
    mat("V = (0, 0, 0 \\ 0, 1, 0 \\ 0, 0, 1)", "x1 x2 _cons", "x1 x2 _cons");
    ASSERT_EQ(ereturn("post b V, findomitted"), 0) << out();
    EXPECT_EQ(colnames(), "o.x1 x2 _cons");
    EXPECT_EQ(est_op_labels, 0);  // set before the omitted marks were found
}

TEST_F(EstPostCmd, RepostReplacesInPlace)
{
    b_and_v();
    ASSERT_EQ(ereturn("post b V, obs(10)"), 0);
    mat("b2 = (5, 6, 7)", "u v w");
    // The refusal comes before b2 is taken, so the same matrix can be reposted once the program
    // class is set.
    EXPECT_EQ(ereturn("repost b = b2"), 152);  // not an e-class program
    prog_cur_class = PCLASS_E;
    ASSERT_EQ(ereturn("repost b = b2"), 0) << out();
    EXPECT_EQ(values("_b", NK_EST_RESULT), "5 6 7");
    // Without rename the values change but the posted names stay, and u v w from b2 are dropped.
    EXPECT_EQ(colnames(), "x1 x2 _cons");
    EXPECT_EQ(e_scalar("N"), 10);
    mat("b2 = (5, 6, 7)", "u v w");
    // Both b and _b are accepted as the target, and rename brings in the names of the new matrix.
    ASSERT_EQ(ereturn("repost _b = b2, rename"), 0) << out();
    EXPECT_EQ(colnames(), "u v w");
    mat("V2 = (2, 0, 0 \\ 0, 2, 0 \\ 0, 0, 2)");
    ASSERT_EQ(ereturn("repost V = V2, properties(b V mine)"), 0) << out();
    EXPECT_EQ(values("VCE", NK_EST_RESULT), "2 0 0 / 0 2 0 / 0 0 2");
    EXPECT_EQ(e_macro("properties"), "b V mine");

    struct refusal {
        const char* line;  // repost arguments
        int rc;            // expected code
    };
    mat("b3 = (1, 2)");
    mat("C = (1, 0, 0, 0)");
    // Refused lines leave b3 in place for the lines after them. The first has two values for three
    // coefficients; the 198 rows are bad targets, a repeated target and stray text after an
    // option. The C row is expected to succeed, its four columns being one more than the
    // coefficients.
    const refusal bad[] = {
        {"repost b = b3", 503},      {"repost q = b3", 198},  {"repost b = b3 b = b3", 198},
        {"repost b = nosuch", 111},  {"repost b = b3, resize x", 198},
        {"repost C = C", 0},         {"repost b3 = b3", 198},
    };
    for (const refusal& r : bad) {
        EXPECT_EQ(ereturn(r.line), r.rc) << r.line;
        out();
    }
    EXPECT_EQ(values("Cns", NK_EST_RESULT), "1 0 0 0");

    // Classes that may not repost b or V.
    mat("b4 = (1, 2, 3)");
    // Kind 2 refuses a new b outright, while kind 3 refuses it only together with rename. b4
    // outlives both refusals and is consumed by the plain repost that follows.
    est_kind_code = 2;
    EXPECT_EQ(ereturn("repost b = b4"), 301);
    est_kind_code = 3;
    EXPECT_EQ(ereturn("repost b = b4, rename"), 301);
    EXPECT_EQ(ereturn("repost b = b4"), 0);
    // With no current results there is nothing to repost into, so the code is 301 even for a
    // well-formed b.
    est_clear_all(1);
    mat("b5 = (1, 2, 3)");
    EXPECT_EQ(ereturn("repost b = b5"), 301);
    out();
}

// When the current results are of the regression kind, VCE is kept without the scale factor, so a
// reposted V is divided by the stored mse. With mse = 4 the diagonal 8, 4, 2 becomes 2, 1, 0.5.
TEST_F(EstPostCmd, RepostDividesVByTheRegressionScale)
{
    b_and_v();
    ASSERT_EQ(ereturn("post b V"), 0);
    // The kind code and the record are put in place after the post, as the post itself sets the
    // kind to EST_CODE_POSTED.
    est_kind_code = EST_CODE_REGRESS;
    regress_record r{};
    r.mse = 4;
    ASSERT_EQ(est_regress_store(&r, 3), 0);
    prog_cur_class = PCLASS_E;
    mat("V2 = (8, 0, 0 \\ 0, 4, 0 \\ 0, 0, 2)");
    ASSERT_EQ(ereturn("repost V = V2"), 0) << out();
    EXPECT_EQ(values("VCE", NK_EST_RESULT), "2 0 0 / 0 1 0 / 0 0 0.5");
}

TEST_F(EstPostCmd, ScalarAndClearSubcommands)
{
    ASSERT_EQ(ereturn("post, obs(3)"), 0);
    EXPECT_EQ(ereturn("scalar k = 2"), 152);
    prog_cur_class = PCLASS_E;
    // The right side is evaluated as an expression, and assigning to an existing name replaces its
    // value.
    ASSERT_EQ(ereturn("scalar k = 2 + 3"), 0);
    EXPECT_EQ(e_scalar("k"), 5);
    ASSERT_EQ(ereturn("scalar k = 7"), 0);
    EXPECT_EQ(e_scalar("k"), 7);
    // A name may not start with a digit, and the equals sign is required.
    EXPECT_EQ(ereturn("scalar 2k = 7"), 198);
    EXPECT_EQ(ereturn("scalar k 7"), 198);
    out();
    // Extra text after clear is refused before anything is removed, so the posted kind must still
    // be there. The plain form then resets the kind to 0 and drops the e() scalars.
    EXPECT_EQ(ereturn("clear now"), 198);
    EXPECT_EQ(est_kind_code, EST_CODE_POSTED);
    EXPECT_EQ(ereturn("clear"), 0);
    EXPECT_EQ(est_kind_code, 0);
    EXPECT_EQ(e_scalar("k"), -99);
    EXPECT_EQ(ereturn("bogus"), 198);
    out();
}

}  // namespace
