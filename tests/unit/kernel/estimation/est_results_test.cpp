// Current estimation results: the folding of kind codes into result classes,
// _check_eclass, the command and dependent-variable globals, clearing with
// the sample marker, the equations of "colnames" and the estimation branch
// of get().
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kernel/data/dataset.h"
#include "kernel/estimation/est_results.h"
#include "kernel/fv/stripe.h"
#include "kernel/lang/macro.h"
#include "kernel/base/missing.h"
#include "kernel/base/nobj.h"
#include "kernel/base/tokenizer.h"
#include "kernel/base/version.h"
#include "kernel/estimation/est_table.h"
#include "kernel/estimation/esample.h"
#include "kernel/system/results_lookup.h"
#include "tests/unit/support/matrix_fixture.h"

namespace {

// The estimation state is global, so each test builds it by hand: a kind code, matrices of kind
// NK_EST_RESULT, their "colnames" and, where needed, a "regress" or "gamma" record. Nothing here
// runs a real estimation command.
class EstResults : public MatrixTest {
protected:
    void TearDown() override
    {
        // Runs before the base teardown so that no kind code, label flag or e() result reaches the
        // next test. The argument 0 leaves a sample marker in the data.
        est_clear_all(0);
        MatrixTest::TearDown();
    }
    // "colnames" of the estimation internals from full label texts.
    static void colnames(const std::vector<const char*>& eqs, const std::vector<const char*>& terms)
    {
        // An empty eqs becomes a null pointer, which gives one unnamed equation. Otherwise eqs
        // must be as long as terms, since only the length of terms is passed on.
        ASSERT_EQ(mat_names_set("colnames", NK_EST_RESULT, MAT_COLS, (int)terms.size(),
                                eqs.empty() ? nullptr : eqs.data(), terms.data()),
                  0);
    }
    static void regress_mse(double mse)
    {
        regress_record r{};
        r.mse = mse;
        ASSERT_EQ(est_regress_store(&r, 2), 0);
    }
    // get(name) into "<mat1>": the return code, then values and labels.
    int get(const char* name)
    {
        // The work array is matsize by matsize and is sized anew on each call, because a test may
        // change matsize between two calls.
        const int ms = g_set.matsize;
        work_.assign((size_t)ms * ms, 0);
        return est_get_matrix(name, work_.data());
    }
    static std::string mat1()
    {
        // Rows are parted by " / " and the three sections by " | ", as in "1 2 / 3 4 | y1 y2 | a
        // _cons". A matrix that does not exist reads "absent | - | -".
        return values("<mat1>") + " | " + labels("<mat1>", MAT_ROWS) + " | " + labels("<mat1>", MAT_COLS);
    }
    std::vector<double> work_;
};

TEST_F(EstResults, KindCodesFoldIntoClasses)
{
    // Class of codes 0..29 with marginscmd off.
    const int want[] = {0, 1, 2, 3, 3, 3, 3, 0, 3, 3, 4, 1, 1, 3, 3, 5,
                        0, 0, 6, 7, 8, 0, 0, 3, 7, 9, 10, 11, 0, 0};
    for (int code = 0; code < 30; code++) {
        est_kind_code = code;
        g_set.marginscmd = 0;
        EXPECT_EQ(est_kind(), want[code]) << "code " << code;
        g_set.marginscmd = 1;
        // Only code 27 depends on marginscmd: it folds to class 11 with the setting off and to
        // class 7 with it on.
        EXPECT_EQ(est_kind(), code == 27 ? 7 : want[code]) << "code " << code << " marginscmd";
    }
    // A code below the range must give class 0 too, so est_kind() may not use the code as a table
    // index unchecked.
    est_kind_code = -3;
    EXPECT_EQ(est_kind(), 0);
}

TEST_F(EstResults, CheckEclassRefusesClassZeroCodes)
{
    // The codes up to 22 are holes inside the range that fold to class 0, while 40 lies beyond the
    // last code of the table above.
    for (int code : {0, 7, 16, 17, 21, 22, 40}) {
        est_kind_code = code;
        EXPECT_EQ(est_check_eclass(), 301) << code;
        EXPECT_EQ(out(), "last estimates not found") << code;
    }
    for (int code : {1, 18, 27}) {
        est_kind_code = code;
        EXPECT_EQ(est_check_eclass(), 0) << code;
    }
    EXPECT_EQ(out(), "");
}

TEST_F(EstResults, CommandGlobalsAndClearing)
{
    add_var("price", ST_DOUBLE);
    add_var("mpg", ST_DOUBLE);
    // The dependent variable is given by its number in the dataset, counted from 1: 2 is mpg. The
    // name is then readable both as the S_E_ global and as e(depvar).
    ASSERT_EQ(est_set_cmd_depvar("regress", 2), 0);
    EXPECT_STREQ(macro_find("S_E_cmd"), "regress");
    EXPECT_STREQ(macro_find("S_E_depv"), "mpg");
    char buf[64];
    EXPECT_STREQ(res_e_macro_text("cmd", sizeof buf, buf), "regress");
    EXPECT_STREQ(res_e_macro_text("depvar", sizeof buf, buf), "mpg");
    // This variant takes the name as text, so a name with an operator such as D.y can be stored
    // although no variable is called that. It replaces the earlier mpg.
    ASSERT_EQ(est_set_cmd_depname("probit", "D.y"), 0);
    EXPECT_STREQ(macro_find("S_E_depv"), "D.y");
    EXPECT_STREQ(res_e_macro_text("depvar", sizeof buf, buf), "D.y");

    // Results of every sort, the "S_E_" legacy items among them.
    est_kind_code = 1;
    est_op_labels = 1;
    store("_b", 1, 2, {1, 2}, MAT_FULL, NK_EST_RESULT);
    store("S_E_m", 1, 1, {5});
    store("other", 1, 1, {6});
    ASSERT_EQ(macro_set("keep", "x"), 0);
    ASSERT_EQ(macro_set("S_E_vce", "robust"), 0);
    double one = 1;
    ASSERT_NE(nobj_create_copy("S_E_s", NK_SCALAR, 0, sizeof one, -1, -1, &one), nullptr);
    res_set_e_scalar("N", 74, RES_VISIBLE);

    // Marker "(e)" below the kept-variable mark, a kept variable after it.
    add_obs(2);
    // The order matters: the marker becomes variable 3 and z variable 4. Dropping the marker must
    // therefore move z down to 3 and lower the kept-variable mark from 4 to 3.
    ASSERT_EQ(res_esample_var(), 0);
    add_var("z", ST_DOUBLE);
    ASSERT_EQ(var("(e)"), 3);
    ds_kept_vars = ds_nvars();
    EXPECT_EQ(est_clear_all(1), 950);
    EXPECT_EQ(est_kind_code, 0);
    EXPECT_EQ(est_op_labels, 0);
    EXPECT_EQ(est_kind(), 0);
    EXPECT_EQ(nobj_find_quiet("_b", NK_EST_RESULT), nullptr);
    EXPECT_EQ(macro_find("S_E_cmd"), nullptr);
    EXPECT_EQ(macro_find("S_E_vce"), nullptr);
    EXPECT_STREQ(macro_find("keep"), "x");
    EXPECT_EQ(nobj_find_quiet("S_E_s", NK_SCALAR), nullptr);
    // The S_E_ prefix decides for ordinary matrices, macros and scalars: S_E_m goes, while "other"
    // and the macro "keep" survive the same call.
    EXPECT_EQ(values("S_E_m"), "absent");
    EXPECT_EQ(values("other"), "6");
    EXPECT_EQ(res_lookup_by_type(RES_TYPE_E, "N"), RES_FOUND_NONE);
    EXPECT_EQ(var("(e)"), 0);
    EXPECT_EQ(var("z"), 3);
    EXPECT_EQ(ds_kept_vars, 3);

    // Without the drop flag the marker stays; the partial clear keeps e().
    ASSERT_EQ(res_esample_var(), 0);
    est_clear_all(0);
    // The new marker comes after price, mpg and z, hence 4.
    EXPECT_EQ(var("(e)"), 4);
    est_kind_code = 18;
    res_set_e_scalar("N", 74, RES_VISIBLE);
    store("_b", 1, 1, {1}, MAT_FULL, NK_EST_RESULT);
    // The partial clear resets the kind code and frees "_b" but leaves e(N) in place, so a caller
    // that wants e() gone too needs est_clear_all().
    est_clear_internal();
    EXPECT_EQ(est_kind_code, 0);
    EXPECT_EQ(nobj_find_quiet("_b", NK_EST_RESULT), nullptr);
    EXPECT_EQ(res_lookup_by_type(RES_TYPE_E, "N"), RES_FOUND_SCALAR);
}

TEST_F(EstResults, GammaRecord)
{
    EXPECT_EQ(est_gamma(), nullptr);
    gamma_record g{};
    g.N = EST_GAMMA_NOBS_UNSET;
    g.k = 3;
    g.has_equations = 1;
    g.b_posted = 1;
    strncpy(g.depname, "a_name_that_runs_well_past_fifty_three_characters_in_length", sizeof g.depname - 1);
    // strncpy writes no terminator when the source fills the count it is given, so the last byte
    // is set by hand before the record is stored.
    g.depname[sizeof g.depname - 1] = '\0';
    ASSERT_EQ(est_gamma_store(&g), 0);
    const gamma_record* r = est_gamma();
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->N, EST_GAMMA_NOBS_UNSET);
    EXPECT_EQ(r->k, 3);
    EXPECT_EQ(strlen(r->depname), (size_t)EST_DEPNAME_MAX);
    nobj_header* h = nobj_head(nobj_find_quiet("gamma", NK_EST_RESULT));
    EXPECT_EQ(h->value, 3);
    EXPECT_EQ(h->tag1, 5);
    EXPECT_EQ(h->tag2, -1);
}

