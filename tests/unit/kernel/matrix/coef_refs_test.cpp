// Coefficient references against estimation results posted by hand in the
// estimation namespace: the column-name resolver, the value and standard-error
// reader by result class, the resolver of the older result kinds, and the
// compiled form of _b[] and _se[] in expressions.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "kernel/expr/expr.h"
#include "kernel/base/missing.h"
#include "kernel/base/nobj.h"
#include "kernel/matrix/coef_refs.h"
#include "kernel/matrix/matrix_store.h"
#include "tests/unit/support/matrix_fixture.h"

namespace {

class CoefRefs : public MatrixTest {
protected:
    void SetUp() override
    {
        MatrixTest::SetUp();
        post();
    }
    // Two equations: y1 (x, z, _cons) and y2 (x, _cons); VCE diagonal 4 9 16 25 -1.
    void post()
    {
        store("_b", 1, 5, {0.5, 1.5, 2.5, -3, 7}, MAT_FULL, NK_EST_RESULT);
        store("VCE", 5, 5,
              {4, 0, 0, 0, 0, 0, 9, 0, 0, 0, 0, 0, 16, 0, 0, 0, 0, 0, 25, 0, 0, 0, 0, 0, -1},
              MAT_FULL, NK_EST_RESULT);
        const char* eqs[] = {"y1", "y1", "y1", "y2", "y2"};
        const char* terms[] = {"x", "z", "_cons", "x", "_cons"};
        ASSERT_EQ(mat_names_set("colnames", NK_EST_RESULT, MAT_COLS, 5, eqs, terms), 0);
        mat_cur_kind = NK_MATRIX;
        take();
    }
    // "value@position" or "rc=N" of a stripe reference.
    std::string stripe(const char* text, int wanted = COEF_WANT_B, int eq = 0)
    {
        double v = -1;
        int pos = -1;
        int rc = coef_ref_stripe(nullptr, text, text + strlen(text), wanted, eq, &v, &pos);
        return rc ? "rc=" + std::to_string(rc) : shown(v) + "@" + std::to_string(pos);
    }
    static std::string shown(double v)
    {
        if (v >= MISSING_DOT) return ".";
        char b[40];
        snprintf(b, sizeof b, "%g", v);
        return b;
    }
    // The regression record with its variance scale (the sixth double).
    static void regress_record(double mse)
    {
        double rec[10] = {0, 0, 0, 0, 0, mse, 0, 0, 0, 0};
        nobj_create_copy_untagged("regress", NK_EST_RESULT, 5, sizeof rec, rec);
    }
};

TEST_F(CoefRefs, StripeReferencesFindTheColumnAndItsValue)
{
    struct row {
        const char* text;  // the bracketed reference
        int wanted;        // coefficient or standard error
        int eq;            // equation from the compiler
        const char* want;  // value@position, or rc
    };
    const row rows[] = {
        {"[x]", COEF_WANT_B, 0, "0.5@0"},
        {"[_cons]", COEF_WANT_B, 0, "2.5@2"},
        {"[y2:x]", COEF_WANT_B, 0, "-3@3"},
        {"[#2:_cons]", COEF_WANT_B, 0, "7@4"},
        {"[x]", COEF_WANT_B, 1, "-3@3"},
        {"[z]", COEF_WANT_SE, 0, "3@1"},
        {"[y2:x]", COEF_WANT_SE, 0, "5@3"},
        {"[y2:_cons]", COEF_WANT_SE, 0, ".@4"},
        // z is only in the first equation; a reference without one means the first.
        {"[y2:z]", COEF_WANT_B, 0, "rc=111"},
        {"[nosuch]", COEF_WANT_B, 0, "rc=111"},
        {"[nosuch:x]", COEF_WANT_B, 0, "rc=111"},
        {"[y2:x]", COEF_WANT_B, 1, "rc=198"},
        {"[]", COEF_WANT_B, 0, "rc=198"},
        {"[a[1]]", COEF_WANT_B, 0, "rc=198"},
        {"x", COEF_WANT_B, 0, "rc=198"},
    };
    for (const row& r : rows) EXPECT_EQ(stripe(r.text, r.wanted, r.eq), r.want) << r.text;
    take();
    stripe("[nosuch]");
    EXPECT_EQ(out(), "[nosuch] not found");
    stripe("[nosuch:x]");
    EXPECT_EQ(out(), "equation nosuch not found");
}

TEST_F(CoefRefs, StandardErrorsOfLinearRegressionUseTheVarianceScale)
{
    struct row {
        int cls;           // class of the results
        bool record;       // a "regress" record with scale 2.25 exists
        const char* want;  // standard error of column 1 (diagonal 9)
    };
    const row rows[] = {
        {1, true, "4.5"}, {2, true, "4.5"}, {10, true, "4.5"},
        {3, true, "3"},   {1, false, "0"},  {5, false, "3"},
    };
    for (const row& r : rows) {
        nobj_free(nobj_find_quiet("regress", NK_EST_RESULT));
        if (r.record) regress_record(2.25);
        double v = -1;
        int pos = -1;
        ASSERT_EQ(coef_value(&pos, COEF_WANT_SE, r.cls, 0, 1, &v), 0);
        EXPECT_EQ(shown(v), r.want) << "class " << r.cls;
        EXPECT_EQ(pos, 1);
    }
}

TEST_F(CoefRefs, RowsOfTheCoefficientVector)
{
    // Equations kept as rows: position = column + row * columns.
    store("_b", 2, 3, {1, 2, 3, 4, 5, 6}, MAT_FULL, NK_EST_RESULT);
    double v = 0;
    int pos = 0;
    ASSERT_EQ(coef_value(&pos, COEF_WANT_B, 4, 1, 2, &v), 0);
    EXPECT_EQ(v, 6);
    EXPECT_EQ(pos, 5);
    // Classes 6 and 7 always read the first row.
    ASSERT_EQ(coef_value(&pos, COEF_WANT_B, 6, 1, 2, &v), 0);
    EXPECT_EQ(v, 3);
    EXPECT_EQ(pos, 2);
    take();
    EXPECT_EQ(coef_value(&pos, COEF_WANT_B, 4, 2, 0, &v), 303);
    EXPECT_EQ(out(), "equation #3 not found");
}

TEST_F(CoefRefs, OlderKindsMatchNamesByAbbreviation)
{
    // A multinomial logit: equations as rows of "_b", names in "mlogit".
    store("_b", 2, 3, {1, 2, 3, 4, 5, 6}, MAT_FULL, NK_EST_RESULT);
    store("VCE", 6, 6, std::vector<double>(36, 0), MAT_FULL, NK_EST_RESULT);
    const char* names[] = {"weight", "width", "_cons"};
    ASSERT_EQ(mat_names_set("mlogit", NK_EST_RESULT, MAT_COLS, 3, nullptr, names), 0);
    auto legacy = [](int cls, const char* text, int eq) {
        double v = -1;
        int pos = -1;
        int rc = coef_ref_legacy_class(cls, text, text + strlen(text), COEF_WANT_B, eq, &v, &pos);
        return rc ? "rc=" + std::to_string(rc) : shown(v) + "@" + std::to_string(pos);
    };
    struct row {
        int cls;           // class
        const char* text;  // reference
        int eq;            // equation number
        const char* want;  // value@position or rc
    };
    const row rows[] = {
        {4, "[weight]", 0, "1@0"},
        {4, "[wid]", 1, "5@4"},
        {4, "[_c]", 1, "6@5"},
        {4, "[w]", 0, "rc=111"},
        {4, "[height]", 0, "rc=111"},
        {4, "[weight]", COEF_EQ_UNKNOWN, "0@32767"},
        {4, "[weight]", 2, "rc=303"},
        {4, "[weight*width]", 0, "rc=111"},
        {4, "[#2:weight]", 0, "4@3"},
        {4, "[#2:weight]", 1, "rc=198"},
        {4, "[#5:weight]", 0, "rc=111"},
        {0, "[weight]", 0, "rc=111"},
        {0, "[weight]", 1, "rc=303"},
        {2, "[a[2]*b[1]]", 0, "rc=909"},
        {9, "[a]", 0, "rc=909"},
        {4, "[a]b]", 0, "rc=198"},
        {4, "[a[x]]", 0, "rc=198"},
        {4, "[a*]", 0, "rc=198"},
        {4, "[a*b*c*d*e*f*g*h*i]", 0, "rc=198"},
        {4, "[a[1234567890]]", 0, "rc=198"},
    };
    for (const row& r : rows) EXPECT_EQ(legacy(r.cls, r.text, r.eq), r.want) << r.cls << r.text;
    take();
    legacy(4, "[w]", 0);
    EXPECT_EQ(out(), "w ambiguous abbreviation");
    legacy(4, "[height]", 0);
    EXPECT_EQ(out(), "regressor height not found");
    legacy(0, "[weight]", 0);
    EXPECT_EQ(out(), "_b[weight] not found");
}

TEST_F(CoefRefs, EquationReferencesOverTheColumnNames)
{
    EXPECT_EQ(coef_eq_index("y1"), 0);
    EXPECT_EQ(coef_eq_index("y2"), 1);
    EXPECT_EQ(coef_eq_index("#2"), 1);
    EXPECT_EQ(coef_eq_index("#3"), -1);
    EXPECT_EQ(coef_eq_index("y3"), -1);
}

TEST_F(CoefRefs, CompiledReferences)
{
    compiled_expr e;
    // Without estimation results a reference fails with 111.
    nobj_free_kind(NK_EST_RESULT);
    EXPECT_EQ(expr_compile_text(&e, "_b[x]", EXPR_KIND_NUM), 111);
    EXPECT_EQ(expr_compile_text(&e, "_se[x]", EXPR_KIND_NUM), 111);
    post();
    // An equation given before the brackets that the results lack: 303.
    take();
    EXPECT_EQ(expr_compile_text(&e, "[nosuch]_b[x]", EXPR_KIND_NUM), 303);
    EXPECT_EQ(out(), "equation [nosuch] not found");
    // A second equation inside the brackets is refused.
    EXPECT_EQ(expr_compile_text(&e, "[y2]_b[y1:x]", EXPR_KIND_NUM), 198);
}

}  // namespace