TEST_F(EstResults, GammaRecordReadByTheEstimationTable)
{
    // The table's view of "gamma" (counts, then the equation flag) lies over
    // the same bytes: N and k fill the legacy slots 1 and 3 of posted results.
    gamma_record g{};
    g.N = 50;
    g.k = 3;
    g.has_equations = 1;
    ASSERT_EQ(est_gamma_store(&g), 0);
    res_set_e_scalar("df_r", 47, RES_VISIBLE);
    // The record and e(df_r) must be in place before this call, which copies them into the slots.
    // The three distinct figures 50, 3 and 47 would expose a swapped field.
    est_display_slots(EST_CLASS_POSTED);
    EXPECT_EQ(res_legacy[1], 50);
    EXPECT_EQ(res_legacy[3], 3);
    EXPECT_EQ(res_legacy[5], 47);
}

TEST_F(EstResults, OperatorLabelFlag)
{
    // One operator anywhere is enough to set the flag, in a term or in the dependent variable.
    // "L.x" with a plain y gives 1, and so does a plain x with "D.y". A null depname leaves the
    // terms alone to decide.
    struct row {
        std::vector<const char*> terms;  // "colnames"
        const char* depname;
        int want;
    };
    const std::vector<row> rows = {
        {{"x", "_cons"}, "y", 0},
        {{"x", "_cons"}, nullptr, 0},
        {{"x", "_cons"}, "D.y", 1},
        {{"L.x", "_cons"}, "y", 1},
        {{"1b.f", "2.f", "_cons"}, "y", 1},
        {{"1.f#c.x", "_cons"}, "y", 1},
        {{"o.x", "_cons"}, "y", 1},
    };
    for (const row& r : rows) {
        colnames({}, r.terms);
        // Starting from 7, which is neither expected result, shows that the call assigns the flag
        // in both cases and does not merely raise it.
        est_op_labels = 7;
        est_set_op_labels(r.depname);
        EXPECT_EQ(est_op_labels, r.want) << r.terms[0] << " " << (r.depname ? r.depname : "-");
    }
}

TEST_F(EstResults, EquationsOfColnames)
{
    // Elements count from 0: eq1 covers 0 and 1, eq2 only 2, and eq3 covers 3 and 4.
    colnames({"eq1", "eq1", "eq2", "eq3", "eq3"}, {"x", "_cons", "_cons", "z", "_cons"});
    EXPECT_TRUE(est_same_equation(0, 1));
    EXPECT_TRUE(est_same_equation(2, 2));
    EXPECT_FALSE(est_same_equation(1, 2));
    // Positions outside the stripe, such as 5 or -1, belong to no equation and give false instead
    // of an error.
    EXPECT_FALSE(est_same_equation(0, 5));
    EXPECT_FALSE(est_same_equation(-1, 0));
    int first = -1, end = -1;
    // Equations count from 0 as well, and end is one past the last element: equation 1 is eq2,
    // from 2 up to but not including 3.
    ASSERT_EQ(est_eq_range(1, &first, &end), 0);
    EXPECT_EQ(first, 2);
    EXPECT_EQ(end, 3);
    ASSERT_EQ(est_eq_range(2, &first, &end), 0);
    EXPECT_EQ(first, 3);
    EXPECT_EQ(end, 5);
    EXPECT_NE(est_eq_range(3, &first, &end), 0);
    EXPECT_NE(est_eq_range(-1, &first, &end), 0);

    // One unnamed equation: index 0 is every element.
    colnames({}, {"x", "y", "_cons"});
    ASSERT_EQ(est_eq_range(0, &first, &end), 0);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(end, 3);
    EXPECT_NE(est_eq_range(1, &first, &end), 0);
}

TEST_F(EstResults, GetVarianceScalesRegressionOnly)
{
    EXPECT_EQ(get("VCE"), 301);
    EXPECT_EQ(out(), "last estimates not found");

    store("VCE", 2, 2, {4, 1, 1, 9}, MAT_PACKED, NK_EST_RESULT);
    colnames({}, {"x", "_cons"});
    // With a record, codes 1, 26 and 2 multiply the stored matrix by the mse: 4, 1 and 9 times 2.5
    // give 10, 2.5 and 22.5. Codes 20 and 3 return it unchanged, and code 1 without a record is
    // refused.
    struct row {
        int code;        // kind code
        bool record;     // a "regress" record with mse 2.5 exists
        int rc;
        const char* want;
    };
    const row rows[] = {
        {1, true, 0, "10 2.5 / 2.5 22.5 | x _cons | x _cons"},
        {26, true, 0, "10 2.5 / 2.5 22.5 | x _cons | x _cons"},
        {2, true, 0, "10 2.5 / 2.5 22.5 | x _cons | x _cons"},
        {20, true, 0, "4 1 / 1 9 | x _cons | x _cons"},
        {3, false, 0, "4 1 / 1 9 | x _cons | x _cons"},
        {1, false, 301, "absent | - | -"},
    };
    for (const row& r : rows) {
        est_kind_code = r.code;
        // The record of the previous row has to go first, or the rows without one would still find
        // it.
        nobj_free(nobj_find_quiet("regress", NK_EST_RESULT));
        if (r.record) regress_mse(2.5);
        EXPECT_EQ(get("VCE"), r.rc) << r.code;
        EXPECT_EQ(mat1(), r.want) << r.code;
        if (r.rc == 0) {
            EXPECT_EQ(storage("<mat1>"), MAT_PACKED) << r.code;
        }
    }
    // The output is read once for the whole loop, so this also shows that the successful rows
    // printed nothing.
    EXPECT_EQ(out(), "last estimates not found");

    // Without "colnames": default names; over matsize: 908.
    stripe_delete(STRIPE_EST, "colnames");
    est_kind_code = 3;
    EXPECT_EQ(get("VCE"), 0);
    EXPECT_EQ(mat1(), "4 1 / 1 9 | r1 r2 | c1 c2");
    g_set.matsize = 1;
    EXPECT_EQ(get("VCE"), 908);
    // The earlier call had left a 2 by 2 "<mat1>", so a failed get() also removes the old result.
    EXPECT_EQ(values("<mat1>"), "absent");
}

TEST_F(EstResults, GetCoefficients)
{
    est_kind_code = 18;
    EXPECT_EQ(get("_b"), 301);
    take();
    colnames({"y", "y", "y", "y"}, {"a", "_cons", "a", "_cons"});
    store("_b", 1, 4, {1, 2, 3, 4}, MAT_FULL, NK_EST_RESULT);
    EXPECT_EQ(get("_b"), 0);
    EXPECT_EQ(mat1(), "1 2 3 4 | y1 | y:a y:_cons y:a y:_cons");

    // Multinomial logit: rows laid end to end from version 6, else kept with
    // the column names without equations.
    est_kind_code = 10;
    // One row per outcome and one column per term, while "colnames" names all four elements in row
    // order. Laid end to end, the 3 in row 2 becomes the third column, o3:a.
    store("_b", 2, 2, {1, 2, 3, 4}, MAT_FULL, NK_EST_RESULT);
    colnames({"o2", "o2", "o3", "o3"}, {"a", "_cons", "a", "_cons"});
    kern_version = 600;
    EXPECT_EQ(get("_b"), 0);
    EXPECT_EQ(mat1(), "1 2 3 4 | y1 | o2:a o2:_cons o3:a o3:_cons");
    kern_version = 500;
    EXPECT_EQ(get("_b"), 0);
    EXPECT_EQ(mat1(), "1 2 / 3 4 | y1 y2 | a _cons");
}

TEST_F(EstResults, GetConstraints)
{
    est_kind_code = 19;
    kern_version = 1100;
    EXPECT_EQ(get("Cns"), 111);
    EXPECT_EQ(out(), "matrix e(Cns) not found");

    // The row has one column more than there are coefficients: 1, -1, 0 states a - b = 0.
    // "colnames" covers only a and b, and get() adds the label of the last column itself.
    store("Cns", 1, 3, {1, -1, 0}, MAT_FULL, NK_EST_RESULT);
    colnames({"y", "y"}, {"a", "b"});
    EXPECT_EQ(get("Cns"), 0);
    EXPECT_EQ(mat1(), "1 -1 0 | r1 | y:a y:b _Cns:_r");
    colnames({}, {"a", "b"});
    EXPECT_EQ(get("Cns"), 0);
    EXPECT_EQ(mat1(), "1 -1 0 | r1 | a b _r");

    // Under version 10 any kind-5 matrix of the name, with default names.
    kern_version = 1000;
    EXPECT_EQ(get("Cns"), 0);
    EXPECT_EQ(mat1(), "1 -1 0 | r1 | c1 c2 c3");
    EXPECT_EQ(get("nosuch"), 111);
    EXPECT_EQ(out(), "matrix nosuch not found");
}

TEST_F(EstResults, ConfirmMatrixAndScalarNames)
{
    auto confirm = [](bool matrix, const char* text) {
        tok_state ts;
        tok_begin(&ts, text);
        return matrix ? confirm_matrix_names(&ts) : confirm_scalar_names(&ts);
    };
    // Each name exists under one kind only, so "x" and "r(A)" must fail although "r(x)" and "A"
    // succeed. e(b) and e(V) are found under the stored names "_b" and "VCE".
    store("A", 1, 1, {1});
    store("x", 1, 1, {2}, MAT_FULL, NK_R_MATRIX);
    store("_b", 1, 1, {3}, MAT_FULL, NK_EST_RESULT);
    store("VCE", 1, 1, {4}, MAT_FULL, NK_EST_RESULT);
    EXPECT_EQ(confirm(true, "A r(x) e(b) e(V)"), 0);
    EXPECT_EQ(out(), "");
    // An rc of 198 is only a mark for the row whose output is searched for two messages; the call
    // itself returns 111 there.
    struct row {
        bool matrix;
        const char* text;
        int rc;
        const char* want;
    };
    const row rows[] = {
        {true, "A e(Cns)", 111, "matrix e(Cns) not found"},
        {true, "r(A)", 111, "matrix r(A) not found"},
        {true, "B", 111, "matrix B not found"},
        {true, "x", 111, "matrix x not found"},
        {true, "return(y)", 111, "matrix return(y) not found"},
        {true, "", 6, "nothing found where matrix name expected"},
        {false, "", 6, "nothing found where scalar name expected"},
        {false, "e(N) r(k)", 111, "scalar r(k) not found"},
        {false, "e(cmd)", 111, "scalar e(cmd) not found"},
        {false, "1a", 198, ""},
    };
    // With e(N) present, "e(N) r(k)" gets past its first name and reports the second. e(cmd)
    // exists, but as a macro, so it does not pass as a scalar.
    res_set_e_scalar("N", 74, RES_VISIBLE);
    res_set_e_macro("cmd", "probit", RES_VISIBLE);
    for (const row& r : rows) {
        EXPECT_EQ(confirm(r.matrix, r.text), r.rc == 198 ? 111 : r.rc) << r.text;
        const std::string got = out();
        if (r.rc == 198) {
            // The name reader's report, then the not-found report for the word.
            EXPECT_NE(got.find("1a invalid name"), std::string::npos) << got;
            EXPECT_NE(got.find("scalar 1a not found"), std::string::npos) << got;
        } else {
            EXPECT_EQ(got, r.want) << r.text;
        }
    }
    EXPECT_EQ(confirm(false, "e(N)"), 0);
}

}  // namespace
